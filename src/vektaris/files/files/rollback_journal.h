// The old pages of a file that is being written in place, kept on disk until the new ones
// are, so that a save cut short by a kill or a power cut is undone before the next read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

// The unit that is compared, kept and written again.
constexpr size_t journalPageSize = 4096;

// The hidden name of the journal kept beside the file that file describes.
std::string Journal_Name_Beside(const struct stat& file);
// Whether name is that of a journal kept beside its file.
bool Is_Journal_Name_Beside(const std::string& name);

enum class Journal_Removal {
    gone,
    // Removed, but the disk did not confirm it: a power cut may still bring it back.
    unconfirmed,
    // Still there: a read would play it back.
    stays
};

// A journal is a header (magic, version, page size, the file's device, inode and old
// length) followed by rounds: the old pages with their offsets, then the length the file
// has once the round is written and a CRC-32C of everything before it. A round counts only
// when its checksum holds, so a round cut short is one whose pages of the file were not
// yet touched. Where no place takes a journal, or the disk stops taking it, the old pages
// are held in memory instead: a failed write is still undone, a kill or a power cut no
// longer.
class Rollback_Journal {
public:
    Rollback_Journal() = default;
    ~Rollback_Journal();
    Rollback_Journal(const Rollback_Journal&) = delete;
    Rollback_Journal& operator=(const Rollback_Journal&) = delete;

    // Starts the journal of the file that file describes, in directory_fd: beside it, else
    // in the user's state directory, else in the runtime directory, else in memory.
    void create(int directory_fd, const struct stat& file);
    bool onDisk() const { return fd >= 0 && !diskFailed; }

    // The old bytes of the page at offset, for the round being gathered.
    bool add(off_t offset, const void* bytes, size_t size);
    // Keeps the round: on disk written and flushed (the first time with the directory that
    // holds the journal). Only then may the round's pages of the file change.
    bool commit(off_t new_length);
    // Whether a round was kept, so that the file may change.
    bool hasCommitted() const { return committed; }

    // Puts the old pages back into fd, as far as the new bytes reached, then the old
    // length, and flushes it.
    bool playBack(int fd, off_t reached);
    // Removes the journal from disk and flushes the directory that held it.
    Journal_Removal remove();

private:
    struct Page {
        off_t offset;
        std::string bytes;
    };

    bool put(const void* bytes, size_t size);
    bool putNumber(uint64_t value, size_t size);
    bool flushBuffer();
    bool commitOnDisk(off_t new_length);
    bool keepInMemory();

    int fd = -1;
    int directory = -1;
    std::string name;
    off_t oldLength = 0;
    uint32_t crc = 0;
    bool committed = false;
    bool committedOnDisk = false;
    bool diskFailed = false;
    // Bytes wait here to go out in large writes.
    std::string buffer;
    // The round being gathered, and the rounds that only memory holds.
    std::vector<Page> round;
    std::vector<Page> held;
};

enum class Interrupted_Save {
    none,
    // A journal of the file was played back: the file is as before that save.
    undone,
    // A whole journal could not be played back: the file may be torn, the journal stays.
    not_undone
};

// Before the file at path is read: removes the temporary files of a save that was killed,
// plays a whole journal of the file back and removes one that is not whole (its file was
// not touched yet). A journal that a running save holds is left alone.
Interrupted_Save Finish_Interrupted_Save(const char* path);
// The journals alone, of the file name in directory_fd that file describes.
Interrupted_Save Finish_Journals(int directory_fd, const char* name, const struct stat& file);
