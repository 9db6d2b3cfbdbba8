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
