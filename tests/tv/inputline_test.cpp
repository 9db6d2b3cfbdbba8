/*
 * Drives a single-line text editor through a headless application and checks its text, cursor,
 * selection, scrolling and screen cells. The tests built on the fixture share one pattern: load a
 * record, send keys or mouse events, then compare the line's public fields and the terminal's
 * output. Mouse gestures are queued in reverse of what one might expect, with the moves and the
 * release scripted before the press is sent. The stream tests work without the dialog, writing a
 * line to memory and reading it into a blank one. Loading text selects it whole, so many tests
 * begin with Home or End to drop that selection.
 */
#include "support/dialog_fixture.h"
#include "support/events.h"
#include "support/headless.h"
#include "tv/clipboard.h"
#include "tv/desktop.h"
#include "tv/inputline.h"
#include "tv/window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using App = HeadlessApp<TApplication>;

// Attribute letters: T text, S selection, A arrow.

std::string letters(const std::vector<int>& attrs) {
    std::string s;
    // An attribute outside the three known ones becomes '?', so an unexpected colour shows up as a
    // readable difference between two strings instead of stopping the conversion.
    for (int a : attrs)
        s += a == 0x2F ? 'S' : a == 0x1A ? 'A' : a == 0x1F ? 'T' : '?';
    return s;
}

// A dialog on the desktop with a 12-column title line (10 text cells, 50 characters) and a
// second line to take the focus.
class InputLineTest : public DialogTest {
protected:
    InputLineTest() : DialogTest(TRect(0, 0, 60, 12)) {
        dialog->insert(line = new TInputLine(TRect(2, 2, 14, 3), 51));
        dialog->insert(other = new TInputLine(TRect(2, 4, 14, 5), 10));
        dialog->selectNext(False);
        show();
    }

    // Builds a record of exactly dataSize() bytes, because setData takes a full record and not
    // just a C string. The zero fill together with the size() - 1 bound keeps the last byte zero,
    // so longer text is cut to 50 characters. Afterwards the whole text is selected and the cursor
    // stands at its end.
    void setText(const char* text) {
        std::vector<char> rec(line->dataSize(), 0);
        std::strncpy(rec.data(), text, rec.size() - 1);
        line->setData(rec.data());
    }
    std::string text() const { return line->data; }

    // Returns the event as it stands after handling, so a caller can see whether it was consumed.
    // The press and text members hide the free functions of the same names, which is why those are
    // called with a leading :: in this class and its tests.
    TEvent press(const TEvent& e) { return h.send(e); }
    void press(const std::vector<TEvent>& keys) { h.send(keys); }
    void type(const std::string& s) { h.send(::text(s)); }

    // The line's cells on the screen, the attributes as letters.
    std::string chars() { return h.text(line); }
    std::string attrs() { return letters(h.attrs(line, 0)); }

    // A press at column x of the line; the rest of the gesture comes from the script.
    void mouseDown(int x, bool doubleClick = false) {
        h.send(::press(line->makeGlobal({x, 0}), doubleClick));
    }
    // Queues one mouse event at a column of the line, converted to screen coordinates as the
    // terminal would report them. A release carries no button, a move carries the left one. Call
    // it before mouseDown, since handling the press takes the following events up to the release.
    void scriptMouse(ushort what, int x) {
        TPoint g = line->makeGlobal({x, 0});
        h.term->mouse(what, g.x, g.y, what == evMouseUp ? 0 : mbLeftButton);
    }

    TInputLine* line;
    TInputLine* other;
};

// Twice as long as the ten text cells, so with the cursor at the end firstPos is 10 and
// "klmnopqrst" is on view.
const std::string alphabet20 = "abcdefghijklmnopqrst";

// Columns 0 and 11 are kept for the arrows, and text fills columns 1 to 10. The cursor column is
// curPos - firstPos + 1: for the 20 letters with the cursor at the end that is 20 - 10 + 1 = 11.
// Ten characters just fit without an arrow, while an eleventh scrolls the line by one and brings
// up the left arrow.
TEST_F(InputLineTest, DrawsTextSelectionArrowsAndCursor) {
    struct Case {
        const char* text;
        std::vector<TEvent> keys;
        std::string chars;
        std::string attrs;
        int cursorColumn;
    };
    const Case cases[] = {
        {"abc", {}, " abc        ", "TSSSTTTTTTTT", 4},
        {"abc", {key(kbEnd)}, " abc        ", "TTTTTTTTTTTT", 4},
        {"abc",
         {key(kbHome), key(kbRight), key(kbRight, kbShift)},
         " abc        ",
         "TTSTTTTTTTTT",
         3},
        {alphabet20.c_str(), {}, "◄klmnopqrst ", "ASSSSSSSSSST", 11},
        {alphabet20.c_str(), {key(kbHome)}, " abcdefghij►", "TTTTTTTTTTTA", 1},
        {alphabet20.c_str(), {key(kbHome), key(kbCtrlRight)}, "◄klmnopqrst ", "ATTTTTTTTTTT", 11},
        {"0123456789", {}, " 0123456789 ", "TSSSSSSSSSST", 11},
        {"0123456789a", {}, "◄123456789a ", "ASSSSSSSSSST", 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("text \"") + c.text + "\", " + std::to_string(c.keys.size()) +
                     " keys");
        // Each case reloads the text, which also resets the selection and the scroll position left
        // by the case before.
        setText(c.text);
        press(c.keys);
        EXPECT_EQ(chars(), c.chars);
        EXPECT_EQ(attrs(), c.attrs);
        EXPECT_TRUE(h.term->cursorVisible);
        EXPECT_EQ(h.term->cursorWhere, line->makeGlobal({c.cursorColumn, 0}));
    }
}

// Scrolling happens only when the cursor would leave the view. Going right, position 10 still fits
// in column 11 with firstPos 0, and position 11 moves firstPos to 1. Going left from 20 with
// firstPos 10, the text stands still down to position 10, and position 9 pulls firstPos to 9.
TEST_F(InputLineTest, ScrollsSidewaysToKeepTheCursorVisible) {
    setText(alphabet20.c_str());
    press(key(kbHome));
    struct Step {
        std::vector<TEvent> keys;
        int curPos, firstPos;
        std::string chars;
    };
    // The steps build on one another: each starts from the cursor and scroll position the one
    // before left, so they can't be reordered or dropped singly.
    const Step steps[] = {
        {std::vector<TEvent>(10, key(kbRight)), 10, 0, " abcdefghij►"},
        {{key(kbRight)}, 11, 1, "◄bcdefghijk►"},
        {std::vector<TEvent>(9, key(kbRight)), 20, 10, "◄klmnopqrst "},
        {std::vector<TEvent>(10, key(kbLeft)), 10, 10, "◄klmnopqrst "},
        {{key(kbLeft)}, 9, 9, "◄jklmnopqrs►"},
        {{key(kbHome)}, 0, 0, " abcdefghij►"},
        {{key(kbEnd)}, 20, 10, "◄klmnopqrst "},
    };
    int n = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE("step " + std::to_string(n++));
        press(s.keys);
        EXPECT_EQ(line->curPos, s.curPos);
        EXPECT_EQ(line->firstPos, s.firstPos);
        EXPECT_EQ(chars(), s.chars);
    }
}

// The keys go in first, then the typed characters. With no selection, selStart and selEnd both
// equal curPos, which the expected numbers spell out. In "one two three" the words start at 0, 4
// and 8 and the text ends at 13, so Ctrl-Left from the end gives 8 and then 4. Ctrl-Right from the
// last word goes to 13.
TEST_F(InputLineTest, EditingKeys) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<TEvent> keys;
        std::string typed;
        const char* result;
        int curPos, selStart, selEnd;
    };
    const Case cases[] = {
        {"typing replaces the whole selection", "hello", {}, "x", "x", 1, 1, 1},
        {"Home then typing inserts", "hello", {key(kbHome)}, "ab", "abhello", 2, 2, 2},
        {"Backspace at the end", "hello", {key(kbEnd), key(kbBack)}, "", "hell", 4, 4, 4},
        {"Backspace at the start does nothing",
         "hello",
         {key(kbHome), key(kbBack)},
         "",
         "hello",
         0,
         0,
         0},
        {"Backspace deletes the selection", "hello", {key(kbBack)}, "", "", 0, 0, 0},
        {"Del at the start", "hello", {key(kbHome), key(kbDel)}, "", "ello", 0, 0, 0},
        {"Del at the end does nothing", "hello", {key(kbEnd), key(kbDel)}, "", "hello", 5, 5, 5},
        {"Shift-Right selects, Del deletes it",
         "hello",
         {key(kbHome), key(kbRight), key(kbRight, kbShift), key(kbRight, kbLeftShift), key(kbDel)},
         "",
         "hlo",
         1,
         1,
         1},
        {"Shift-Home selects back to the start",
         "hello",
         {key(kbEnd), key(kbHome, kbShift)},
         "",
         "hello",
         0,
         0,
         5},
        {"Shift-Left shrinks a full selection",
         "hello",
         {key(kbLeft, kbShift)},
         "",
         "hello",
         4,
         0,
         4},
        {"a plain move drops the selection", "hello", {key(kbLeft)}, "", "hello", 4, 4, 4},
        {"Left stops at the start", "ab", {key(kbHome), key(kbLeft)}, "", "ab", 0, 0, 0},
        {"Right stops at the end", "ab", {key(kbEnd), key(kbRight)}, "", "ab", 2, 2, 2},
        {"Ctrl-Left to the previous word",
         "one two three",
         {key(kbEnd), key(kbCtrlLeft)},
         "",
         "one two three",
         8,
         8,
         8},
        {"Ctrl-Left twice",
         "one two three",
         {key(kbEnd), key(kbCtrlLeft), key(kbCtrlLeft)},
         "",
         "one two three",
         4,
         4,
         4},
        {"Ctrl-Right to the next word",
         "one two three",
         {key(kbHome), key(kbCtrlRight)},
         "",
         "one two three",
         4,
         4,
         4},
        {"Ctrl-Right from the last word",
         "one two three",
         {key(kbHome), key(kbCtrlRight), key(kbCtrlRight), key(kbCtrlRight)},
         "",
         "one two three",
         13,
         13,
         13},
        {"Shift-Ctrl-Left selects a word",
         "one two three",
         {key(kbEnd), key(kbCtrlLeft, kbShift)},
         "",
         "one two three",
         8,
         8,
         13},
        {"Ctrl-Y clears the line", "hello", {key(kbHome), key(kbCtrlY)}, "", "", 0, 0, 0},
        {"Ins overwrites", "hello", {key(kbHome), key(kbIns)}, "J", "Jello", 1, 1, 1},
        {"overwriting at the end appends",
         "hello",
         {key(kbEnd), key(kbIns)},
         "!",
         "hello!",
         6,
         6,
         6},
        {"overwriting replaces only the selection",
         "hello",
         {key(kbIns), key(kbHome, kbShift)},
         "x",
         "x",
         1,
         1,
         1},
        {"Ins twice inserts again",
         "hello",
         {key(kbHome), key(kbIns), key(kbIns)},
         "J",
         "Jhello",
         1,
         1,
         1},
        {"code-page-437 bytes are typed", "", {}, "\x82\xE1\xFF ~", "\x82\xE1\xFF ~", 5, 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The insert or overwrite mode belongs to the view and is not reset by loading new text,
        // so a case that presses Ins would otherwise change how the next one types.
        line->setState(sfCursorIns, False);
        setText(c.text);
        press(c.keys);
        type(c.typed);
        EXPECT_EQ(text(), c.result);
        EXPECT_EQ(line->curPos, c.curPos);
        EXPECT_EQ(line->selStart, c.selStart);
        EXPECT_EQ(line->selEnd, c.selEnd);
    }
}

// Each case starts from its text, all selected, and the clipboard holding "clip"; the keys
// before the last place the cursor and the selection, the last is the key under test.
TEST_F(InputLineTest, WordClipboardAndWordStarKeys) {
    // A selection takes precedence over the word: with "on" selected, Ctrl-Backspace removes just
    // those two letters. Without one, Ctrl-Backspace deletes back to the start of the word; in
    // "one two three" with the cursor at 11 it removes 8 to 11 and leaves "one two ee". Ctrl-Del
    // deletes up to the next word's start, blanks included, so from position 1 it removes 1 to 4
    // and leaves "otwo three".
    struct Case {
        const char* name;
        const char* text;
        std::vector<TEvent> keys;
        const char* result;
        int curPos, selStart, selEnd;
        const char* clipboard;
    };
    // Named here to keep the table short. The shifted moves pass kbShift as a separate modifier,
    // since the key code is the same as for the plain move.
    const TEvent home = key(kbHome), end = key(kbEnd), right = key(kbRight);
    const TEvent shiftRight = key(kbRight, kbShift), shiftLeft = key(kbLeft, kbShift);
    const Case cases[] = {
        {"Ctrl-Backspace deletes the word before",
         "one two three",
         {end, key(kbCtrlBack)},
         "one two ",
         8,
         8,
         8,
         "clip"},
        {"Alt-Backspace deletes the word before",
         "one two three",
         {end, key(kbAltBack)},
         "one two ",
         8,
         8,
         8,
         "clip"},
        {"Ctrl-Backspace inside a word deletes its start",
         "one two three",
         {end, key(kbLeft), key(kbLeft), key(kbCtrlBack)},
         "one two ee",
         8,
         8,
         8,
         "clip"},
        {"Ctrl-Backspace after blanks takes them with the word",
         "one two  ",
         {end, key(kbCtrlBack)},
         "one ",
         4,
         4,
         4,
         "clip"},
        {"Ctrl-Backspace at the start does nothing",
         "one two",
         {home, key(kbCtrlBack)},
         "one two",
         0,
         0,
         0,
         "clip"},
        {"Ctrl-Backspace deletes the selection",
         "one two three",
         {home, shiftRight, shiftRight, key(kbCtrlBack)},
         "e two three",
         0,
         0,
         0,
         "clip"},
        {"Alt-Backspace deletes the selection",
         "one two three",
         {home, shiftRight, shiftRight, key(kbAltBack)},
         "e two three",
         0,
         0,
         0,
         "clip"},
        {"Ctrl-Del deletes the word after",
         "one two three",
         {home, key(kbCtrlDel)},
         "two three",
         0,
         0,
         0,
         "clip"},
        {"Ctrl-Del inside a word deletes its end",
         "one two three",
         {home, right, key(kbCtrlDel)},
         "otwo three",
         1,
         1,
         1,
         "clip"},
        {"Ctrl-Del in the last word deletes to the end",
         "one two",
         {home, key(kbCtrlRight), key(kbCtrlDel)},
         "one ",
         4,
         4,
         4,
         "clip"},
        {"Ctrl-Del at the end does nothing",
         "one two",
         {end, key(kbCtrlDel)},
         "one two",
         7,
         7,
         7,
         "clip"},
        {"Ctrl-Del deletes the selection",
         "one two",
         {end, shiftLeft, key(kbCtrlDel)},
         "one tw",
         6,
         6,
         6,
         "clip"},
        {"Ctrl-Y clears the line", "one two", {home, right, key(kbCtrlY)}, "", 0, 0, 0, "clip"},
        {"Ctrl-Ins copies the selection and keeps it",
         "one two",
         {end, shiftLeft, shiftLeft, key(kbCtrlIns)},
         "one two",
         5,
         5,
         7,
         "wo"},
        {"Ctrl-Ins copies a whole selection",
         "one two",
         {key(kbCtrlIns)},
         "one two",
         7,
         0,
         7,
         "one two"},
        {"Ctrl-Ins without a selection copies nothing",
         "one two",
         {end, key(kbCtrlIns)},
         "one two",
         7,
         7,
         7,
         "clip"},
        {"Shift-Del cuts the selection",
         "one two",
         {home, shiftRight, shiftRight, shiftRight, key(kbShiftDel)},
         " two",
         0,
         0,
         0,
         "one"},
        {"Shift-Del without a selection does nothing",
         "one two",
         {end, key(kbShiftDel)},
         "one two",
         7,
         7,
         7,
         "clip"},
        {"Shift-Ins pastes at the cursor",
         "one two",
         {home, key(kbShiftIns)},
         "clipone two",
         4,
         4,
         4,
         "clip"},
        {"Shift-Ins replaces the selection",
         "one two",
         {end, shiftLeft, key(kbShiftIns)},
         "one twclip",
         10,
         10,
         10,
         "clip"},
        {"Shift-Ins overwrites in overwrite mode",
         "one two",
         {home, key(kbIns), key(kbShiftIns)},
         "cliptwo",
         4,
         4,
         4,
         "clip"},
        {"Ctrl-S is Left", "one", {end, key(kbCtrlS, kbCtrlShift)}, "one", 2, 2, 2, "clip"},
        {"Ctrl-D is Right", "one", {home, key(kbCtrlD, kbCtrlShift)}, "one", 1, 1, 1, "clip"},
        {"Ctrl-A is Home", "one", {end, key(kbCtrlA, kbCtrlShift)}, "one", 0, 0, 0, "clip"},
        {"Ctrl-F is End", "one", {home, key(kbCtrlF, kbCtrlShift)}, "one", 3, 3, 3, "clip"},
        {"Ctrl-G is Del", "one", {home, key(kbCtrlG, kbCtrlShift)}, "ne", 0, 0, 0, "clip"},
        {"Ctrl-H is Backspace", "one", {end, key(kbCtrlH, kbCtrlShift)}, "on", 2, 2, 2, "clip"},
        {"Ctrl-V is Ins",
         "one",
         {home, key(kbCtrlV, kbCtrlShift), letter('x')},
         "xne",
         1,
         1,
         1,
         "clip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        line->setState(sfCursorIns, False);
        // Copy and cut cases replace the clipboard, so it is refilled each time. A case that still
        // expects "clip" thereby shows that its key left the clipboard alone.
        setClipboard("clip");
        setText(c.text);
        press(c.keys);
        EXPECT_EQ(text(), c.result);
        EXPECT_EQ(line->curPos, c.curPos);
        EXPECT_EQ(line->selStart, c.selStart);
        EXPECT_EQ(line->selEnd, c.selEnd);
        EXPECT_EQ(clipboardText(), c.clipboard);
        // The terminal's cursor is brought up to date by drawing, so the repaint has to come
        // before the comparison. The added 1 skips the left arrow column.
        h.repaint();
        EXPECT_EQ(h.term->cursorWhere, line->makeGlobal({line->curPos - line->firstPos + 1, 0}));
    }
}

// A carriage return followed by a line feed counts as one break and gives one blank, while other
// control bytes, the tab among them, are dropped. The limit is applied character by character: a
// 49-character text has room for one more, so only the x of "xyz" goes in.
TEST_F(InputLineTest, APasteGoesInAsTypedUpToTheLimit) {
    const struct {
        const char* name;
        std::string before;
        std::string clipboard;
        std::string result;
    } cases[] = {
        {"line breaks become blanks", "", "a\r\nb\nc\rd", "a b c d"},
        {"control bytes stay out", "", "a\x01\x1b\tb", "ab"},
        {"code-page bytes go in", "", "\x82\xE1", "\x82\xE1"},
        {"what does not fit is left out", "0123456789012345678901234567890123456789012345678",
         "xyz", "0123456789012345678901234567890123456789012345678x"},
        {"a full line takes nothing", std::string(50, 'a'), "xyz", std::string(50, 'a')},
        {"an empty clipboard changes nothing", "abc", "", "abc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setClipboard(c.clipboard);
        setText(c.before.c_str());
        // End drops the selection made by loading. Without it the paste would replace the old
        // text, and a full line would have room again.
        press(key(kbEnd));
        press(key(kbShiftIns, kbShift));
        EXPECT_EQ(text(), c.result);
        // The cursor ends up behind the last character that went in, and on a full line it stays
        // at 50.
        EXPECT_EQ(line->curPos, int(c.result.size()));
    }
}

// Both lines use one shared clipboard. "The Cage" has 8 characters and fits the second line's
// limit of 9, so nothing is cut on the way.
TEST_F(InputLineTest, CopyInOneLinePasteInAnother) {
    setText("The Cage");
    press(key(kbCtrlIns, kbCtrlShift));
    EXPECT_EQ(text(), "The Cage");
    press(key(kbTab));
    ASSERT_EQ(dialog->current, other);
    press(key(kbShiftIns, kbShift));
    EXPECT_EQ(std::string(other->data), "The Cage");
    // Cut from the second, paste back over the first's selection.
    press(key(kbHome));
    // Three shifted moves from the start select "The". The cut takes it out, leaves the blank in
    // front of "Cage" and replaces the clipboard's earlier content.
    for (int i = 0; i < 3; i++)
        press(key(kbRight, kbShift));
    press(key(kbShiftDel, kbShift));
    EXPECT_EQ(std::string(other->data), " Cage");
    // Coming back to the first line selects its whole text again, so the paste replaces "The Cage"
    // instead of adding to it.
    press(key(kbShiftTab, kbShift));
    press(key(kbShiftIns, kbShift));
    EXPECT_EQ(text(), "The");
}

TEST_F(InputLineTest, ACopyReachesTheTerminalInUtf8) {
    setText("Caf\x82 \xB0");
    press(key(kbCtrlIns, kbCtrlShift));
    // The line holds code page 437 bytes, in which 0x82 is é and 0xB0 is ░. The terminal gets them
    // converted to UTF-8.
    EXPECT_EQ(h.term->clipboard, "Café ░");
    setClipboard("one\r\ntwo\rthree\nfour");
    // On the way to the terminal the three kinds of line break become a single line feed each,
    // while the program's own clipboard keeps the original bytes.
    EXPECT_EQ(h.term->clipboard, "one\ntwo\nthree\nfour");
    EXPECT_EQ(clipboardText(), "one\r\ntwo\rthree\nfour");
}

// An event the line uses is cleared, so one still marked evKeyDown is left for the dialog. The
// text is fully selected here, so a key wrongly taken as typing would replace it and show up in
// the second check.
TEST_F(InputLineTest, LeavesKeysItDoesNotUseToTheDialog) {
    setText("abc");
    for (ushort k : {kbEnter, kbEsc, kbAltX, kbF10, kbUp, kbDown, kbCtrlB, kbCtrlC, kbCtrlE, kbAlt1,
                     kbAltEnter, kbAltTab, kbAltSlash, kbAltLeft, kbCtrlUp, kbShiftF1}) {
        SCOPED_TRACE(k);
        TEvent e = key(k);
        // Called directly on the line, because sending the key through the application would let
        // other views act on it and hide what the line itself did.
        line->handleEvent(e);
        EXPECT_EQ(e.what, evKeyDown);
        EXPECT_EQ(text(), "abc");
    }
    press(key(kbTab));
    EXPECT_EQ(dialog->current, other);
}

// One state flag serves for both cursor shape and typing mode: set means overwrite, clear means
// insert. The line starts in insert mode, and each Ins flips the flag.
TEST_F(InputLineTest, InsertOverwriteModeShowsABlockCursor) {
    press(key(kbIns));
    EXPECT_TRUE(line->getState(sfCursorIns));
    press(key(kbIns));
    EXPECT_FALSE(line->getState(sfCursorIns));
}

// The limit of 51 given to the constructor is the record size with its terminator, so maxLen is
// 50. Typing 60 characters keeps the first 50 and ignores the rest.
TEST_F(InputLineTest, HoldsAtMostMaxLenCharacters) {
    EXPECT_EQ(line->maxLen, 50);
    EXPECT_EQ(line->dataSize(), 51);
    type(std::string(60, 'a'));
    EXPECT_EQ(text(), std::string(50, 'a'));
    EXPECT_EQ(line->curPos, 50);

    // Full: inserting in the middle is refused, overwriting and replacing still work.
    press(key(kbHome));
    type("b");
    EXPECT_EQ(text(), std::string(50, 'a'));
    press(key(kbIns));
    type("b");
    EXPECT_EQ(text(), "b" + std::string(49, 'a'));
    press(key(kbIns));
    press(key(kbEnd));
    press(key(kbLeft, kbShift));
    // One character is selected, so the c takes its place and the length is 50 again. The d then
    // finds the line full and is refused.
    type("cd");
    EXPECT_EQ(text(), "b" + std::string(48, 'a') + "c");

    // Filled with x so that the zero at index 50 must have been written by getData.
    std::vector<char> rec(51, 'x');
    line->getData(rec.data());
    EXPECT_EQ(std::string(rec.data()), text());
    EXPECT_EQ(rec[50], 0);
}

TEST_F(InputLineTest, SetDataCutsTerminatesAndSelectsAll) {
    // A record with no terminator at all: the first 50 characters are kept and the 51st byte gives
    // way to the closing zero. With the cursor at 50 and ten text cells, firstPos becomes 50 - 10
    // = 40.
    std::vector<char> full(51, 'x');
    line->setData(full.data());
    EXPECT_EQ(text(), std::string(50, 'x'));
    EXPECT_EQ(line->selStart, 0);
    EXPECT_EQ(line->selEnd, 50);
    EXPECT_EQ(line->curPos, 50);
    EXPECT_EQ(line->firstPos, 40);

    // What follows the text comes back as zeros, in a record and after editing.
    std::vector<char> rec(51, 0);
    // memcpy is needed because a string copy would stop at the zero in the middle. The bytes after
    // it are leftovers that must not come back from getData.
    std::memcpy(rec.data(), "abc\0junk", 8);
    line->setData(rec.data());
    // Without End the loaded text would still be selected and Backspace would delete all of it
    // instead of the c.
    press(key(kbEnd));
    press(key(kbBack));
    // Pre-filled with x so that any byte getData leaves unwritten makes the comparison fail.
    std::vector<char> out(51, 'x');
    line->getData(out.data());
    std::vector<char> expected(51, 0);
    expected[0] = 'a';
    expected[1] = 'b';
    EXPECT_EQ(out, expected);
}

TEST_F(InputLineTest, GainingTheFocusSelectsAllAndLosingItDropsTheSelection) {
    setText("abc");
    // Home puts the cursor at 0 with nothing selected, so the later selection 0 to 3 and cursor 3
    // can only come from regaining the focus.
    press(key(kbHome));
    press(key(kbTab));
    EXPECT_EQ(dialog->current, other);
    EXPECT_EQ(line->selStart, line->selEnd);
    EXPECT_EQ(attrs(), "TTTTTTTTTTTT");
    press(key(kbShiftTab));
    EXPECT_EQ(dialog->current, line);
    EXPECT_EQ(line->selStart, 0);
    EXPECT_EQ(line->selEnd, 3);
    EXPECT_EQ(line->curPos, 3);
}

// The terminal has one cursor, and it follows the focus. After "ab" it stands in column 3, and in
// the empty second line it stands in column 1, the first text cell.
TEST_F(InputLineTest, CursorShowsOnlyWhileFocused) {
    setText("ab");
    h.repaint();
    EXPECT_TRUE(h.term->cursorVisible);
    EXPECT_EQ(h.term->cursorWhere, line->makeGlobal({3, 0}));
    other->select();
    h.repaint();
    EXPECT_EQ(h.term->cursorWhere, other->makeGlobal({1, 0}));
}

// With nothing scrolled, a click in column x means position x - 1, held between 0 and the text
// length. Column 3 gives 2, column 0 gives 0 and column 9 gives 5, the end of "hello". The outer
// columns act as text positions here because no arrow is showing.
TEST_F(InputLineTest, ClickPlacesTheCursor) {
    setText("hello");
    struct Case {
        int column, curPos;
    };
    for (Case c : {Case{3, 2}, Case{1, 0}, Case{0, 0}, Case{9, 5}, Case{11, 5}}) {
        SCOPED_TRACE("column " + std::to_string(c.column));
        // The release is queued first, so that it is waiting when the press is handled.
        scriptMouse(evMouseUp, c.column);
        mouseDown(c.column);
        EXPECT_EQ(line->curPos, c.curPos);
        EXPECT_EQ(line->selStart, line->selEnd);
    }
}

TEST_F(InputLineTest, ClickOnAnotherLineFocusesItAndPlacesTheCursor) {
    setText("hello");
    other->select();
    std::vector<char> rec(10, 0);
    std::strcpy(rec.data(), "world");
    other->setData(rec.data());
    // Moves the focus away from the second line before the click, so the click has to bring it
    // back.
    line->select();
    TPoint g = other->makeGlobal({3, 0});
    h.term->mouse(evMouseUp, g.x, g.y, 0);
    TEvent e = ::press(g);
    // One click does both jobs. Gaining the focus selects the whole text, but the click must then
    // place the cursor at 3 - 1 = 2 and leave no selection.
    h.app->handleEvent(e);
    EXPECT_EQ(dialog->current, other);
    EXPECT_EQ(other->curPos, 2);
    EXPECT_EQ(other->selStart, other->selEnd);
}

// The press fixes the anchor and each move shifts the other end. Pressing in column 2 gives anchor
// 1, and the move to column 6 gives position 5, so 1 to 5 is selected. Dragging backwards from
// column 5 to column 1 keeps anchor 4 as selEnd while the cursor becomes selStart.
TEST_F(InputLineTest, DragSelects) {
    setText("hello world");
    // Home scrolls to the start. The 11 characters would otherwise begin at position 1, and each
    // column would mean a different position.
    press(key(kbHome));
    scriptMouse(evMouseMove, 4);
    scriptMouse(evMouseMove, 6);
    scriptMouse(evMouseUp, 6);
    mouseDown(2);
    EXPECT_EQ(line->selStart, 1);
    EXPECT_EQ(line->selEnd, 5);
    EXPECT_EQ(line->curPos, 5);
    EXPECT_EQ(attrs(), "TTSSSSTTTTTA");

    // Backwards from the anchor
    scriptMouse(evMouseMove, 1);
    scriptMouse(evMouseUp, 1);
    mouseDown(5);
    EXPECT_EQ(line->selStart, 0);
    EXPECT_EQ(line->selEnd, 4);
    EXPECT_EQ(line->curPos, 0);
}

// Column 12 lies just outside the 12-column line, and holding the mouse there scrolls the text.
// The checks give bounds instead of exact positions: the anchor stays at 5 - 1 = 4, the cursor is
// the moving end and remains in view.
TEST_F(InputLineTest, DragPastTheRightEdgeScrolls) {
    setText(alphabet20.c_str());
    press(key(kbHome));
    scriptMouse(evMouseMove, 11);
    scriptMouse(evMouseMove, 12);
    scriptMouse(evMouseMove, 12);
    scriptMouse(evMouseUp, 12);
    mouseDown(5);
    EXPECT_EQ(line->selStart, 4);
    EXPECT_GT(line->firstPos, 0);
    EXPECT_EQ(line->selEnd, line->curPos);
    EXPECT_LE(line->curPos - line->firstPos, line->size.x - 2);
    EXPECT_GT(line->curPos, 10);
}

TEST_F(InputLineTest, DoubleClickSelectsAll) {
    setText("hello");
    press(key(kbHome));
    TPoint g = line->makeGlobal({3, 0});
    // Queues the whole gesture in the terminal. The two rounds of getEvent and handleEvent below
    // then pass it through the application by hand.
    h.term->doubleClick(g.x, g.y);
    TEvent e;
    h.app->getEvent(e);
    h.app->handleEvent(e);
    h.app->getEvent(e);
    h.app->handleEvent(e);
    EXPECT_EQ(line->selStart, 0);
    EXPECT_EQ(line->selEnd, 5);
    EXPECT_EQ(line->curPos, 5);
}

// When text is hidden on that side, a click in an outer column scrolls by one and leaves the
// cursor where it was, even if that is now out of view. The right arrow moves firstPos from 0 to
// 1, and the left arrow brings it back.
TEST_F(InputLineTest, ClickOnAnArrowScrolls) {
    setText(alphabet20.c_str());
    press(key(kbHome));
    scriptMouse(evMouseUp, 11);
    mouseDown(11);
    EXPECT_EQ(line->firstPos, 1);
    EXPECT_EQ(line->curPos, 0);
    scriptMouse(evMouseUp, 0);
    mouseDown(0);
    EXPECT_EQ(line->firstPos, 0);
}

// Exposes the stream members, as a streamable subclass would use them.
class StreamedLine : public TInputLine {
public:
    using TInputLine::TInputLine;
    // The streamableInit constructor makes a blank object with no bounds or limit of its own. They
    // come from read.
    StreamedLine() : TInputLine(streamableInit) {}
    using TInputLine::read;
    using TInputLine::write;
};

TEST(InputLineStream, WritesAndReadsItsState) {
    App h;
    StreamedLine original(TRect(1, 2, 21, 3), 30);
    std::vector<char> rec(30, 0);
    std::strcpy(rec.data(), "stream me");
    original.setData(rec.data());
    // The three positions are set by hand to different values, so that fields written and read in
    // a different order would show.
    original.curPos = 4;
    original.selStart = 2;
    original.selEnd = 6;
    omemstream out;
    original.write(out);

    StreamedLine copy;
    imemstream in(out.str());
    EXPECT_EQ(copy.read(in), &copy);
    EXPECT_TRUE(in.good());
    EXPECT_EQ(std::string(copy.data), "stream me");
    // The copy was made without a limit, so 29 and the record size of 30 must have come through
    // the stream.
    EXPECT_EQ(copy.maxLen, 29);
    EXPECT_EQ(copy.dataSize(), 30);
    EXPECT_EQ(copy.curPos, 4);
    EXPECT_EQ(copy.selStart, 2);
    EXPECT_EQ(copy.selEnd, 6);
    EXPECT_EQ(copy.getBounds(), original.getBounds());
    EXPECT_STREQ(TInputLine::name, "TInputLine");
    TStreamable* built = TInputLine::build();
    EXPECT_NE(dynamic_cast<TInputLine*>(built), nullptr);
    // build hands over a new object that the caller owns, here released through the base pointer
    // without ever having been read into.
    delete built;
}

TEST(InputLineStream, PositionsBeyondTheTextAreCutBack) {
    App h;
    StreamedLine original(TRect(0, 0, 20, 1), 30);
    std::vector<char> rec(30, 0);
    std::strcpy(rec.data(), "abc");
    original.setData(rec.data());
    // These positions are within the limit of 29 but beyond the 3 characters of text. Reading has
    // to cut them back to 3, since they are used as indexes into the text.
    original.curPos = 25;
    original.firstPos = 27;
    original.selStart = 20;
    original.selEnd = 28;
    omemstream out;
    original.write(out);
    StreamedLine copy;
    imemstream in(out.str());
    copy.read(in);
    EXPECT_EQ(copy.curPos, 3);
    EXPECT_EQ(copy.firstPos, 3);
    EXPECT_EQ(copy.selStart, 3);
    EXPECT_EQ(copy.selEnd, 3);
}

TEST(InputLine, IsValidAndStartsEmpty) {
    App h;
    TInputLine line(TRect(0, 0, 10, 1), 19);
    EXPECT_TRUE(line.valid(cmValid));
    EXPECT_TRUE(line.valid(cmOK));
    // An empty line still fills its whole record: each of the 19 bytes must change from x to zero.
    std::vector<char> rec(19, 'x');
    line.getData(rec.data());
    EXPECT_EQ(rec, std::vector<char>(19, 0));
    EXPECT_TRUE((line.options & ofSelectable) != 0);
}

} // namespace
