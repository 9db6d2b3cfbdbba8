// The multikey quicksort of titles.
#include "records/title_sort.h"

#include <algorithm>
#include <utility>

namespace {

constexpr size_t titleSize = sizeof Vekt_Episode::title;
constexpr size_t chunkSize = sizeof(uint32_t);
// Titles asked for ahead of their reading.
constexpr size_t prefetchDistance = 16;
// Below this many, insertion sort beats partitioning.
constexpr size_t fewTitles = 12;

// The bytes of title from depth on, big-endian so that integer order is byte order, zero
// after the title's NUL or its field's end.
uint32_t chunkAt(const char* title, size_t depth) {
    uint32_t chunk = 0;
    bool ended = false;
    for (size_t i = 0; i < chunkSize; i++) {
        const size_t at = depth + i;
        ended = ended || at >= titleSize || title[at] == '\0';
        chunk = chunk << 8 | (ended ? 0u : uint32_t(static_cast<unsigned char>(title[at])));
    }
    return chunk;
}

// Titles with equal chunks end together when the chunk holds their end.
bool endsIn(uint32_t chunk, size_t depth) {
    return depth + chunkSize >= titleSize || (chunk & 0xFFu) == 0;
}

void sortFrom(const Vekt_Episode* const* records, Title_Place* a, size_t n, size_t depth);

// Titles equal up to depth plus a chunk: the same title, or sorted on from the next chunk.
void sortEqual(const Vekt_Episode* const* records, Title_Place* a, size_t n, size_t depth) {
    if (n < 2 || endsIn(a[0].chunk, depth)) {
        std::sort(a, a + n,
                  [](const Title_Place& x, const Title_Place& y) { return x.place < y.place; });
        for (size_t i = 0; i < n; i++)
            a[i].chunk = i > 0;
        return;
    }
    depth += chunkSize;
    // In title order the records lie far apart: each is asked for well before it is read.
    for (size_t i = 0; i < n; i++) {
        if (i + prefetchDistance < n)
            __builtin_prefetch(records[a[i + prefetchDistance].place]->title + depth);
        a[i].chunk = chunkAt(records[a[i].place]->title, depth);
    }
    sortFrom(records, a, n, depth);
}

void insertionSort(const Vekt_Episode* const* records, Title_Place* a, size_t n, size_t depth) {
    for (size_t i = 1; i < n; i++)
        for (size_t j = i; j > 0 && a[j].chunk < a[j - 1].chunk; j--)
            std::swap(a[j], a[j - 1]);
    for (size_t start = 0; start < n;) {
        size_t end = start + 1;
        while (end < n && a[end].chunk == a[start].chunk)
            end++;
        sortEqual(records, a + start, end - start, depth);
        start = end;
    }
}

uint32_t medianOfThree(uint32_t x, uint32_t y, uint32_t z) {
    return std::max(std::min(x, y), std::min(std::max(x, y), z));
}

void sortFrom(const Vekt_Episode* const* records, Title_Place* a, size_t n, size_t depth) {
    while (n >= fewTitles) {
        const uint32_t pivot = medianOfThree(a[0].chunk, a[n / 2].chunk, a[n - 1].chunk);
        // a[0, lt) below the pivot, [lt, i) equal, [gt, n) above.
        size_t lt = 0, i = 0, gt = n;
        while (i < gt) {
            if (a[i].chunk < pivot)
                std::swap(a[lt++], a[i++]);
            else if (a[i].chunk > pivot)
                std::swap(a[i], a[--gt]);
            else
                i++;
        }
        sortEqual(records, a + lt, gt - lt, depth);
        // The smaller side by recursion, the larger by the loop, so the stack stays shallow.
        if (lt < n - gt) {
            sortFrom(records, a, lt, depth);
            a += gt;
            n -= gt;
        } else {
            sortFrom(records, a + gt, n - gt, depth);
            n = lt;
        }
    }
    insertionSort(records, a, n, depth);
}

} // namespace

Title_Place Title_Place_Of(const Vekt_Episode& record, size_t place) {
    return {chunkAt(record.title, 0), uint32_t(place)};
}

void Sort_By_Title(const Vekt_Episode* const* records, Title_Place* places, size_t count) {
    sortFrom(records, places, count, 0);
}
