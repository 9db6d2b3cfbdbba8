// Runs a box that transfers no data, as every command runs its boxes.
#pragma once

#include "tv/desktop.h"
#include "tv/program.h"

// A box that validView refuses is not shown; validView has disposed of it.
inline void Show_Box(TView* box) {
    box = TProgram::application->validView(box);
    if (box == nullptr)
        return;
    TProgram::deskTop->execView(box);
    TObject::destroy(box);
}
