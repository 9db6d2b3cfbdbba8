/*
 * Draws a window's border and turns mouse presses on its top row into closing or dragging. Colours
 * and line style follow the state flags, so a change of the active or dragging flag triggers a
 * redraw. Title, flags and drag limits come from the owner, which is looked up as a window at each
 * use; without one, a plain border remains.
 */
#include "tv/frame.h"

#include "tv/window.h"

#include <algorithm>
#include <cstring>

const char* const TFrame::name = "TFrame";

namespace {
// The corner and line characters: left, fill, right, for the top, middle and bottom rows.
const char doubleFrame[3][4] = {"\xC9\xCD\xBB", "\xBA \xBA", "\xC8\xCD\xBC"};
const char singleFrame[3][4] = {"\xDA\xC4\xBF", "\xB3 \xB3", "\xC0\xC4\xD9"};
} // namespace

TFrame::TFrame(const TRect& bounds) : TView(bounds) {
    growMode = gfGrowHiX | gfGrowHiY;
    eventMask |= evBroadcast;
}

TFrame::TFrame(StreamableInit) : TView(streamableInit) {}

void TFrame::draw() {
    bool active = (state & sfActive) != 0;
    bool dragging = (state & sfDragging) != 0;
    // A frame being dragged is a single line in the icon's colour.
    uchar attr = dragging ? palette::current().frame.closeIcon
                 : active ? palette::current().frame.active
                          : palette::current().frame.passive;
    const char(*glyphs)[4] = active && !dragging ? doubleFrame : singleFrame;
    auto* window = dynamic_cast<TWindow*>(owner);
    for (int y = 0; y < size.y; y++) {
        int row = y == 0 ? 0 : (y == size.y - 1 ? 2 : 1);
        TDrawBuffer b;
        b.moveChar(0, glyphs[row][1], row == 1 ? palette::current().frame.interior : attr, size.x);
        b.moveChar(0, glyphs[row][0], attr, 1);
        b.moveChar(size.x - 1, glyphs[row][2], attr, 1);
        if (y == 0 && window != nullptr) {
            const char* title = window->getTitle(size.x - 10);
            if (title != nullptr) {
                // Keeps ten columns free of title. At width 30, a 10-character title starts at
                // column 10, with blanks at columns 9 and 20.
                int l = std::min<int>(int(std::strlen(title)), std::max(size.x - 10, 0));
                int i = (size.x - l) / 2;
                b.putChar(i - 1, ' ');
                b.moveBuf(i, title, attr, l);
                b.putChar(i + l, ' ');
            }
            if (active && (window->flags & wfClose) != 0 && size.x >= 6) {
                b.moveStr(2, "[\xFE]", attr);
                // Recolours just the middle cell of the three-cell icon at columns 2 to 4.
                b.putAttribute(3, palette::current().frame.closeIcon);
            }
        }
        writeLine(0, y, size.x, 1, b);
    }
}

void TFrame::handleEvent(TEvent& event) {
    TView::handleEvent(event);
    auto* window = dynamic_cast<TWindow*>(owner);
    // The event kind is tested first because the mouse member of the union is meaningful only for
    // mouse events.
    if (event.what != evMouseDown || window == nullptr || makeLocal(event.mouse.where).y != 0)
        return;
    auto onCloseIcon = [&] {
        TPoint mouse = makeLocal(event.mouse.where);
        return mouse.y == 0 && mouse.x >= 2 && mouse.x <= 4;
    };
    if ((state & sfActive) != 0 && (window->flags & wfClose) != 0 && onCloseIcon()) {
        // The close icon acts when the button is released over it.
        while (mouseEvent(event, evMouseMove))
            ;
        // The position must be tested before the event is rewritten, since the message shares
        // storage with the mouse data.
        if (onCloseIcon()) {
            event.what = evCommand;
            event.message.command = cmClose;
            // Names the window that is to close.
            event.message.infoPtr = owner;
            putEvent(event);
        }
    } else if ((window->flags & wfMove) != 0 && window->owner != nullptr) {
        window->dragView(event, window->dragMode | dmDragMove, window->owner->getExtent());
    }
    clearEvent(event);
}

void TFrame::setState(ushort aState, Boolean enable) {
    // The base call comes first because draw reads the updated state.
    TView::setState(aState, enable);
    if ((aState & (sfActive | sfDragging)) != 0)
        drawView();
}

TStreamable* TFrame::build() { return new TFrame(streamableInit); }
