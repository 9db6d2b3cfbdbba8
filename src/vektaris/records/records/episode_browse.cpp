#include "records/episode_browse.h"

#include "records/episode_search.h"
#include "records/title_sort.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <numeric>

namespace {
// A few records ahead of the search, so that their memory is on its way while one is read:
// the records of a long list lie all over the heap.
constexpr size_t searchAhead = 4;

void prefetchRecord(const Vekt_Episode* record) {
    const char* bytes = reinterpret_cast<const char*>(record);
    for (size_t at = 0; at < sizeof(Vekt_Episode); at += 64)
        __builtin_prefetch(bytes + at);
}
} // namespace

Episode_Browse::Episode_Browse(Vekt_Episode* head, size_t length, int series)
    : head(head), length(length), series(series) {}

bool Episode_Browse::listTo(size_t row) {
    try {
        if (listed.empty() && head != nullptr)
            listed.push_back(head);
        if (row >= length) {
            // Whole: its exact size, so that nothing is held beyond a pointer a record.
            listed.reserve(length);
            row = SIZE_MAX;
        }
        while (listed.size() <= row && !listed.empty() && listed.back()->next != nullptr) {
            // Grown by doubling, but never past the length, which it is later taken whole to.
            if (listed.size() == listed.capacity() && listed.size() < length)
                listed.reserve(std::min(length, std::max<size_t>(listed.size() * 2, 64)));
            // The link is packed, unaligned: taken by value.
            Vekt_Episode* next = listed.back()->next;
            listed.push_back(next);
        }
    } catch (const std::bad_alloc&) {
        // The rows taken so far stay; those past them show as blank.
        return false;
    }
    // The list is what it holds, whatever its length was said to be.
    if (listed.size() <= row)
        length = listed.size();
    return true;
}

Vekt_Episode* Episode_Browse::at(size_t row) {
    if (row >= rows())
        return nullptr;
    if (found)
        return listed[matches[row]];
    if (sorted.empty() && row >= listed.size())
        listTo(row);
    return row < listed.size() ? listed[place(row)] : nullptr;
}

bool Episode_Browse::setOrder(Browse_Order order) {
    if (order == ordered)
        return true;
    ordered = order;
    std::vector<uint32_t>().swap(sorted);
    if (order != Browse_Order::number && !sortAll(order)) {
        ordered = Browse_Order::number;
        std::vector<uint32_t>().swap(sorted);
        find("");
        return false;
    }
    if (found) {
        const std::string typed = lastFind;
        lastFind.clear();
        return find(typed.c_str());
    }
    return true;
}

bool Episode_Browse::sortAll(Browse_Order order) {
    if (!listAll())
        return false;
    const size_t n = listed.size();
    try {
        if (order == Browse_Order::title) {
            std::vector<Title_Place> places(n);
            for (size_t i = 0; i < n; i++)
                places[i] = Title_Place_Of(*listed[i], i);
            Sort_By_Title(listed.data(), places.data(), n);
            sorted.resize(n);
            for (size_t i = 0; i < n; i++)
                sorted[i] = places[i].place;
            return true;
        }
        sorted.resize(n);
        std::iota(sorted.begin(), sorted.end(), 0u);
        const auto byAirDate = [this](uint32_t a, uint32_t b) {
            return std::strncmp(listed[a]->air_date, listed[b]->air_date,
                                sizeof listed[a]->air_date) < 0;
        };
        const auto byPrice = [this](uint32_t a, uint32_t b) {
            return listed[a]->price < listed[b]->price;
        };
        if (order == Browse_Order::air_date)
            std::stable_sort(sorted.begin(), sorted.end(), byAirDate);
        else
            std::stable_sort(sorted.begin(), sorted.end(), byPrice);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool Episode_Browse::find(const char* typed) {
    const Episode_Search search(typed, series);
    if (search.noWords()) {
        found = false;
        std::vector<uint32_t>().swap(matches);
    } else if (found && std::strncmp(typed, lastFind.c_str(), lastFind.size()) == 0) {
        // Whatever the longer text finds, the shorter one found too.
        size_t kept = 0;
        for (size_t i = 0; i < matches.size(); i++) {
            if (i + searchAhead < matches.size())
                prefetchRecord(listed[matches[i + searchAhead]]);
            if (search.finds(*listed[matches[i]]))
                matches[kept++] = matches[i];
        }
        matches.resize(kept);
    } else {
        found = false;
        std::vector<uint32_t>().swap(matches);
        lastFind.clear();
        if (!listAll())
            return false;
        try {
            matches.reserve(listed.size());
        } catch (const std::bad_alloc&) {
            return false;
        }
        for (size_t row = 0; row < listed.size(); row++) {
            if (row + searchAhead < listed.size())
                prefetchRecord(listed[place(row + searchAhead)]);
            const uint32_t p = place(row);
            if (search.finds(*listed[p]))
                matches.push_back(p);
        }
        found = true;
    }
    lastFind = typed;
    return true;
}

size_t Episode_Browse::heldBytes() const {
    return listed.capacity() * sizeof(Vekt_Episode*) +
           (sorted.capacity() + matches.capacity()) * sizeof(uint32_t);
}
