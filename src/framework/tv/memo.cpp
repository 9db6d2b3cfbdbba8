/*
 * Displays and scrolls a multi-line text, and moves it to and from streams and data records.
 * curPtr, selStart and selEnd are offsets into the buffer, while delta is the line and column at
 * the top left corner. Keys and the mouse change the offsets, then trackCursor adjusts delta, the
 * bars and the screen cursor. Scroll bar broadcasts work the other way: they change delta and
 * leave curPtr alone, so the cursor may be out of view.
 */
#include "tv/memo.h"

#include "tv/scrollbar.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {
// The record's size must fit its 16-bit count: the length word and the buffer.
constexpr int maxBufSize = 0xFFFF - 2;
// The horizontal bar's range is the longest line the classic editor takes, whatever the text.
constexpr int maxLineLength = 256;
} // namespace

// buffer is built from bufSize, which works because the class declares bufSize first. A requested
// size of 65535 is cut to 65533, so that the record with its two length bytes still fits a ushort.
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

// The order is shared with read: capacity, text length, then only the bytes in use, unlike the
// padded record of getData.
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
    std::vector<char> text(is.readWord());
    if (!text.empty()) {
        is.readBytes(text.data(), text.size());
        buffer.assign(text.data(), int(text.size()));
    }
    // The offsets, selection and undo state belong to the former text and must not outlive it.
    resetEditing();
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

// rec must have room for dataSize() bytes. With bufSize 10 and a text of 3, this writes 2 length
// bytes, 3 of text and 7 zeros. The length is copied with memcpy because rec need not be aligned
// for a ushort.
void TMemo::getData(void* rec) {
    char* at = static_cast<char*>(rec);
    ushort length = ushort(buffer.length());
    std::memcpy(at, &length, sizeof length);
    if (length > 0)
        std::memcpy(at + sizeof length, buffer.data(), length);
    std::memset(at + sizeof length + length, 0, size_t(bufSize - length));
}

void TMemo::setData(void* rec) {
    const char* at = static_cast<const char*>(rec);
    ushort length;
    std::memcpy(&length, at, sizeof length);
    buffer.assign(at + sizeof length, length);
    resetEditing();
}

// delta is cleared before the last two calls because both compute from it.
void TMemo::resetEditing() {
    setSelection(0, 0, False);
    lastEdit.clear();
    keys.reset();
    selecting = False;
    delta = {0, 0};
    updateScrollBars();
    placeCursor();
}

void TMemo::draw() {
    int start = buffer.lineAt(delta.y);
    // Where delta.y lies past the last line, the line found has another number and the rows stay
    // blank.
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
            // A line that ends where the text ends is the last one. After a final line break there
            // is still one empty line to draw.
            more = end < buffer.length();
            start = buffer.nextLineStart(start);
        }
        writeLine(0, y, size.x, 1, b);
    }
}

void TMemo::setState(ushort aState, Boolean enable) {
    TView::setState(aState, enable);
    // A prefix key waits for the next key only while the memo has the focus.
    if ((aState & sfFocused) != 0 && !enable)
        keys.reset();
    if ((aState & (sfActive | sfVisible)) != 0)
        showScrollBars(*this, hScrollBar, vScrollBar);
}

void TMemo::changeBounds(const TRect& bounds) {
    TView::changeBounds(bounds);
    // Runs after the base call, since the scroll limits depend on the new size.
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
        // centre had to be taken before this call, which may move curPtr. A key that is not
        // handled keeps its event, so the owner can use it.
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

int TMemo::posAtMouse(const TEvent& event) const {
    TPoint local = makeLocal(event.mouse.where);
    int line = std::clamp(delta.y + local.y, 0, buffer.lineCount() - 1);
    return buffer.atColumn(buffer.lineAt(line), delta.x + local.x);
}

void TMemo::handleMouse(TEvent& event) {
    // Ends the current undo run here because the double-click path does not pass through
    // moveCursor.
    lastEdit.close();
    // A double click selects the word under the pointer, and a drag from it goes by words.
    Boolean byWords = event.mouse.doubleClick;
    int p = posAtMouse(event);
    int wordFrom = buffer.wordStart(p);
    int wordTo = buffer.wordEnd(p);
    if (!byWords)
        moveCursor(p, selecting);
    do {
        int q = posAtMouse(event);
        if (!byWords)
            moveCursor(q, True);
        else if (q < wordFrom)
            setSelection(buffer.wordStart(q), wordTo, True);
        else
            setSelection(wordFrom, std::max(buffer.wordEnd(q), wordTo), False);
        // Scrolling inside the loop lets a pointer held outside the view go on extending the
        // selection, since posAtMouse adds the new delta each time.
        trackCursor();
        drawView();
    } while (mouseEvent(event, evMouseMove | evMouseAuto));
}

// Checks lines only: a cursor off to the left or right still counts as visible.
Boolean TMemo::cursorVisible() const {
    int line = buffer.lineOf(curPtr);
    return line >= delta.y && line < delta.y + size.y;
}

void TMemo::trackCursor(Boolean centre) {
    int col = curPtr - buffer.lineStart(curPtr);
    int line = buffer.lineOf(curPtr);
    if (centre) {
        // Only the line is centred. The column scrolls no further right than it must: column 30 in
        // a width of 40 gives 0.
        delta.x = std::clamp(col - size.x + 1, 0, std::max(lineLimit() - size.x, 0));
        delta.y = std::clamp(line - size.y / 2, 0, std::max(buffer.lineCount() - size.y, 0));
    } else {
        // Keeps delta while the cursor is in view. In a width of 40, column 50 moves delta.x from
        // 0 to 11; then column 20 leaves it at 11 and column 5 brings it to 5.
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

// The maxima are the last useful values of delta: 100 lines in a height of 20 give 80, with a page
// of 19 that keeps one line in sight.
void TMemo::updateScrollBars() {
    if (hScrollBar != nullptr)
        hScrollBar->setParams(delta.x, 0, std::max(lineLimit() - size.x, 0),
                              std::max(size.x / 2, 1), 1);
    if (vScrollBar != nullptr)
        vScrollBar->setParams(delta.y, 0, std::max(buffer.lineCount() - size.y, 0),
                              std::max(size.y - 1, 1), 1);
}
