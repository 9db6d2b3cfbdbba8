#include "files/write_in_place.h"

#include "files/file_state.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <new>
#include <unistd.h>

bool Write_All(const Safe_File_Calls& calls, int fd, const char* data, size_t size) {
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

namespace {

// The old file's bytes; absent when it may be written but not read.
struct Old_Image {
    std::unique_ptr<char[]> bytes;
    off_t size = 0;
};

bool readWhole(int fd, Old_Image& image) {
    image.bytes.reset(new (std::nothrow) char[image.size > 0 ? image.size : 1]);
    if (!image.bytes)
        return false;
    for (off_t done = 0; done < image.size;) {
        const ssize_t got = pread(fd, image.bytes.get() + done, size_t(image.size - done), done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += got;
    }
    return true;
}

bool isReadable(int fd) { return (fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDWR; }

// A file system that cannot reserve ahead still takes the write; a full one fails here.
bool reserved(const Safe_File_Calls& calls, int fd, off_t from, off_t to) {
    return to <= from || calls.reserve(fd, from, to - from) == 0 || errno == EOPNOTSUPP ||
           errno == ENOSYS;
}

// What a failed write changed: the length only, or bytes too.
struct Changes {
    bool lengthened = false;
    bool overwritten = false;
    // How far the new bytes reached: no old byte after it was changed.
    off_t reached = 0;
};

bool writeReserved(const Safe_File_Calls& calls, int fd, off_t oldSize,
                   const Safe_File_Source& next_piece, Changes& changes) {
    off_t length = 0;
    const void* piece;
    size_t size;
    while (next_piece(piece, size)) {
        if (!piece)
            return false;
        const off_t end = length + static_cast<off_t>(size);
        // Reserving may already lengthen the file.
        changes.lengthened = changes.lengthened || end > oldSize;
        if (!reserved(calls, fd, std::max(length, oldSize), end))
            return false;
        changes.overwritten = true;
        // A write that failed part way has moved the offset as far as it went.
        const bool whole = Write_All(calls, fd, static_cast<const char*>(piece), size);
        const off_t offset = lseek(fd, 0, SEEK_CUR);
        changes.reached = whole || offset < 0 ? end : offset;
        if (!whole)
            return false;
        length = end;
    }
    changes.overwritten = changes.overwritten || length != oldSize;
    if (calls.truncate(fd, length) != 0)
        return false;
    // Cut shorter, the old bytes after the new ones are gone too.
    changes.reached = std::max(length, oldSize);
    return calls.sync(fd) == 0;
}

// The old bytes over the new ones, and the old length. What a failed close took with it is
// put back through a new descriptor. Only the bytes that were written over are written
// again, so that a file size limit that stopped the new ones does not stop them.
bool putBack(const Safe_File_Calls& calls, int directory_fd, const char* name,
             const struct stat& old, const Old_Image& image, off_t reached, int fd) {
    const bool reopened = fd < 0;
    if (reopened) {
        fd = calls.open_existing(directory_fd, name);
        struct stat opened;
        if (fd >= 0 && (fstat(fd, &opened) != 0 || !Same_File(opened, old))) {
            calls.close(fd);
            return false;
        }
    }
    struct stat now;
    const bool back =
        fd >= 0 && lseek(fd, 0, SEEK_SET) == 0 &&
        Write_All(calls, fd, image.bytes.get(), size_t(std::min(reached, image.size))) &&
        fstat(fd, &now) == 0 && (now.st_size == image.size || calls.truncate(fd, image.size) == 0);
    // The bytes are back whether or not the disk confirms it now.
    if (back)
        calls.sync(fd);
    if (reopened && fd >= 0)
        calls.close(fd);
    return back;
}

} // namespace

Save_Result Write_In_Place(int directory_fd, const char* name, int fd, const struct stat& old,
                           const Safe_File_Source& next_piece) {
    const Safe_File_Calls& calls = *safeFileCalls;
    struct stat opened;
    Old_Image image;
    if (fstat(fd, &opened) != 0 || !Same_File(opened, old) ||
        (image.size = opened.st_size, isReadable(fd) && !readWhole(fd, image))) {
        calls.close(fd);
        return Save_Result::untouched;
    }
    Changes changes;
    const bool written = writeReserved(calls, fd, image.size, next_piece, changes);
    if (written && calls.close(fd) == 0)
        return Save_Result::saved;
    // A failed close has taken the descriptor with it.
    if (written)
        fd = -1;
    Save_Result result = Save_Result::untouched;
    if (changes.overwritten)
        result = image.bytes && putBack(calls, directory_fd, name, old, image, changes.reached, fd)
                     ? Save_Result::restored
                     : Save_Result::damaged;
    else if (changes.lengthened && calls.truncate(fd, image.size) != 0)
        result = Save_Result::damaged;
    if (fd >= 0)
        calls.close(fd);
    return result;
}
