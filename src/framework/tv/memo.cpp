/*
 * Edits multi-line text held as one flat run of bytes, with no table of lines: the buffer finds
 * line starts, ends and numbers by scanning. The memo keeps its cursor, anchor and selection as
 * offsets into that text. A key or mouse event moves the cursor or replaces a range, then
 * trackCursor brings delta, the bars and the view's cursor into line, and draw shows the text from
 * delta on. An edit makes old offsets stale, so each successful one is followed by moveCursor,
 * which also resets the selection.
 */
#include "tv/memo.h"

#include "tv/scrollbar.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>
#include <vector>

namespace {
// The record's size must fit its 16-bit count: the length word and the buffer.
constexpr int maxBufSize = 0xFFFF - 2;
// The horizontal bar's range is the longest line the classic editor takes, whatever the text.
constexpr int maxLineLength = 256;
} // namespace

// The allocation may fail without throwing: text is then null, capacity() reads 0 and
// valid(cmValid) refuses. At least one byte is asked for, so a zero capacity does not ask for an
// empty array.
TTextBuffer::TTextBuffer(int aCapacity)
    : text(new (std::nothrow) char[size_t(std::max(aCapacity, 1))]), cap(std::max(aCapacity, 0)) {}

void TTextBuffer::assign(const char* source, int count) {
    len = std::clamp(count, 0, capacity());
    if (len > 0)
        std::memcpy(text.get(), source, size_t(len));
}

// Needs 0 <= from <= to <= len, and a source outside this buffer. With len 10 and cap 12, putting
// 5 bytes in place of 4 .. 6 would need 13 and is refused.
Boolean TTextBuffer::replace(int from, int to, const char* source, int count) {
    int newLen = len - (to - from) + count;
    if (text == nullptr || newLen > cap)
        return False;
    // The tail moves first, or the new bytes could overwrite it; memmove because its old and new
    // places can overlap.
    std::memmove(text.get() + from + count, text.get() + to, size_t(len - to));
    if (count > 0)
        std::memcpy(text.get() + from, source, size_t(count));
    len = newLen;
    return True;
}

int TTextBuffer::breakLength(int p) const {
    if (p >= len)
        return 0;
    if (text[p] == '\r')
        return p + 1 < len && text[p + 1] == '\n' ? 2 : 1;
    return text[p] == '\n' ? 1 : 0;
}

int TTextBuffer::lineStart(int p) const {
    while (p > 0 && text[p - 1] != '\r' && text[p - 1] != '\n')
        p--;
    return p;
}

int TTextBuffer::lineEnd(int p) const {
    while (p < len && text[p] != '\r' && text[p] != '\n')
        p++;
    return p;
}

int TTextBuffer::nextLineStart(int p) const {
    int e = lineEnd(p);
    return e + breakLength(e);
}

// CR LF is stepped over as one, so the cursor does not stop between the two and Backspace removes
// both.
int TTextBuffer::prevChar(int p) const {
    if (p <= 0)
        return 0;
    if (p >= 2 && text[p - 2] == '\r' && text[p - 1] == '\n')
        return p - 2;
    return p - 1;
}

int TTextBuffer::nextChar(int p) const {
    if (p >= len)
        return len;
    return p + std::max(breakLength(p), 1);
}

int TTextBuffer::lineOf(int p) const {
    int n = 0;
    for (int q = 0;; n++) {
        int e = lineEnd(q);
        if (p <= e || e >= len)
            return n;
        q = e + breakLength(e);
    }
}

int TTextBuffer::longestLine() const {
    int longest = 0;
    for (int q = 0;;) {
        int e = lineEnd(q);
        longest = std::max(longest, e - q);
        if (e >= len)
            return longest;
        q = e + breakLength(e);
    }
}

int TTextBuffer::lineAt(int n) const {
    int q = 0;
    for (int i = 0; i < n && lineEnd(q) < len; i++)
        q = nextLineStart(q);
    return q;
}

int TTextBuffer::atColumn(int start, int col) const {
    return std::min(start + std::max(col, 0), lineEnd(start));
}

// The column is taken from p and cut to the target line: from column 5, a move onto a 2-character
// line lands at its end. That shorter column is what the next move starts from.
int TTextBuffer::lineMove(int p, int count) const {
    int s = lineStart(p);
    int col = p - s;
    for (; count > 0 && lineEnd(s) < len; count--)
        s = nextLineStart(s);
    for (; count < 0 && s > 0; count++)
        s = lineStart(prevChar(s));
    return atColumn(s, col);
}

// bufSize is declared ahead of buffer, so the capped size is ready when the buffer is built from
// it.
TMemo::TMemo(const TRect& bounds, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar, TIndicator*,
             ushort aBufSize)
    : TView(bounds), hScrollBar(aHScrollBar), vScrollBar(aVScrollBar),
      bufSize(ushort(std::min<int>(aBufSize, maxBufSize))), buffer(bufSize) {
    options |= ofSelectable;
    eventMask |= evBroadcast | evMouseWheel;
    state |= sfCursorVis;
    updateScrollBars();
}

TMemo::TMemo(StreamableInit)
    : TView(streamableInit), hScrollBar(nullptr), vScrollBar(nullptr), bufSize(0), buffer(0) {}

const char* const TMemo::name = "TMemo";

TStreamable* TMemo::build() { return new TMemo(streamableInit); }

void TMemo::write(opstream& os) {
    TView::write(os);
    os.writeWord(bufSize);
    os.writeWord(ushort(buffer.length()));
    if (buffer.length() > 0)
        os.writeBytes(buffer.data(), size_t(buffer.length()));
}

void* TMemo::read(ipstream& is) {
    TView::read(is);
    hScrollBar = vScrollBar = nullptr;
    bufSize = ushort(std::min<int>(is.readWord(), maxBufSize));
    buffer = TTextBuffer(bufSize);
    // Takes as many bytes as the stream states, even beyond bufSize, to leave the stream just
    // after this memo's data; assign then cuts the text to fit.
    std::vector<char> text(is.readWord());
    if (!text.empty()) {
        is.readBytes(text.data(), text.size());
        buffer.assign(text.data(), int(text.size()));
    }
    curPtr = selStart = selEnd = anchor = 0;
    delta = {0, 0};
    placeCursor();
    return this;
}

void TMemo::shutDown() {
    // The bars are siblings that may go first.
    hScrollBar = nullptr;
    vScrollBar = nullptr;
    TView::shutDown();
}

Boolean TMemo::valid(ushort command) { return command != cmValid || buffer.allocated(); }

ushort TMemo::dataSize() { return ushort(sizeof(ushort) + bufSize); }

void TMemo::getData(void* rec) {
    char* at = static_cast<char*>(rec);
    ushort length = ushort(buffer.length());
    std::memcpy(at, &length, sizeof length);
    if (length > 0)
        std::memcpy(at + sizeof length, buffer.data(), length);
    // The length never exceeds bufSize, as assign and replace both respect the capacity, so this
    // count is not negative. The fill leaves all dataSize() bytes of the record defined.
    std::memset(at + sizeof length + length, 0, size_t(bufSize - length));
}

void TMemo::setData(void* rec) {
    const char* at = static_cast<const char*>(rec);
    ushort length;
    std::memcpy(&length, at, sizeof length);
    buffer.assign(at + sizeof length, length);
    curPtr = selStart = selEnd = anchor = 0;
    delta = {0, 0};
    updateScrollBars();
    placeCursor();
}

void TMemo::draw() {
    int start = buffer.lineAt(delta.y);
    // lineAt stops at the last line, so a delta.y beyond the text would show that line again; the
    // comparison leaves the rows blank instead.
    Boolean more = buffer.lineOf(start) == delta.y;
    const TPalette::Memo& colours = palette::current().memo;
    for (int y = 0; y < size.y; y++) {
        TDrawBuffer b;
        b.moveChar(0, ' ', colours.text, size.x);
        if (more) {
            int end = buffer.lineEnd(start);
            for (int x = 0; x < size.x; x++) {
                int p = start + delta.x + x;
                Boolean selected = p >= selStart && p < selEnd;
                if (p >= end) {
                    // A selected line break carries the selection to the end of the row.
                    if (end >= selStart && end < selEnd)
                        b.moveChar(x, 0, colours.selection, size.x - x);
                    break;
                }
                b.moveChar(x, buffer.at(p), selected ? colours.selection : colours.text, 1);
            }
            // A break at end means another line follows, even an empty one at the end of the text.
            more = end < buffer.length();
            start = buffer.nextLineStart(start);
        }
        writeLine(0, y, size.x, 1, b);
    }
}

void TMemo::setState(ushort aState, Boolean enable) {
    TView::setState(aState, enable);
    if ((aState & (sfActive | sfVisible)) != 0)
        showScrollBars(*this, hScrollBar, vScrollBar);
}

void TMemo::changeBounds(const TRect& bounds) {
    TView::changeBounds(bounds);
    trackCursor();
}

void TMemo::handleEvent(TEvent& event) {
    TView::handleEvent(event);
    if (event.what == evMouseDown) {
        handleMouse(event);
        clearEvent(event);
    } else if (event.what == evMouseWheel) {
        wheelScrollBars(event, hScrollBar, vScrollBar);
    } else if (event.what == evKeyDown) {
        // A key that acts on a cursor scrolled out of sight brings it back to the middle.
        Boolean centre = !cursorVisible();
        if (handleKey(event)) {
            trackCursor(centre);
            drawView();
            clearEvent(event);
        }
    } else if (event.what == evBroadcast && event.message.command == cmScrollBarChanged) {
        void* bar = event.message.infoPtr;
        if (bar != nullptr && bar == hScrollBar)
            delta.x = hScrollBar->value;
        else if (bar != nullptr && bar == vScrollBar)
            delta.y = vScrollBar->value;
        else
            return;
        placeCursor();
    }
}

Boolean TMemo::handleQuickKey(const TEvent& event, Boolean extend) {
    int c = event.keyDown.charScan.charCode;
    // Ctrl with a letter gives codes 1 to 26: Ctrl-S is 19, and 19 + 64 is 'S'. So the second key
    // works with Ctrl held or not.
    if (c >= 1 && c <= 26)
        c += 'A' - 1;
    switch (std::toupper(c)) {
    case 'R': moveCursor(0, extend); break;
    case 'C': moveCursor(buffer.length(), extend); break;
    case 'S': moveCursor(buffer.lineStart(curPtr), extend); break;
    case 'D': moveCursor(buffer.lineEnd(curPtr), extend); break;
    case 'H': deleteRange(buffer.lineStart(curPtr), curPtr); break;
    case 'Y': deleteRange(curPtr, buffer.lineEnd(curPtr)); break;
    // Find and replace: a memo has nothing to search with.
    case 'A':
    case 'F': break;
    default: return False;
    }
    return True;
}

Boolean TMemo::handleKey(const TEvent& event) {
    Boolean extend = (event.keyDown.controlKeyState & kbShift) != 0;
    if (quickPrefix) {
        // Cleared before the lookup, so the prefix lasts for one key; a key it does not know is
        // handled below as usual.
        quickPrefix = False;
        if (handleQuickKey(event, extend))
            return True;
    }
    int page = std::max(size.y - 1, 1);
    switch (event.keyDown.keyCode) {
    case kbLeft: moveCursor(buffer.prevChar(curPtr), extend); break;
    case kbRight: moveCursor(buffer.nextChar(curPtr), extend); break;
    case kbUp: moveCursor(buffer.lineMove(curPtr, -1), extend); break;
    case kbDown: moveCursor(buffer.lineMove(curPtr, 1), extend); break;
    case kbHome: moveCursor(buffer.lineStart(curPtr), extend); break;
    case kbEnd: moveCursor(buffer.lineEnd(curPtr), extend); break;
    // The view follows the cursor as for any move: it scrolls only when the cursor leaves it.
    case kbPgUp: moveCursor(buffer.lineMove(curPtr, -page), extend); break;
    case kbPgDn: moveCursor(buffer.lineMove(curPtr, page), extend); break;
    case kbCtrlHome: moveCursor(0, extend); break;
    case kbCtrlEnd: moveCursor(buffer.length(), extend); break;
    case kbCtrlQ: quickPrefix = True; break;
    case kbBack:
        if (hasSelection())
            deleteRange(selStart, selEnd);
        else
            deleteRange(buffer.prevChar(curPtr), curPtr);
        break;
    case kbDel:
        if (hasSelection())
            deleteRange(selStart, selEnd);
        else
            deleteRange(curPtr, buffer.nextChar(curPtr));
        break;
    case kbEnter: insertText("\r\n", 2); break;
    case kbIns: setState(sfCursorIns, !getState(sfCursorIns)); break;
    default:
        if (event.keyDown.charScan.charCode < ' ')
            return False;
        typeChar(char(event.keyDown.charScan.charCode));
    }
    return True;
}

// A pointer outside the view gives a line or column beyond it, cut to the text; trackCursor then
// scrolls there during a drag.
int TMemo::posAtMouse(const TEvent& event) const {
    TPoint local = makeLocal(event.mouse.where);
    int line = std::clamp(delta.y + local.y, 0, buffer.lineCount() - 1);
    return buffer.atColumn(buffer.lineAt(line), delta.x + local.x);
}

void TMemo::handleMouse(TEvent& event) {
    // Drops the old selection and sets the anchor at the press; the extending moves in the loop
    // then select from it.
    moveCursor(posAtMouse(event), False);
    do {
        moveCursor(posAtMouse(event), True);
        trackCursor();
        drawView();
    } while (mouseEvent(event, evMouseMove | evMouseAuto));
}

// The anchor is the end of the selection that stays put. From 5, extending to 8 selects 5 .. 8,
// and extending on to 3 selects 3 .. 5. With nothing selected, an extending move starts from the
// cursor.
void TMemo::moveCursor(int p, Boolean extend) {
    if (extend && !hasSelection())
        anchor = curPtr;
    curPtr = p;
    if (!extend)
        anchor = p;
    selStart = std::min(anchor, curPtr);
    selEnd = std::max(anchor, curPtr);
}

// The selection is replaced in one call, so when the result does not fit, both the text and the
// selection stay as they were.
void TMemo::insertText(const char* s, int count) {
    int from = hasSelection() ? selStart : curPtr;
    int to = hasSelection() ? selEnd : curPtr;
    if (buffer.replace(from, to, s, count))
        moveCursor(from + count, False);
}

void TMemo::deleteRange(int from, int to) {
    if (from < to && buffer.replace(from, to, nullptr, 0))
        moveCursor(from, False);
}

void TMemo::typeChar(char c) {
    // Overwriting takes the place of a character, never of a line break.
    if (getState(sfCursorIns) && !hasSelection() && curPtr < buffer.lineEnd(curPtr)) {
        buffer.replace(curPtr, curPtr + 1, &c, 1);
        moveCursor(curPtr + 1, False);
    } else {
        insertText(&c, 1);
    }
}

// Only rows are tested; a cursor off to the side counts as visible.
Boolean TMemo::cursorVisible() const {
    int line = buffer.lineOf(curPtr);
    return line >= delta.y && line < delta.y + size.y;
}

void TMemo::trackCursor(Boolean centre) {
    int col = curPtr - buffer.lineStart(curPtr);
    int line = buffer.lineOf(curPtr);
    if (centre) {
        delta.x = std::clamp(col - size.x + 1, 0, std::max(lineLimit() - size.x, 0));
        delta.y = std::clamp(line - size.y / 2, 0, std::max(buffer.lineCount() - size.y, 0));
    } else {
        delta.x = std::max({std::min(delta.x, col), col - size.x + 1, 0});
        delta.y = std::max({std::min(delta.y, line), line - size.y + 1, 0});
    }
    updateScrollBars();
    placeCursor();
}

void TMemo::placeCursor() {
    setCursor(curPtr - buffer.lineStart(curPtr) - delta.x, buffer.lineOf(curPtr) - delta.y);
}

// A longer line than the classic limit still gets room to show its end.
int TMemo::lineLimit() const { return std::max(maxLineLength, buffer.longestLine() + 1); }

// The largest vertical value puts the last line on the bottom row: 100 lines in 10 rows give 90. A
// text that fits gives 0.
void TMemo::updateScrollBars() {
    if (hScrollBar != nullptr)
        hScrollBar->setParams(delta.x, 0, std::max(lineLimit() - size.x, 0),
                              std::max(size.x / 2, 1), 1);
    if (vScrollBar != nullptr)
        vScrollBar->setParams(delta.y, 0, std::max(buffer.lineCount() - size.y, 0),
                              std::max(size.y - 1, 1), 1);
}
