/*
 * Shows a scrolling one-column list and turns mouse, wheel, keyboard and scroll bar events into a
 * new focused item. Most focus changes end in focusItem, which clamps the index, moves the bar,
 * adjusts topItem and redraws. The bar's value is the focused index, not the top row, so its
 * change broadcasts come back as focus requests. range, focused and topItem must agree before
 * drawing, and keepFocusInView restores that after a change of size, range or focus.
 */
#include "tv/longlistviewer.h"

#include "tv/group.h"
#include "tv/listrow.h"
#include "tv/scrollbar.h"

#include <algorithm>
#include <vector>

TLongListViewer::TLongListViewer(const TRect& bounds, TScrollBar* aVScrollBar)
    : TView(bounds), vScrollBar(aVScrollBar) {
    options |= ofFirstClick | ofSelectable;
    // Broadcasts bring the scroll bar's clicks and changes to handleEvent.
    eventMask |= evBroadcast | evMouseWheel;
    if (vScrollBar != nullptr)
        vScrollBar->setStep(std::max(size.y - 1, 1), 1);
}

void TLongListViewer::shutDown() {
    // The bar is a sibling that may go first.
    vScrollBar = nullptr;
    TView::shutDown();
}

// The base call comes first because the page step, topItem and the cursor row are all worked out
// from the new size.
void TLongListViewer::changeBounds(const TRect& bounds) {
    TView::changeBounds(bounds);
    if (vScrollBar != nullptr)
        vScrollBar->setStep(std::max(size.y - 1, 1), 1);
    keepFocusInView();
    placeCursor();
}

void TLongListViewer::placeCursor() {
    const int shown = focused - topItem;
    if (size.y > 0 && shown >= 0 && shown < size.y)
        setCursor(1, shown);
}

// Scrolls just far enough: with 10 rows, topItem 0 and focused 12, topItem becomes 3 and the focus
// sits on the last row. The final clamp stops a list of 100 at topItem 90, so no blank rows show
// below its end, and holds a list shorter than the view at 0.
void TLongListViewer::keepFocusInView() {
    const int rows = std::max(size.y, 1);
    if (focused < topItem)
        topItem = focused;
    else if (focused >= listStep(topItem, rows))
        topItem = focused - rows + 1;
    topItem = std::max(0, std::min(topItem, std::max(range - rows, 0)));
}

Boolean TLongListViewer::activeAndSelected() const { return getState(sfSelected | sfActive); }

void TLongListViewer::draw() {
    const Boolean active = activeAndSelected();
    std::vector<char> text(size_t(std::max(size.x, 1)) + 1);
    for (int i = 0; i < size.y; i++) {
        TDrawBuffer b;
        const int item = listStep(topItem, i);
        ListItemLook look = ListItemLook::normal;
        // The range test keeps an empty list, whose focused is 0, from highlighting a row.
        if (item < range && item == focused)
            look = active ? ListItemLook::focused : ListItemLook::selected;
        const char* shown = nullptr;
        if (item < range) {
            getText(text.data(), item, std::max(size.x - 1, 0));
            shown = text.data();
        }
        // One column as wide as the view and a cell past it, where a divider would stand.
        drawListItem(b, 0, size.x + 1, look, shown, i == 0 && range == 0);
        writeLine(0, i, size.x, 1, b);
    }
}

void TLongListViewer::getText(char* dest, int, int) { *dest = 0; }

void TLongListViewer::selectItem(int) { message(owner, evBroadcast, cmListItemSelected, this); }

void TLongListViewer::focusItem(int item) {
    focused = range > 0 ? std::clamp(item, 0, range - 1) : 0;
    if (vScrollBar != nullptr)
        vScrollBar->setValue(focused);
    keepFocusInView();
    drawView();
    placeCursor();
}

void TLongListViewer::focusItemNum(int item) {
    if (range > 0)
        focusItem(item);
}

// Sets focused directly, so an override of focusItem is not called. Cutting the range to 5 with
// focused at 7 leaves 4; an empty list gives focused 0 and a bar maximum of -1.
void TLongListViewer::setRange(int aRange) {
    range = std::max(aRange, 0);
    if (focused >= range)
        focused = std::max(range - 1, 0);
    if (vScrollBar != nullptr)
        vScrollBar->setParams(focused, 0, range - 1, vScrollBar->pgStep, vScrollBar->arStep);
    keepFocusInView();
    drawView();
    placeCursor();
}

void TLongListViewer::setState(ushort aState, Boolean enable) {
    TView::setState(aState, enable);
    if ((aState & (sfSelected | sfActive | sfVisible)) != 0) {
        showScrollBars(*this, nullptr, vScrollBar);
        drawView();
    }
}

// The result can lie past the last item; focusItem clamps it.
int TLongListViewer::itemAt(TPoint local) const { return listStep(topItem, local.y); }

void TLongListViewer::handleEvent(TEvent& event) {
    TView::handleEvent(event);
    if (event.what == evMouseDown) {
        trackMouse(event);
    } else if (event.what == evMouseWheel) {
        wheelScrollBars(event, nullptr, vScrollBar);
    } else if (event.what == evKeyDown) {
        handleKey(event);
    } else if (event.what == evBroadcast && (options & ofSelectable) != 0 &&
               event.message.infoPtr != nullptr && event.message.infoPtr == vScrollBar) {
        if (event.message.command == cmScrollBarClicked) {
            focus();
        } else if (event.message.command == cmScrollBarChanged) {
            focusItemNum(vScrollBar->value);
        }
    }
}

void TLongListViewer::trackMouse(TEvent& event) {
    // Read now, because mouseEvent overwrites event during the drag.
    const Boolean doubleClick = event.mouse.doubleClick;
    int newItem = mouseInView(event.mouse.where) ? itemAt(makeLocal(event.mouse.where)) : focused;
    do {
        if (newItem != focused)
            focusItemNum(newItem);
        const TPoint mouse = makeLocal(event.mouse.where);
        if (mouseInView(event.mouse.where))
            newItem = itemAt(mouse);
        else if (event.what != evMouseDown)
            listDragTarget(mouse, size, 1, focused, newItem);
    } while (mouseEvent(event, evMouseMove | evMouseAuto));
    // The loop ends with the last target computed but not yet focused.
    focusItemNum(newItem);
    if (doubleClick && focused < range)
        selectItem(focused);
    clearEvent(event);
}

void TLongListViewer::handleKey(TEvent& event) {
    int newItem = focused;
    // A space on an empty list is not a selection and goes on to listKeyTarget.
    if (event.keyDown.charScan.charCode == ' ' && focused < range)
        selectItem(focused);
    else if (!listKeyTarget(event.keyDown.keyCode, focused, topItem, range, std::max(size.y, 1), 1,
                            newItem))
        return;
    focusItemNum(newItem);
    clearEvent(event);
}
