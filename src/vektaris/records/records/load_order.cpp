// Ordering the records of a load.
#include "records/load_order.h"

#include "records/episode_index.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace {

// The number in the high half, biased so that unsigned order is signed order, and in the low
// half the place in the file counted from its end (a list of 2^32 records would need 3 TB):
// no two keys are equal, and equal numbers sort in reverse file order.
uint64_t keyOf(int32_t number, size_t place) {
    const uint64_t biased = uint64_t(uint32_t(number) ^ 0x80000000u);
    return biased << 32 | uint64_t(UINT32_MAX - uint32_t(place));
}

int32_t numberOf(uint64_t key) { return int32_t(uint32_t(key >> 32) ^ 0x80000000u); }

// The in-place sort's buckets: about this many keys each, so that a bucket is sorted in the
// cache, and few enough that dealing the keys out writes to few places at a time.
constexpr uint64_t keysPerBucket = 4096;
constexpr uint64_t maxBuckets = 1024;

// Buckets up to this size are sorted by their keys' digits through a spare array of this
// many keys, which a comparison sort of the bucket would cost several times over.
constexpr size_t radixLargestBucket = 4 * keysPerBucket;
constexpr int radixDigitBits = 8;

// Stable passes of a digit each over the low bits of each record's rank, between a and
// spare; the sorted records end in a.
template <typename Record, typename Rank>
void radixSort(Record* a, size_t size, Record* spare, int bits, const Rank& rankOf) {
    constexpr size_t digits = size_t(1) << radixDigitBits;
    Record* from = a;
    Record* to = spare;
    for (int low = 0; low < bits; low += radixDigitBits) {
        size_t starts[digits + 1] = {};
        for (size_t i = 0; i < size; i++)
            starts[(rankOf(from[i]) >> low & (digits - 1)) + 1]++;
        for (size_t d = 1; d <= digits; d++)
            starts[d] += starts[d - 1];
        for (size_t i = 0; i < size; i++)
            to[starts[rankOf(from[i]) >> low & (digits - 1)]++] = from[i];
        std::swap(from, to);
    }
    if (from != a)
        std::copy(from, from + size, a);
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

Load_Order::Load_Order(size_t expected)
    : keyed(new (std::nothrow) Keyed_Record[expected]), capacity(keyed ? expected : 0) {}

Load_Order::~Load_Order() = default;

bool Load_Order::makeRoom() {
    const size_t larger = capacity ? 2 * capacity : 1024;
    std::unique_ptr<Keyed_Record[]> grown(new (std::nothrow) Keyed_Record[larger]);
    if (!grown) {
        keyed.reset();
        return false;
    }
    std::copy(keyed.get(), keyed.get() + count, grown.get());
    keyed = std::move(grown);
    capacity = larger;
    return true;
}

void Load_Order::add(Vekt_Episode* record) {
    record->next = newestFirst;
    newestFirst = record;
    ascending = ascending && record->episode_no >= lastNumber;
    lastNumber = record->episode_no;
    if (keyed && (count < capacity || makeRoom()))
        keyed[count] = {keyOf(record->episode_no, count), record};
    count++;
}

void Load_Order::link(Vekt_Episode** strt, Vekt_Episode** lst) {
    if (!keyed) {
        Merge_In_Load_Order(newestFirst, strt, lst);
        return;
    }
    // Runs of equal numbers come out reversed: in a file in order, each run's keys are
    // already in order backwards.
    if (ascending) {
        for (size_t start = 0; start < count;) {
            size_t end = start + 1;
            while (end < count && numberOf(keyed[end].key) == numberOf(keyed[start].key))
                end++;
            std::reverse(keyed.get() + start, keyed.get() + end);
            start = end;
        }
    } else {
        sortKeys();
    }
    Vekt_Episode* before = nullptr;
    for (size_t i = 0; i < count; i++) {
        if (i + prefetchDistance < count)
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
    indexRuns(*strt);
}

void Load_Order::sortKeys() {
    Keyed_Record* a = keyed.get();
    const auto byKey = [](const Keyed_Record& x, const Keyed_Record& y) { return x.key < y.key; };
    // In place, so that a load needs no second array of keys: the keys are dealt out into
    // buckets by their number's distance from the smallest, a few keys a bucket, and each
    // bucket is then sorted where it lies.
    uint64_t lowest = UINT64_MAX, highest = 0;
    for (size_t i = 0; i < count; i++) {
        lowest = std::min(lowest, a[i].key >> 32);
        highest = std::max(highest, a[i].key >> 32);
    }
    const uint64_t wanted = std::clamp<uint64_t>(count / keysPerBucket, 1, maxBuckets);
    int shift = 0;
    while (count > 0 && (highest - lowest) >> shift >= wanted)
        shift++;
    const auto bucketOf = [&](const Keyed_Record& k) {
        return size_t(((k.key >> 32) - lowest) >> shift);
    };
    std::vector<size_t> next, end;
    try {
        next.assign(count > 0 ? size_t((highest - lowest) >> shift) + 1 : 0, 0);
        end.resize(next.size());
    } catch (const std::bad_alloc&) {
        std::sort(a, a + count, byKey);
        return;
    }
    for (size_t i = 0; i < count; i++)
        end[bucketOf(a[i])]++;
    for (size_t b = 0, start = 0; b < end.size(); b++) {
        next[b] = start;
        start += end[b];
        end[b] = start;
    }
    // Each key goes straight to the next free place of its bucket, taking out the key there.
    for (size_t b = 0; b < end.size(); b++) {
        while (next[b] < end[b]) {
            Keyed_Record moving = a[next[b]];
            for (size_t to = bucketOf(moving); to != b; to = bucketOf(moving))
                std::swap(moving, a[next[to]++]);
            a[next[b]++] = moving;
        }
    }
    // Within a bucket only the number's low bits and the place's bits differ.
    int placeBits = 0;
    while (placeBits < 32 && (count - 1) >> placeBits)
        placeBits++;
    const uint64_t numberMask = (uint64_t(1) << shift) - 1,
                   placeMask = (uint64_t(1) << placeBits) - 1;
    const auto rankOf = [&](const Keyed_Record& k) {
        return (((k.key >> 32) - lowest) & numberMask) << placeBits | (k.key & placeMask);
    };
    std::vector<Keyed_Record> spare;
    try {
        spare.resize(radixLargestBucket);
    } catch (const std::bad_alloc&) {
    }
    for (size_t b = 0, start = 0; b < end.size(); start = end[b], b++) {
        const size_t size = end[b] - start;
        if (size <= spare.size())
            radixSort(a + start, size, spare.data(), shift + placeBits, rankOf);
        else
            std::sort(a + start, a + end[b], byKey);
    }
}

void Load_Order::indexRuns(Vekt_Episode* head) const {
    size_t runs = 0;
    for (size_t i = 0; i < count; i++)
        runs += i + 1 == count || numberOf(keyed[i].key) != numberOf(keyed[i + 1].key);
    std::vector<Vekt_Episode*> lasts;
    try {
        lasts.reserve(runs);
    } catch (const std::bad_alloc&) {
        Index_Forget();
        return;
    }
    for (size_t i = 0; i < count; i++) {
        if (i + 1 == count || numberOf(keyed[i].key) != numberOf(keyed[i + 1].key))
            lasts.push_back(keyed[i].record);
    }
    Index_Loaded(head, std::move(lasts));
}
