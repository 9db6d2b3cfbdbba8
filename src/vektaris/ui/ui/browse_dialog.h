// Browse Episodes: the current series in a list as large as the desktop, found as the words
// are typed, with the focused episode's details below.
#pragma once

#include "records/episode.h"
#include "tv/ttypes.h"

constexpr int browseFindLength = 61;

#pragma pack(push, 1)
// The dialog's data: the find's text, the record of the focused row (null when no row is
// left) and the order's radio button.
struct Browse_Rec {
    char find[browseFindLength];
    Vekt_Episode* chosen;
    ushort order;
};
#pragma pack(pop)

class Episode_Browse;
class TDialog;

// "Browse Episodes" over the rows, as large as the desktop: a Browse_Rec. Unexecuted, or null
// when it cannot be created.
TDialog* Browse_Episodes_Dialog(Episode_Browse& rows, int series);
