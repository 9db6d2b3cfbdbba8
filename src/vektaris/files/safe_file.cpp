// Replace by a temporary file and a rename where that keeps all the old file had, else write
// the old file in place; never replace what is not a regular file.
#include "files/safe_file.h"

#include "files/carried_attributes.h"
#include "files/file_state.h"
#include "files/write_in_place.h"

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

// Read as well where allowed, so that a write in place can put the old bytes back.
int openExisting(const char* path) {
    const int flags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    const int fd = ::open(path, O_RDWR | flags);
    return fd >= 0 || errno != EACCES ? fd : ::open(path, O_WRONLY | flags);
}

int reserve(int fd, off_t offset, off_t length) {
    const int error = posix_fallocate(fd, offset, length);
    errno = error;
    return error == 0 ? 0 : -1;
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

std::string Temporary_Prefix(const std::string& target) {
    return "." + baseNameOf(target) + ".tmp.";
}

bool Is_Unique_Name(const std::string& name, const std::string& prefix) {
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (size_t i = prefix.size(); i < name.size(); i++)
        if (!std::isalnum(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}

// A save holds the lock on its temporary file while it writes it, so one that can be locked
// is left over from a save that was killed.
void Remove_Leftover_Temporaries(const std::string& target) {
    DIR* directory = opendir(directoryOf(target).c_str());
    if (!directory)
        return;
    const std::string prefix = Temporary_Prefix(target);
    const int at = dirfd(directory);
    while (const dirent* entry = readdir(directory)) {
        if (!Is_Unique_Name(entry->d_name, prefix))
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
            fstatat(at, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            Same_File(opened, named))
            unlinkat(at, entry->d_name, 0);
        ::close(fd);
    }
    closedir(directory);
}

namespace {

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

// Writes every piece; the count of bytes written goes to length.
bool writePieces(const Safe_File_Calls& calls, int fd, const Safe_File_Source& next_piece,
                 off_t& length) {
    length = 0;
    const void* piece;
    size_t pieceSize;
    while (next_piece(piece, pieceSize)) {
        if (!piece || !Write_All(calls, fd, static_cast<const char*>(piece), pieceSize))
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
        name = besideTarget(target, Temporary_Prefix(target) + "XXXXXX");
        const int fd = calls.open_temp(&name[0]);
        if (fd < 0)
            return -1;
        if (flock(fd, LOCK_EX) != 0) {
            unlink(name.c_str());
            ::close(fd);
            return -1;
        }
        if (Same_File(fd, name.c_str()))
            return fd;
        ::close(fd);
    }
    return -1;
}

enum class Replaced { yes, failed, would_lose_attributes };

Replaced replaceWithTemporary(const std::string& target, const struct stat* old,
                              const Safe_File_Source& next_piece) {
    const Safe_File_Calls& calls = *safeFileCalls;
    std::string name;
    const int fd = createLockedTemporary(calls, target, name);
    if (fd < 0)
        return Replaced::failed;
    if (old ? !giveOldFilesOwnerAndMode(fd, *old) || !Carry_Attributes(target.c_str(), fd)
            : fchmod(fd, newFileMode()) != 0) {
        unlink(name.c_str());
        ::close(fd);
        return old ? Replaced::would_lose_attributes : Replaced::failed;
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

Save_Result replaced(Replaced result) {
    return result == Replaced::yes ? Save_Result::saved : Save_Result::untouched;
}

// own: the program's own name, which must be no link and no one else's file.
Save_Result saveRegularFile(const std::string& target, bool mayCreate, bool own,
                            const Safe_File_Source& next_piece) {
    struct stat old;
    if ((own ? lstat(target.c_str(), &old) : stat(target.c_str(), &old)) != 0) {
        if (errno != ENOENT || !mayCreate)
            return Save_Result::untouched;
        Remove_Leftover_Temporaries(target);
        return replaced(replaceWithTemporary(target, nullptr, next_piece));
    }
    if (!S_ISREG(old.st_mode) || !mayWrite(target, old) ||
        (own && (old.st_uid != geteuid() || old.st_nlink != 1)))
        return Save_Result::untouched;
    Remove_Leftover_Temporaries(target);
    // A rename would split the file from its other names, and a directory that takes no
    // new files takes no temporary one.
    if (old.st_nlink == 1 && !hasAccessList(target) && directoryTakesNewFiles(target) &&
        !isMountPoint(target, old)) {
        const Replaced result = replaceWithTemporary(target, &old, next_piece);
        if (result != Replaced::would_lose_attributes)
            return replaced(result);
    }
    return Write_In_Place(target, old, next_piece);
}

} // namespace

const Safe_File_Calls systemFileCalls = {openTemp,    openExisting, reserve, ::write,
                                         ::ftruncate, ::fsync,      ::close, ::rename};
const Safe_File_Calls* safeFileCalls = &systemFileCalls;

int Open_Regular_Descriptor(const char* path) {
    std::string file;
    if (!Follow_Links(path, file))
        return -1;
    struct stat named, opened;
    if (stat(file.c_str(), &named) != 0)
        return -1;
    // A device is not even opened: opening some (a tape, a line) acts on them.
    if (!S_ISREG(named.st_mode)) {
        errno = EINVAL;
        return -1;
    }
    const int fd = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

FILE* Open_Regular_File(const char* path) {
    const int fd = Open_Regular_Descriptor(path);
    if (fd < 0)
        return nullptr;
    FILE* file = fdopen(fd, "rb");
    if (!file)
        ::close(fd);
    return file;
}

Safe_File_Source Single_Piece(const void* data, size_t size) {
    return [data, size, given = false](const void*& piece, size_t& pieceSize) mutable {
        if (given)
            return false;
        given = true;
        piece = data;
        pieceSize = size;
        return true;
    };
}

Save_Result Write_File_Safely(const char* path, const void* data, size_t size) {
    return Write_File_Safely(path, Single_Piece(data, size));
}

Save_Result Write_File_Safely(const char* path, const Safe_File_Source& next_piece) {
    std::string target;
    bool throughSharedDirectory;
    if (!Follow_Links(path, target, &throughSharedDirectory))
        return Save_Result::untouched;
    // A dangling link in a shared directory may have been planted to make the file elsewhere.
    return saveRegularFile(target, !throughSharedDirectory, false, next_piece);
}

Save_Result Write_Own_File(const char* path, const Safe_File_Source& next_piece) {
    return saveRegularFile(path, true, true, next_piece);
}

bool Write_New_File(char* name_template, const Safe_File_Source& next_piece) {
    const Safe_File_Calls& calls = *safeFileCalls;
    const int fd = calls.open_temp(name_template);
    if (fd < 0)
        return false;
    off_t length;
    const bool written = fchmod(fd, newFileMode()) == 0 &&
                         writePieces(calls, fd, next_piece, length) && calls.sync(fd) == 0;
    const bool closed = calls.close(fd) == 0;
    if (written && closed) {
        syncDirectoryOf(name_template);
        return true;
    }
    unlink(name_template);
    return false;
}
