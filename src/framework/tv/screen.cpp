/*
 * Shows the view tree through two cell buffers: views paint into back, and update() compares it
 * with front, the cells last sent, and sends the runs that differ. install() comes first;
 * adaptSize() sizes both buffers, and close() empties them. Once the screen is up to date,
 * update() does nothing until invalidate() or a resize sets dirty.
 */
#include "tv/screen.h"

#include "tv/views.h"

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
} // namespace

void TScreen::install(std::unique_ptr<TTerminal> terminal) {
    term = std::move(terminal);
    // No real size equals this, as adaptSize() clamps to 0 or more, so the buffers are always
    // built anew.
    screenSize = {-1, -1};
    adaptSize();
}

TRect TScreen::open() {
    if (!term) {
        std::fputs("no terminal was installed to show the program on\n", stderr);
        std::exit(1);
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
    // What the terminal shows after a resize is unknown, so the next repaint sends every cell.
    frontValid = false;
    dirty = true;
    return true;
}

void TScreen::update(TView* root) {
    if (!term || !dirty)
        return;
    // Cleared before painting, so an invalidate() made while painting still counts for the next
    // update().
    dirty = false;
    std::fill(back.begin(), back.end(), blank);
    root->paint();
    for (int y = 0; y < screenSize.y; y++) {
        const TCell* row = &back[size_t(y) * screenSize.x];
        const TCell* shown = &front[size_t(y) * screenSize.x];
        int x = 0;
        while (x < screenSize.x) {
            if (frontValid && row[x] == shown[x]) {
                x++;
                continue;
            }
            // Neighbouring changed cells go out as one run: if columns 3 to 5 differ, a single
            // call sends 3 cells from column 3.
            int start = x;
            while (x < screenSize.x && (!frontValid || row[x] != shown[x]))
                x++;
            term->putCells(start, y, row + start, x - start);
        }
    }
    front = back;
    frontValid = true;
    root->resetCursor();
    term->flush();
}

void TScreen::showFor(TView* root, int ms) {
    if (!term)
        return;
    invalidate();
    update(root);
    term->delay(ms);
}

void TScreen::putCells(int x, int y, const TCell* cells, int count, const TRect& clip) {
    if (y < 0 || y >= screenSize.y || y < clip.a.y || y >= clip.b.y)
        return;
    // Example: x -2, count 5 and a wide clip starting at 0 give from 0 and to 3, which copies
    // cells[2] to cells[4].
    int from = std::max({x, clip.a.x, 0});
    int to = std::min({x + count, clip.b.x, screenSize.x});
    for (int px = from; px < to; px++)
        back[size_t(y) * screenSize.x + px] = cells[px - x];
}

void TScreen::shadeCell(int x, int y, const TRect& clip) {
    if (x < 0 || y < 0 || x >= screenSize.x || y >= screenSize.y || !clip.contains({x, y}))
        return;
    back[size_t(y) * screenSize.x + x].attr = palette::shadow;
}

void TScreen::setCursor(TPoint where, bool visible, bool block) {
    if (term)
        term->setCursor(where, visible, block);
}

const TPalette& palette::current() {
    // Without a terminal the colour palette is used.
    TTerminal* t = TScreen::terminal();
    return t != nullptr && t->colours() == 0 ? monochrome : colour;
}

TCell TScreen::cellAt(int x, int y) {
    if (x < 0 || y < 0 || x >= screenSize.x || y >= screenSize.y)
        return blank;
    return back[size_t(y) * screenSize.x + x];
}
