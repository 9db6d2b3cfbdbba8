#include "driver.h"
#include "terminfo.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

void TTerminfoTerminal::redrawAll() {
    clearFirst = true;
    shownKnown = false;
    flush();
}

void TTerminfoTerminal::writeRaw(const std::string& s) const {
    const char* p = s.data();
    size_t n = s.size();
    while (n > 0) {
        ssize_t w = write(outFd, p, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return;
        p += w;
        n -= size_t(w);
    }
}

void TTerminfoTerminal::putCells(int x, int y, const TCell* cells, int count) {
    if (!active || y < 0 || y >= screenSize.y)
        return;
    int from = std::max(0, -x);
    int to = std::min(count, screenSize.x - x);
    for (int i = from; i < to; i++)
        wanted[size_t(y) * screenSize.x + x + i] = cells[i];
}

void TTerminfoTerminal::setCursor(TPoint where, bool visible, bool block) {
    cursorWhere = where;
    cursorWanted = visible;
    blockWanted = block;
}

void TTerminfoTerminal::moveTo(int x, int y) {
    if (x == penX && y == penY)
        return;
    out += terminfo::withParams("cup", y, x);
    penX = x;
    penY = y;
}

// Changes only what differs from the pen; turning a video attribute off takes a reset.
void TTerminfoTerminal::setLook(uchar attr) {
    const TLook& l = looks[attr];
    if (!penKnown || (pen.video & ~l.video) != 0) {
        out += sgr0;
        pen = TLook();
        pen.fg = pen.bg = -2; // colours not known after the reset
        penKnown = true;
    }
    const struct {
        uchar bit;
        const std::string& on;
    } videos[] = {{vBold, bold}, {vDim, dim}, {vReverse, rev}, {vUnderline, smul}};
    for (const auto& v : videos)
        if ((l.video & v.bit) != 0 && (pen.video & v.bit) == 0)
            out += v.on;
    pen.video = l.video;
    if (l.fg >= 0 && l.fg != pen.fg)
        out += looks.colourSequence(true, l.fg);
    if (l.bg >= 0 && l.bg != pen.bg)
        out += looks.colourSequence(false, l.bg);
    pen.fg = l.fg;
    pen.bg = l.bg;
}

int TTerminfoTerminal::erasableRun(int x, int y) const {
    if (!canEraseRuns)
        return 0;
    size_t row = size_t(y) * screenSize.x;
    const TCell first = wanted[row + x];
    if (first.ch != ' ' || looks[first.attr].video != 0 || looks[first.attr].bg < 0)
        return 0;
    int n = 0;
    while (x + n < screenSize.x && wanted[row + x + n] == first &&
           (!shownKnown || shown[row + x + n] != first))
        n++;
    // The erase and the move that follows it take about as much as eight blanks.
    return n >= 8 ? n : 0;
}

// Sends the cells that differ from what the terminal shows, then the cursor, in one write.
// The pen stays as the last cell left it: the next update may need no attribute at all.
void TTerminfoTerminal::flush() {
    if (!active)
        return;
    if (clearFirst) {
        out += sgr0 + clear;
        penKnown = false;
        penX = penY = -1;
        clearFirst = false;
    }
    for (int y = 0; y < screenSize.y; y++)
        for (int x = 0; x < screenSize.x; x++) {
            size_t i = size_t(y) * screenSize.x + x;
            if (shownKnown && wanted[i] == shown[i])
                continue;
            if (lastCellScrolls && y == screenSize.y - 1 && x == screenSize.x - 1)
                continue;
            moveTo(x, y);
            setLook(wanted[i].attr);
            if (int n = erasableRun(x, y); n > 0) {
                out += terminfo::withParams("ech", n);
                std::copy(&wanted[i], &wanted[i] + n, &shown[i]);
                // The cursor stays where the erase began.
                x += n - 1;
                continue;
            }
            out += glyph[wanted[i].ch];
            shown[i] = wanted[i];
            // At the right margin the terminal's cursor waits to wrap: place it anew.
            penX = x + 1 < screenSize.x ? x + 1 : -1;
        }
    shownKnown = true;
    bool show = cursorWanted && cursorWhere.x >= 0 && cursorWhere.y >= 0 &&
                cursorWhere.x < screenSize.x && cursorWhere.y < screenSize.y;
    if (show)
        moveTo(cursorWhere.x, cursorWhere.y);
    bool block = show && blockWanted;
    if (show != cursorShown || block != blockShown) {
        // cvvis alone need not show a hidden cursor (screen's only makes it blink).
        if (!show)
            out += civis;
        else if (!block || !cursorShown || blockCursor.empty())
            out += normalCursor;
        if (block)
            out += blockCursor;
        cursorShown = show;
        blockShown = block;
    }
    writeRaw(out);
    out.clear();
}
