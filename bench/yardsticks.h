// The yardsticks: each command's whole job done plainly, in the manner of C, as fast as the
// machine goes, for the benchmarks to set the program's figures beside.
#pragma once

#include "records/episode.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// L and R: a series file read into an array of records, which are then linked in the order of
// a load (numbers ascending, equal numbers in reverse file order) by an LSD radix sort.
class Plain_Series {
public:
    // Reads the file and links the list; the memory of an earlier read is used again. Answers
    // the milliseconds it took.
    double read(const std::string& path);
    const Vekt_Episode* head() const { return first; }

private:
    std::unique_ptr<Vekt_Episode[]> records;
    std::vector<unsigned char> staging;
    std::vector<uint64_t> keys, sorted;
    size_t capacity = 0;
    Vekt_Episode* first = nullptr;
};

// S: the titles of the list sorted by an MSD radix sort over their bytes and made unique.
// Answers the milliseconds, and the number of different titles in titles.
double Plain_Sort_Titles(const Vekt_Episode* strt, size_t& titles);

// P: the catalogue of a list in ascending order, plain-text pages or CSV rows made with
// snprintf into one buffer of 64 KB and written with write(2) to fd. Answers the
// milliseconds.
double Plain_Print(const Vekt_Episode* strt, bool csv, int fd);
