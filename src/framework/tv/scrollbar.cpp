/*
 * Maps a value between two limits to a thumb cell, and a dragged thumb back to a value. The
 * setters, the wheel and the mouse code all pass their changes through setParams(), which clamps,
 * redraws and tells the owner. draw() and partAt() both take the thumb's cell from thumbPos(), so
 * a press is judged by what is on screen; trackThumb() does the reverse sum.
 */
#include "tv/scrollbar.h"

#include "tv/group.h"

#include <algorithm>

namespace {
constexpr char vChars[] = {'\x1E', '\x1F'};
constexpr char hChars[] = {'\x11', '\x10'};
constexpr char trackChar = '\xB1';
constexpr char thumbChar = '\xFE';
// The track of a bar with nothing to scroll
constexpr char fullChar = '\xB2';
constexpr int wheelSteps = 3;
} // namespace

TScrollBar::TScrollBar(const TRect& bounds) : TView(bounds) {
    eventMask |= evMouseWheel;
    growMode =
        vertical() ? (gfGrowLoX | gfGrowHiX | gfGrowHiY) : (gfGrowLoY | gfGrowHiX | gfGrowHiY);
}

// At least 3, so that the track arithmetic, barLength() - 3, never goes negative on a tiny view.
int TScrollBar::barLength() const { return std::max(3, vertical() ? size.y : size.x); }

int TScrollBar::thumbPos() const {
    long range = long(maxVal) - minVal;
    if (range == 0)
        return 1;
    // Adding half the range rounds to the nearest cell. Length 13, limits 0 to 100, value 50: (50
    // * 10 + 50) / 100 + 1 = 6; value 100 gives 11, the last track cell.
    return int((long(value - minVal) * (barLength() - 3) + range / 2) / range) + 1;
}

void TScrollBar::draw() {
    const char* ends = vertical() ? vChars : hChars;
    int last = barLength() - 1;
    bool scrolls = maxVal != minVal;
    int thumb = thumbPos();
    int length = vertical() ? size.y : size.x;
    TDrawBuffer b;
    for (int i = 0; i < length; i++) {
        char c = i == 0       ? ends[0]
                 : i == last  ? ends[1]
                 : !scrolls   ? fullChar
                 : i == thumb ? thumbChar
                              : trackChar;
        if (vertical()) {
            b.moveChar(0, c, palette::current().scrollBar, 1);
            writeLine(0, i, 1, 1, b);
        } else {
            b.moveChar(i, c, palette::current().scrollBar, 1);
        }
    }
    if (!vertical())
        writeLine(0, 0, size.x, 1, b);
}

void TScrollBar::setParams(int aValue, int aMin, int aMax, int aPgStep, int aArStep) {
    aMax = std::max(aMax, aMin);
    aValue = std::clamp(aValue, aMin, aMax);
    int oldValue = value;
    if (oldValue != aValue || minVal != aMin || maxVal != aMax) {
        value = aValue;
        minVal = aMin;
        maxVal = aMax;
        drawView();
    }
    pgStep = aPgStep;
    arStep = aArStep;
    // Sent last, when the range and steps are already stored, so the owner reads a consistent bar.
    // A smaller range can also trigger it: value 90 with a new maximum of 50 becomes 50.
    if (oldValue != aValue)
        message(owner, evBroadcast, cmScrollBarChanged, this);
}

void TScrollBar::setValue(int aValue) { setParams(aValue, minVal, maxVal, pgStep, arStep); }

void TScrollBar::setRange(int aMin, int aMax) { setParams(value, aMin, aMax, pgStep, arStep); }

void TScrollBar::setStep(int aPgStep, int aArStep) {
    setParams(value, minVal, maxVal, aPgStep, aArStep);
}

int TScrollBar::partAt(TPoint local) const {
    TRect near = getExtent();
    // The pointer may stray one cell off the bar and still count as on it.
    near.grow(1, 1);
    if (!near.contains(local))
        return -1;
    int mark = vertical() ? local.y : local.x;
    int thumb = thumbPos();
    if (mark == thumb)
        return sbIndicator;
    int part = mark < 1                 ? sbLeftArrow
               : mark < thumb           ? sbPageLeft
               : mark < barLength() - 1 ? sbPageRight
                                        : sbRightArrow;
    return vertical() ? part + sbUpArrow : part;
}

int TScrollBar::scrollStep(int part) const {
    // Bit 1 of the part means page, bit 0 means forward; the 4 added for vertical bars changes
    // neither. sbPageUp, 6, gives -pgStep, and sbDownArrow, 5, gives +arStep.
    int step = (part & 2) != 0 ? pgStep : arStep;
    return (part & 1) != 0 ? step : -step;
}

Boolean TScrollBar::wheel(TEvent& event) {
    uchar back = vertical() ? mwUp : mwLeft, on = vertical() ? mwDown : mwRight;
    // A notch across the bar is left in the event, so that wheelScrollBars() can offer it to the
    // other bar.
    if (event.what != evMouseWheel || (event.mouse.wheel & (back | on)) == 0)
        return False;
    int steps = (event.mouse.wheel & on) != 0 ? wheelSteps : -wheelSteps;
    setValue(value + steps * arStep);
    clearEvent(event);
    return True;
}

void TScrollBar::handleEvent(TEvent& event) {
    TView::handleEvent(event);
    if (wheel(event) || event.what != evMouseDown)
        return;
    message(owner, evBroadcast, cmScrollBarClicked, this);
    int clicked = partAt(makeLocal(event.mouse.where));
    if (clicked == sbIndicator) {
        trackThumb(event);
    } else if (clicked >= 0) {
        // An arrow or a page of the track repeats while the button is held over it: the
        // thumb walks toward the pointer and stops there.
        do {
            if (partAt(makeLocal(event.mouse.where)) == clicked)
                setValue(value + scrollStep(clicked));
        } while (mouseEvent(event, evMouseAuto));
    }
    clearEvent(event);
}

void showScrollBars(const TView& scrolled, TScrollBar* hBar, TScrollBar* vBar) {
    Boolean shown = scrolled.getState(sfActive | sfVisible);
    for (TScrollBar* bar : {hBar, vBar})
        if (bar != nullptr) {
            if (shown)
                bar->show();
            else
                bar->hide();
        }
}

void wheelScrollBars(TEvent& event, TScrollBar* hBar, TScrollBar* vBar) {
    for (TScrollBar* bar : {vBar, hBar})
        if (bar != nullptr && bar->wheel(event))
            return;
}

void TScrollBar::trackThumb(TEvent& event) {
    TRect near = getExtent();
    near.grow(1, 1);
    // 0 for a bar of three cells, where the thumb cannot move; the test below then also avoids a
    // division by zero.
    int track = barLength() - 3;
    do {
        TPoint local = makeLocal(event.mouse.where);
        if (near.contains(local) && track > 0) {
            int pos = std::clamp(vertical() ? local.y : local.x, 1, track + 1);
            // A thumb held still keeps its value, which rounding would otherwise move.
            if (pos == thumbPos())
                continue;
            long range = long(maxVal) - minVal;
            // The inverse of thumbPos(): track 10, limits 0 to 100, cell 6 gives (5 * 100 + 5) /
            // 10 = 50. A value of 52 also shows at cell 6, hence the check above.
            setValue(int((long(pos - 1) * range + track / 2) / track) + minVal);
        }
    } while (mouseEvent(event, evMouseMove));
}
