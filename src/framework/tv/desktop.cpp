/*
 * Fills the desktop area with one repeated character and cycles through the views on it. The
 * background goes in first, so views appended later lie above it.
 */
#include "tv/desktop.h"

TBackground::TBackground(const TRect& bounds, char aPattern) : TView(bounds), pattern(aPattern) {
    growMode = gfGrowHiX | gfGrowHiY;
}

void TBackground::draw() {
    TDrawBuffer b;
    b.moveChar(0, pattern, palette::current().background, size.x);
    writeLine(0, 0, size.x, size.y, b);
}

TDeskTop::TDeskTop(const TRect& bounds) : TGroup(bounds) {
    growMode = gfGrowHiX | gfGrowHiY;
    background = initBackground(getExtent());
    insert(background);
}

TBackground* TDeskTop::initBackground(TRect r) { return new TBackground(r, defaultBkgrnd); }

void TDeskTop::handleEvent(TEvent& event) {
    TGroup::handleEvent(event);
    // Runs after the subviews, so a command they consumed no longer matches.
    if (event.what == evCommand &&
        (event.message.command == cmNext || event.message.command == cmPrev)) {
        selectNext(event.message.command == cmPrev);
        clearEvent(event);
    }
}
