/*
 * Carries the extended attributes over first and the inode flags last, reading back what it sets
 * on the new file. The order matters: an immutable or append-only flag, once set, would make later
 * attribute writes fail. The first failure ends the work, and what was already set stays.
 */
#include "files/carried_attributes.h"

#include <cerrno>
#include <cstring>
#include <linux/fs.h>
#include <memory>
#include <new>
#include <sys/ioctl.h>
#include <sys/xattr.h>

namespace {

// With these errors the file has no such feature, so there is nothing to lose; any other error is
// a failure.
bool noneHere(int error) { return error == ENOTSUP || error == ENOTTY || error == EINVAL; }

// A buffer that is not there when memory is short, rather than an exception.
std::unique_ptr<char[]> bufferOf(ssize_t size) {
    // Size 0 still gets one byte, so null means only that memory ran out.
    return std::unique_ptr<char[]>(new (std::nothrow) char[size > 0 ? size : 1]);
}

bool carryAttribute(int old_file, const char* name, int new_file) {
    const ssize_t size = fgetxattr(old_file, name, nullptr, 0);
    if (size < 0)
        return false;
    std::unique_ptr<char[]> value = bufferOf(size), taken = bufferOf(size);
    if (!value || !taken)
        return false;
    const ssize_t got = fgetxattr(old_file, name, value.get(), static_cast<size_t>(size));
    // A value that changed size since it was measured fails here.
    return got == size &&
           fsetxattr(new_file, name, value.get(), static_cast<size_t>(got), 0) == 0 &&
           fgetxattr(new_file, name, taken.get(), static_cast<size_t>(size)) == size &&
           std::memcmp(value.get(), taken.get(), static_cast<size_t>(size)) == 0;
}

bool carryExtendedAttributes(int old_file, int new_file) {
    const ssize_t size = flistxattr(old_file, nullptr, 0);
    if (size < 0)
        return noneHere(errno);
    std::unique_ptr<char[]> names = bufferOf(size);
    if (!names)
        return false;
    const ssize_t got = flistxattr(old_file, names.get(), static_cast<size_t>(size));
    if (got != size)
        return false;
    // The names lie end to end, each closed by a zero byte; an empty list succeeds.
    for (const char* name = names.get(); name < names.get() + got; name += std::strlen(name) + 1)
        if (!carryAttribute(old_file, name, new_file))
            return false;
    return true;
}

bool carryInodeFlags(int old_file, int new_file) {
    int wanted = 0;
    if (ioctl(old_file, FS_IOC_GETFLAGS, &wanted) != 0)
        return noneHere(errno);
    int flags = 0;
    // A new file that cannot hold flags will do only if the old one has none set.
    if (ioctl(new_file, FS_IOC_GETFLAGS, &flags) != 0)
        return wanted == 0;
    if (flags == wanted)
        return true;
    return ioctl(new_file, FS_IOC_SETFLAGS, &wanted) == 0 &&
           ioctl(new_file, FS_IOC_GETFLAGS, &flags) == 0 && flags == wanted;
}

} // namespace

bool Carry_Attributes(int old_file, int new_file) {
    return carryExtendedAttributes(old_file, new_file) && carryInodeFlags(old_file, new_file);
}
