/*
 * Plays the part of a terminal without a device: input comes from a queued script, and output
 * lands in an array of cells, row after row. Calls such as key, click, resize and stop add steps
 * at the back; getEvent takes one from the front at each call and applies the size or signal it
 * carries. What putCells stored can then be read back as text, attributes or positions. Steps must
 * be queued before they are asked for, since an empty script throws.
 */
#include "tv/platform/memory_terminal.h"

#include "tv/cp437.h"

TMemoryTerminal::TMemoryTerminal(int width, int height)
    : screenSize{width, height}, cells(size_t(width) * size_t(height)) {}

// Clips cell by cell: with x = -2 and count = 5, source[2] to source[4] land in columns 0 to 2.
// cellsWritten grows by the full count, clipped cells included.
void TMemoryTerminal::putCells(int x, int y, const TCell* source, int count) {
    for (int i = 0; i < count; i++)
        if (x + i >= 0 && x + i < screenSize.x && y >= 0 && y < screenSize.y)
            cells[size_t(y) * screenSize.x + x + i] = source[i];
    cellsWritten += size_t(count);
}

void TMemoryTerminal::setCursor(TPoint where, bool visible, bool block) {
    cursorWhere = where;
    cursorVisible = visible;
    cursorBlock = block;
}

void TMemoryTerminal::getEvent(TEvent& event, int timeoutMs) {
    // Noted before the script is checked, so the call that throws leaves its timeout here too.
    waits.push_back(timeoutMs);
    if (script.empty())
        throw TScriptExhausted();
    Step step = script.front();
    script.pop_front();
    event = step.event;
    // A negative width means the step carries no resize. A resize blanks every cell, so the screen
    // has to be painted again.
    if (step.newSize.x >= 0) {
        screenSize = step.newSize;
        cells.assign(size_t(screenSize.x) * size_t(screenSize.y), TCell());
    }
    if (step.signal != 0)
        stopSignal = step.signal;
}

// Returns at once, keeping a copy of the screen. The width goes with it because a later resize
// changes screenSize.
void TMemoryTerminal::delay(int ms) { pauses.push_back({ms, cells, screenSize.x}); }

std::string TMemoryTerminal::Pause::line(int y) const {
    std::string s;
    for (int x = 0; x < width; x++)
        s += char(cells[size_t(y) * width + x].ch);
    return s;
}

std::vector<uchar> TMemoryTerminal::Pause::attrs(int y) const {
    std::vector<uchar> result;
    for (int x = 0; x < width; x++)
        result.push_back(cells[size_t(y) * width + x].attr);
    return result;
}

void TMemoryTerminal::push(const TEvent& event) {
    Step step;
    step.event = event;
    script.push_back(step);
}

void TMemoryTerminal::key(ushort keyCode, ushort shiftState) {
    TEvent e;
    e.what = evKeyDown;
    e.keyDown.keyCode = keyCode;
    e.keyDown.controlKeyState = shiftState;
    push(e);
}

void TMemoryTerminal::text(const std::string& cp437) {
    for (char c : cp437)
        key(uchar(c));
}

void TMemoryTerminal::alt(char letter) { key(getAltCode(letter)); }

void TMemoryTerminal::mouse(ushort what, int x, int y, uchar buttons, bool doubleClick) {
    TEvent e;
    e.what = what;
    e.mouse.where = {x, y};
    e.mouse.buttons = buttons;
    e.mouse.doubleClick = doubleClick;
    push(e);
}

void TMemoryTerminal::click(int x, int y) {
    mouse(evMouseDown, x, y);
    mouse(evMouseUp, x, y, 0);
}

void TMemoryTerminal::doubleClick(int x, int y) {
    click(x, y);
    mouse(evMouseDown, x, y, mbLeftButton, true);
    mouse(evMouseUp, x, y, 0);
}

void TMemoryTerminal::resize(int width, int height) {
    Step step;
    step.newSize = {width, height};
    script.push_back(step);
}

void TMemoryTerminal::stop(int signal) {
    Step step;
    step.signal = signal;
    script.push_back(step);
}

std::string TMemoryTerminal::line(int y) const {
    std::string s;
    for (int x = 0; x < screenSize.x; x++)
        s += cp437ToUtf8(charAt(x, y));
    return s;
}

std::string TMemoryTerminal::screenText() const {
    std::string s;
    for (int y = 0; y < screenSize.y; y++) {
        if (y > 0)
            s += '\n';
        s += line(y);
    }
    return s;
}

// Positions off the screen give 0, so callers may run past an edge.
uchar TMemoryTerminal::charAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= screenSize.x || y >= screenSize.y)
        return 0;
    return cells[size_t(y) * screenSize.x + x].ch;
}

uchar TMemoryTerminal::attrAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= screenSize.x || y >= screenSize.y)
        return 0;
    return cells[size_t(y) * screenSize.x + x].attr;
}

std::vector<uchar> TMemoryTerminal::attrs(int x, int y, int count) const {
    std::vector<uchar> result;
    for (int i = 0; i < count; i++)
        result.push_back(attrAt(x + i, y));
    return result;
}

TPoint TMemoryTerminal::find(const std::string& utf8) const {
    for (int y = 0; y < screenSize.y; y++) {
        std::string row;
        std::vector<int> columnAt;
        for (int x = 0; x < screenSize.x; x++) {
            std::string glyph = cp437ToUtf8(charAt(x, y));
            // The search yields a byte offset, so each byte of a glyph records its column. After a
            // three-byte glyph in column 0, a letter in column 1 is found at byte 3, and
            // columnAt[3] is 1.
            for (size_t i = 0; i < glyph.size(); i++)
                columnAt.push_back(x);
            row += glyph;
        }
        size_t at = row.find(utf8);
        if (at != std::string::npos)
            return {columnAt[at], y};
    }
    return {-1, -1};
}
