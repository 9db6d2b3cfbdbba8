// The order a series load gives its records: ascending numbers, equal numbers in the reverse
// of their file order, as inserting the records one at a time would give.
#pragma once

#include "records/episode.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// Gathers the records of a load as they are read, then links them in that order.
class Load_Order {
public:
    // With room for about expected records, the count a file's size gives.
    explicit Load_Order(size_t expected);
    ~Load_Order();
    Load_Order(const Load_Order&) = delete;
    Load_Order& operator=(const Load_Order&) = delete;

    // The next record of the file.
    void add(Vekt_Episode* record);
    // Links the records taken and sets the list's head and tail, and its index. Sorts
    // (number, record) pairs, 16 bytes a record, taken as the records come; short of that
    // memory it merges the list in place. A file in ascending order needs no sort.
    void link(Vekt_Episode** strt, Vekt_Episode** lst);

private:
    struct Keyed_Record {
        uint64_t key;
        Vekt_Episode* record;
    };
    bool makeRoom();
    void sortKeys();
    // The runs of equal numbers, for the list's index, read from the sorted keys so that no
    // record is touched again.
    void indexRuns(Vekt_Episode* head) const;

    // Every record taken, the last first, for the merge.
    Vekt_Episode* newestFirst = nullptr;
    std::unique_ptr<Keyed_Record[]> keyed;
    size_t capacity = 0;
    size_t count = 0;
    bool ascending = true;
    int32_t lastNumber = INT32_MIN;
};

// The same order without memory of its own: a bottom-up merge of the records, linked newest
// first.
void Merge_In_Load_Order(Vekt_Episode* newestFirst, Vekt_Episode** strt, Vekt_Episode** lst);
