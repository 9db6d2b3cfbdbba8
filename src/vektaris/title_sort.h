// Sorting titles by their bytes: a multikey quicksort on four bytes at a time, which needs no
// comparison call per pair and reads a title's bytes again only where titles share a start.
#pragma once

#include "episode.h"

#include <cstddef>
#include <cstdint>

// A title's place in the list, and the four bytes of its title being sorted on.
struct Title_Place {
    uint32_t chunk;
    uint32_t place;
};

// Fills places with 0 to count - 1 ordered by the title of records[place], as Compare_Titles
// orders titles; equal titles keep their order. A list of 2^32 records would need 3 TB.
void Sort_By_Title(const Vekt_Episode* const* records, Title_Place* places, size_t count);
