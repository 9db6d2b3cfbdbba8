// Ordering the records of a load.
#include "load_order.h"

#include "episode_index.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace {

// The number in the high half, biased so that unsigned order is signed order, and the place
// in the newest-first list in the low half (a list of 2^32 records would need 3 TB): no two
// keys are equal, so any sort keeps ties as the list holds them.
struct Keyed_Record {
    uint64_t key;
    Vekt_Episode* record;
};

uint64_t keyOf(int32_t number, size_t place) {
    const uint64_t biased = uint64_t(uint32_t(number) ^ 0x80000000u);
    return biased << 32 | uint64_t(place);
}

int32_t numberOf(uint64_t key) { return int32_t(uint32_t(key >> 32) ^ 0x80000000u); }

// The runs of equal numbers of the sorted records, for the list's index, read from the keys
// so that no record is touched again.
void indexRuns(const Keyed_Record* keyed, size_t count, Vekt_Episode* head) {
    size_t runs = 0;
    for (size_t i = 0; i < count; i++)
        runs += i + 1 == count || numberOf(keyed[i].key) != numberOf(keyed[i + 1].key);
    std::vector<int32_t> numbers;
    std::vector<Vekt_Episode*> lasts;
    try {
        numbers.reserve(runs);
        lasts.reserve(runs);
    } catch (const std::bad_alloc&) {
        Index_Forget();
        return;
    }
    for (size_t i = 0; i < count; i++) {
        if (i + 1 == count || numberOf(keyed[i].key) != numberOf(keyed[i + 1].key)) {
            numbers.push_back(numberOf(keyed[i].key));
            lasts.push_back(keyed[i].record);
        }
    }
    Index_Loaded(head, std::move(numbers), std::move(lasts));
}

// Records per prefetch ahead while linking: the records lie in file order in memory, so
// linking them by number writes all over it.
constexpr size_t prefetchDistance = 8;

// Stable: on equal numbers the records of a come first.
Vekt_Episode* merge(Vekt_Episode* a, Vekt_Episode* b, Vekt_Episode** last) {
    Vekt_Episode head{};
    Vekt_Episode* tail = &head;
    while (a && b) {
        Vekt_Episode*& taken = b->episode_no < a->episode_no ? b : a;
        tail->next = taken;
        tail = taken;
        taken = taken->next;
    }
    tail->next = a ? a : b;
    while (tail->next)
        tail = tail->next;
    *last = tail;
    return head.next;
}

} // namespace

void Merge_In_Load_Order(Vekt_Episode* newestFirst, Vekt_Episode** strt, Vekt_Episode** lst) {
    Index_Forget();
    // runs[i] is a sorted run of 2^i records or empty; each record merges its way up, the
    // older (earlier) run in front, so equal numbers keep their list order.
    constexpr int levels = 64;
    Vekt_Episode* runs[levels] = {};
    Vekt_Episode* last = nullptr;
    while (newestFirst) {
        Vekt_Episode* carry = newestFirst;
        newestFirst = newestFirst->next;
        carry->next = nullptr;
        int i = 0;
        for (; i < levels - 1 && runs[i]; i++) {
            carry = merge(runs[i], carry, &last);
            runs[i] = nullptr;
        }
        runs[i] = runs[i] ? merge(runs[i], carry, &last) : carry;
    }
    Vekt_Episode* sorted = nullptr;
    for (Vekt_Episode* run : runs)
        if (run)
            sorted = sorted ? merge(run, sorted, &last) : run;
    *strt = sorted;
    // No merge at all: one record or none.
    *lst = last ? last : sorted;
}

void Link_In_Load_Order(Vekt_Episode* newestFirst, size_t count, Vekt_Episode** strt,
                        Vekt_Episode** lst) {
    std::unique_ptr<Keyed_Record[]> keyed(new (std::nothrow) Keyed_Record[count]);
    if (!keyed) {
        Merge_In_Load_Order(newestFirst, strt, lst);
        return;
    }
    size_t place = 0;
    for (Vekt_Episode* p = newestFirst; p && place < count; p = p->next, place++)
        keyed[place] = {keyOf(p->episode_no, place), p};
    std::sort(keyed.get(), keyed.get() + place,
              [](const Keyed_Record& a, const Keyed_Record& b) { return a.key < b.key; });
    Vekt_Episode* before = nullptr;
    for (size_t i = 0; i < place; i++) {
        if (i + prefetchDistance < place)
            __builtin_prefetch(&keyed[i + prefetchDistance].record->next, 1);
        Vekt_Episode* record = keyed[i].record;
        if (before)
            before->next = record;
        else
            *strt = record;
        before = record;
    }
    if (before)
        before->next = nullptr;
    else
        *strt = nullptr;
    *lst = before;
    indexRuns(keyed.get(), place, *strt);
}
