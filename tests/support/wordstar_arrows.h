// The WordStar keys that a list takes for its up and down moves, each beside its arrow.
#pragma once

#include "tv/events.h"

struct WordStar_Arrow {
    ushort wordStar, arrow;
};

inline constexpr WordStar_Arrow wordStarArrows[] = {
    {kbCtrlE, kbUp},   {kbCtrlX, kbDown}, {kbCtrlR, kbPgUp},
    {kbCtrlC, kbPgDn}, {kbCtrlA, kbHome}, {kbCtrlF, kbEnd},
};
