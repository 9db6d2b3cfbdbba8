// Records what a save does to the files of some directories, call by call at the save's
// system-call seam, so that a test can build every state a kill or a power cut could leave.
#pragma once

#include "files/safe_file.h"

#include <dirent.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// The regular files of the directories watched: full name to inode.
using Names = std::map<std::string, ino_t>;

// Which fields count depends on the kind: a write fills inode, offset and bytes; a resize inode
// and length; both syncs the inode alone; names only the field named, with inode left 0.
struct File_Operation {
    enum Kind { write, resize, sync, directory_sync, names };
    explicit File_Operation(Kind kind, ino_t inode = 0, off_t offset = 0)
        : kind(kind), inode(inode), offset(offset) {}

    Kind kind;
    ino_t inode = 0;
    off_t offset = 0;
    std::string bytes;
    // For resize: the new length.
    off_t length = 0;
    // The whole set after the change, not the difference from the set before.
    Names named;
};

// The call table holds plain functions, so the recording lives in static members and only one
// object may exist at a time. Call watch first, since the constructor already lists the
// directories. The operations stay readable after the object is gone, until the next one clears
// them.
class RecordedFileCalls {
public:
    // The directories whose files are recorded.
    static void watch(std::vector<std::string> directories) { watched = std::move(directories); }

    RecordedFileCalls() {
        operations.clear();
        // The starting point: files already there are not reported as a change.
        last = namesNow();
        safeFileCalls = &calls;
    }
    ~RecordedFileCalls() {
        // Catches a name changed after the last call through the table.
        noteNames();
        safeFileCalls = &systemFileCalls;
    }
    // A copy's destructor would put the system calls back while the first object was still
    // recording.
    RecordedFileCalls(const RecordedFileCalls&) = delete;
    RecordedFileCalls& operator=(const RecordedFileCalls&) = delete;

    static Names namesNow() {
        Names found;
        for (const std::string& directory : watched) {
            DIR* listing = opendir(directory.c_str());
            if (!listing)
                continue;
            while (const dirent* entry = readdir(listing)) {
                const std::string name = directory + "/" + entry->d_name;
                struct stat st;
                // lstat does not follow symbolic links, so these drop out here, as do "." and
                // "..".
                if (lstat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode))
                    found[name] = st.st_ino;
            }
            closedir(listing);
        }
        return found;
    }

    static inline std::vector<File_Operation> operations;

private:
    // Names made, renamed or removed between two calls show as a change of names.
    static void noteNames() {
        Names now = namesNow();
        // Inodes are compared too, so a rename over an existing file shows: {a: 1, t: 2} becomes
        // {a: 2}.
        if (now != last) {
            File_Operation change{File_Operation::names};
            change.named = now;
            operations.push_back(change);
            last = std::move(now);
        }
    }
    static ino_t inodeOf(int fd) {
        struct stat st;
        return fstat(fd, &st) == 0 ? st.st_ino : 0;
    }
    static int openTemp(int at, char* name) {
        noteNames();
        const int fd = systemFileCalls.open_temp(at, name);
        noteNames();
        return fd;
    }
    static int openExisting(int at, const char* name) {
        noteNames();
        return systemFileCalls.open_existing(at, name);
    }
    static int reserve(int fd, off_t offset, off_t length) {
        noteNames();
        const int result = systemFileCalls.reserve(fd, offset, length);
        struct stat st;
        // The size is asked of the file, since offset + length would be too small for a range
        // ending inside it: 0 + 100 in a file of 300 bytes.
        if (result == 0 && fstat(fd, &st) == 0) {
            File_Operation grown{File_Operation::resize, st.st_ino};
            grown.length = st.st_size;
            operations.push_back(grown);
        }
        return result;
    }
    static ssize_t write(int fd, const void* data, size_t size) {
        noteNames();
        // Read before the write moves it: 50 bytes written at 200 leave the position at 250.
        const off_t offset = lseek(fd, 0, SEEK_CUR);
        const ssize_t written = ::write(fd, data, size);
        if (written > 0) {
            File_Operation op{File_Operation::write, inodeOf(fd), offset};
            // Only the bytes taken are kept: if 60 of 100 were written, the operation holds 60.
            op.bytes.assign(static_cast<const char*>(data), size_t(written));
            operations.push_back(op);
        }
        return written;
    }
    static int truncate(int fd, off_t length) {
        noteNames();
        const int result = ::ftruncate(fd, length);
        if (result == 0) {
            File_Operation cut{File_Operation::resize, inodeOf(fd)};
            cut.length = length;
            operations.push_back(cut);
        }
        return result;
    }
    static int sync(int fd) {
        noteNames();
        const int result = ::fsync(fd);
        // A failed sync leaves no entry, because it gives no promise about the writes before it.
        if (result == 0)
            operations.push_back(File_Operation(File_Operation::sync, inodeOf(fd)));
        return result;
    }
    static int syncDirectory(int at) {
        // Puts pending name changes ahead of the directory sync in the list.
        noteNames();
        const int result = systemFileCalls.sync_directory(at);
        if (result == 0)
            operations.push_back(File_Operation(File_Operation::directory_sync, inodeOf(at)));
        return result;
    }
    static int close(int fd) {
        noteNames();
        return ::close(fd);
    }
    static int rename(int at, const char* from, const char* to) {
        // Looking before and after gives the rename an entry of its own, apart from earlier
        // changes.
        noteNames();
        const int result = systemFileCalls.rename(at, from, to);
        noteNames();
        return result;
    }

    static inline std::vector<std::string> watched;
    static inline Names last;
    // The entries are matched by position, so their order must follow the fields of
    // Safe_File_Calls.
    static inline const Safe_File_Calls calls = {
        openTemp, openExisting, reserve, write, truncate, sync, close, rename, syncDirectory};
};
