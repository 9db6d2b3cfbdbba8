/*
 * Shows numbered items in one or more columns, filled downwards, and keeps one of them focused.
 * Keys, mouse drags and the vertical bar's broadcasts reach handleEvent and end in focusItemNum
 * and focusItem, which clamp the item, set the bar and shift topItem to bring the item into view.
 * draw takes what it shows from getText and isSelected, which a derived list can override;
 * TListBox supplies the texts from a collection and exchanges list and focus through getData and
 * setData. Item numbers are kept as short, so key and drag targets are reckoned in int and then
 * narrowed.
 */
#include "tv/listviewer.h"

#include "tv/collection.h"
#include "tv/group.h"
#include "tv/listrow.h"
#include "tv/scrollbar.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstring>
#include <vector>

namespace {
constexpr char dividerChar = '\xB3';

// An item reckoned in int, for the 16-bit fields: past their ends it stays at the end.
short narrowed(int item) { return short(std::clamp<int>(item, SHRT_MIN, SHRT_MAX)); }
} // namespace

TListViewer::TListViewer(const TRect& bounds, ushort aNumCols, TScrollBar* aHScrollBar,
                         TScrollBar* aVScrollBar)
    : TView(bounds), hScrollBar(aHScrollBar), vScrollBar(aVScrollBar),
      numCols(short(std::clamp<int>(aNumCols, 1, SHRT_MAX))) {
    options |= ofFirstClick | ofSelectable;
    eventMask |= evBroadcast | evMouseWheel;
    if (vScrollBar != nullptr) {
        // One column pages by size.y - 1, which keeps one item in sight; 3 columns of 5 rows page
        // by 15 and step by a column of 5.
        if (numCols == 1)
            vScrollBar->setStep(size.y - 1, 1);
        else
            vScrollBar->setStep(size.y * numCols, size.y);
    }
    if (hScrollBar != nullptr)
        hScrollBar->setStep(size.x / numCols, 1);
}

void TListViewer::shutDown() {
    // The bars are siblings that may go first.
    hScrollBar = nullptr;
    vScrollBar = nullptr;
    TView::shutDown();
}

void TListViewer::changeBounds(const TRect& bounds) {
    TView::changeBounds(bounds);
    if (hScrollBar != nullptr)
        hScrollBar->setStep(size.x / numCols, hScrollBar->arStep);
    placeCursor();
}

// The reverse of draw's sum: with size.y 5, topItem 5 and focused 12, shown is 7, which is column
// 1, row 2. A focused item out of view leaves the cursor where it was.
void TListViewer::placeCursor() {
    int shown = focused - topItem;
    if (size.y > 0 && shown >= 0 && shown < size.y * numCols)
        setCursor(shown / size.y * colWidth() + 1, shown % size.y);
}

Boolean TListViewer::activeAndSelected() const { return getState(sfSelected | sfActive); }

void TListViewer::draw() {
    Boolean active = activeAndSelected();
    int indent = hScrollBar != nullptr ? std::max(hScrollBar->value, 0) : 0;
    int width = colWidth();
    std::vector<char> text(size_t(width + indent) + 1);
    short textMax = short(std::min(width + indent, int(SHRT_MAX)));
    for (int i = 0; i < size.y; i++) {
        TDrawBuffer b;
        for (int j = 0; j < numCols; j++) {
            int item = j * size.y + i + topItem;
            int curCol = j * width;
            ListItemLook look = ListItemLook::normal;
            if (active && item == focused && range > 0)
                look = ListItemLook::focused;
            else if (item < range && isSelected(short(item)))
                look = ListItemLook::selected;
            const char* shown = nullptr;
            if (item < range) {
                getText(text.data(), short(item), textMax);
                // A text scrolled away completely is drawn as an empty string, as null would mean
                // that no item stands here.
                shown = int(std::strlen(text.data())) > indent ? text.data() + indent : "";
            }
            drawListItem(b, curCol, width, look, shown, i == 0 && j == 0);
            b.moveChar(curCol + width - 1, dividerChar, palette::current().listViewer.divider, 1);
        }
        writeLine(0, i, size.x, 1, b);
    }
}

void TListViewer::getText(char* dest, short, short) { *dest = 0; }

Boolean TListViewer::isSelected(short item) { return item == focused; }

void TListViewer::selectItem(short) { message(owner, evBroadcast, cmListItemSelected, this); }

// An empty list focuses 0. focused is set before the bar, since a cmScrollBarChanged from the bar
// comes back here through handleEvent.
void TListViewer::focusItem(short item) {
    item = range > 0 ? std::clamp<short>(item, 0, short(range - 1)) : 0;
    focused = item;
    if (vScrollBar != nullptr)
        vScrollBar->setValue(item);
    drawView();
    int rows = std::max(size.y, 1);
    // With several columns, topItem stays at the head of a column. With 5 rows, 3 columns and
    // topItem 0, item 17 gives 17 - 2 - 10 = 5, which puts it in the last column; a single column
    // would take 13 and show it in the last row.
    if (item < topItem)
        topItem = numCols == 1 ? item : short(item - item % rows);
    else if (item >= topItem + rows * numCols)
        topItem = numCols == 1 ? short(item - rows + 1)
                               : short(item - item % rows - rows * (numCols - 1));
    placeCursor();
}

void TListViewer::focusItemNum(short item) {
    if (range > 0)
        focusItem(item);
}

// A focus past the new end moves to the last item, or to 0 in an empty list. topItem is not
// adjusted here; newList resets it beforehand.
void TListViewer::setRange(short aRange) {
    range = std::max<short>(aRange, 0);
    if (focused >= range)
        focused = std::max<short>(short(range - 1), 0);
    if (vScrollBar != nullptr)
        vScrollBar->setParams(focused, 0, range - 1, vScrollBar->pgStep, vScrollBar->arStep);
    placeCursor();
}

void TListViewer::setState(ushort aState, Boolean enable) {
    TView::setState(aState, enable);
    if ((aState & (sfSelected | sfActive | sfVisible)) != 0) {
        showScrollBars(*this, hScrollBar, vScrollBar);
        drawView();
    }
}

short TListViewer::itemAt(TPoint local) const {
    return short(local.y + size.y * (local.x / colWidth()) + topItem);
}

void TListViewer::handleEvent(TEvent& event) {
    TView::handleEvent(event);
    if (event.what == evMouseDown) {
        trackMouse(event);
    } else if (event.what == evMouseWheel) {
        wheelScrollBars(event, hScrollBar, vScrollBar);
    } else if (event.what == evKeyDown) {
        handleKey(event);
    } else if (event.what == evBroadcast && (options & ofSelectable) != 0) {
        void* bar = event.message.infoPtr;
        // An absent bar is null too, so a broadcast without infoPtr would otherwise pass for one
        // from it.
        if (bar == nullptr)
            return;
        if (event.message.command == cmScrollBarClicked &&
            (bar == hScrollBar || bar == vScrollBar)) {
            focus();
        } else if (event.message.command == cmScrollBarChanged) {
            if (bar == vScrollBar)
                focusItemNum(short(vScrollBar->value));
            if (bar == vScrollBar || bar == hScrollBar)
                drawView();
        }
    }
}

void TListViewer::trackMouse(TEvent& event) {
    // Kept now, because mouseEvent overwrites event.
    Boolean doubleClick = event.mouse.doubleClick;
    short newItem = mouseInView(event.mouse.where) ? itemAt(makeLocal(event.mouse.where)) : focused;
    do {
        // Focuses the item worked out in the pass before; the one from the last pass is focused
        // after the loop.
        if (newItem != focused) {
            focusItemNum(newItem);
            drawView();
        }
        TPoint mouse = makeLocal(event.mouse.where);
        if (mouseInView(event.mouse.where))
            newItem = itemAt(mouse);
        else if (event.what != evMouseDown) {
            int target;
            if (listDragTarget(mouse, size, numCols, focused, target))
                newItem = narrowed(target);
        }
    } while (mouseEvent(event, evMouseMove | evMouseAuto));
    focusItemNum(newItem);
    drawView();
    if (doubleClick && focused < range)
        selectItem(focused);
    clearEvent(event);
}

void TListViewer::handleKey(TEvent& event) {
    int newItem = focused;
    if (event.keyDown.charScan.charCode == ' ' && focused < range)
        selectItem(focused);
    else if (!listKeyTarget(event.keyDown.keyCode, focused, topItem, range, size.y, numCols,
                            newItem))
        return;
    // Targets may lie outside the list, such as -1 for Up on item 0; focusItem clamps them.
    focusItemNum(narrowed(newItem));
    drawView();
    clearEvent(event);
}

TListBox::TListBox(const TRect& bounds, ushort aNumCols, TScrollBar* aScrollBar)
    : TListViewer(bounds, aNumCols, nullptr, aScrollBar) {
    setRange(0);
}

// dest needs maxLen + 1 bytes, as the NUL may go to dest[maxLen]. An absent list or a null entry
// gives an empty text.
void TListBox::getText(char* dest, short item, short maxLen) {
    *dest = 0;
    if (items == nullptr || item < 0 || item >= items->getCount() || maxLen < 0)
        return;
    if (const char* s = static_cast<const char*>(items->at(item))) {
        std::strncpy(dest, s, size_t(maxLen));
        dest[maxLen] = 0;
    }
}

// Keeps the pointer and neither copies nor frees a list, so aList has to stay alive while it is
// shown.
void TListBox::newList(TCollection* aList) {
    items = aList;
    topItem = 0;
    setRange(aList != nullptr ? short(std::min(aList->getCount(), int(SHRT_MAX))) : short(0));
    if (range > 0)
        focusItem(0);
    drawView();
}

ushort TListBox::dataSize() { return sizeof(TransferRecord); }

// The record may sit at any offset of a dialog's data, so its fields are copied bytewise.
void TListBox::getData(void* rec) {
    char* at = static_cast<char*>(rec);
    std::memcpy(at + offsetof(TransferRecord, items), &items, sizeof items);
    std::memcpy(at + offsetof(TransferRecord, selection), &focused, sizeof focused);
}

void TListBox::setData(void* rec) {
    const char* at = static_cast<const char*>(rec);
    TCollection* list;
    short selection;
    std::memcpy(&list, at + offsetof(TransferRecord, items), sizeof list);
    std::memcpy(&selection, at + offsetof(TransferRecord, selection), sizeof selection);
    newList(list);
    // focusItem clamps a selection past the end. An empty list keeps the number as it came, and
    // getData hands it back.
    if (range > 0)
        focusItem(selection);
    else
        focused = selection;
    drawView();
}
