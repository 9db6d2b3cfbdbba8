/*
 * Lays items out in columns filled from top to bottom, and turns keys and mouse positions into
 * item numbers. Drawing, hit testing and the cursor share rows() and column(), so they agree on
 * where an item is. Input moves sel through focusItem, while value changes in the movedTo and
 * press of the subclasses; the handlers then redraw. Check boxes treat value as a set of bits,
 * radio buttons as one index.
 */
#include "tv/cluster.h"

#include "tv/group.h"
#include "tv/hotkey.h"
#include "tv/newstr.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {
// A column holds its longest text plus the icon and the gap before the next column.
constexpr int columnGap = 6;
// Both count from the left edge of the item's column: in " [ ] " the blank between the brackets is
// cell 2, and the text follows the five cells of the icon.
constexpr int markOffset = 2, textOffset = 5;
constexpr int valueBits = 16;
} // namespace

TSItem::TSItem(const char* aValue, TSItem* aNext) : value(newStr(aValue)), next(aNext) {}

TSItem::~TSItem() { delete[] value; }

TCluster::TCluster(const TRect& bounds, TSItem* aStrings) : TView(bounds) {
    // The pre- and post-process flags let the group offer keys to a cluster without the focus,
    // which pressHotKey relies on.
    options |= ofSelectable | ofFirstClick | ofPreProcess | ofPostProcess;
    while (aStrings != nullptr) {
        strings.emplace_back(aStrings->value != nullptr ? aStrings->value : "");
        // Saved first, because the item that holds the pointer is deleted next.
        TSItem* next = aStrings->next;
        delete aStrings;
        aStrings = next;
    }
    focusItem(0);
    showCursor();
}

ushort TCluster::dataSize() { return sizeof(value); }

// Records are byte-packed, so the value may sit at any address.
void TCluster::getData(void* rec) { std::memcpy(rec, &value, sizeof(value)); }

void TCluster::setData(void* rec) {
    std::memcpy(&value, rec, sizeof(value));
    drawView();
}

void TCluster::movedTo(int) {}

// At least 1 even for a view without height, since row divides by it and column steps by it.
int TCluster::rows() const { return std::max(size.y, 1); }

int TCluster::row(int item) const { return item % rows(); }

// Adds up the columns to the left. With 2 rows and texts of 3, 5 and 4 cells, item 2 starts at 5 +
// 6 = 11. An item past the end is allowed: column(4) is 11 + 4 + 6 = 21, where the last column
// ends.
int TCluster::column(int item) const {
    int start = 0;
    for (int first = 0; first + rows() <= item; first += rows()) {
        int width = 0;
        for (int i = first; i < first + rows() && i < itemCount(); i++)
            width = std::max(width, cstrlen(strings[i].c_str()));
        start += width + columnGap;
    }
    return start;
}

int TCluster::findSel(TPoint p) const {
    if (!getExtent().contains(p))
        return -1;
    int first = 0;
    // This ends even to the right of the last item, as an empty column still adds columnGap; the
    // item number is then too large and gives -1.
    while (p.x >= column(first + rows()))
        first += rows();
    int item = first + p.y;
    return item < itemCount() ? item : -1;
}

// Neither redraws nor calls movedTo; that is left to the caller.
void TCluster::focusItem(int item) {
    sel = item;
    setCursor(column(sel) + markOffset, row(sel));
}

void TCluster::drawBox(const char* icon, char marker) {
    const TPalette& p = palette::current();
    const bool disabled = (state & sfDisabled) != 0;
    const bool focused = (state & sfFocused) != 0;
    for (int y = 0; y < size.y; y++) {
        TDrawBuffer b;
        b.moveChar(0, ' ', p.cluster.normal, size.x);
        for (int item = y; item < itemCount(); item += rows()) {
            int col = column(item);
            if (col >= size.x)
                break;
            ushort colours = p.cluster.item(!disabled, focused && item == sel);
            // Paints up to the right edge. The next item on this line repaints from its own
            // column, so an item's colour covers the full width of its column.
            b.moveChar(col, ' ', uchar(colours), size.x - col);
            b.moveCStr(col, icon, colours);
            if (mark(item))
                b.putChar(col + markOffset, marker);
            b.moveCStr(col + textOffset, strings[item].c_str(), colours);
            // » before the item, « where its column ends
            if (p.showMarkers && focused && item == sel) {
                b.putChar(col, '\xAF');
                b.putChar(column(item + rows()) - 1, '\xAE');
            }
        }
        writeLine(0, y, size.x, 1, b);
    }
}

// Up and Down wrap through all items; Right and Left move by a column: Right past the last
// item starts again at the first, Left before the first column goes to the last one.
void TCluster::moveSel(ushort keyCode) {
    const int count = itemCount();
    int s = sel;
    switch (keyCode) {
    case kbUp: s = s > 0 ? s - 1 : count - 1; break;
    case kbDown: s = s + 1 < count ? s + 1 : 0; break;
    case kbRight:
        s += rows();
        if (s >= count)
            s = 0;
        break;
    case kbLeft:
        if (s > 0) {
            s -= rows();
            if (s < 0) {
                // s is negative here, and the result lies one row higher in the last column. With
                // 7 items in 3 rows, item 1 gives 9 - 2 - 1 = 6; item 2 gives 7, which is cut to
                // 6.
                s = (count + rows() - 1) / rows() * rows() + s - 1;
                if (s >= count)
                    s = count - 1;
            }
        } else {
            s = count - 1;
        }
        break;
    }
    focusItem(s);
    movedTo(sel);
}

Boolean TCluster::pressHotKey(TEvent& event) {
    // Without the focus, a plain letter counts only in the post-process phase, after the focused
    // view has had its chance to use it as typed text.
    const bool plainLetterCounts =
        (state & sfFocused) != 0 || (owner != nullptr && owner->phase == phPostProcess);
    for (int i = 0; i < itemCount(); i++) {
        char c = hotKey(strings[i].c_str());
        if (c == 0)
            continue;
        if (event.keyDown.keyCode == getAltCode(c) ||
            (plainLetterCounts && std::toupper(event.keyDown.charScan.charCode) == uchar(c))) {
            // When the focus cannot be taken nothing is pressed, yet the key is still used up
            // below.
            if (focus()) {
                focusItem(i);
                movedTo(sel);
                press(sel);
                drawView();
            }
            clearEvent(event);
            return True;
        }
    }
    return False;
}

// The item under the pointer when the button went down takes the focus; releasing over
// that same item presses it.
void TCluster::trackMouse(TEvent& event) {
    int i = findSel(makeLocal(event.mouse.where));
    // movedTo is not called here, so a radio button's value stays as it was until the release
    // presses the item.
    if (i != -1)
        focusItem(i);
    drawView();
    while (mouseEvent(event, evMouseMove)) {
    }
    if (findSel(makeLocal(event.mouse.where)) == sel) {
        press(sel);
        drawView();
    }
    clearEvent(event);
}

void TCluster::handleEvent(TEvent& event) {
    TView::handleEvent(event);
    // moveSel would otherwise compute an index into an empty list.
    if (strings.empty())
        return;
    if (event.what == evMouseDown) {
        trackMouse(event);
    } else if (event.what == evKeyDown) {
        const bool focused = (state & sfFocused) != 0;
        switch (event.keyDown.keyCode) {
        case kbUp:
        case kbDown:
        case kbLeft:
        case kbRight:
            if (focused) {
                moveSel(event.keyDown.keyCode);
                drawView();
                clearEvent(event);
            }
            break;
        default:
            if (pressHotKey(event))
                break;
            if (focused && event.keyDown.charScan.charCode == ' ') {
                press(sel);
                drawView();
                clearEvent(event);
            }
        }
    }
}

void TCheckBoxes::draw() { drawBox(" [ ] ", 'X'); }

// Items from 16 on have no bit: they never show a mark and press ignores them. A value of 5 marks
// items 0 and 2.
Boolean TCheckBoxes::mark(int item) { return item < valueBits && (value >> item & 1) != 0; }

void TCheckBoxes::press(int item) {
    if (item < valueBits)
        value ^= ushort(1u << item);
}

void TRadioButtons::draw() { drawBox(" ( ) ", '\x07'); }

Boolean TRadioButtons::mark(int item) { return item == value; }

void TRadioButtons::press(int item) { value = ushort(item); }

// Moving the focus also chooses the item, so arrow keys change the value without a press.
void TRadioButtons::movedTo(int item) { value = ushort(item); }

void TRadioButtons::setData(void* rec) {
    TCluster::setData(rec);
    // A value past the last item marks nothing and leaves the focus where it is.
    if (value < itemCount())
        focusItem(value);
}
