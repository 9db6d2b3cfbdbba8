// Series files: plain sequences of 677-byte record images.
#include "files/series_file.h"

#include "files/file_state.h"
#include "files/safe_file.h"
#include "records/episode_pool.h"
#include "records/load_order.h"
#include "records/series.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <vector>

namespace {

// Records per read; large reads keep a big file from costing one call per record.
constexpr size_t recordsPerBatch = 1024;
static_assert(recordsPerBatch <= IOV_MAX, "a batch is one read");

// Fills pieces from fd, as far as the file goes; filled is the bytes read, also before a read
// error, which answers false.
bool readPieces(int fd, iovec* pieces, int count, size_t& filled) {
    filled = 0;
    while (count > 0) {
        const ssize_t got = readv(fd, pieces, count);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        filled += size_t(got);
        size_t left = size_t(got);
        for (; count > 0 && left >= pieces->iov_len; count--, pieces++)
            left -= pieces->iov_len;
        if (count > 0) {
            pieces->iov_base = static_cast<char*>(pieces->iov_base) + left;
            pieces->iov_len -= left;
        }
    }
    return true;
}

// Records in memory that held records before (a list freed for this load) are read straight
// into place, so each byte is copied once; new memory is written by decoding a batch read into
// a buffer, as faulting its pages in from inside a read costs more than the copy.
class Record_Reader {
public:
    Record_Reader(int fd, Load_Order& records) : fd(fd), records(records) {}

    Read_Result readAll() {
        for (;;) {
            const Batch batch = Next_Episode_Reuses_Memory() ? readInPlace() : readDecoded();
            if (batch.failed)
                return Read_Result::incomplete;
            // Short of the batch: the end of the file (a trailing piece is dropped).
            if (batch.ended)
                return Read_Result::loaded;
        }
    }

private:
    struct Batch {
        bool failed;
        bool ended;
    };

    Batch readInPlace() {
        Vekt_Episode* taken[recordsPerBatch];
        iovec pieces[recordsPerBatch];
        size_t count = 0;
        for (; count < recordsPerBatch && Next_Episode_Reuses_Memory(); count++) {
            taken[count] = New_Episode_To_Fill();
            if (!taken[count])
                break;
            pieces[count] = {taken[count], episodeImageSize};
        }
        if (count == 0)
            return {true, true};
        size_t filled = 0;
        const bool read = readPieces(fd, pieces, int(count), filled);
        const size_t whole = filled / episodeImageSize;
        for (size_t i = 0; i < whole; i++) {
            Decode_Episode_In_Place(*taken[i]);
            records.add(taken[i]);
        }
        // The last first, so that the pool hands the same memory out again.
        for (size_t i = count; i-- > whole;)
            Free_Episode(taken[i]);
        return {!read, whole < count};
    }

    Batch readDecoded() {
        buffer.resize(recordsPerBatch * episodeImageSize);
        iovec piece{buffer.data(), buffer.size()};
        size_t filled = 0;
        const bool read = readPieces(fd, &piece, 1, filled);
        const size_t whole = filled / episodeImageSize;
        for (size_t i = 0; i < whole; i++) {
            Vekt_Episode* record = New_Episode_To_Fill();
            if (!record)
                return {true, true};
            Decode_Episode(&buffer[i * episodeImageSize], *record);
            records.add(record);
        }
        return {!read, whole < recordsPerBatch};
    }

    const int fd;
    Load_Order& records;
    std::vector<unsigned char> buffer;
};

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
    const Read_Result result = Record_Reader(fileno(file), records).readAll();
    std::fclose(file);
    // The memory of a freed list that these records did not take goes back before the sort.
    Release_Spare_Episodes();
    records.link(strt, lst);
    return result;
}

namespace {

// Held from the start, so that a save at a stop never needs memory that may not be there.
unsigned char batch[recordsPerBatch * episodeImageSize];

// The images of a list's records, a batch at a time, after the whole records of an earlier
// file (when there is one) copied as they are.
struct Images {
    int earlier;
    const Vekt_Episode* next;
};

// Fills the batch from the earlier file, whole records only (a trailing piece is dropped);
// the size is 0 at its end, and -1 on a read error.
ssize_t readEarlier(Images& from) {
    size_t got = 0;
    while (got < sizeof batch) {
        const ssize_t n = read(from.earlier, batch + got, sizeof batch - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        got += static_cast<size_t>(n);
    }
    if (got < sizeof batch)
        from.earlier = -1;
    return static_cast<ssize_t>(got - got % episodeImageSize);
}

bool nextImages(Images& from, const void*& data, size_t& size) {
    data = batch;
    while (from.earlier >= 0) {
        const ssize_t got = readEarlier(from);
        if (got < 0) {
            data = nullptr;
            return true;
        }
        if (got > 0) {
            size = static_cast<size_t>(got);
            return true;
        }
    }
    size_t records = 0;
    for (; from.next && records < recordsPerBatch; from.next = from.next->next, records++)
        Encode_Episode(*from.next, &batch[records * episodeImageSize]);
    size = records * episodeImageSize;
    return records > 0;
}

// One reference is all it holds, so that the function needs no memory of its own.
Safe_File_Source sourceOf(Images& images) {
    return [&images](const void*& data, size_t& size) { return nextImages(images, data, size); };
}

} // namespace

Save_Result Write_Series_File(const char* file_name, const Vekt_Episode* strt) {
    Images images{-1, strt};
    return Write_File_Safely(file_name, sourceOf(images));
}

bool Write_Side_File(const char* file_name, const Vekt_Episode* strt, Side_File_Name& written) {
    std::snprintf(written.text, sizeof written.text, "%s.unsaved", file_name);
    struct stat named;
    const bool free = lstat(written.text, &named) != 0 && errno == ENOENT;
    // Only a side file of the user's own, under no other name, is added to.
    const bool own =
        !free && S_ISREG(named.st_mode) && named.st_uid == geteuid() && named.st_nlink == 1;
    if (free || own) {
        Images images{-1, strt};
        if (own)
            images.earlier =
                open(written.text, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        const int earlier = images.earlier;
        struct stat opened;
        const bool same =
            !own || (earlier >= 0 && fstat(earlier, &opened) == 0 && Same_File(opened, named));
        const bool saved =
            same && Write_Own_File(written.text, sourceOf(images)) == Save_Result::saved;
        if (earlier >= 0)
            close(earlier);
        if (saved)
            return true;
    }
    // The name is another's, or not a file to add to: the list goes to a name of its own.
    std::snprintf(written.text, sizeof written.text, "%s.unsaved.XXXXXX", file_name);
    Images images{-1, strt};
    return Write_New_File(written.text, sourceOf(images));
}
