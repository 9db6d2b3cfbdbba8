// The WordStar control keys as the movement keys they stand for.
#pragma once

#include "tv/ttypes.h"

// Ctrl-S Left, Ctrl-D Right, Ctrl-E Up, Ctrl-X Down, Ctrl-A Home, Ctrl-F End, Ctrl-G Del,
// Ctrl-V Ins, Ctrl-R PgUp, Ctrl-C PgDn, Ctrl-H Backspace; any other key stays itself.
ushort ctrlToArrow(ushort keyCode);
