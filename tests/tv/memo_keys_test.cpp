/*
 * Checks a memo's editing keys and mouse handling by writing the text, cursor and selection as one
 * string: a bar is the cursor and braces enclose the selection. A case places such a string, sends
 * its events and compares the string that state gives back. Most tests are tables of these cases
 * run one after another on the same memo, so modes such as overwriting and auto indent carry over
 * and the order of the rows counts. Others look at the clipboard, the scroll bar, the buffer limit
 * and the colours of the drawn selection.
 */
#include "support/memo_fixture.h"
#include "tv/clipboard.h"

#include <random>

namespace {

TEvent shifted(ushort keyCode) { return key(keyCode, kbShift); }

struct KeyCase {
    const char* name;
    const char* before;
    Events keys;
    const char* after;
};

class MemoKeys : public MemoTest {
protected:
    // place sets the text, cursor and selection but not the memo's modes: a case that presses
    // Ctrl-V or Ctrl-O changes what the later cases in its table start with.
    void run(const KeyCase& c) {
        SCOPED_TRACE(c.name);
        place(c.before);
        send(c.keys);
        EXPECT_EQ(state(), c.after);
    }
};

TEST_F(MemoKeys, MovesAndTheirWordStarKeys) {
    // A CR LF counts as one step and is never entered. Ctrl-Left passes blanks and breaks first
    // and then the word, while the apostrophe ends a word, so from the end of it's it stops before
    // the s. The byte \x82 counts as a letter. A page is three lines, one less than the four rows,
    // so PgDn goes from a to d.
    const KeyCase cases[] = {
        {"Left", "ab|cd", key(kbLeft), "a|bcd"},
        {"Ctrl-S", "ab|cd", key(kbCtrlS), "a|bcd"},
        {"Right", "ab|cd", key(kbRight), "abc|d"},
        {"Ctrl-D", "ab|cd", key(kbCtrlD), "abc|d"},
        {"Ctrl-Left to the word's start", "one two| three", key(kbCtrlLeft), "one |two three"},
        {"Ctrl-Left over blanks", "one two |three", key(kbCtrlLeft), "one |two three"},
        {"Ctrl-Left over a line break", "one\r\n|two", key(kbCtrlLeft), "|one\r\ntwo"},
        {"Ctrl-Left stops at punctuation", "it's| fine", key(kbCtrlLeft), "it'|s fine"},
        {"Ctrl-Left takes accented letters", "le caf\x82| noir", key(kbCtrlLeft),
         "le |caf\x82 noir"},
        {"Ctrl-A", "one two|", key(kbCtrlA), "one |two"},
        {"Ctrl-Right to the next word", "o|ne two", key(kbCtrlRight), "one |two"},
        {"Ctrl-Right over a line break", "one|\r\n  two", key(kbCtrlRight), "one\r\n  |two"},
        {"Ctrl-Right to the text's end", "one tw|o", key(kbCtrlRight), "one two|"},
        {"Ctrl-F", "one| two", key(kbCtrlF), "one |two"},
        {"Up", "ab\r\nc|d", key(kbUp), "a|b\r\ncd"},
        {"Ctrl-E", "ab\r\nc|d", key(kbCtrlE), "a|b\r\ncd"},
        {"Down", "a|b\r\ncd", key(kbDown), "ab\r\nc|d"},
        {"Ctrl-X", "a|b\r\ncd", key(kbCtrlX), "ab\r\nc|d"},
        {"PgDn, three lines in four rows", "|a\r\nb\r\nc\r\nd\r\ne", key(kbPgDn),
         "a\r\nb\r\nc\r\n|d\r\ne"},
        {"Ctrl-C", "|a\r\nb\r\nc\r\nd\r\ne", key(kbCtrlC), "a\r\nb\r\nc\r\n|d\r\ne"},
        {"PgUp", "a\r\nb\r\nc\r\nd\r\ne|", key(kbPgUp), "a\r\nb|\r\nc\r\nd\r\ne"},
        {"Ctrl-R", "a\r\nb\r\nc\r\nd\r\ne|", key(kbCtrlR), "a\r\nb|\r\nc\r\nd\r\ne"},
        {"Home", "ab\r\nc|d", key(kbHome), "ab\r\n|cd"},
        {"End", "a|b\r\ncd", key(kbEnd), "ab|\r\ncd"},
        {"Ctrl-Home", "ab\r\nc|d", key(kbCtrlHome), "|ab\r\ncd"},
        {"Ctrl-End", "a|b\r\ncd", key(kbCtrlEnd), "ab\r\ncd|"},
        {"a plain move drops the selection", "ab{cd|}", key(kbLeft), "abc|d"},
    };
    for (const KeyCase& c : cases)
        run(c);
}

TEST_F(MemoKeys, ShiftWithAMoveExtendsTheSelectionFromItsAnchor) {
    // The side of the braces on which the cursor stands tells which end moves; the other is the
    // anchor. One step right and two left from ab|cd passes the anchor and selects b, and a return
    // to the anchor leaves no selection.
    const KeyCase cases[] = {
        {"Shift-Right", "ab|cd", {shifted(kbRight), shifted(kbRight)}, "ab{cd|}"},
        {"Shift-Left", "ab|cd", shifted(kbLeft), "a{|b}cd"},
        {"back to the anchor", "ab|cd", {shifted(kbRight), shifted(kbLeft)}, "ab|cd"},
        {"across the anchor",
         "ab|cd",
         {shifted(kbRight), shifted(kbLeft), shifted(kbLeft)},
         "a{|b}cd"},
        {"Shift-Ctrl-Left", "one two|", shifted(kbCtrlLeft), "one {|two}"},
        {"Shift-Ctrl-Right", "|one two", shifted(kbCtrlRight), "{one |}two"},
        {"Shift-End", "a|bc\r\nd", shifted(kbEnd), "a{bc|}\r\nd"},
        {"Shift-Home", "ab\r\ncd|e", shifted(kbHome), "ab\r\n{|cd}e"},
        {"Shift-Down over the line break", "a|b\r\ncd", shifted(kbDown), "a{b\r\nc|}d"},
        {"Shift-Up", "ab\r\nc|d", shifted(kbUp), "a{|b\r\nc}d"},
        {"Shift-PgDn", "|a\r\nb\r\nc\r\nd", shifted(kbPgDn), "{a\r\nb\r\nc\r\n|}d"},
        {"Shift-PgUp", "a\r\nb\r\nc\r\nd|", shifted(kbPgUp), "a{|\r\nb\r\nc\r\nd}"},
        {"Shift-Ctrl-Home", "ab|c", shifted(kbCtrlHome), "{|ab}c"},
        {"Shift-Ctrl-End", "a|b\r\ncd", shifted(kbCtrlEnd), "a{b\r\ncd|}"},
        {"a selection grows from where it was", "a{bc|}d", shifted(kbRight), "a{bcd|}"},
    };
    for (const KeyCase& c : cases)
        run(c);
}

TEST_F(MemoKeys, DeletesOfCharactersWordsAndLines) {
    // Deletes take the selection if there is one, except Ctrl-Y, which goes by the cursor's line
    // alone. Word deletes also take the blanks or the break between words: Ctrl-T in o|ne two
    // removes "ne " and leaves o|two. Ctrl-Y removes a line with its break, and on the last line,
    // which has none, leaves the break before it.
    const KeyCase cases[] = {
        {"Backspace", "ab|cd", key(kbBack), "a|cd"},
        {"Ctrl-H", "ab|cd", key(kbCtrlH), "a|cd"},
        {"Backspace takes the selection", "a{bc|}d", key(kbBack), "a|d"},
        {"Del", "ab|cd", key(kbDel), "ab|d"},
        {"Ctrl-G", "ab|cd", key(kbCtrlG), "ab|d"},
        {"Del takes the selection", "a{|bc}d", key(kbDel), "a|d"},
        {"Ctrl-Backspace, the word before", "one two|", key(kbCtrlBack), "one |"},
        {"Ctrl-Backspace, with the blanks after it", "one two |three", key(kbCtrlBack),
         "one |three"},
        {"Ctrl-Backspace over a line break", "one\r\n|two", key(kbCtrlBack), "|two"},
        {"Alt-Backspace", "one two|", key(kbAltBack), "one |"},
        {"a word delete takes the selection", "o{ne|} two", key(kbAltBack), "o| two"},
        {"Ctrl-T, the rest of the word and its blanks", "o|ne two", key(kbCtrlT), "o|two"},
        {"Ctrl-T from a blank", "one |  two", key(kbCtrlT), "one |two"},
        {"Ctrl-T joins the next line", "one|\r\ntwo", key(kbCtrlT), "one|two"},
        {"Ctrl-Del", "one |two three", key(kbCtrlDel), "one |three"},
        {"Ctrl-Del takes the selection", "{|one} two", key(kbCtrlDel), "| two"},
        {"Ctrl-Y, a line with its break", "ab\r\nc|d\r\nef", key(kbCtrlY), "ab\r\n|ef"},
        {"Ctrl-Y, the last line", "ab\r\nc|d", key(kbCtrlY), "ab\r\n|"},
        {"Ctrl-Y, the only line", "a|b", key(kbCtrlY), "|"},
        {"Ctrl-Y, an empty line", "ab\r\n|\r\ncd", key(kbCtrlY), "ab\r\n|cd"},
        {"Ctrl-Y, a lone LF", "a\n|b\nc", key(kbCtrlY), "a\n|c"},
        {"Ctrl-Y takes the cursor's line whatever is selected", "a{b\r\nc|}d\r\ne", key(kbCtrlY),
         "ab\r\n|e"},
        {"^Q Y keeps the line's break", "a|bc\r\nd", {key(kbCtrlQ), letter('y')}, "a|\r\nd"},
        {"^Q H", "ab\r\ncd|e", {key(kbCtrlQ), letter('H')}, "ab\r\n|e"},
    };
    for (const KeyCase& c : cases)
        run(c);
}

TEST_F(MemoKeys, TheBlockKeys) {
    // ^K B drops an anchor at the cursor, and plain moves then extend from it as if Shift were
    // down. Typing, ^K H or another ^K B ends that. A second key that ^K does not know is handled
    // as if typed alone, so the x goes into the text.
    const KeyCase cases[] = {
        {"^K B: moves extend",
         "ab|cd",
         {key(kbCtrlK), letter('b'), key(kbRight), key(kbRight)},
         "ab{cd|}"},
        {"^K B: and shrink",
         "ab|cd",
         {key(kbCtrlK), letter('B'), key(kbRight), key(kbRight), key(kbLeft)},
         "ab{c|}d"},
        {"^K B hides what was selected", "{ab|}cd", {key(kbCtrlK), letter('b')}, "ab|cd"},
        {"^K B again starts anew",
         "a|bcd",
         {key(kbCtrlK), letter('b'), key(kbRight), key(kbRight), key(kbCtrlK), letter('b'),
          key(kbRight)},
         "abc{d|}"},
        {"^K ^B as ^K B", "ab|cd", {key(kbCtrlK), key(kbCtrlB), key(kbCtrlEnd)}, "ab{cd|}"},
        {"typing ends the block",
         "ab|cd",
         {key(kbCtrlK), letter('b'), key(kbRight), letter('x'), key(kbRight)},
         "abxd|"},
        {"^K H hides the selection", "a{bc|}d", {key(kbCtrlK), letter('h')}, "abc|d"},
        {"after ^K H moves no longer extend",
         "ab|cd",
         {key(kbCtrlK), letter('b'), key(kbRight), key(kbCtrlK), letter('h'), key(kbRight)},
         "abcd|"},
        {"a key ^K does not know goes on", "a|b", {key(kbCtrlK), letter('x')}, "ax|b"},
    };
    for (const KeyCase& c : cases)
        run(c);
}

struct ClipboardCase {
    const char* name;
    const char* before;
    const char* clipboard;
    Events keys;
    const char* after;
    const char* clipboardAfter;
};

TEST_F(MemoKeys, CopyCutAndPasteShareTheOneClipboard) {
    // The starting "old" shows whether the clipboard was written: copying or cutting with no
    // selection must leave it. Pasting from an empty clipboard must likewise not delete the
    // selection.
    const ClipboardCase cases[] = {
        {"Ctrl-Ins copies", "a{bc|}d", "old", key(kbCtrlIns), "a{bc|}d", "bc"},
        {"Ctrl-Ins copies a line break", "a{b\r\nc|}d", "old", key(kbCtrlIns), "a{b\r\nc|}d",
         "b\r\nc"},
        {"Ctrl-Ins without a selection", "ab|cd", "old", key(kbCtrlIns), "ab|cd", "old"},
        {"Shift-Del cuts", "a{bc|}d", "old", key(kbShiftDel), "a|d", "bc"},
        {"Shift-Del without a selection", "ab|cd", "old", key(kbShiftDel), "ab|cd", "old"},
        {"Shift-Ins pastes", "a|d", "bc", key(kbShiftIns), "abc|d", "bc"},
        {"Shift-Ins replaces the selection", "a{xy|}d", "bc", key(kbShiftIns), "abc|d", "bc"},
        {"Shift-Ins pastes lines", "a|d", "b\r\nc", key(kbShiftIns), "ab\r\nc|d", "b\r\nc"},
        {"an empty clipboard keeps the selection", "a{xy|}d", "", key(kbShiftIns), "a{xy|}d", ""},
        {"^K K copies", "a{bc|}d", "old", {key(kbCtrlK), letter('k')}, "a{bc|}d", "bc"},
        {"^K ^K copies", "a{bc|}d", "old", {key(kbCtrlK), key(kbCtrlK)}, "a{bc|}d", "bc"},
        {"^K Y cuts", "a{bc|}d", "old", {key(kbCtrlK), letter('Y')}, "a|d", "bc"},
        {"^K C pastes", "a{xy|}d", "bc", {key(kbCtrlK), letter('c')}, "abc|d", "bc"},
        {"a cut pastes back",
         "{ab|}cd",
         "",
         {key(kbShiftDel), key(kbEnd), key(kbShiftIns)},
         "cdab|",
         "ab"},
    };
    for (const ClipboardCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The clipboard is outside the memo and place does not reset it, so each case sets its
        // own.
        setClipboard(c.clipboard);
        place(c.before);
        send(c.keys);
        EXPECT_EQ(state(), c.after);
        EXPECT_EQ(clipboardText(), c.clipboardAfter);
    }
}

TEST_F(MemoKeys, CtrlUUndoesTheEditsSinceTheCursorLastMoved) {
    // Ctrl-U takes back the whole run of edits since the last move in one step. After ab, Left and
    // x, it removes the x but not the ab, and a second Ctrl-U changes nothing. Text that was
    // deleted or replaced comes back selected: two Backspaces from abc| are undone to a{bc|}.
    const KeyCase cases[] = {
        {"typing", "|", {::text("abc"), key(kbCtrlU)}, "|"},
        {"typing, erasing and typing again",
         "|",
         {::text("abd"), key(kbBack), letter('c'), key(kbEnter), letter('e'), key(kbCtrlU)},
         "|"},
        {"only what followed a move",
         "|",
         {::text("ab"), key(kbLeft), letter('x'), key(kbCtrlU)},
         "a|b"},
        {"one step: a second undo does nothing",
         "|",
         {::text("ab"), key(kbLeft), letter('x'), key(kbCtrlU), key(kbCtrlU)},
         "a|b"},
        {"backspaces come back selected",
         "abc|",
         {key(kbBack), key(kbBack), key(kbCtrlU)},
         "a{bc|}"},
        {"Dels come back selected", "|abc", {key(kbDel), key(kbDel), key(kbCtrlU)}, "{ab|}c"},
        {"Ctrl-Y", "ab\r\nc|d\r\nef", {key(kbCtrlY), key(kbCtrlU)}, "ab\r\n{cd\r\n|}ef"},
        {"Ctrl-T", "one |two three", {key(kbCtrlT), key(kbCtrlU)}, "one {two |}three"},
        {"typing over a selection", "a{bc|}d", {::text("xy"), key(kbCtrlU)}, "a{bc|}d"},
        {"a cut", "a{bc|}d", {key(kbShiftDel), key(kbCtrlU)}, "a{bc|}d"},
        {"nothing to undo", "ab|", key(kbCtrlU), "ab|"},
    };
    for (const KeyCase& c : cases)
        run(c);

    setClipboard("XY");
    run({"a paste over a selection", "a{bc|}d", {key(kbShiftIns), key(kbCtrlU)}, "a{bc|}d"});

    // A new text has nothing to undo.
    type("zz");
    // Setting a text must drop the record of the zz typed before, or Ctrl-U would apply an old
    // edit to the new text.
    setText("new");
    press(kbCtrlU);
    EXPECT_EQ(state(), "|new");
}

TEST_F(MemoKeys, InsAndCtrlVOverwriteWithinALine) {
    // Ctrl-V in the first row stays in force until Ins in the last. Overwriting stops at a break,
    // so x before CR LF is added, and over a selection it replaces just that: {ab|}c becomes x|c
    // with the c untouched.
    const KeyCase cases[] = {
        {"Ctrl-V overwrites", "|ab", {key(kbCtrlV), letter('x')}, "x|b"},
        {"not a line break", "ab|\r\ncd", letter('x'), "abx|\r\ncd"},
        {"a selection is replaced", "{ab|}c", letter('x'), "x|c"},
        {"undo brings the characters back", "|abc", {::text("xy"), key(kbCtrlU)}, "{ab|}c"},
        {"Ins inserts again", "|ab", {key(kbIns), letter('x')}, "x|ab"},
    };
    for (const KeyCase& c : cases)
        run(c);
    EXPECT_FALSE(memo->getState(sfCursorIns));
}

TEST_F(MemoKeys, CtrlOTurnsAutoIndentOnAndOff) {
    // The first Ctrl-O holds until the one in the last row. Enter copies only the blanks and tabs
    // that stand before the cursor: with one of three blanks before it, the new line gets one
    // more. Break and indent are one edit to undo.
    const KeyCase cases[] = {
        {"off at first", "  ab|", key(kbEnter), "  ab\r\n|"},
        {"on", "  ab|", {key(kbCtrlO), key(kbEnter)}, "  ab\r\n  |"},
        {"blanks and tabs before the cursor only", " \t a|b", key(kbEnter), " \t a\r\n \t |b"},
        {"within the indent", " |  ab", key(kbEnter), " \r\n |  ab"},
        {"over a selection", "  a{b|}", key(kbEnter), "  a\r\n  |"},
        {"one undo", "  ab|", {key(kbEnter), key(kbCtrlU)}, "  ab|"},
        {"off again", "  ab|", {key(kbCtrlO), key(kbEnter)}, "  ab\r\n|"},
    };
    for (const KeyCase& c : cases)
        run(c);
}

TEST_F(MemoKeys, KeysThatDoNothingAreTakenAndOthersLeftToTheDialog) {
    // After ^Q an unknown second key is swallowed, unlike after ^K. Keys marked false have to come
    // back unhandled so that the dialog can use them for moving, closing and its buttons.
    const struct {
        const char* name;
        Events keys;
        bool taken;
    } cases[] = {
        {"^Q A", {key(kbCtrlQ), letter('a')}, true},
        {"^Q F", {key(kbCtrlQ), key(kbCtrlF)}, true},
        {"Ctrl-L", key(kbCtrlL), true},
        {"Tab", key(kbTab), false},
        {"Shift-Tab", key(kbShiftTab, kbShift), false},
        {"Esc", key(kbEsc), false},
        {"Alt-K, the OK button's letter", key(kbAltK, kbAltShift), false},
        {"Alt-X", key(kbAltX, kbAltShift), false},
        {"Ctrl-PgDn", key(kbCtrlPgDn), false},
        {"Ctrl-W", key(kbCtrlW), false},
        {"F2", key(kbF2), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        place("ab|cd");
        TEvent last;
        for (TEvent e : c.keys) {
            // The event goes straight to the memo, so no other view can be the one that clears it.
            // Only the fate of the last key is compared.
            memo->handleEvent(e);
            last = e;
        }
        EXPECT_EQ(last.what == evNothing, c.taken);
        EXPECT_EQ(state(), "ab|cd");
    }
}

TEST_F(MemoKeys, APrefixEndsWhenTheMemoLosesTheFocus) {
    place("ab|");
    press(kbCtrlQ);
    press(kbTab);
    memo->select();
    type("r");
    EXPECT_EQ(state(), "abr|");
    // This time no key comes between, so the loss of focus alone must end the prefix. If it
    // lasted, the r would be taken as its second key and not reach the text.
    press(kbCtrlQ);
    line->select();
    memo->select();
    type("r");
    EXPECT_EQ(state(), "abrr|");
}

TEST_F(MemoKeys, TheVerticalBarFollowsTheLinesThatEditsAddAndTake) {
    setText("a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\nh");
    EXPECT_EQ(vBar->maxVal, 8 - 4);
    press(kbCtrlY);
    EXPECT_EQ(vBar->maxVal, 7 - 4);
    press(kbCtrlU);
    EXPECT_EQ(vBar->maxVal, 8 - 4);
    // The paste takes the place of the line the undo brought back, selected.
    setClipboard("x\r\ny\r\n");
    press(kbShiftIns);
    EXPECT_EQ(vBar->maxVal, 9 - 4);
}

// The memo's 40 bytes hold for every edit; a line break takes two.
TEST_F(MemoKeys, APasteIsCutToWhatFits) {
    const std::string a38(38, 'a');
    const std::string a40(40, 'a');
    // 38 letters leave two bytes, so bcdef is cut to bc; of b, CR, LF only the b goes in, since
    // one byte cannot hold the break. A selection's bytes count as free: 35 letters and 5 selected
    // take 01234. When nothing would fit, the selection must stay. For the indent, 37 bytes and a
    // break make 39, which leaves room for one of the two blanks.
    const struct {
        const char* name;
        std::string before;
        const char* clipboard;
        Events keys;
        std::string after;
    } cases[] = {
        {"the end is cut", a38 + "|", "bcdef", key(kbShiftIns), a38 + "bc|"},
        {"a CR LF is never parted", a38 + "|", "b\r\nc", key(kbShiftIns), a38 + "b|"},
        {"a selection makes room", a40.substr(5) + "{aaaaa|}", "0123456789", key(kbShiftIns),
         a40.substr(5) + "01234|"},
        {"a full memo takes nothing", a40.substr(1) + "|a", "x", key(kbShiftIns),
         a40.substr(1) + "|a"},
        {"nothing that fits keeps the selection", a40.substr(1) + "{a|}", "\r\n", key(kbShiftIns),
         a40.substr(1) + "{a|}"},
        {"typing over a selection", a40.substr(3) + "{aaa|}", "", letter('x'),
         a40.substr(3) + "x|"},
        {"undo of a cut paste", a38 + "|", "bcdef", {key(kbShiftIns), key(kbCtrlU)}, a38 + "|"},
        {"undo of a paste over a selection",
         a40.substr(5) + "{aaaaa|}",
         "0123456789",
         {key(kbShiftIns), key(kbCtrlU)},
         a40.substr(5) + "{aaaaa|}"},
        {"an indent is cut",
         "  " + std::string(35, 'a') + "|",
         "",
         {key(kbCtrlO), key(kbEnter), key(kbCtrlO)},
         "  " + std::string(35, 'a') + "\r\n |"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setClipboard(c.clipboard);
        place(c.before);
        send(c.keys);
        EXPECT_EQ(state(), c.after);
    }
}

// Any mix of the editing keys keeps the text within the buffer and the cursor and selection
// within the text.
TEST_F(MemoKeys, NoEditGoesPastTheBuffer) {
    // Shift-Ins stands twice to make pastes more frequent. The plain letters b and y serve both as
    // text and as second keys after ^K and ^Q.
    const ushort keys[] = {kbShiftIns, kbShiftIns, kbEnter,    kbCtrlU, kbCtrlY, kbShiftDel,
                           kbCtrlIns,  kbBack,     kbCtrlBack, kbCtrlT, kbLeft,  kbRight,
                           kbUp,       kbCtrlEnd,  kbCtrlHome, kbCtrlO, kbIns,   'x',
                           'y',        kbCtrlK,    'b',        kbCtrlQ, 'y',     kbDel};
    // A fixed seed gives the same keys on every run, so the index in a failure message can be
    // reproduced.
    std::mt19937 random(29);
    // Twelve bytes with a break inside: three pastes fill 36 of the 40, and the fourth has to be
    // cut.
    setClipboard("clip\r\nboard ");
    for (int i = 0; i < 3000; i++) {
        ushort k = keys[random() % std::size(keys)];
        press(k, random() % 3 == 0 ? kbShift : 0);
        if (random() % 50 == 0)
            press(kbCtrlIns);
        std::string t = text();
        ASSERT_LE(t.size(), size_t(bufSize)) << "key " << i;
        ASSERT_LE(memo->selStart, memo->selEnd);
        ASSERT_GE(memo->selStart, 0);
        ASSERT_LE(memo->selEnd, int(t.size()));
        // The cursor stands at one end of the selection; with none, all three positions are equal.
        ASSERT_TRUE(memo->curPtr == memo->selStart || memo->curPtr == memo->selEnd);
    }
}

class MemoMouse : public MemoTest {
protected:
    void doubleClickAt(int x, int y) {
        TPoint g = memo->makeGlobal({x, y});
        h.term->doubleClick(g.x, g.y);
        h.runScript();
    }
    void clickAt(int x, int y) {
        TPoint g = memo->makeGlobal({x, y});
        h.term->click(g.x, g.y);
        h.runScript();
    }
    // Both points are in the memo's own coordinates. For a double click, a full click goes first
    // and the second press carries the flag, so the drag starts while that button is still down.
    void dragFrom(TPoint from, TPoint to, bool doubleClick = false) {
        TPoint a = memo->makeGlobal(from);
        TPoint b = memo->makeGlobal(to);
        if (doubleClick)
            h.term->click(a.x, a.y);
        h.term->mouse(evMouseDown, a.x, a.y, mbLeftButton, doubleClick);
        h.term->mouse(evMouseMove, b.x, b.y);
        h.term->mouse(evMouseUp, b.x, b.y, 0);
        h.runScript();
    }
};

TEST_F(MemoMouse, ADoubleClickSelectsAWord) {
    // Cell 7 is the blank right after two and still selects that word. Cell 8 touches no word, so
    // the cursor is only placed there.
    const struct {
        const char* name;
        int x;
        const char* after;
    } cases[] = {
        {"in a word", 5, "one {two|}  three"},      {"at its start", 4, "one {two|}  three"},
        {"just after it", 7, "one {two|}  three"},  {"between blanks", 8, "one two | three"},
        {"the last word", 12, "one two  {three|}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setText("one two  three");
        doubleClickAt(c.x, 0);
        EXPECT_EQ(state(), c.after);
    }
}

TEST_F(MemoMouse, ADragAfterADoubleClickGoesByWords) {
    setText("one two three\r\nfour");
    // The word first double-clicked stays selected whichever way the drag goes, and the far end
    // moves to a whole word's edge. Dragging left from two to one therefore selects both, with the
    // cursor in front.
    dragFrom({5, 0}, {10, 0}, true);
    EXPECT_EQ(state(), "one {two three|}\r\nfour");
    dragFrom({5, 0}, {1, 0}, true);
    EXPECT_EQ(state(), "{|one two} three\r\nfour");
    dragFrom({5, 0}, {2, 1}, true);
    EXPECT_EQ(state(), "one {two three\r\nfour|}");
}

TEST_F(MemoMouse, TheSelectionIsDrawnInTheMemosSelectionColour) {
    setText("one two\r\nthree four\r\nfive");
    dragFrom({4, 0}, {5, 1});
    EXPECT_EQ(state(), "one {two\r\nthree|} four\r\nfive");
    // T is plain text and S selected. The selection runs over the line break, so the first row is
    // coloured on to its end, 4 + 16 cells; in the second it ends after the five letters of three.
    EXPECT_EQ(attrs(0), "TTTT" + std::string(16, 'S'));
    EXPECT_EQ(attrs(1), "SSSSS" + std::string(15, 'T'));
    EXPECT_EQ(attrs(2), std::string(20, 'T'));

    doubleClickAt(7, 1);
    EXPECT_EQ(state(), "one two\r\nthree {four|}\r\nfive");
    EXPECT_EQ(attrs(0), std::string(20, 'T'));
    EXPECT_EQ(attrs(1), "TTTTTTSSSS" + std::string(10, 'T'));

    clickAt(0, 2);
    EXPECT_EQ(state(), "one two\r\nthree four\r\n|five");
    EXPECT_EQ(attrs(1), std::string(20, 'T'));
}

TEST_F(MemoMouse, AClickExtendsABlockAndEndsAnEditRun) {
    place("ab|cd");
    press(kbCtrlK);
    press('b');
    // The anchor set by ^K B at 2 stays, so the click at 0 selects ab.
    clickAt(0, 0);
    EXPECT_EQ(state(), "{|ab}cd");

    place("|");
    type("ab");
    // The click ends the run of typing, so Ctrl-U later removes the x and keeps the ab.
    clickAt(0, 0);
    type("x");
    press(kbCtrlU);
    EXPECT_EQ(state(), "|ab");
}

} // namespace
