/*
 * Drives a multi-line text control in a dialog and checks what it stores, shows and passes on. The
 * usual path is to load or type a text, send keys or mouse events, and then compare the text, the
 * byte offsets curPtr, selStart and selEnd, or the rows on screen. Offsets count both bytes of a
 * CR LF, while rows and columns count screen cells. The expected numbers rest on a view 20 columns
 * wide and 4 rows high. The stream tests at the end build their own app and use a memo without
 * dialog or scroll bars.
 */
#include "support/memo_fixture.h"

namespace {

// The record is a two-byte length followed by the whole buffer, so its size does not depend on the
// text. Enter stores CR LF, which makes the length 2 + 2 + 1 = 5.
TEST_F(MemoTest, TransfersALengthAndTheTextWithZerosAfterIt) {
    EXPECT_EQ(memo->dataSize(), 2 + bufSize);
    type("ab");
    press(kbEnter);
    type("c");
    // Filled with 'x' so that a byte getData() leaves untouched shows up where a zero is expected.
    std::vector<char> rec(memo->dataSize(), 'x');
    memo->getData(rec.data());
    ushort length;
    std::memcpy(&length, rec.data(), sizeof length);
    EXPECT_EQ(length, 5);
    std::vector<char> expected(bufSize, 0);
    std::memcpy(expected.data(), "ab\r\nc", 5);
    EXPECT_EQ(std::vector<char>(rec.begin() + 2, rec.end()), expected);

    memo->setData(rec.data());
    EXPECT_EQ(row(0), padded("ab"));
    EXPECT_EQ(row(1), padded("c"));
    EXPECT_EQ(row(2), padded(""));
}

TEST_F(MemoTest, SetDataTakesAtMostBufSizeBytes) {
    // Just bufSize bytes of text stand behind a length of 1000, so setData() has to limit the
    // count by its buffer rather than by the length word.
    std::vector<char> rec = record(std::string(bufSize, 'x'), 1000);
    memo->setData(rec.data());
    EXPECT_EQ(text(), std::string(bufSize, 'x'));
    EXPECT_EQ(memo->curPtr, 0);
}

// CR LF in this order is one break, and so is a lone CR or LF. LF CR is therefore two breaks, and
// "a\n\rb" has an empty line in the middle.
TEST_F(MemoTest, EachKindOfLineBreakEndsOneLine) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"all three", "one\rtwo\nthree\r\nfour", {"one", "two", "three", "four"}},
        {"two lone CRs", "a\r\rb", {"a", "", "b", ""}},
        {"LF then CR LF", "a\n\r\nb", {"a", "", "b", ""}},
        {"CR LF then LF", "a\r\n\nb", {"a", "", "b", ""}},
        {"LF then CR", "a\n\rb", {"a", "", "b", ""}},
        {"a break at the end", "x\r\n", {"x", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setText(c.text);
        for (int y = 0; y < 4; y++)
            EXPECT_EQ(row(y), padded(c.rows[size_t(y)])) << "row " << y;
        // The cases have at most four lines, so pressing Down five times reaches the last one and
        // stays there. For "x\r\n" that is the empty line behind the break, at offset 3.
        press(std::vector<ushort>(5, kbDown));
        press(kbEnd);
        EXPECT_EQ(memo->curPtr, int(c.text.size())) << "the last line ends the text";
    }
}

// In "ab\r\ncd" the second line starts at offset 4. End stops at 2, before the break, and Right
// goes from there to 4, as the cursor does not rest between CR and LF. Down to a shorter line
// stops at its end: in "abcdef\r\nxy" that is 8 + 2 = 10.
TEST_F(MemoTest, MovingAndDeleting) {
    struct Case {
        const char* name;
        std::string text;
        // Key codes and typed characters share one list. After kbCtrlQ a command letter counts in
        // either case or with Ctrl; a key that is no such command does its usual work. So kbCtrlQ,
        // kbRight, 'c' moves to 1 and then types a plain c.
        std::vector<ushort> keys;
        std::string result;
        int curPtr;
    };
    const Case cases[] = {
        {"End of the first line", "ab\r\ncd", {kbEnd}, "ab\r\ncd", 2},
        {"Right steps over CR LF at once", "ab\r\ncd", {kbEnd, kbRight}, "ab\r\ncd", 4},
        {"Left steps back over it", "ab\r\ncd", {kbEnd, kbRight, kbLeft}, "ab\r\ncd", 2},
        {"Right over a lone CR", "ab\rcd", {kbEnd, kbRight}, "ab\rcd", 3},
        {"Down keeps the column", "ab\r\ncd", {kbRight, kbDown}, "ab\r\ncd", 5},
        {"Up keeps the column", "ab\r\ncd", {kbRight, kbDown, kbUp}, "ab\r\ncd", 1},
        {"Down to a shorter line", "abcdef\r\nxy", {kbEnd, kbDown}, "abcdef\r\nxy", 10},
        {"Up from the first line", "ab\r\ncd", {kbRight, kbUp}, "ab\r\ncd", 1},
        {"Home and End of the second line", "ab\r\ncde", {kbDown, kbEnd}, "ab\r\ncde", 7},
        {"Home", "ab\r\ncde", {kbDown, kbEnd, kbHome}, "ab\r\ncde", 4},
        {"Backspace joins the lines", "ab\r\ncd", {kbDown, kbBack}, "abcd", 2},
        {"Del joins the lines", "ab\r\ncd", {kbEnd, kbDel}, "abcd", 2},
        {"Backspace after a lone LF", "ab\ncd", {kbDown, kbBack}, "abcd", 2},
        {"Backspace at the start", "ab", {kbBack}, "ab", 0},
        {"Del at the end", "ab", {kbEnd, kbDel}, "ab", 2},
        {"Ctrl-End to the end", "ab\r\ncd", {kbCtrlEnd}, "ab\r\ncd", 6},
        {"Ctrl-Home to the start", "ab\r\ncd", {kbCtrlEnd, kbCtrlHome}, "ab\r\ncd", 0},
        {"Ctrl-PgDn does nothing", "ab\r\ncd", {kbRight, kbCtrlPgDn}, "ab\r\ncd", 1},
        {"Ctrl-PgUp does nothing", "ab\r\ncd", {kbCtrlEnd, kbCtrlPgUp}, "ab\r\ncd", 6},
        {"^Q C to the end", "ab\r\ncd", {kbCtrlQ, 'C'}, "ab\r\ncd", 6},
        {"^Q R to the start", "ab\r\ncd", {kbCtrlEnd, kbCtrlQ, 'r'}, "ab\r\ncd", 0},
        {"^Q ^R as ^Q R", "ab\r\ncd", {kbCtrlEnd, kbCtrlQ, kbCtrlR}, "ab\r\ncd", 0},
        {"^Q S to the line's start", "ab\r\ncde", {kbCtrlEnd, kbCtrlQ, 's'}, "ab\r\ncde", 4},
        {"^Q D to the line's end", "ab\r\ncde", {kbDown, kbCtrlQ, 'd'}, "ab\r\ncde", 7},
        {"^Q Y deletes to the line's end", "abc\r\nd", {kbRight, kbCtrlQ, 'y'}, "a\r\nd", 1},
        {"^Q H deletes to the line's start",
         "abc\r\nd",
         {kbEnd, kbLeft, kbCtrlQ, 'h'},
         "c\r\nd",
         0},
        {"^Q F finds nothing", "ab", {kbCtrlQ, 'f'}, "ab", 0},
        {"a key ^Q does not know goes on", "ab", {kbCtrlQ, 'x'}, "xab", 1},
        {"the prefix holds for one key", "ab", {kbCtrlQ, kbRight, 'c'}, "acb", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setText(c.text);
        press(c.keys);
        EXPECT_EQ(text(), c.result);
        EXPECT_EQ(memo->curPtr, c.curPtr);
    }
}

// The cursor moves by the height less one; the view follows it only when it leaves the view.
TEST_F(MemoTest, PagesMoveTheCursorByTheHeightLessOne) {
    std::string text;
    for (int i = 0; i < 10; i++)
        text += std::string("l") + char('0' + i) + "\r\n";
    setText(text);
    const struct {
        ushort key;
        int line, top;
    } steps[] = {{kbPgDn, 3, 0}, {kbPgDn, 6, 3}, {kbPgDn, 9, 6}, {kbPgDn, 10, 7},
                 {kbPgUp, 7, 7}, {kbPgUp, 4, 4}, {kbPgUp, 1, 1}, {kbPgUp, 0, 0}};
    for (const auto& s : steps) {
        press(s.key);
        EXPECT_EQ(memo->curPtr, std::min(s.line * 4, int(text.size()))) << "line " << s.line;
        EXPECT_EQ(memo->delta.y, s.top) << "line " << s.line;
    }
}

// Eight lines in four rows, as measured in the classic editor: PgUp from the last line keeps
// the view.
TEST_F(MemoTest, PgUpFromTheLastLineKeepsTheView) {
    setText("a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\nh");
    press(kbCtrlEnd);
    press(kbPgUp);
    EXPECT_EQ(h.text(memo), "e                   \n"
                            "f                   \n"
                            "g                   \n"
                            "h                   ");
    EXPECT_EQ(memo->cursor, TPoint({1, 0}));
}

// A key that moves a cursor the scroll bar took out of sight puts it in the middle.
TEST_F(MemoTest, AKeyBringsAHiddenCursorBackToTheMiddle) {
    std::string text;
    for (int i = 0; i < 10; i++)
        text += std::string("l") + char('0' + i) + "\r\n";
    setText(text);
    vBar->setValue(7);
    press(kbDown);
    EXPECT_EQ(memo->delta.y, 0);
    EXPECT_EQ(memo->cursor, TPoint({0, 1}));
    press(std::vector<ushort>(6, kbDown));
    vBar->setValue(0);
    press(kbRight);
    EXPECT_EQ(memo->delta.y, 5);
    EXPECT_EQ(h.text(memo, 0), padded("l5"));
}

TEST_F(MemoTest, TypingStopsWhenTheBufferIsFull) {
    type(std::string(bufSize + 5, 'a'));
    EXPECT_EQ(text(), std::string(bufSize, 'a'));

    // A line break needs two bytes: with one left it does not fit, and nothing goes in.
    press(kbBack);
    press(kbEnter);
    EXPECT_EQ(text(), std::string(bufSize - 1, 'a'));
    type("b");
    EXPECT_EQ(text(), std::string(bufSize - 1, 'a') + "b");

    // Replacing a selection frees its room first.
    press(kbLeft, kbShift);
    press(kbLeft, kbShift);
    // The selection holds the last 'a' and the 'b'. Removing it leaves exactly the two free bytes
    // that CR LF takes.
    press(kbEnter);
    EXPECT_EQ(text(), std::string(bufSize - 2, 'a') + "\r\n");
}

TEST_F(MemoTest, TabAndEscapeAreLeftToTheDialog) {
    type("ab");
    // Given to the memo directly, so that its own treatment shows: the event must come back still
    // an evKeyDown for the dialog to act on it.
    TEvent esc = key(kbEsc);
    memo->handleEvent(esc);
    EXPECT_EQ(esc.what, evKeyDown);
    press(kbTab);
    EXPECT_EQ(dialog->current, line);
    EXPECT_EQ(text(), "ab");
}

TEST_F(MemoTest, ShiftSelectsAndTypingReplacesTheSelection) {
    setText("hello\r\nworld");
    press(kbRight, kbShift);
    press(kbRight, kbShift);
    EXPECT_EQ(memo->selStart, 0);
    EXPECT_EQ(memo->selEnd, 2);
    EXPECT_EQ(attrs(0), "SSTTTTTTTTTTTTTTTTTT");
    type("J");
    EXPECT_EQ(text(), "Jllo\r\nworld");

    // A selected line break carries the selection to the end of the row.
    press(kbHome);
    // Selects from the start of one line to the start of the next, here the 6 bytes of "Jllo\r\n",
    // so Del removes the break with the text.
    press(kbDown, kbShift);
    EXPECT_EQ(attrs(0), std::string(20, 'S'));
    EXPECT_EQ(attrs(1), std::string(20, 'T'));
    press(kbDel);
    EXPECT_EQ(text(), "world");
}

TEST_F(MemoTest, InsOverwritesWithinALine) {
    setText("ab\r\ncd");
    press(kbIns);
    type("X");
    // At the end of the line there is no character to overwrite, so Y is inserted; replacing the
    // CR would damage the line break.
    press(kbEnd);
    type("Y");
    EXPECT_EQ(text(), "XbY\r\ncd");
    press(kbIns);
    press(kbHome);
    type("Z");
    EXPECT_EQ(text(), "ZXbY\r\ncd");
}

TEST_F(MemoTest, ScrollBarsFollowTheCursor) {
    std::string text;
    for (int i = 0; i < 10; i++)
        text += std::string("l") + char('0' + i) + "\r\n";
    setText(text);
    EXPECT_EQ(vBar->maxVal, 11 - 4);
    press(std::vector<ushort>(5, kbDown));
    EXPECT_EQ(memo->delta.y, 2);
    EXPECT_EQ(vBar->value, 2);
    EXPECT_EQ(row(0), padded("l2"));

    vBar->setValue(6);
    EXPECT_EQ(memo->delta.y, 6);
    EXPECT_EQ(row(0), padded("l6"));

    std::string wide;
    for (int i = 0; i < 30; i++)
        wide += char('A' + i % 26);
    setText(wide);
    EXPECT_EQ(hBar->maxVal, 256 - 20);
    press(kbEnd);
    // The cursor after the last letter needs a cell of its own at column 30, so the first column
    // shown is 30 - 19 = 11 and the row ends in a blank.
    EXPECT_EQ(memo->delta.x, 11);
    EXPECT_EQ(hBar->value, 11);
    EXPECT_EQ(row(0), wide.substr(11) + " ");
    press(kbHome);
    EXPECT_EQ(hBar->value, 0);
}

// The horizontal bar spans the longest line the classic editor takes (256 columns), whatever
// the text; the vertical one has nothing to scroll in a short text.
TEST_F(MemoTest, TheHorizontalBarSpansTheLongestPossibleLine) {
    const struct {
        const char* name;
        std::string text;
        std::vector<ushort> keys;
        const char* shown;
    } cases[] = {
        {"empty",
         "",
         {},
         "                    ▲\n"
         "                    ▓\n"
         "                    ▓\n"
         "                    ▼\n"
         "◄■▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒► "},
        {"30 columns at their end",
         "abcdefghijklmnopqrstuvwxyz0123",
         {kbEnd},
         "lmnopqrstuvwxyz0123 ▲\n"
         "                    ▓\n"
         "                    ▓\n"
         "                    ▼\n"
         "◄▒■▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒► "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setText(c.text);
        press(c.keys);
        // The area is one column and one row larger than the memo, to take in both scroll bars.
        const TPoint a = memo->makeGlobal({0, 0});
        EXPECT_EQ(h.screen().text(TRect(a.x, a.y, a.x + 21, a.y + 5)), c.shown);
    }
}

TEST_F(MemoTest, TheWheelOverTheMemoScrollsItsBarsByThreeLinesOrColumns) {
    // Eleven lines, the first 25 columns wide, in the memo's 40 bytes.
    std::string text = "l0" + std::string(23, 'x') + "\r";
    // Lone CRs keep the text at 35 bytes; with CR LF the ten breaks would bring it to 45, more
    // than the buffer holds.
    text += std::string(9, '\r');
    // The notches add up from entry to entry: the third would reach 9 but stops at 11 - 4 = 7, and
    // the last would go from 1 to -2 but stops at 0.
    const struct {
        uchar wheel;
        TPoint delta;
    } notches[] = {{mwDown, {0, 3}},  {mwDown, {0, 6}}, {mwDown, {0, 7}},
                   {mwUp, {0, 4}},    {mwUp, {0, 1}},   {mwRight, {3, 1}},
                   {mwRight, {6, 1}}, {mwLeft, {3, 1}}, {mwUp, {3, 0}}};
    setText(text);
    for (const auto& n : notches) {
        TEvent e = wheel(memo->makeGlobal({5, 1}), n.wheel);
        h.app->handleEvent(e);
        EXPECT_EQ(memo->delta, n.delta) << "after wheel " << int(n.wheel);
    }
    EXPECT_EQ(row(0), std::string(20, 'x'));
}

TEST_F(MemoTest, CursorShowsWhereTheTextGoesWhileFocused) {
    type("ab");
    press(kbEnter);
    type("c");
    h.repaint();
    EXPECT_TRUE(h.term->cursorVisible);
    EXPECT_EQ(h.term->cursorWhere, memo->makeGlobal({1, 1}));
    line->select();
    h.repaint();
    EXPECT_EQ(h.term->cursorWhere, line->makeGlobal({1, 0}));
}

TEST_F(MemoTest, MouseClicksAndDrags) {
    setText("ab\r\ncdef");
    line->select();
    // The first click only brings the focus.
    TPoint p = memo->makeGlobal({3, 1});
    h.term->click(p.x, p.y);
    h.runScript();
    EXPECT_EQ(dialog->current, memo);
    EXPECT_EQ(memo->curPtr, 0);

    struct Case {
        int x, y, curPtr;
    };
    // The line "cdef" starts at 4, so column 3 gives 7. Past the end of a line a click takes the
    // line's end (2), and below the text it takes the last line (4 + 1 = 5). Each offset differs
    // from the one before, so a click without effect would be noticed.
    for (Case c : {Case{3, 1, 7}, Case{10, 0, 2}, Case{1, 3, 5}, Case{0, 0, 0}}) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        TPoint g = memo->makeGlobal({c.x, c.y});
        h.term->click(g.x, g.y);
        h.runScript();
        EXPECT_EQ(memo->curPtr, c.curPtr);
        EXPECT_EQ(memo->selStart, memo->selEnd);
    }

    // The drag runs across the line break, from offset 1 to 4 + 2 = 6, and leaves the cursor where
    // it ended.
    TPoint from = memo->makeGlobal({1, 0});
    TPoint to = memo->makeGlobal({2, 1});
    h.term->mouse(evMouseDown, from.x, from.y);
    h.term->mouse(evMouseMove, to.x, to.y);
    h.term->mouse(evMouseUp, to.x, to.y, 0);
    h.runScript();
    EXPECT_EQ(memo->selStart, 1);
    EXPECT_EQ(memo->selEnd, 6);
    EXPECT_EQ(memo->curPtr, 6);
}

TEST_F(MemoTest, IsValidWithItsBuffer) {
    EXPECT_TRUE(memo->valid(cmValid));
    EXPECT_TRUE(memo->valid(cmOK));
    EXPECT_NE(memo->options & ofSelectable, 0);
}

// Exposes the stream members, as a streamable subclass would use them.
class StreamedMemo : public TMemo {
public:
    using TMemo::TMemo;
    StreamedMemo() : TMemo(streamableInit) {}
    using TMemo::read;
    using TMemo::write;
};

TEST(MemoStream, WritesAndReadsItsText) {
    App h;
    StreamedMemo original(TRect(1, 2, 21, 6), nullptr, nullptr, nullptr, 30);
    std::vector<char> rec(2 + 30, 0);
    ushort length = 5;
    std::memcpy(rec.data(), &length, sizeof length);
    std::memcpy(rec.data() + 2, "ab\r\nc", 5);
    original.setData(rec.data());
    omemstream out;
    original.write(out);

    StreamedMemo copy;
    imemstream in(out.str());
    EXPECT_EQ(copy.read(in), &copy);
    EXPECT_TRUE(in.good());
    EXPECT_EQ(copy.bufSize, 30);
    EXPECT_EQ(copy.dataSize(), 32);
    EXPECT_EQ(copy.getBounds(), original.getBounds());
    EXPECT_TRUE(copy.valid(cmValid));
    std::vector<char> back(32, 'x');
    copy.getData(back.data());
    // Compares all 32 bytes, so the zeros after the text must come back too.
    EXPECT_EQ(back, rec);
    EXPECT_STREQ(TMemo::name, "TMemo");
    TStreamable* built = TMemo::build();
    EXPECT_NE(dynamic_cast<TMemo*>(built), nullptr);
    delete built;
}

TEST(MemoStream, ATextLongerThanTheBufferIsCut) {
    App h;
    StreamedMemo original(TRect(0, 0, 20, 4), nullptr, nullptr, nullptr, 10);
    std::vector<char> rec = record("0123456789", 10);
    original.setData(rec.data());
    omemstream out;
    original.write(out);
    std::string bytes = out.str();
    // The buffer size word follows the view's part; make it smaller than the text.
    size_t sizeAt = bytes.size() - 10 - 4;
    bytes[sizeAt] = 4;
    bytes[sizeAt + 1] = 0;
    StreamedMemo copy;
    imemstream in(bytes);
    copy.read(in);
    EXPECT_EQ(copy.bufSize, 4);
    std::vector<char> back(2 + 4, 'x');
    copy.getData(back.data());
    EXPECT_EQ(std::string(back.data() + 2, 4), "0123");
    // The length is cut along with the text; otherwise the record would announce more bytes than
    // it carries.
    EXPECT_EQ(back[0], 4);
}

} // namespace
