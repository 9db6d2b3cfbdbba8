// The catalogue's program-wide state and the data records of its choosers.
#pragma once

#include "records/episode.h"
#include "tv/ttypes.h"

class TCollection;

// The list box's data record.
struct TListBoxRec {
    TCollection* collection;
    short focused;
};

// The episode chooser's data record.
struct EpisodeRec {
    TListBoxRec Episodes;
};

// The series chooser's data record.
struct Series_Info {
    ushort Series_Choice;
};

extern short Series_Selection;
extern short current_episode;
extern Vekt_Episode* strt;
extern Vekt_Episode* lst;
extern Vekt_Episode* Working_Episode;
extern short EmptyDB;
extern EpisodeRec Episode_List;
extern Series_Info new_series;
// The order Browse Episodes was last accepted in, its radio button's index.
extern ushort Browse_Order_Choice;

// What the last load found of the current series' file. Before the first load the list
// holds nothing of any file; a file that is there but could not be read whole (or at all)
// must not be replaced by the part of it that is in memory.
enum class Series_Load { none_yet, whole_or_new, part_of_the_file };
extern Series_Load Last_Load;

// Whether the list was changed (an episode added, an edit accepted, a delete) since it was
// loaded or last saved. While it was not, a save that fails loses nothing.
extern bool List_Changed;

// Frees every record of the list; the list is empty and there is no working record.
void Free_Episode_List();

// Back to the state of a program that has just started: the list freed, the program-wide
// state at its first values, and what the layers above keep beside it forgotten.
void Reset_Catalogue_State();
// Has the reset also call forget, for what a layer above keeps beside this state (what it
// knows of the series file, the lock it holds); the reset cannot call upward.
void Reset_Also(void (*forget)());
