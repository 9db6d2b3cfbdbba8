/*
 * Edits one line of text in a zero-filled buffer of maxLen + 1 bytes and shows the part that
 * starts at firstPos. handleEvent passes a mouse press to handleMouse and a key to handleKey;
 * these move curPos or change the text through deleteSelect and insertChar, then settle the
 * selection, scroll and place the cursor. selStart and selEnd bound the selection, selEnd being
 * one past its last character, and anchor is the end that stays put while it grows. Column 0 and
 * the last column are kept for the scroll arrows, hence the 2 in the width sums.
 */
#include "tv/inputline.h"

#include "tv/clipboard.h"
#include "tv/ctrltoarrow.h"
#include "tv/lines.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr char leftArrow = '\x11', rightArrow = '\x10';

bool isMovement(ushort key) {
    return key == kbLeft || key == kbRight || key == kbHome || key == kbEnd || key == kbCtrlLeft ||
           key == kbCtrlRight;
}
} // namespace

const char* const TInputLine::name = "TInputLine";

// aMaxLen counts the NUL, so 0 or less still gives maxLen 0 and a one-byte buffer.
TInputLine::TInputLine(const TRect& bounds, int aMaxLen)
    : TView(bounds), maxLen(std::max(aMaxLen, 1) - 1) {
    data = new char[maxLen + 1]();
    state |= sfCursorVis;
    options |= ofSelectable | ofFirstClick;
}

// The one-byte buffer is an empty text, so that strlen and delete[] work before read brings the
// real one.
TInputLine::TInputLine(StreamableInit) : TView(streamableInit), data(new char[1]()), maxLen(0) {}

TInputLine::~TInputLine() { delete[] data; }

TStreamable* TInputLine::build() { return new TInputLine(streamableInit); }

int TInputLine::textLength() const { return int(std::strlen(data)); }

// The text shows in size.x - 2 columns: at size.x 10 and firstPos 0, 9 characters can scroll right
// (11 > 10) and 8 cannot. A delta of 0 gives False, which handleMouse relies on for a press inside
// the text.
Boolean TInputLine::canScroll(int delta) const {
    if (delta < 0)
        return firstPos > 0;
    if (delta > 0)
        return textLength() - firstPos + 2 > size.x;
    return False;
}

void TInputLine::draw() {
    TDrawBuffer b;
    b.moveChar(0, ' ', palette::current().inputLine.text, size.x);
    int width = size.x - 2;
    if (width > 0)
        b.moveBuf(1, data + firstPos, palette::current().inputLine.text, width);
    if (canScroll(1))
        b.moveChar(size.x - 1, rightArrow, palette::current().inputLine.arrows, 1);
    if (canScroll(-1))
        b.moveChar(0, leftArrow, palette::current().inputLine.arrows, 1);
    // With firstPos 5, width 8 and a selection from 3 to 9, l is 0 and r is 4, so columns 1 to 4
    // are coloured.
    if (getState(sfSelected)) {
        int l = std::max(0, selStart - firstPos);
        int r = std::min(width, selEnd - firstPos);
        if (l < r)
            b.moveChar(l + 1, 0, palette::current().inputLine.selection, r - l);
    }
    writeLine(0, 0, size.x, size.y, b);
}

void TInputLine::placeCursor() { setCursor(curPos - firstPos + 1, 0); }

void TInputLine::selectAll(Boolean enable) {
    selStart = 0;
    curPos = selEnd = enable ? textLength() : 0;
    anchor = 0;
    // Puts the cursor in the last column when the text is too long: 20 characters at size.x 10
    // give firstPos 12 and column 9.
    firstPos = std::max(0, curPos - size.x + 2);
    placeCursor();
}

// Gaining the selected state selects the whole text, losing it drops the selection. aState is
// compared whole, so toggling sfCursorIns from handleKey does not select anything.
void TInputLine::setState(ushort aState, Boolean enable) {
    TView::setState(aState, enable);
    if (aState == sfSelected || (aState == sfActive && getState(sfSelected)))
        selectAll(enable);
}

ushort TInputLine::dataSize() { return ushort(maxLen + 1); }

void TInputLine::getData(void* rec) { std::memcpy(rec, data, maxLen + 1); }

void TInputLine::setData(void* rec) {
    // Everything after the text stays zero, so no leftovers travel back with getData.
    std::memset(data, 0, maxLen + 1);
    // strncpy adds no NUL to a text of maxLen or more characters; the zero left in the last byte
    // ends it.
    std::strncpy(data, static_cast<const char*>(rec), maxLen);
    selectAll(True);
}

void TInputLine::handleEvent(TEvent& event) {
    TView::handleEvent(event);
    if (!getState(sfSelected))
        return;
    if (event.what == evMouseDown) {
        handleMouse(event);
        clearEvent(event);
    } else if (event.what == evKeyDown && handleKey(event)) {
        placeCursor();
        clearEvent(event);
    }
}

int TInputLine::mousePos(const TEvent& event) const {
    int x = std::max(makeLocal(event.mouse.where).x, 1);
    return std::clamp(x + firstPos - 1, 0, textLength());
}

int TInputLine::mouseDelta(const TEvent& event) const {
    int x = makeLocal(event.mouse.where).x;
    return x <= 0 ? -1 : x >= size.x - 1 ? 1 : 0;
}

void TInputLine::handleMouse(TEvent& event) {
    int delta = mouseDelta(event);
    if (canScroll(delta)) {
        // A press on an arrow scrolls the text while the button is held.
        do {
            if (canScroll(delta)) {
                firstPos += delta;
                placeCursor();
            }
        } while (mouseEvent(event, evMouseAuto));
    } else if (event.mouse.doubleClick) {
        selectAll(True);
    } else {
        anchor = mousePos(event);
        do {
            // The press itself only sets the cursor; scrolling at an edge starts with the move and
            // auto events that follow.
            if (event.what != evMouseDown) {
                int d = mouseDelta(event);
                if (canScroll(d))
                    firstPos += d;
            }
            curPos = mousePos(event);
            adjustSelectBlock();
            scrollToCursor();
            placeCursor();
        } while (mouseEvent(event, evMouseMove | evMouseAuto));
    }
}

Boolean TInputLine::handleKey(const TEvent& event) {
    ushort key = ctrlToArrow(event.keyDown.keyCode);
    Boolean extend = (event.keyDown.controlKeyState & kbShift) != 0 && isMovement(key);
    // The end away from the cursor stays fixed. With 2 to 6 selected and the cursor at 6, the
    // anchor is 2, and Shift+Left leaves 2 to 5.
    if (extend)
        anchor = curPos == selEnd ? selStart : selEnd;
    int len = textLength();
    switch (key) {
    case kbLeft: curPos = std::max(curPos - 1, 0); break;
    case kbRight: curPos = std::min(curPos + 1, len); break;
    case kbHome: curPos = 0; break;
    case kbEnd: curPos = len; break;
    case kbCtrlLeft: curPos = prevWord(curPos); break;
    case kbCtrlRight: curPos = nextWord(curPos); break;
    case kbBack:
        if (selStart == selEnd && curPos > 0) {
            selStart = curPos - 1;
            selEnd = curPos;
        }
        deleteSelect();
        // Keeps the cursor in its column while hidden text comes back from the left.
        if (firstPos > 0)
            firstPos--;
        break;
    case kbDel:
        if (selStart == selEnd && curPos < len) {
            selStart = curPos;
            selEnd = curPos + 1;
        }
        deleteSelect();
        break;
    case kbCtrlBack:
    case kbAltBack:
        if (selStart == selEnd) {
            selStart = prevWord(curPos);
            selEnd = curPos;
        }
        // Must come before deleteSelect, which empties the range this length is taken from.
        firstPos = std::max(firstPos - (selEnd - selStart), 0);
        deleteSelect();
        break;
    case kbCtrlDel:
        if (selStart == selEnd) {
            selStart = curPos;
            selEnd = nextWord(curPos);
        }
        deleteSelect();
        break;
    case kbCtrlY:
        std::memset(data, 0, maxLen + 1);
        curPos = 0;
        break;
    case kbIns: setState(sfCursorIns, !getState(sfCursorIns)); break;
    case kbCtrlIns:
        // A copy leaves the text and the selection as they are.
        copySelection();
        return True;
    case kbShiftDel:
        copySelection();
        deleteSelect();
        break;
    case kbShiftIns: paste(clipboardText()); break;
    // A character from the blank upwards is consumed even if insertChar refuses it; other keys go
    // back to the owner.
    default:
        if (event.keyDown.charScan.charCode >= ' ')
            insertChar(char(event.keyDown.charScan.charCode));
        else
            return False;
    }
    if (extend)
        adjustSelectBlock();
    else
        selStart = selEnd = curPos;
    scrollToCursor();
    return True;
}

void TInputLine::copySelection() {
    if (selStart < selEnd)
        setClipboard(std::string(data + selStart, size_t(selEnd - selStart)));
}

// Goes in as typed, so a line takes from it what it takes from the keyboard; a line break
// is a blank, and what does not fit is left out.
void TInputLine::paste(const std::string& text) {
    deleteSelect();
    for (char c : joinLines(splitLines(text), " "))
        if (uchar(c) >= ' ')
            insertChar(c);
}

void TInputLine::deleteSelect() {
    if (selStart >= selEnd)
        return;
    int len = textLength();
    // The + 1 moves the NUL too: cutting 1 to 3 from "abcdef" moves 4 bytes and gives "adef". The
    // memset then clears the two bytes freed, so the rest of the buffer stays zero for getData.
    std::memmove(data + selStart, data + selEnd, len - selEnd + 1);
    std::memset(data + len - (selEnd - selStart), 0, selEnd - selStart);
    curPos = selStart;
    selEnd = selStart;
}

void TInputLine::insertChar(char c) {
    if (!takesChar(uchar(c)))
        return;
    // Noted before deleteSelect empties the range: a character that replaces a selection is
    // inserted and does not also overwrite the next one.
    Boolean replacing = selStart < selEnd;
    deleteSelect();
    int len = textLength();
    // Overtyping first takes out the character under the cursor, so it also works in a full line.
    if (!replacing && getState(sfCursorIns) && curPos < len) {
        std::memmove(data + curPos, data + curPos + 1, len - curPos);
        len--;
    }
    if (len >= maxLen)
        return;
    std::memmove(data + curPos + 1, data + curPos, len - curPos + 1);
    data[curPos++] = c;
}

void TInputLine::adjustSelectBlock() {
    selStart = std::min(curPos, anchor);
    selEnd = std::max(curPos, anchor);
}

void TInputLine::scrollToCursor() {
    firstPos = std::min(firstPos, curPos);
    firstPos = std::max(firstPos, curPos - size.x + 2);
    firstPos = std::max(firstPos, 0);
}

// A word starts at a non-blank after a blank: in "one two", position 7 goes to 4, and 4 goes to 0.
int TInputLine::prevWord(int pos) const {
    for (int i = pos - 1; i >= 1; i--)
        if (data[i] != ' ' && data[i - 1] == ' ')
            return i;
    return 0;
}

int TInputLine::nextWord(int pos) const {
    int len = textLength();
    for (int i = pos; i < len - 1; i++)
        if (data[i] == ' ' && data[i + 1] != ' ')
            return i + 1;
    return len;
}

void TInputLine::write(opstream& os) {
    TView::write(os);
    os.writeWord(ushort(maxLen));
    os.writeWord(ushort(curPos));
    os.writeWord(ushort(firstPos));
    os.writeWord(ushort(selStart));
    os.writeWord(ushort(selEnd));
    os.writeString(data);
}

void* TInputLine::read(ipstream& is) {
    TView::read(is);
    maxLen = is.readWord();
    curPos = is.readWord();
    firstPos = is.readWord();
    selStart = is.readWord();
    selEnd = is.readWord();
    delete[] data;
    data = new char[maxLen + 1]();
    is.readString(data, maxLen + 1);
    // Positions from a stream are not trusted beyond the text they came with.
    int len = textLength();
    // curPos and selEnd are clamped to the text first, because firstPos and selStart are then
    // clamped to them.
    curPos = std::min(curPos, len);
    firstPos = std::min(firstPos, curPos);
    selEnd = std::min(selEnd, len);
    selStart = std::min(selStart, selEnd);
    anchor = selStart;
    placeCursor();
    return this;
}
