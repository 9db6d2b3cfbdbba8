// Where records live: blocks of many records each. Freeing a long list then costs a count per
// record instead of the allocator's work on memory all over the heap, and the next load writes
// into the blocks that the freed list left empty.
#pragma once

#include "records/episode.h"

#include <cstddef>

// A new record, every byte zero, so no stale memory can reach a file; null when memory runs out.
Vekt_Episode* New_Episode();
// A new record whose bytes are as its memory left them, for a load that reads or decodes a
// file image into it, which sets every byte; null when memory runs out.
Vekt_Episode* New_Episode_To_Fill();
// Whether the record New_Episode_To_Fill hands out next lies in memory that held a record
// before, so that writing it costs no page fault.
bool Next_Episode_Reuses_Memory();
// Gives back a record of New_Episode; null is ignored.
void Free_Episode(Vekt_Episode* record);
// Gives back the records from first on, linked by next.
void Free_Episodes(Vekt_Episode* first);
// Gives back every record at once, without a look at any of them.
void Free_Every_Episode();
// Gives the memory of blocks that no record uses back to the system.
void Release_Spare_Episodes();
// The records handed out and not yet freed.
size_t Live_Episodes();
// Counts the frees, so that what keeps record addresses can tell that one may be stale.
size_t Episode_Frees();
