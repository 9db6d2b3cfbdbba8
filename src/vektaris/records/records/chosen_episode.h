// The working episode as a record: Browse Episodes makes exactly one record the working
// episode, also among records of equal numbers, and the commands on the working episode then
// act on that record rather than on the first one of its number.
#pragma once

#include "records/episode.h"

// Working_Episode, when it has the working number; null otherwise.
Vekt_Episode* Chosen_Working_Record();
// Unlinks the record from the list and frees it; answers the new working number as the
// deletion of the working episode does: the number of the record after it, or of the one
// before it when it was the last, or 0 when the list is now empty.
short Delete_Record(Vekt_Episode* record, Vekt_Episode** strt, Vekt_Episode** lst);
