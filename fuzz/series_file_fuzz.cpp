// Series files: random bytes read as a series, the list checked, written and read back.
#include "files/series_file.h"
#include "private_directory.h"
#include "records/episode.h"
#include "records/episode_pool.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {
void check(bool condition) {
    if (!condition)
        std::abort();
}

void writeBytes(const std::string& path, const uint8_t* data, size_t size) {
    FILE* file = std::fopen(path.c_str(), "wb");
    check(file != nullptr);
    check(std::fwrite(data, 1, size, file) == size);
    check(std::fclose(file) == 0);
}

std::vector<uint8_t> readBytes(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    check(file != nullptr);
    std::vector<uint8_t> bytes;
    uint8_t chunk[4096];
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
        bytes.insert(bytes.end(), chunk, chunk + got);
    check(!std::ferror(file));
    std::fclose(file);
    return bytes;
}

int32_t numberAt(const uint8_t* image) {
    return int32_t(uint32_t(image[0]) | uint32_t(image[1]) << 8 | uint32_t(image[2]) << 16 |
                   uint32_t(image[3]) << 24);
}

// What a record of a file should hold once read: its data bytes as they are, the abstract's
// size too.
std::vector<uint8_t> expectedData(const uint8_t* image) {
    return std::vector<uint8_t>(image, image + episodeDataSize);
}

// The file's whole records in the order a read must give: by number, equal numbers in the
// reverse of their file order.
std::vector<const uint8_t*> expectedOrder(const uint8_t* data, size_t size) {
    std::vector<const uint8_t*> records;
    for (size_t i = size / episodeImageSize; i-- > 0;)
        records.push_back(data + i * episodeImageSize);
    std::stable_sort(records.begin(), records.end(),
                     [](const uint8_t* a, const uint8_t* b) { return numberAt(a) < numberAt(b); });
    return records;
}

std::vector<uint8_t> imageOf(const Vekt_Episode& record) {
    std::vector<uint8_t> image(episodeImageSize);
    Encode_Episode(record, image.data());
    return image;
}

// The list holds exactly the records a read of these file bytes must give, in order.
void checkList(const Vekt_Episode* strt, const Vekt_Episode* lst, const uint8_t* data,
               size_t size) {
    const std::vector<const uint8_t*> expected = expectedOrder(data, size);
    const Vekt_Episode* p = strt;
    const Vekt_Episode* last = nullptr;
    for (const uint8_t* image : expected) {
        check(p != nullptr);
        const std::vector<uint8_t> got = imageOf(*p);
        check(std::equal(got.begin(), got.begin() + episodeDataSize, expectedData(image).begin()));
        check(std::all_of(got.begin() + episodeDataSize, got.end(),
                          [](uint8_t b) { return b == 0; }));
        last = p;
        p = p->next;
    }
    check(p == nullptr);
    check(lst == last);
}

void freeList(Vekt_Episode*& strt) {
    Free_Episodes(strt);
    strt = nullptr;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static PrivateDirectory directory("series-fuzz");
    const std::string input = "input.dat";
    const std::string copy = "copy.dat";
    writeBytes(input, data, size);

    Vekt_Episode* strt = nullptr;
    Vekt_Episode* lst = nullptr;
    check(Read_Series_File(input.c_str(), &strt, &lst) == Read_Result::loaded);
    checkList(strt, lst, data, size);

    // Written in list order, every record's image with zero link bytes.
    check(Write_Series_File(copy.c_str(), strt) == Save_Result::saved);
    const std::vector<uint8_t> written = readBytes(copy);
    std::vector<uint8_t> images;
    for (const Vekt_Episode* p = strt; p; p = p->next) {
        const std::vector<uint8_t> image = imageOf(*p);
        images.insert(images.end(), image.begin(), image.end());
    }
    check(written == images);

    Vekt_Episode* again = nullptr;
    Vekt_Episode* againLast = nullptr;
    check(Read_Series_File(copy.c_str(), &again, &againLast) == Read_Result::loaded);
    checkList(again, againLast, written.data(), written.size());

    freeList(strt);
    freeList(again);
    return 0;
}
