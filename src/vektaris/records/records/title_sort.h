// Sorting titles by their bytes: a multikey quicksort on four bytes at a time, which needs no
// comparison call per pair and reads a title's bytes again only where titles share a start.
#pragma once

#include "records/episode.h"

#include <cstddef>
#include <cstdint>

// A title's place in the list, and the four bytes of its title being sorted on; once sorted,
// whether its title is the one before it.
struct Title_Place {
    uint32_t chunk;
    uint32_t place;
};

// The record at place, to be sorted: best made while the list is walked, as the start of the
// title is then read beside the link at little cost. A list of 2^32 records would need 3 TB.
Title_Place Title_Place_Of(const Vekt_Episode& record, size_t place);

// Orders places, made by Title_Place_Of for records[place], by their titles as Compare_Titles
// orders them; equal titles keep their order. Then each chunk is 1 when the title is the one
// before it, else 0.
void Sort_By_Title(const Vekt_Episode* const* records, Title_Place* places, size_t count);
