#include "files/journaled_write.h"

#include "files/file_state.h"
#include "files/write_in_place.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <new>
#include <unistd.h>
#include <vector>

namespace {

// The bytes compared, kept and written at a time: large enough that a save of every record
// flushes the journal a few dozen times, small beside the list itself.
constexpr size_t roundSize = size_t(8) << 20;
static_assert(roundSize % journalPageSize == 0, "rounds begin at a page");

bool readAt(int fd, char* into, size_t size, off_t offset) {
    while (size > 0) {
        const ssize_t got = pread(fd, into, size, offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        into += got;
        size -= size_t(got);
        offset += got;
    }
    return true;
}

class Journaled_Write {
public:
    Journaled_Write(int fd, off_t oldLength, Rollback_Journal& journal)
        : calls(*safeFileCalls), fd(fd), oldLength(oldLength), journal(journal),
          fresh(new (std::nothrow) char[roundSize]), old(new (std::nothrow) char[roundSize]) {}

    bool write(const Safe_File_Source& next_piece) {
        if (!fresh || !old)
            return false;
        const void* piece;
        size_t size;
        while (next_piece(piece, size)) {
            if (!piece || !take(static_cast<const char*>(piece), size))
                return false;
        }
        return (filled == 0 || writeRound()) && keepTail() && finish();
    }

    // Whether a byte or the length of the file may have changed, whether a byte may have,
    // and how far.
    bool touched = false;
    bool wroteBytes = false;
    off_t reached = 0;

private:
    bool take(const char* piece, size_t size) {
        while (size > 0) {
            const size_t taken = std::min(size, roundSize - filled);
            std::memcpy(fresh.get() + filled, piece, taken);
            filled += taken;
            piece += taken;
            size -= taken;
            if (filled == roundSize && !writeRound())
                return false;
        }
        return true;
    }

    // The old bytes of the round's pages from start on, as far as the old file goes.
    size_t readOld(off_t start, size_t span) {
        const size_t have =
            start < oldLength ? size_t(std::min<off_t>(oldLength - start, span)) : 0;
        return readAt(fd, old.get(), have, start) ? have : size_t(-1);
    }

    // The new bytes gathered: the pages that change kept, then written.
    bool writeRound() {
        const size_t pages = (filled + journalPageSize - 1) / journalPageSize;
        const size_t oldHave = readOld(start, pages * journalPageSize);
        if (oldHave == size_t(-1))
            return false;
        std::vector<bool> changed(pages);
        bool kept = false;
        for (size_t page = 0; page < pages; page++) {
            const size_t at = page * journalPageSize;
            const size_t newBytes = std::min(journalPageSize, filled - at);
            const size_t oldBytes = oldHave > at ? std::min(journalPageSize, oldHave - at) : 0;
            changed[page] = newBytes != oldBytes ||
                            std::memcmp(fresh.get() + at, old.get() + at, newBytes) != 0;
            if (changed[page] && oldBytes > 0) {
                if (!journal.add(start + off_t(at), old.get() + at, oldBytes))
                    return false;
                kept = true;
            }
        }
        const off_t end = start + off_t(filled);
        const bool anyChange = std::find(changed.begin(), changed.end(), true) != changed.end();
        // Even a round that only lengthens the file needs a journal on disk first.
        if ((kept || (anyChange && !journal.hasCommitted())) &&
            !journal.commit(std::max(end, oldLength)))
            return false;
        if (anyChange) {
            touched = true;
            if (!Reserve_Ahead(calls, fd, std::max(start, oldLength), end))
                return false;
        }
        for (size_t page = 0; page < pages;) {
            if (!changed[page]) {
                page++;
                continue;
            }
            size_t last = page;
            while (last < pages && changed[last])
                last++;
            const size_t at = page * journalPageSize;
            const size_t bytes = std::min(last * journalPageSize, filled) - at;
            wroteBytes = true;
            const off_t from = start + off_t(at);
            const bool whole =
                lseek(fd, from, SEEK_SET) == from && Write_All(calls, fd, fresh.get() + at, bytes);
            // A write that failed part way has moved the offset as far as it went.
            const off_t offset = lseek(fd, 0, SEEK_CUR);
            reached = std::max(reached, whole || offset < 0 ? from + off_t(bytes) : offset);
            if (!whole)
                return false;
            page = last;
        }
        start = end;
        filled = 0;
        return true;
    }

    // The old pages after the new end, which the cut at the end takes away.
    bool keepTail() {
        const off_t tail =
            (start + off_t(journalPageSize) - 1) / off_t(journalPageSize) * off_t(journalPageSize);
        for (off_t from = tail; from < oldLength; from += off_t(roundSize)) {
            const size_t have = readOld(from, roundSize);
            if (have == size_t(-1))
                return false;
            for (size_t at = 0; at < have; at += journalPageSize)
                if (!journal.add(from + off_t(at), old.get() + at,
                                 std::min(journalPageSize, have - at)))
                    return false;
            if (!journal.commit(start))
                return false;
        }
        return true;
    }

    bool finish() {
        if (start != oldLength) {
            if (!journal.hasCommitted() && !journal.commit(start))
                return false;
            touched = true;
            // Cut shorter, the old bytes after the new ones are gone too.
            reached = std::max(reached, oldLength);
            if (calls.truncate(fd, start) != 0)
                return false;
        }
        // Even bytes that were all there already count only once they are on disk.
        return calls.sync(fd) == 0;
    }

    const Safe_File_Calls& calls;
    const int fd;
    const off_t oldLength;
    Rollback_Journal& journal;
    std::unique_ptr<char[]> fresh;
    std::unique_ptr<char[]> old;
    // Where the round begins, and how many of its new bytes are gathered.
    off_t start = 0;
    size_t filled = 0;
};

// A descriptor that a close took away is opened again, if the name still leads to that file.
int reopened(const Safe_File_Calls& calls, int directory_fd, const char* name,
             const struct stat& file) {
    const int fd = calls.open_existing(directory_fd, name);
    struct stat opened;
    if (fd >= 0 && (fstat(fd, &opened) != 0 || !Same_File(opened, file))) {
        calls.close(fd);
        return -1;
    }
    return fd;
}

} // namespace

Save_Result Write_Journaled(int directory_fd, const char* name, int fd, const struct stat& opened,
                            Rollback_Journal& journal, const Safe_File_Source& next_piece) {
    const Safe_File_Calls& calls = *safeFileCalls;
    Journaled_Write writing(fd, opened.st_size, journal);
    bool written;
    // Memory short part way is a failed write like any other: what was written is undone.
    try {
        written = writing.write(next_piece);
    } catch (const std::bad_alloc&) {
        written = false;
    }
    if (!writing.touched) {
        const bool closed = calls.close(fd) == 0;
        journal.remove();
        return written && closed ? Save_Result::saved : Save_Result::untouched;
    }
    // The journal goes only once the file is whole on disk: until then a read undoes it. A
    // failed write is undone through the descriptor it was written through.
    if (written) {
        if (calls.close(fd) == 0) {
            const Journal_Removal removal = journal.remove();
            if (removal != Journal_Removal::stays)
                return removal == Journal_Removal::gone ? Save_Result::saved
                                                        : Save_Result::unconfirmed;
        }
        fd = reopened(calls, directory_fd, name, opened);
    }
    const bool back = fd >= 0 && journal.playBack(fd, writing.reached);
    if (fd >= 0)
        calls.close(fd);
    // Where the old pages could not be put back, a journal on disk stays for the next read.
    if (!back)
        return Save_Result::damaged;
    journal.remove();
    return writing.wroteBytes ? Save_Result::restored : Save_Result::untouched;
}
