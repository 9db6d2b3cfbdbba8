// The episode list, linked by next in episode-number order from its first record to its last,
// and the titles of its episode chooser.
#pragma once

#include "records/episode.h"

class TCollection;
class TStringCollection;

// The first record with the number, or null.
Vekt_Episode* First_Numbered(Vekt_Episode* strt, short number);
// Inserts the record before the first one whose number is not smaller.
void Insert_In_Order(Vekt_Episode* record, Vekt_Episode** strt, Vekt_Episode** lst);
// Frees the first record with the number; answers the number of the one after it (or before
// it, when it was the last), 0 when the list is now empty, -1 when there was none.
short Remove_Numbered(short number, Vekt_Episode** strt, Vekt_Episode** lst);

// A new collection of the list's different titles, sorted, each item the title of the first
// record that has it; null short of memory.
TStringCollection* Title_Collection(Vekt_Episode* strt);
// The number of the first record with the title at index in titles, or -1.
short Number_Of_Title(Vekt_Episode* strt, TCollection* titles, short index);
// Forgets which list the last Title_Collection was built from.
void Forget_Collected_Titles();
