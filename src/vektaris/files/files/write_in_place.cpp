#include "files/write_in_place.h"

#include "files/file_state.h"
#include "files/journaled_write.h"
#include "files/rollback_journal.h"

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

// A file system that cannot reserve ahead still takes the write; a full one fails here.
bool Reserve_Ahead(const Safe_File_Calls& calls, int fd, off_t from, off_t to) {
    return to <= from || calls.reserve(fd, from, to - from) == 0 || errno == EOPNOTSUPP ||
           errno == ENOSYS;
}

namespace {

bool isReadable(int fd) { return (fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDWR; }

// What a failed write changed: the length only, or bytes too.
struct Changes {
    bool lengthened = false;
    bool overwritten = false;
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
        if (!Reserve_Ahead(calls, fd, std::max(length, oldSize), end))
            return false;
        changes.overwritten = true;
        if (!Write_All(calls, fd, static_cast<const char*>(piece), size))
            return false;
        length = end;
    }
    changes.overwritten = changes.overwritten || length != oldSize;
    return calls.truncate(fd, length) == 0 && calls.sync(fd) == 0;
}

} // namespace

Save_Result Write_In_Place(int directory_fd, const char* name, int fd, const struct stat& old,
                           const Safe_File_Source& next_piece) {
    const Safe_File_Calls& calls = *safeFileCalls;
    struct stat opened;
    if (fstat(fd, &opened) != 0 || !Same_File(opened, old)) {
        calls.close(fd);
        return Save_Result::untouched;
    }
    // A journal left by an earlier save that was cut short would undo this one at the next
    // read: it is played back first, and one that cannot be is no place to start from.
    if (Finish_Journals(directory_fd, name, opened) == Interrupted_Save::not_undone) {
        calls.close(fd);
        return Save_Result::untouched;
    }
    if (isReadable(fd)) {
        Rollback_Journal journal;
        journal.create(directory_fd, opened);
        return Write_Journaled(directory_fd, name, fd, opened, journal, next_piece);
    }
    // Old bytes that cannot be read cannot be kept: a failed write is only reported.
    Changes changes;
    const bool written = writeReserved(calls, fd, opened.st_size, next_piece, changes);
    // Reserving alone may have lengthened it: cut back through the same descriptor.
    const bool cut = written || changes.overwritten || !changes.lengthened ||
                     calls.truncate(fd, opened.st_size) == 0;
    const bool closed = calls.close(fd) == 0;
    if (written && closed)
        return Save_Result::saved;
    return changes.overwritten || !cut ? Save_Result::damaged : Save_Result::untouched;
}
