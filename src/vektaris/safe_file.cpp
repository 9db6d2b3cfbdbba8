// Replace by a temporary file and a rename where that keeps all the old file had, else write
// the old file in place; never replace what is not a regular file.
#include "safe_file.h"

#include <cctype>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {

int openTemp(char* nameTemplate) { return mkostemp(nameTemplate, O_CLOEXEC); }

int openExisting(const char* path) {
    return ::open(path, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

std::string directoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

std::string baseNameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A name in the same directory as path.
std::string besideTarget(const std::string& path, const std::string& name) {
    const size_t slash = path.rfind('/');
    return (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + name;
}

} // namespace

bool Follow_Links(const char* path, std::string& resolved) {
    resolved = path;
    for (int hops = 0; hops < 40; hops++) {
        struct stat st;
        if (lstat(resolved.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return true;
        std::vector<char> target(st.st_size > 0 ? st.st_size + 1 : 4096);
        const ssize_t length = readlink(resolved.c_str(), target.data(), target.size());
        if (length < 0 || static_cast<size_t>(length) >= target.size())
            return false;
        const std::string link(target.data(), static_cast<size_t>(length));
        if (link.empty())
            return false;
        resolved = link[0] == '/' ? link : besideTarget(resolved, link);
    }
    return false;
}

namespace {

// Hidden, and named so that the next save knows it as a temporary file of this one.
std::string temporaryPrefix(const std::string& target) {
    return "." + baseNameOf(target) + ".tmp.";
}

bool isTemporaryOf(const std::string& prefix, const char* name) {
    const std::string entry = name;
    if (entry.size() != prefix.size() + 6 || entry.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (size_t i = prefix.size(); i < entry.size(); i++)
        if (!std::isalnum(static_cast<unsigned char>(entry[i])))
            return false;
    return true;
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A save holds the lock on its temporary file while it writes it, so one that can be locked
// is left over from a save that was killed.
void removeLeftovers(const std::string& target) {
    DIR* directory = opendir(directoryOf(target).c_str());
    if (!directory)
        return;
    const std::string prefix = temporaryPrefix(target);
    const int at = dirfd(directory);
    while (const dirent* entry = readdir(directory)) {
        if (!isTemporaryOf(prefix, entry->d_name))
            continue;
        const int flags = O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;
        int fd = openat(at, entry->d_name, O_RDONLY | flags);
        if (fd < 0)
            fd = openat(at, entry->d_name, O_WRONLY | flags);
        if (fd < 0)
            continue;
        struct stat opened, named;
        if (fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
            flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            fstatat(at, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(opened, named))
            unlinkat(at, entry->d_name, 0);
        ::close(fd);
    }
    closedir(directory);
}

// Root may write any file, so a file without a single write permission counts as
// protected for everyone.
bool mayWrite(const std::string& path, const struct stat& st) {
    return (st.st_mode & 0222) != 0 && faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

// A replacement would be given the owner, group and mode, but not an access list.
bool hasAccessList(const std::string& path) {
    return getxattr(path.c_str(), "system.posix_acl_access", nullptr, 0) > 0;
}

bool directoryTakesNewFiles(const std::string& target) {
    return faccessat(AT_FDCWD, directoryOf(target).c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

// A file bound over its name, as containers bind their data files, is a mount point, and no
// rename replaces a mount point. Without mount IDs from the kernel, another device tells.
bool isMountPoint(const std::string& target, const struct stat& old) {
    const std::string directory = directoryOf(target);
    struct statx file, parent;
    if (statx(AT_FDCWD, target.c_str(), 0, STATX_MNT_ID, &file) == 0 &&
        statx(AT_FDCWD, directory.c_str(), 0, STATX_MNT_ID, &parent) == 0 &&
        (file.stx_mask & parent.stx_mask & STATX_MNT_ID) != 0)
        return file.stx_mnt_id != parent.stx_mnt_id;
    struct stat parentStat;
    return stat(directory.c_str(), &parentStat) != 0 || parentStat.st_dev != old.st_dev;
}

mode_t newFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Gives the temporary file what the old one had; false when the system would not.
bool giveOldFilesOwnerAndMode(int fd, const struct stat& old) {
    struct stat now;
    return fchown(fd, old.st_uid, old.st_gid) == 0 && fchmod(fd, old.st_mode & 07777) == 0 &&
           fstat(fd, &now) == 0 && now.st_uid == old.st_uid && now.st_gid == old.st_gid &&
           (now.st_mode & 07777) == (old.st_mode & 07777);
}

bool writeAll(const Safe_File_Calls& calls, int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t written = calls.write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// Writes every piece; the count of bytes written goes to length.
bool writePieces(const Safe_File_Calls& calls, int fd, const Safe_File_Source& next_piece,
                 off_t& length) {
    length = 0;
    const void* piece;
    size_t pieceSize;
    while (next_piece(piece, pieceSize)) {
        if (!writeAll(calls, fd, static_cast<const char*>(piece), pieceSize))
            return false;
        length += static_cast<off_t>(pieceSize);
    }
    return true;
}

// Makes the rename itself durable. The new file is already in place, so a directory that
// cannot be synced (some filesystems refuse) does not undo the save.
void syncDirectoryOf(const std::string& path) {
    const int fd = open(directoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    ::close(fd);
}

// A temporary file beside the target, locked, still under its name: a save of the same file
// in another process may have taken it for a leftover between its creation and the lock.
int createLockedTemporary(const Safe_File_Calls& calls, const std::string& target,
                          std::string& name) {
    for (int attempt = 0; attempt < 8; attempt++) {
        name = besideTarget(target, temporaryPrefix(target) + "XXXXXX");
        const int fd = calls.open_temp(&name[0]);
        if (fd < 0)
            return -1;
        if (flock(fd, LOCK_EX) != 0) {
            unlink(name.c_str());
            ::close(fd);
            return -1;
        }
        struct stat opened, named;
        if (fstat(fd, &opened) == 0 && stat(name.c_str(), &named) == 0 && sameFile(opened, named))
            return fd;
        ::close(fd);
    }
    return -1;
}

enum class Replaced { yes, failed, would_lose_owner_or_mode };

Replaced replaceWithTemporary(const std::string& target, const struct stat* old,
                              const Safe_File_Source& next_piece) {
    const Safe_File_Calls& calls = *safeFileCalls;
    std::string name;
    const int fd = createLockedTemporary(calls, target, name);
    if (fd < 0)
        return Replaced::failed;
    if (old ? !giveOldFilesOwnerAndMode(fd, *old) : fchmod(fd, newFileMode()) != 0) {
        unlink(name.c_str());
        ::close(fd);
        return old ? Replaced::would_lose_owner_or_mode : Replaced::failed;
    }
    // The lock stays with this second descriptor until the temporary file has its new name.
    const int lock = dup(fd);
    off_t length;
    const bool written =
        lock >= 0 && writePieces(calls, fd, next_piece, length) && calls.sync(fd) == 0;
    const bool closed = calls.close(fd) == 0;
    const bool renamed = written && closed && calls.rename(name.c_str(), target.c_str()) == 0;
    if (renamed)
        syncDirectoryOf(target);
    else
        unlink(name.c_str());
    if (lock >= 0)
        ::close(lock);
    return renamed ? Replaced::yes : Replaced::failed;
}

bool writeInPlace(const std::string& target, const struct stat& old,
                  const Safe_File_Source& next_piece) {
    const Safe_File_Calls& calls = *safeFileCalls;
    const int fd = calls.open_existing(target.c_str());
    if (fd < 0)
        return false;
    struct stat opened;
    off_t length;
    const bool written = fstat(fd, &opened) == 0 && sameFile(opened, old) &&
                         writePieces(calls, fd, next_piece, length) &&
                         calls.truncate(fd, length) == 0 && calls.sync(fd) == 0;
    const bool closed = calls.close(fd) == 0;
    return written && closed;
}

bool saveRegularFile(const std::string& target, const Safe_File_Source& next_piece) {
    struct stat old;
    if (stat(target.c_str(), &old) != 0) {
        if (errno != ENOENT)
            return false;
        removeLeftovers(target);
        return replaceWithTemporary(target, nullptr, next_piece) == Replaced::yes;
    }
    if (!S_ISREG(old.st_mode) || !mayWrite(target, old))
        return false;
    removeLeftovers(target);
    // A rename would split the file from its other names, and a directory that takes no
    // new files takes no temporary one.
    if (old.st_nlink == 1 && !hasAccessList(target) && directoryTakesNewFiles(target) &&
        !isMountPoint(target, old)) {
        const Replaced replaced = replaceWithTemporary(target, &old, next_piece);
        if (replaced != Replaced::would_lose_owner_or_mode)
            return replaced == Replaced::yes;
    }
    return writeInPlace(target, old, next_piece);
}

bool isDeviceOrFifo(const struct stat& st) { return S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode); }

// A FIFO that no program reads fails at once rather than waiting for a reader.
bool writeStraightInto(const char* path, const Safe_File_Source& next_piece) {
    const Safe_File_Calls& calls = *safeFileCalls;
    const int fd = calls.open_existing(path);
    if (fd < 0)
        return false;
    struct stat opened;
    const int flags = fcntl(fd, F_GETFL);
    off_t length;
    const bool written = fstat(fd, &opened) == 0 && isDeviceOrFifo(opened) && flags >= 0 &&
                         fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0 &&
                         writePieces(calls, fd, next_piece, length);
    const bool closed = calls.close(fd) == 0;
    return written && closed;
}

} // namespace

const Safe_File_Calls systemFileCalls = {openTemp, openExisting, ::write, ::ftruncate,
                                         ::fsync,  ::close,      ::rename};
const Safe_File_Calls* safeFileCalls = &systemFileCalls;

FILE* Open_Regular_File(const char* path) {
    struct stat named, opened;
    if (stat(path, &named) != 0)
        return nullptr;
    // A device is not even opened: opening some (a tape, a line) acts on them.
    if (!S_ISREG(named.st_mode)) {
        errno = EINVAL;
        return nullptr;
    }
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return nullptr;
    }
    FILE* file = fdopen(fd, "rb");
    if (!file)
        ::close(fd);
    return file;
}

Safe_File_Source One_Piece(const void* data, size_t size) {
    bool given = false;
    return [=](const void*& piece, size_t& pieceSize) mutable {
        if (given)
            return false;
        given = true;
        piece = data;
        pieceSize = size;
        return true;
    };
}

bool Write_File_Safely(const char* path, const void* data, size_t size) {
    return Write_File_Safely(path, One_Piece(data, size));
}

bool Write_File_Safely(const char* path, const Safe_File_Source& next_piece) {
    std::string target;
    return Follow_Links(path, target) && saveRegularFile(target, next_piece);
}

bool Write_Output_File(const char* path, const void* data, size_t size) {
    return Write_Output_File(path, One_Piece(data, size));
}

bool Write_Output_File(const char* path, const Safe_File_Source& next_piece) {
    struct stat st;
    if (stat(path, &st) == 0 && isDeviceOrFifo(st))
        return writeStraightInto(path, next_piece);
    return Write_File_Safely(path, next_piece);
}
