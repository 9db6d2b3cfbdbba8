// Series files: plain sequences of 677-byte record images.
#include "series_file.h"

#include "episode_pool.h"
#include "load_order.h"
#include "safe_file.h"
#include "series_number.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <vector>

namespace {

const Series_File seriesFiles[seriesCount] = {
    {"vektaris.dat", "Original Series ", "Can't Load Series! Opening as new..."},
    {"vekttoon.dat", "Animated Series ", "Can't Load Series! Opening as new..."},
    {"vektotr.dat", "The Outer Reach ", "Can't Load Series! Opening as new.."},
    {"vekthst.dat", "Harbor Station ", "Can't Load Series! Opening as new..."},
    {"vektway.dat", "Wayfarer ", "Can't Load Series! Opening as new..."},
};

// Records per read; large reads keep a big file from costing one call per record.
constexpr size_t recordsPerBatch = 1024;
static_assert(recordsPerBatch <= IOV_MAX, "a batch is one read");

} // namespace

const Series_File* Series_File_Of(int series) {
    return Is_Series(series) ? &seriesFiles[series - 1] : nullptr;
}

namespace {

// Reads whole record images straight into new records, a batch a call, so that each byte is
// copied once; the records are the file's in file order. False on a read error.
bool readBatch(int fd, Vekt_Episode* const* batch, size_t records, size_t& filled) {
    const size_t wanted = records * episodeImageSize;
    iovec pieces[recordsPerBatch];
    filled = 0;
    while (filled < wanted) {
        const size_t first = filled / episodeImageSize;
        const size_t into = filled % episodeImageSize;
        int count = 0;
        for (size_t i = first; i < records; i++, count++) {
            const size_t skipped = i == first ? into : 0;
            pieces[count] = {reinterpret_cast<char*>(batch[i]) + skipped,
                             episodeImageSize - skipped};
        }
        const ssize_t got = readv(fd, pieces, count);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        filled += size_t(got);
    }
    return true;
}

// Whether the file has no more bytes; asked only when no more records can be taken, so that
// the byte it reads is not missed.
bool atEnd(int fd) {
    char byte;
    ssize_t got;
    do
        got = ::read(fd, &byte, 1);
    while (got < 0 && errno == EINTR);
    return got == 0;
}

// The whole records of the file, in file order.
Read_Result readRecords(int fd, Load_Order& records) {
    Vekt_Episode* batch[recordsPerBatch];
    for (;;) {
        size_t taken = 0;
        while (taken < recordsPerBatch && (batch[taken] = New_Episode_To_Fill()) != nullptr)
            taken++;
        size_t filled = 0;
        const bool read = readBatch(fd, batch, taken, filled);
        const size_t whole = filled / episodeImageSize;
        for (size_t i = 0; i < whole; i++) {
            Decode_Episode_In_Place(*batch[i]);
            records.add(batch[i]);
        }
        // The last first, so that the pool hands the same memory out again.
        for (size_t i = taken; i-- > whole;)
            Free_Episode(batch[i]);
        if (!read)
            return Read_Result::incomplete;
        // Short of the batch: the end of the file (a trailing piece is dropped), or memory
        // that ran short, which leaves the rest of a file that goes on unread.
        if (whole < taken)
            return Read_Result::loaded;
        if (taken < recordsPerBatch)
            return atEnd(fd) ? Read_Result::loaded : Read_Result::incomplete;
    }
}

// The records a file of its size holds; none when its size cannot be had.
size_t recordsIn(int fd) {
    struct stat st;
    return fstat(fd, &st) == 0 ? size_t(st.st_size) / episodeImageSize : 0;
}

} // namespace

Read_Result Read_Series_File(const char* file_name, Vekt_Episode** strt, Vekt_Episode** lst) {
    // A FIFO, a device or a directory is a series that cannot be read.
    FILE* file = Open_Regular_File(file_name);
    if (!file) {
        const Read_Result result = errno == ENOENT ? Read_Result::missing : Read_Result::not_opened;
        Release_Spare_Episodes();
        return result;
    }
    Load_Order records(recordsIn(fileno(file)));
    const Read_Result result = readRecords(fileno(file), records);
    std::fclose(file);
    // The memory of a freed list that these records did not take goes back before the sort.
    Release_Spare_Episodes();
    records.link(strt, lst);
    return result;
}

bool Write_Series_File(const char* file_name, const Vekt_Episode* strt) {
    // Images go out a batch at a time through one reused buffer.
    std::unique_ptr<unsigned char[]> buffer(
        new (std::nothrow) unsigned char[recordsPerBatch * episodeImageSize]);
    if (!buffer)
        return false;
    const Vekt_Episode* p = strt;
    return Write_File_Safely(file_name, [&](const void*& data, size_t& size) {
        size_t records = 0;
        for (; p && records < recordsPerBatch; p = p->next, records++)
            Encode_Episode(*p, &buffer[records * episodeImageSize]);
        data = buffer.get();
        size = records * episodeImageSize;
        return records > 0;
    });
}
