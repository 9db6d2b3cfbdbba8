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
#include <sys/stat.h>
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

// The whole records of the file, in file order, read a batch at a time.
Read_Result readRecords(FILE* file, Load_Order& records) {
    std::vector<unsigned char> buffer(recordsPerBatch * episodeImageSize);
    for (;;) {
        const size_t got = std::fread(buffer.data(), episodeImageSize, recordsPerBatch, file);
        for (size_t i = 0; i < got; i++) {
            Vekt_Episode* record = New_Episode_To_Fill();
            if (!record)
                return Read_Result::incomplete;
            Decode_Episode(&buffer[i * episodeImageSize], *record);
            records.add(record);
        }
        // A short read is the end of the file (a trailing piece is dropped) or an error.
        if (got < recordsPerBatch)
            return std::ferror(file) ? Read_Result::incomplete : Read_Result::loaded;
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
    const Read_Result result = readRecords(file, records);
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
