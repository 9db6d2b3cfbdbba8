#include "files/rollback_journal.h"

#include "files/crc32c.h"
#include "files/file_state.h"
#include "files/safe_file.h"
#include "files/walked_path.h"
#include "files/write_in_place.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <sys/file.h>
#include <unistd.h>

namespace {

constexpr char magic[8] = {'V', 'E', 'K', 'T', 'J', 'R', 'N', 'L'};
constexpr uint32_t version = 1;
constexpr uint32_t pageTag = 0x45474150;
constexpr uint32_t roundEndTag = 0x444E4552;
constexpr size_t bufferSize = size_t(1) << 16;
constexpr const char* journalPrefixBeside = ".vektaris-";
constexpr const char* nameByInodePrefix = "journal-";

uint64_t numberAt(const unsigned char* bytes, size_t size) {
    uint64_t value = 0;
    for (size_t i = size; i-- > 0;)
        value = value << 8 | bytes[i];
    return value;
}

// A journal is named by its file's device and inode, so that every name of the file finds
// it: beside the file, any name in that directory; elsewhere, any name at all.
std::string nameByInode(const struct stat& file) {
    char name[64];
    std::snprintf(name, sizeof name, "%s%llx-%llx", nameByInodePrefix,
                  static_cast<unsigned long long>(file.st_dev),
                  static_cast<unsigned long long>(file.st_ino));
    return name;
}

std::string absoluteVariable(const char* variable) {
    const char* value = std::getenv(variable);
    return value && value[0] == '/' ? value : "";
}

std::string stateHome() {
    const std::string state = absoluteVariable("XDG_STATE_HOME");
    if (!state.empty())
        return state;
    const std::string home = absoluteVariable("HOME");
    return home.empty() ? "" : home + "/.local/state";
}

// The program's directory under base: no link, the user's, and written by no one else.
// Made with mode 0700 where asked, with whatever leads to it.
int ownDirectory(const std::string& base, bool make) {
    if (base.empty())
        return -1;
    const std::string path = base + "/vektaris";
    if (make) {
        for (size_t slash = path.find('/', 1); slash != std::string::npos;
             slash = path.find('/', slash + 1))
            mkdir(path.substr(0, slash).c_str(), 0700);
        mkdir(path.c_str(), 0700);
    }
    Walked_Path walked;
    if (!Walk_Path(path.c_str(), false, walked))
        return -1;
    const int fd =
        openat(walked.directory(), walked.name(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st;
    if (fd >= 0 && (fstat(fd, &st) != 0 || st.st_uid != geteuid() || (st.st_mode & 022) != 0)) {
        close(fd);
        return -1;
    }
    return fd;
}

// The places of a file's journal, first choice first.
constexpr int placeCount = 3;

// directory_fd: the directory that holds the file.
int placeDirectory(int place, int directory_fd, bool make) {
    switch (place) {
    case 0: return fcntl(directory_fd, F_DUPFD_CLOEXEC, 0);
    case 1: return ownDirectory(stateHome(), make);
    default: return ownDirectory(absoluteVariable("XDG_RUNTIME_DIR"), make);
    }
}

std::string placeName(int place, const struct stat& file) {
    return place == 0 ? Journal_Name_Beside(file) : nameByInode(file);
}

// Whether the locked journal fd is still the one under name.
bool syncDirectory(int directory) { return safeFileCalls->sync_directory(directory) == 0; }

class Reader {
public:
    explicit Reader(int fd) : fd(fd) {}

    bool read(void* out, size_t size) {
        unsigned char* to = static_cast<unsigned char*>(out);
        while (size > 0) {
            if (start == end && !fill())
                return false;
            const size_t taken = std::min(size, end - start);
            std::memcpy(to, buffer + start, taken);
            crc = Crc32c(crc, buffer + start, taken);
            start += taken;
            to += taken;
            size -= taken;
        }
        return true;
    }
    bool number(uint64_t& value, size_t size) {
        unsigned char bytes[8];
        if (!read(bytes, size))
            return false;
        value = numberAt(bytes, size);
        return true;
    }
    off_t position() const { return offset - off_t(end - start); }

    uint32_t crc = 0;

private:
    bool fill() {
        ssize_t got;
        do
            got = pread(fd, buffer, sizeof buffer, offset);
        while (got < 0 && errno == EINTR);
        if (got <= 0)
            return false;
        offset += got;
        start = 0;
        end = size_t(got);
        return true;
    }

    const int fd;
    off_t offset = 0;
    size_t start = 0;
    size_t end = 0;
    unsigned char buffer[bufferSize];
};

struct Header {
    dev_t device = 0;
    ino_t inode = 0;
    off_t oldLength = 0;
};

bool readHeader(Reader& reader, Header& header) {
    char found[sizeof magic];
    uint64_t foundVersion, pageSize, device, inode, oldLength;
    if (!reader.read(found, sizeof found) || std::memcmp(found, magic, sizeof magic) != 0 ||
        !reader.number(foundVersion, 4) || foundVersion != version || !reader.number(pageSize, 4) ||
        pageSize != journalPageSize || !reader.number(device, 8) || !reader.number(inode, 8) ||
        !reader.number(oldLength, 8) || oldLength > uint64_t(INT64_MAX))
        return false;
    header = {dev_t(device), ino_t(inode), off_t(oldLength)};
    return true;
}

// One page of a round: its offset and old bytes, which must lie within the old length.
bool readPage(Reader& reader, const Header& header, uint64_t& offset, unsigned char* page,
              uint64_t& size) {
    return reader.number(offset, 8) && reader.number(size, 4) && size > 0 &&
           size <= journalPageSize && offset % journalPageSize == 0 &&
           offset <= uint64_t(header.oldLength) && size <= uint64_t(header.oldLength) - offset &&
           reader.read(page, size_t(size));
}

// How far the journal is whole: the end of its last round whose checksum holds (0 for
// none). Each page before limit goes to put.
template <typename Put> off_t wholeRounds(int fd, Header& header, off_t limit, Put put) {
    Reader reader(fd);
    if (!readHeader(reader, header))
        return 0;
    off_t whole = 0;
    unsigned char page[journalPageSize];
    for (uint64_t tag; reader.position() < limit && reader.number(tag, 4);) {
        uint64_t offset, size, newLength, stored;
        if (tag == pageTag && readPage(reader, header, offset, page, size)) {
            if (!put(off_t(offset), page, size_t(size)))
                return -1;
            continue;
        }
        if (tag != roundEndTag || !reader.number(newLength, 8))
            break;
        const uint32_t sum = reader.crc;
        if (!reader.number(stored, 4) || stored != sum)
            break;
        whole = reader.position();
    }
    return whole;
}

off_t wholeRounds(int fd, Header& header) {
    return wholeRounds(fd, header, INT64_MAX, [](off_t, const void*, size_t) { return true; });
}

// Writes a page back, as far as reached.
bool putPage(int fd, off_t offset, const void* bytes, size_t size, off_t reached) {
    if (offset >= reached)
        return true;
    size = size_t(std::min<off_t>(off_t(size), reached - offset));
    return lseek(fd, offset, SEEK_SET) == offset &&
           Write_All(*safeFileCalls, fd, static_cast<const char*>(bytes), size);
}

// Puts the pages of the journal's whole rounds back into fd; false when it has none.
bool putPagesBack(int journal, int fd, off_t reached, Header& header) {
    const off_t whole = wholeRounds(journal, header);
    return whole > 0 &&
           wholeRounds(journal, header, whole, [&](off_t offset, const void* bytes, size_t size) {
               return putPage(fd, offset, bytes, size, reached);
           }) == whole;
}

bool restoreLength(int fd, off_t length) {
    struct stat now;
    return fstat(fd, &now) == 0 &&
           (now.st_size == length || safeFileCalls->truncate(fd, length) == 0);
}

} // namespace

std::string Journal_Name_Beside(const struct stat& file) {
    return journalPrefixBeside + nameByInode(file);
}

bool Is_Journal_Name_Beside(const std::string& name) {
    const std::string prefix = std::string(journalPrefixBeside) + nameByInodePrefix;
    if (name.compare(0, prefix.size(), prefix) != 0)
        return false;
    // Then the device and the inode in hexadecimal.
    const std::string numbers = name.substr(prefix.size());
    const size_t dash = numbers.find('-');
    const auto hexadecimal = [](const std::string& digits) {
        return !digits.empty() && digits.find_first_not_of("0123456789abcdef") == std::string::npos;
    };
    return dash != std::string::npos && hexadecimal(numbers.substr(0, dash)) &&
           hexadecimal(numbers.substr(dash + 1));
}

Rollback_Journal::~Rollback_Journal() {
    if (fd >= 0)
        close(fd);
    if (directory >= 0)
        close(directory);
}

void Rollback_Journal::create(int directory_fd, const struct stat& file) {
    oldLength = file.st_size;
    for (int place = 0; place < placeCount && fd < 0; place++) {
        directory = placeDirectory(place, directory_fd, true);
        if (directory < 0)
            continue;
        name = placeName(place, file);
        fd = openat(directory, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    0600);
        // Locked, so that a read of the file knows the journal of a running save; checked
        // after the lock, as such a read may have taken it for a leftover before.
        if (fd >= 0 && (flock(fd, LOCK_EX) != 0 || !Same_File(fd, directory, name.c_str()) ||
                        fchmod(fd, 0600) != 0)) {
            close(fd);
            fd = -1;
        }
        if (fd < 0) {
            close(directory);
            directory = -1;
        }
    }
    if (fd < 0)
        return;
    put(magic, sizeof magic);
    putNumber(version, 4);
    putNumber(journalPageSize, 4);
    putNumber(uint64_t(file.st_dev), 8);
    putNumber(uint64_t(file.st_ino), 8);
    putNumber(uint64_t(file.st_size), 8);
}

bool Rollback_Journal::put(const void* bytes, size_t size) {
    crc = Crc32c(crc, bytes, size);
    buffer.append(static_cast<const char*>(bytes), size);
    return buffer.size() < bufferSize || flushBuffer();
}

bool Rollback_Journal::putNumber(uint64_t value, size_t size) {
    char bytes[8];
    for (size_t i = 0; i < size; i++, value >>= 8)
        bytes[i] = static_cast<char>(value & 0xFF);
    return put(bytes, size);
}

bool Rollback_Journal::flushBuffer() {
    const bool written = Write_All(*safeFileCalls, fd, buffer.data(), buffer.size());
    buffer.clear();
    return written;
}

// A disk that stops taking the journal (full, or past a size limit) before a round of it is
// on disk must not stop a save that would have gone through without one. Once a round is
// there, a kill would leave a journal that undoes only part of the save: it fails instead,
// and is undone from what the journal holds.
bool Rollback_Journal::keepInMemory() {
    if (committedOnDisk)
        return false;
    diskFailed = true;
    buffer.clear();
    remove();
    return true;
}

bool Rollback_Journal::add(off_t offset, const void* bytes, size_t size) {
    round.push_back({offset, std::string(static_cast<const char*>(bytes), size)});
    return !onDisk() ||
           (putNumber(pageTag, 4) && putNumber(uint64_t(offset), 8) && putNumber(size, 4) &&
            put(bytes, size)) ||
           keepInMemory();
}

bool Rollback_Journal::commitOnDisk(off_t new_length) {
    if (!putNumber(roundEndTag, 4) || !putNumber(uint64_t(new_length), 8) || !putNumber(crc, 4) ||
        !flushBuffer() || safeFileCalls->sync(fd) != 0)
        return false;
    // The journal's name must be on disk before the first page of the file changes.
    return committedOnDisk || syncDirectory(directory);
}

bool Rollback_Journal::commit(off_t new_length) {
    if (onDisk() && commitOnDisk(new_length)) {
        committedOnDisk = true;
        round.clear();
    } else {
        if (onDisk() && !keepInMemory())
            return false;
        held.insert(held.end(), std::make_move_iterator(round.begin()),
                    std::make_move_iterator(round.end()));
        round.clear();
    }
    committed = true;
    return true;
}

bool Rollback_Journal::playBack(int file, off_t reached) {
    Header header;
    if (committedOnDisk && !putPagesBack(fd, file, reached, header))
        return false;
    for (const Page& page : held)
        if (!putPage(file, page.offset, page.bytes.data(), page.bytes.size(), reached))
            return false;
    if (!restoreLength(file, oldLength))
        return false;
    // The bytes are back whether or not the disk confirms it now.
    safeFileCalls->sync(file);
    return true;
}

Journal_Removal Rollback_Journal::remove() {
    if (fd < 0)
        return Journal_Removal::gone;
    if (!Same_File(fd, directory, name.c_str()) || unlinkat(directory, name.c_str(), 0) != 0)
        return Journal_Removal::stays;
    close(fd);
    fd = -1;
    // Gone from its directory, it undoes nothing more, unless a power cut brings it back.
    return syncDirectory(directory) ? Journal_Removal::gone : Journal_Removal::unconfirmed;
}

namespace {

// A journal of the user's own making: one name, mode 0600.
bool isOwnJournal(int fd) {
    struct stat st;
    return fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() &&
           st.st_nlink == 1 && (st.st_mode & 07777) == 0600;
}

bool removeJournal(int directory, const std::string& name) {
    return unlinkat(directory, name.c_str(), 0) == 0 && syncDirectory(directory);
}

// The journal name in directory, of the file target in at that file describes.
Interrupted_Save finishAt(int directory, const std::string& name, int at, const char* target,
                          const struct stat& file) {
    const int journal =
        openat(directory, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (journal < 0)
        return Interrupted_Save::none;
    Interrupted_Save result = Interrupted_Save::none;
    Header header;
    if (isOwnJournal(journal) && flock(journal, LOCK_EX | LOCK_NB) == 0 &&
        Same_File(journal, directory, name.c_str())) {
        const off_t whole = wholeRounds(journal, header);
        const bool namesFile = header.device == file.st_dev && header.inode == file.st_ino;
        if (whole <= 0) {
            // Its file was not touched yet; a header that names another file is another's.
            if (namesFile || header.inode == 0)
                removeJournal(directory, name);
        } else if (namesFile) {
            const int fd =
                openat(at, target, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
            struct stat opened;
            const bool back = fd >= 0 && fstat(fd, &opened) == 0 && Same_File(opened, file) &&
                              putPagesBack(journal, fd, header.oldLength, header) &&
                              restoreLength(fd, header.oldLength) && safeFileCalls->sync(fd) == 0 &&
                              removeJournal(directory, name);
            result = back ? Interrupted_Save::undone : Interrupted_Save::not_undone;
            if (fd >= 0)
                close(fd);
        }
    }
    close(journal);
    return result;
}

} // namespace

Interrupted_Save Finish_Journals(int directory_fd, const char* name, const struct stat& file) {
    Interrupted_Save result = Interrupted_Save::none;
    for (int place = 0; place < placeCount; place++) {
        const int directory = placeDirectory(place, directory_fd, false);
        if (directory < 0)
            continue;
        const Interrupted_Save found =
            finishAt(directory, placeName(place, file), directory_fd, name, file);
        if (found != Interrupted_Save::none)
            result = found;
        close(directory);
    }
    return result;
}

Interrupted_Save Finish_Interrupted_Save(const char* path) {
    Walked_Path walked;
    struct stat file;
    if (!Walk_Path(path, true, walked) ||
        fstatat(walked.directory(), walked.name(), &file, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(file.st_mode))
        return Interrupted_Save::none;
    Remove_Leftover_Temporaries(walked.directory(), walked.name());
    return Finish_Journals(walked.directory(), walked.name(), file);
}
