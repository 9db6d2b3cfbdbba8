// How the catalogue runs every dialog and box.
#pragma once

#include "tv/events.h"

class TDialog;

// Runs a built dialog modally on the desktop: data goes in from data_in with setData when
// given, and out to data_out with getData when given and the dialog was not cancelled; the
// dialog is destroyed in every case. Answers the command that ended it. A dialog that
// validView refuses (null, or not valid) is never shown and counts as cancelled.
ushort Run_Dialog(TDialog* dialog, void* data_in = nullptr, void* data_out = nullptr);
