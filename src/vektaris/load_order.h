// The order a series load gives its records: ascending numbers, equal numbers in the reverse
// of their file order, as inserting the records one at a time would give.
#pragma once

#include "episode.h"

#include <cstddef>

// Links the count records of newestFirst (the records read, the last read first) into that
// order and sets the list's head and tail. Sorts (number, record) pairs, 16 bytes a record;
// short of that memory it merges the list in place.
void Link_In_Load_Order(Vekt_Episode* newestFirst, size_t count, Vekt_Episode** strt,
                        Vekt_Episode** lst);

// The same order without memory of its own: a bottom-up merge of the list.
void Merge_In_Load_Order(Vekt_Episode* newestFirst, Vekt_Episode** strt, Vekt_Episode** lst);
