#include "tv/textundo.h"

#include <algorithm>

void TTextUndo::record(const TTextBuffer& text, int from, int to, int count) {
    if (!held || !open || from > end() || to < at) {
        at = from;
        inserted = count;
        removed = text.copy(from, to);
    } else {
        // What the edit takes beyond the run was never part of it: it joins what the run
        // replaced.
        int runEnd = end();
        removed = text.copy(from, at) + removed + text.copy(runEnd, to);
        int newAt = std::min(from, at);
        inserted = std::max(to, runEnd) - newAt - (to - from) + count;
        at = newAt;
    }
    held = True;
    open = True;
}

void TTextUndo::clear() {
    held = open = False;
    at = inserted = 0;
    removed.clear();
}
