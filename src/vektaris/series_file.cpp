// Series files: plain sequences of 677-byte record images.
#include "series_file.h"

#include "episode_pool.h"
#include "load_order.h"
#include "safe_file.h"
#include "series_number.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <new>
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

} // namespace

const Series_File* Series_File_Of(int series) {
    return Is_Series(series) ? &seriesFiles[series - 1] : nullptr;
}

namespace {

// The whole records of file, newest first (so that the stable order puts equal numbers in
// reverse file order), and their count. The read buffer lives only here, so that it is gone
// before the records are ordered.
Read_Result readRecords(FILE* file, Vekt_Episode** newestFirst, size_t* count) {
    std::vector<unsigned char> buffer(recordsPerBatch * episodeImageSize);
    for (;;) {
        const size_t got = std::fread(buffer.data(), episodeImageSize, recordsPerBatch, file);
        for (size_t i = 0; i < got; i++) {
            Vekt_Episode* record = New_Episode();
            if (!record)
                return Read_Result::incomplete;
            Decode_Episode(&buffer[i * episodeImageSize], *record);
            record->next = *newestFirst;
            *newestFirst = record;
            ++*count;
        }
        // A short read is the end of the file (a trailing piece is dropped) or an error.
        if (got < recordsPerBatch)
            return std::ferror(file) ? Read_Result::incomplete : Read_Result::loaded;
    }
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
    Vekt_Episode* newestFirst = nullptr;
    size_t count = 0;
    const Read_Result result = readRecords(file, &newestFirst, &count);
    std::fclose(file);
    // The memory of a freed list that these records did not take goes back before the sort.
    Release_Spare_Episodes();
    Link_In_Load_Order(newestFirst, count, strt, lst);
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
