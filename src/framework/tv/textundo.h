// The memo's undo: one step, the last run of edits made without moving the cursor.
#pragma once

#include "tv/textbuffer.h"

#include <string>

class TTextUndo {
public:
    // Takes note, before the change, that from .. to of text is to be replaced by count bytes.
    // An edit that touches the open run joins it.
    void record(const TTextBuffer& text, int from, int to, int count);
    // The cursor moved: the next edit starts a run of its own.
    void close() { open = False; }
    void clear();

    Boolean empty() const { return !held; }
    // Where the run's text lies now, and what stood there before it.
    int start() const { return at; }
    int end() const { return at + inserted; }
    const std::string& before() const { return removed; }

private:
    int at = 0;
    int inserted = 0;
    std::string removed;
    Boolean held = False;
    Boolean open = False;
};
