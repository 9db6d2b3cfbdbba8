/*
 * Copies extended attributes and then inode flags from a named file to an open one, reading each
 * back to see that it was kept. The first failure ends the work with false, possibly after some
 * attributes were already set. A file system without such data counts as having nothing to carry.
 */
#include "files/carried_attributes.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <memory>
#include <new>
#include <sys/ioctl.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// The errors by which a file system says it does not support the request, as opposed to failing at
// it.
bool noneHere(int error) { return error == ENOTSUP || error == ENOTTY || error == EINVAL; }

// A buffer that is not there when memory is short, rather than an exception.
std::unique_ptr<char[]> bufferOf(ssize_t size) {
    return std::unique_ptr<char[]>(new (std::nothrow) char[size > 0 ? size : 1]);
}

bool carryAttribute(const char* old_path, const char* name, int new_file) {
    // Without a buffer the call only returns the value's length.
    const ssize_t size = lgetxattr(old_path, name, nullptr, 0);
    if (size < 0)
        return false;
    std::unique_ptr<char[]> value = bufferOf(size), taken = bufferOf(size);
    if (!value || !taken)
        return false;
    const ssize_t got = lgetxattr(old_path, name, value.get(), static_cast<size_t>(size));
    // A value that changed length since the first call fails here. For an empty value both reads
    // only report the length, which must still be 0.
    return got == size &&
           fsetxattr(new_file, name, value.get(), static_cast<size_t>(got), 0) == 0 &&
           fgetxattr(new_file, name, taken.get(), static_cast<size_t>(size)) == size &&
           std::memcmp(value.get(), taken.get(), static_cast<size_t>(size)) == 0;
}

bool carryExtendedAttributes(const char* old_path, int new_file) {
    const ssize_t size = llistxattr(old_path, nullptr, 0);
    if (size < 0)
        return noneHere(errno);
    std::unique_ptr<char[]> names = bufferOf(size);
    if (!names)
        return false;
    const ssize_t got = llistxattr(old_path, names.get(), static_cast<size_t>(size));
    if (got != size)
        return false;
    // Names lie end to end, each with its null: in "user.a", "user.b" the second starts at byte 7
    // and got is 14.
    for (const char* name = names.get(); name < names.get() + got; name += std::strlen(name) + 1)
        if (!carryAttribute(old_path, name, new_file))
            return false;
    return true;
}

bool carryInodeFlags(const char* old_path, int new_file) {
    // O_NONBLOCK keeps a FIFO from hanging the open, and O_NOFOLLOW refuses a link.
    const int old = open(old_path, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (old < 0)
        return false;
    int wanted = 0;
    const bool read = ioctl(old, FS_IOC_GETFLAGS, &wanted) == 0;
    // Saved first, as close may change errno.
    const int error = errno;
    close(old);
    if (!read)
        return noneHere(error);
    int flags = 0;
    // A new file without flags is good enough only if the old one had none set.
    if (ioctl(new_file, FS_IOC_GETFLAGS, &flags) != 0)
        return wanted == 0;
    if (flags == wanted)
        return true;
    // The whole set is replaced, so flags that only the new file had are cleared.
    return ioctl(new_file, FS_IOC_SETFLAGS, &wanted) == 0 &&
           ioctl(new_file, FS_IOC_GETFLAGS, &flags) == 0 && flags == wanted;
}

} // namespace

bool Carry_Attributes(const char* old_path, int new_file) {
    // Flags go last, since an immutable or append-only file would refuse new attributes.
    return carryExtendedAttributes(old_path, new_file) && carryInodeFlags(old_path, new_file);
}
