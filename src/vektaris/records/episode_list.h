// The episode list and the working episode: the operations that the application's list
// members stand for.
#pragma once

#include "records/episode.h"

// The working episode's record (number current_episode), or null.
Vekt_Episode* Find_Episode(Vekt_Episode* strt);
// Inserts the record before the first one whose number is not smaller.
void Add_Episode(Vekt_Episode* i, Vekt_Episode** strt, Vekt_Episode** lst);
// Frees the working episode's record; answers the number of the one after it (or before it,
// when it was the last), 0 when the list is now empty, -1 when there was none to delete.
short Delete_Episode(Vekt_Episode** strt, Vekt_Episode** lst);
// Gives Episode_List a new sorted collection of the list's titles and sets EmptyDB.
void Set_Collection(Vekt_Episode* strt);
// The number of the first record with the collection's title at index, or -1.
short Find_Episode_No(Vekt_Episode* strt, short index);
