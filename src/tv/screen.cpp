/*
 * Composes the view tree in memory and sends the terminal just the cells that changed. During
 * update the views paint into back through putCells and shadeCell; back is then compared with
 * front, the frame last sent, which counts only while frontValid is set. install or open must
 * supply a terminal first, and update returns at once unless dirty is set. adaptSize reallocates
 * both buffers together, so the same index means the same cell in each.
 */
#include "tv/screen.h"

#include "tv/group.h"
#include "tv/platform/curses_terminal.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

std::unique_ptr<TTerminal> TScreen::term;
TPoint TScreen::screenSize;
std::vector<TCell> TScreen::back;
std::vector<TCell> TScreen::front;
bool TScreen::dirty = true;
bool TScreen::frontValid = false;

namespace {
const TCell blank{' ', palette::screen};

// The focused view that shows a cursor, if its cursor cell is not covered.
bool findCursor(TView* root, TPoint& where) {
    TView* v = root;
    // Descends through the current view of each nested group until it reaches one that is not a
    // group; a group without a current view means no cursor.
    while (auto* g = dynamic_cast<TGroup*>(v)) {
        if (g->current == nullptr)
            return false;
        v = g->current;
    }
    if ((v->state & (sfCursorVis | sfFocused)) != (sfCursorVis | sfFocused) || !v->exposed())
        return false;
    if (!v->getClipRect().contains(v->cursor))
        return false;
    where = v->makeGlobal(v->cursor);
    // A view inserted later than the cursor's view or one of its owners lies on top of it.
    for (TView* p = v; p->owner != nullptr; p = p->owner) {
        TView* above = p->nextView();
        for (; above != nullptr; above = above->nextView())
            if ((above->state & sfVisible) != 0 && above->mouseInView(where))
                return false;
    }
    return true;
}
} // namespace

void TScreen::install(std::unique_ptr<TTerminal> terminal) {
    term = std::move(terminal);
    // adaptSize clamps real sizes to zero or more, so this value never matches one and the buffers
    // are set up even for a 0 by 0 terminal.
    screenSize = {-1, -1};
    adaptSize();
}

TRect TScreen::open() {
    if (!term) {
        std::string error;
        term = openCursesTerminal(error);
        if (!term) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::exit(1);
        }
        screenSize = {-1, -1};
        adaptSize();
    }
    return TRect(0, 0, screenSize.x, screenSize.y);
}

void TScreen::close() {
    if (term)
        term->restore();
    term.reset();
    back.clear();
    front.clear();
    frontValid = false;
}

TTerminal* TScreen::terminal() { return term.get(); }

bool TScreen::adaptSize() {
    if (!term)
        return false;
    TPoint s = term->size();
    s.x = std::max(s.x, 0);
    s.y = std::max(s.y, 0);
    if (s == screenSize)
        return false;
    screenSize = s;
    back.assign(size_t(s.x) * size_t(s.y), blank);
    front.assign(back.size(), blank);
    // The blanks in front are not what the terminal shows, so the next update must send every
    // cell.
    frontValid = false;
    dirty = true;
    return true;
}

void TScreen::update(TView* root) {
    if (!term || !dirty)
        return;
    std::fill(back.begin(), back.end(), blank);
    root->paint();
    // Views that move their cursor while they draw ask for a repaint that this one covers.
    dirty = false;
    TPoint where;
    bool visible = findCursor(root, where);
    for (int y = 0; y < screenSize.y; y++) {
        const TCell* row = &back[size_t(y) * screenSize.x];
        const TCell* shown = &front[size_t(y) * screenSize.x];
        int x = 0;
        while (x < screenSize.x) {
            if (frontValid && row[x] == shown[x]) {
                x++;
                continue;
            }
            // Neighbouring changed cells go out in one call: if cells 3, 4 and 7 differ, the calls
            // start at 3 with two cells and at 7 with one. With front invalid, the run is the
            // entire row.
            int start = x;
            while (x < screenSize.x && (!frontValid || row[x] != shown[x]))
                x++;
            term->putCells(start, y, row + start, x - start);
        }
    }
    front = back;
    frontValid = true;
    term->setCursor(where, visible);
    term->flush();
}

void TScreen::showFor(TView* root, int ms) {
    if (!term)
        return;
    // Without this, update would return early when nothing had marked the screen dirty.
    invalidate();
    update(root);
    term->delay(ms);
}

void TScreen::putCells(int x, int y, const TCell* cells, int count, const TRect& clip) {
    if (y < 0 || y >= screenSize.y || y < clip.a.y || y >= clip.b.y)
        return;
    // With x = -2, count = 5 and a clip from 0 to 80, from is 0 and to is 3, so cells[2] to
    // cells[4] are written.
    int from = std::max({x, clip.a.x, 0});
    int to = std::min({x + count, clip.b.x, screenSize.x});
    for (int px = from; px < to; px++)
        back[size_t(y) * screenSize.x + px] = cells[px - x];
}

void TScreen::shadeCell(int x, int y, const TRect& clip) {
    if (x < 0 || y < 0 || x >= screenSize.x || y >= screenSize.y || !clip.contains({x, y}))
        return;
    // The character stays and only its attribute changes, so whatever the shadow falls on must
    // already be painted.
    back[size_t(y) * screenSize.x + x].attr = palette::shadow;
}

TCell TScreen::cellAt(int x, int y) {
    if (x < 0 || y < 0 || x >= screenSize.x || y >= screenSize.y)
        return blank;
    return back[size_t(y) * screenSize.x + x];
}
