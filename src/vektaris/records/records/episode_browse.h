// The rows of Browse Episodes: the list's records in one of four orders, all of them or only
// those that the find's words find. In number order nothing is taken from the list beyond
// the rows asked for, so a long list opens at once; the other orders and a find take it
// whole. Held: a pointer a record, and an index a record for each of an order and a find.
#pragma once

#include "records/episode.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class Browse_Order : uint16_t { number, title, air_date, price };
constexpr int browseOrderCount = 4;

class Episode_Browse {
public:
    // The list from head, which holds length records, of the series.
    Episode_Browse(Vekt_Episode* head, size_t length, int series);

    // The records of the list, and the rows that the find leaves.
    size_t total() const { return length; }
    size_t rows() const { return found ? matches.size() : length; }
    // The record of a row, null past the last.
    Vekt_Episode* at(size_t row);

    Browse_Order order() const { return ordered; }
    // False when memory runs out: the rows are then all of them in number order.
    bool setOrder(Browse_Order order);
    // Leaves the records in which every word of typed appears. Text added at the end of the
    // last find's searches only what that one found. False when memory runs out: the rows
    // are then all of them.
    bool find(const char* typed);

    // The bytes held for the rows.
    size_t heldBytes() const;

private:
    // Takes the list up to row (or whole), as far as it goes; false when memory runs out.
    bool listTo(size_t row);
    bool listAll() { return listTo(SIZE_MAX); }
    bool sortAll(Browse_Order order);
    uint32_t place(size_t row) const { return sorted.empty() ? uint32_t(row) : sorted[row]; }

    Vekt_Episode* head;
    size_t length;
    int series;
    Browse_Order ordered = Browse_Order::number;
    std::vector<Vekt_Episode*> listed;
    // The places in listed of the rows of an order other than number order.
    std::vector<uint32_t> sorted;
    bool found = false;
    // The places of the rows the find leaves, in the order's order.
    std::vector<uint32_t> matches;
    std::string lastFind;
};
