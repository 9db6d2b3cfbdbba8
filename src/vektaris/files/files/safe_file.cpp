// Replace by a temporary file and a rename where that keeps all the old file had, else write
// the old file in place; never replace what is not a regular file.
#include "files/safe_file.h"

#include "files/carried_attributes.h"
#include "files/file_state.h"
#include "files/walked_path.h"
#include "files/write_in_place.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// Puts six random letters or digits in place of the XXXXXX that ends name; false when the
// template has none or the system gives no random bytes.
bool fillUnique(char* name) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const size_t length = strlen(name);
    if (length < 6 || strcmp(name + length - 6, "XXXXXX") != 0) {
        errno = EINVAL;
        return false;
    }
    unsigned char random[6];
    if (getrandom(random, sizeof random, 0) != sizeof random)
        return false;
    for (size_t i = 0; i < 6; i++)
        name[length - 6 + i] = letters[random[i] % (sizeof letters - 1)];
    return true;
}

// Tries unique names made from nameTemplate until take(name) takes one that was free.
template <typename Take>
int takeUniqueName(std::string& name, const std::string& nameTemplate, Take take) {
    for (int attempt = 0; attempt < 100; attempt++) {
        name = nameTemplate;
        if (!fillUnique(&name[0]))
            return -1;
        const int result = take(name.c_str());
        if (result >= 0 || errno != EEXIST)
            return result;
    }
    errno = EEXIST;
    return -1;
}

// mkostemp's names, made in a directory given by its descriptor.
int openTemp(int directoryFd, char* nameTemplate) {
    std::string name;
    const int fd = takeUniqueName(name, nameTemplate, [directoryFd](const char* tried) {
        return openat(directoryFd, tried, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    });
    if (fd >= 0)
        std::memcpy(nameTemplate, name.c_str(), name.size());
    return fd;
}

// Read as well where allowed, so that a write in place can put the old bytes back.
int openExisting(int directoryFd, const char* name) {
    const int flags = O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;
    const int fd = openat(directoryFd, name, O_RDWR | flags);
    return fd >= 0 || errno != EACCES ? fd : openat(directoryFd, name, O_WRONLY | flags);
}

int renameIn(int directoryFd, const char* from, const char* to) {
    return renameat(directoryFd, from, directoryFd, to);
}

// A directory that may be searched but not read cannot be opened to be flushed, and some file
// systems keep nothing to flush for one: neither makes a save fail that the plain write made.
int syncDirectory(int directoryFd) {
    const int fd = openat(directoryFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno == EACCES ? 0 : -1;
    const int result = fsync(fd);
    const int error = errno;
    ::close(fd);
    if (result == 0 || error == EINVAL || error == EBADF)
        return 0;
    errno = error;
    return -1;
}

int reserve(int fd, off_t offset, off_t length) {
    const int error = posix_fallocate(fd, offset, length);
    errno = error;
    return error == 0 ? 0 : -1;
}

std::string baseNameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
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

namespace {

// Removes a file made by this save; a failure to do so changes no errno that says why the
// save failed.
void removeMade(int at, const std::string& name) {
    const int error = errno;
    unlinkat(at, name.c_str(), 0);
    errno = error;
}

void closeKeepingErrno(int fd) {
    const int error = errno;
    ::close(fd);
    errno = error;
}

// The same file as the one named in at now, the name no link.
} // namespace

// A save holds the lock on its temporary file while it writes it, so one that can be locked
// is left over from a save that was killed.
void Remove_Leftover_Temporaries(int at, const std::string& target) {
    const int listed = openat(at, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* directory = listed >= 0 ? fdopendir(listed) : nullptr;
    if (!directory) {
        if (listed >= 0)
            ::close(listed);
        return;
    }
    const std::string prefix = Temporary_Prefix(target);
    while (const dirent* entry = readdir(directory)) {
        if (!Is_Unique_Name(entry->d_name, prefix))
            continue;
        const int flags = O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;
        int fd = openat(at, entry->d_name, O_RDONLY | flags);
        if (fd < 0)
            fd = openat(at, entry->d_name, O_WRONLY | flags);
        if (fd < 0)
            continue;
        struct stat opened;
        if (fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
            flock(fd, LOCK_EX | LOCK_NB) == 0 && Same_File(fd, at, entry->d_name))
            unlinkat(at, entry->d_name, 0);
        ::close(fd);
    }
    closedir(directory);
}

namespace {

// Root may write any file, so a file without a single write permission counts as
// protected for everyone; for anyone else the open for writing was the test.
bool mayWrite(const struct stat& st) { return (st.st_mode & 0222) != 0; }

// A replacement would be given the owner, group and mode, but not an access list.
bool hasAccessList(int fd) { return fgetxattr(fd, "system.posix_acl_access", nullptr, 0) > 0; }

bool directoryTakesNewFiles(int at) { return faccessat(at, ".", W_OK | X_OK, AT_EACCESS) == 0; }

// A file bound over its name, as containers bind their data files, is a mount point, and no
// rename replaces a mount point. Without mount IDs from the kernel, another device tells.
bool isMountPoint(int at, int fd, const struct stat& old) {
    struct statx file, parent;
    if (statx(fd, "", AT_EMPTY_PATH, STATX_MNT_ID, &file) == 0 &&
        statx(at, "", AT_EMPTY_PATH, STATX_MNT_ID, &parent) == 0 &&
        (file.stx_mask & parent.stx_mask & STATX_MNT_ID) != 0)
        return file.stx_mnt_id != parent.stx_mnt_id;
    struct stat parentStat;
    return fstat(at, &parentStat) != 0 || parentStat.st_dev != old.st_dev;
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

// A temporary file beside the target, locked, still under its name: a save of the same file
// in another process may have taken it for a leftover between its creation and the lock.
int createLockedTemporary(const Safe_File_Calls& calls, int at, const std::string& target,
                          std::string& name) {
    for (int attempt = 0; attempt < 8; attempt++) {
        name = Temporary_Prefix(target) + "XXXXXX";
        const int fd = calls.open_temp(at, &name[0]);
        if (fd < 0)
            return -1;
        if (flock(fd, LOCK_EX) != 0) {
            removeMade(at, name);
            closeKeepingErrno(fd);
            return -1;
        }
        if (Same_File(fd, at, name.c_str()))
            return fd;
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

enum class Replaced { yes, failed, unconfirmed, would_lose_attributes };

// old_fd and old: the file that is replaced, or -1 and null for a new one.
Replaced replaceWithTemporary(int at, const std::string& target, int old_fd, const struct stat* old,
                              const Safe_File_Source& next_piece) {
    const Safe_File_Calls& calls = *safeFileCalls;
    std::string name;
    const int fd = createLockedTemporary(calls, at, target, name);
    if (fd < 0)
        return Replaced::failed;
    if (old ? !giveOldFilesOwnerAndMode(fd, *old) || !Carry_Attributes(old_fd, fd)
            : fchmod(fd, newFileMode()) != 0) {
        removeMade(at, name);
        closeKeepingErrno(fd);
        return old ? Replaced::would_lose_attributes : Replaced::failed;
    }
    // The lock stays with this second descriptor until the temporary file has its new name.
    const int lock = dup(fd);
    off_t length;
    const bool written =
        lock >= 0 && writePieces(calls, fd, next_piece, length) && calls.sync(fd) == 0;
    const bool closed = calls.close(fd) == 0;
    const bool renamed = written && closed && calls.rename(at, name.c_str(), target.c_str()) == 0;
    // Only a flushed directory holds the new name through a power cut.
    const bool confirmed = renamed && calls.sync_directory(at) == 0;
    if (!renamed)
        removeMade(at, name);
    if (lock >= 0)
        closeKeepingErrno(lock);
    if (!renamed)
        return Replaced::failed;
    return confirmed ? Replaced::yes : Replaced::unconfirmed;
}

Save_Result replaced(Replaced result) {
    switch (result) {
    case Replaced::yes: return Save_Result::saved;
    case Replaced::unconfirmed: return Save_Result::unconfirmed;
    default: return Save_Result::untouched;
    }
}

// own: the program's own name, which must be no link and no one else's file. Every look at
// the file is through the descriptor that the save writes or replaces.
Save_Result saveRegularFile(const Walked_Path& walked, bool mayCreate, bool own,
                            const Safe_File_Source& next_piece) {
    const int at = walked.directory();
    const std::string target = walked.name();
    struct stat named;
    if (fstatat(at, target.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT || !mayCreate)
            return Save_Result::untouched;
        Remove_Leftover_Temporaries(at, target);
        return replaced(replaceWithTemporary(at, target, -1, nullptr, next_piece));
    }
    // A device is not even opened: opening some (a tape, a line) acts on them.
    if (!S_ISREG(named.st_mode)) {
        errno = S_ISDIR(named.st_mode) ? EISDIR : EINVAL;
        return Save_Result::untouched;
    }
    const int fd = safeFileCalls->open_existing(at, target.c_str());
    if (fd < 0)
        return Save_Result::untouched;
    struct stat old = {};
    if (fstat(fd, &old) != 0 || !S_ISREG(old.st_mode) || !mayWrite(old) ||
        (own && (old.st_uid != geteuid() || old.st_nlink != 1))) {
        ::close(fd);
        errno = S_ISREG(old.st_mode) ? EACCES : EINVAL;
        return Save_Result::untouched;
    }
    Remove_Leftover_Temporaries(at, target);
    // A rename would split the file from its other names, and a directory that takes no
    // new files takes no temporary one.
    if (old.st_nlink == 1 && !hasAccessList(fd) && directoryTakesNewFiles(at) &&
        !isMountPoint(at, fd, old)) {
        const Replaced result = replaceWithTemporary(at, target, fd, &old, next_piece);
        if (result != Replaced::would_lose_attributes) {
            closeKeepingErrno(fd);
            return replaced(result);
        }
    }
    return Write_In_Place(at, target.c_str(), fd, old, next_piece);
}

} // namespace

const Safe_File_Calls systemFileCalls = {openTemp, openExisting, reserve,
                                         ::write,  ::ftruncate,  ::fsync,
                                         ::close,  renameIn,     syncDirectory};
const Safe_File_Calls* safeFileCalls = &systemFileCalls;

int Open_Regular_Descriptor(const char* path) {
    Walked_Path walked;
    if (!Walk_Path(path, true, walked))
        return -1;
    struct stat named, opened;
    if (fstatat(walked.directory(), walked.name(), &named, AT_SYMLINK_NOFOLLOW) != 0)
        return -1;
    // A device is not even opened: opening some (a tape, a line) acts on them.
    if (!S_ISREG(named.st_mode)) {
        errno = EINVAL;
        return -1;
    }
    const int fd = openat(walked.directory(), walked.name(),
                          O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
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
    Walked_Path walked;
    if (!Walk_Path(path, true, walked))
        return Save_Result::untouched;
    return Write_Walked_File(walked, next_piece);
}

Save_Result Write_Walked_File(const Walked_Path& walked, const Safe_File_Source& next_piece) {
    // A dangling link in a shared directory may have been planted to make the file elsewhere.
    return saveRegularFile(walked, !walked.through_shared_directory(), false, next_piece);
}

Save_Result Write_Own_File(const char* path, const Safe_File_Source& next_piece) {
    Walked_Path walked;
    if (!Walk_Path(path, false, walked))
        return Save_Result::untouched;
    return saveRegularFile(walked, true, true, next_piece);
}

namespace {

bool isTemplate(const std::string& name) {
    return name.size() >= 6 && name.compare(name.size() - 6, 6, "XXXXXX") == 0;
}

// The name whose temporary files a unique name's are: the template without its XXXXXX, so
// that the next save of either cleans up after a killed one.
std::string templateStem(const std::string& nameTemplate) {
    std::string stem = nameTemplate.substr(0, nameTemplate.size() - 6);
    if (!stem.empty() && stem.back() == '.')
        stem.pop_back();
    return stem;
}

bool unsupported(int error) {
    return error == EINVAL || error == ENOSYS || error == EPERM || error == EOPNOTSUPP;
}

// Gives the file from a free name made from nameTemplate, never replacing what holds one.
// Where the file system cannot rename without replacing, a second name and the removal of the
// first do the same; a kill between them leaves only a temporary name too many. Where it has
// no second names either, a rename to a name just seen free: it never writes through what a
// racer puts there, and a sticky directory keeps it from replacing another user's file.
bool nameUniquely(int at, const std::string& from, const std::string& nameTemplate,
                  std::string& name) {
    return takeUniqueName(name, nameTemplate, [at, &from](const char* tried) {
               if (renameat2(at, from.c_str(), at, tried, RENAME_NOREPLACE) == 0)
                   return 0;
               if (!unsupported(errno))
                   return -1;
               if (linkat(at, from.c_str(), at, tried, 0) == 0) {
                   unlinkat(at, from.c_str(), 0);
                   return 0;
               }
               struct stat held;
               if (!unsupported(errno) || fstatat(at, tried, &held, AT_SYMLINK_NOFOLLOW) == 0) {
                   errno = EEXIST;
                   return -1;
               }
               return errno == ENOENT ? renameat(at, from.c_str(), at, tried) : -1;
           }) == 0;
}

} // namespace

// Written under a temporary name first: a kill part way must leave nothing under a name
// that looks like a whole list.
bool Write_New_File(char* name_template, const Safe_File_Source& next_piece) {
    Walked_Path walked;
    if (!Walk_Path(name_template, false, walked))
        return false;
    const int at = walked.directory();
    const std::string nameTemplate = walked.name();
    if (!isTemplate(nameTemplate)) {
        errno = EINVAL;
        return false;
    }
    const std::string stem = templateStem(nameTemplate);
    Remove_Leftover_Temporaries(at, stem);
    const Safe_File_Calls& calls = *safeFileCalls;
    std::string temporary;
    const int fd = createLockedTemporary(calls, at, stem, temporary);
    if (fd < 0)
        return false;
    // The lock stays with this second descriptor until the file has its unique name.
    const int lock = dup(fd);
    off_t length;
    const bool written = lock >= 0 && fchmod(fd, newFileMode()) == 0 &&
                         writePieces(calls, fd, next_piece, length) && calls.sync(fd) == 0;
    const bool closed = calls.close(fd) == 0;
    std::string name;
    const bool named = written && closed && nameUniquely(at, temporary, nameTemplate, name);
    if (!named)
        removeMade(at, temporary);
    // A directory that does not confirm the name may lose it in a power cut, but the list is
    // there now, and may be the only copy of it: it is kept, and its name told.
    if (named)
        calls.sync_directory(at);
    if (lock >= 0)
        closeKeepingErrno(lock);
    if (!named)
        return false;
    // The unique letters are the last of both names.
    std::memcpy(name_template + std::strlen(name_template) - 6, name.c_str() + name.size() - 6, 6);
    return true;
}
