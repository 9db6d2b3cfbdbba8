/*
 * Drives the numeric input field TInputLong, and the hexadecimal formatter formHexStr, inside an
 * application that runs without a real screen. Most tests walk a table: each row builds a field in
 * the fixture's dialog, gives it text, a value or keys, compares the outcome, and destroys the
 * field before the next row. Message boxes are caught by the application's getEvent, so a test
 * sees their text after they have closed. Modal loops take their input from the headless terminal,
 * so the keys that answer a box or end a dialog must be queued before the call that opens it.
 */
#include "ui/tinplong.h"

#include "support/events.h"
#include "support/headless.h"
#include "tv/clipboard.h"
#include "tv/desktop.h"
#include "tv/stattext.h"
#include "tv/window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Notes every message box as it first waits for input: its text and the screen.
class BoxWatchingApp : public TApplication {
public:
    struct Box {
        std::string text;
        std::string screen;
    };

    BoxWatchingApp()
        : TProgInit(&TApplication::initStatusLine, &TApplication::initMenuBar,
                    &TApplication::initDeskTop) {}

    // Runs for each event fetched, in modal loops too, which is what lets a test look at a box
    // while it is still open.
    void getEvent(TEvent& event) override {
        TApplication::getEvent(event);
        // The application runs message boxes.
        TView* top = current;
        TStaticText* message = messageOf(top);
        // An open box fetches events repeatedly. Comparing with the view seen last time records it
        // once, not once per event.
        if (message != nullptr && top != lastBox) {
            char s[256];
            message->getText(s);
            auto* term = static_cast<TMemoryTerminal*>(TScreen::terminal());
            // A leading centring mark only steers the layout, so it is dropped and tests can
            // compare the plain wording.
            boxes.push_back({s[0] == centreMark ? s + 1 : s, term->screenText()});
        }
        // Falling back to null once something other than a box is current lets a later box count
        // as new, even if it is allocated at the same address.
        lastBox = message != nullptr ? top : nullptr;
        // The hook gets the event before it is handled, so it sees the state that the earlier
        // events left behind.
        if (onEvent)
            onEvent(event);
    }

    // A box at the address of one seen before counts as new from here on.
    void clearBoxes() {
        boxes.clear();
        lastBox = nullptr;
    }

    std::vector<Box> boxes;
    std::function<void(const TEvent&)> onEvent;

private:
    // Takes a view for a message box when it is a group with a static text directly inside, and
    // returns the first such text. A null view gives null, since dynamic_cast passes null through.
    static TStaticText* messageOf(TView* v) {
        auto* g = dynamic_cast<TGroup*>(v);
        if (g != nullptr)
            for (TView* p : g->subviews())
                if (auto* t = dynamic_cast<TStaticText*>(p))
                    return t;
        return nullptr;
    }
    TView* lastBox = nullptr;
};

class InputLongTest : public ::testing::Test {
protected:
    // The body runs before the members are torn down, so the dialog and the fields still in it go
    // while the application in h exists.
    ~InputLongTest() override { TObject::destroy(dialog); }

    // Fields go one under the other into the dialog; the last inserted is current.
    TInputLong* add(int32_t lo, int32_t hi, ushort flags = 0,
                    const char* label = "Number:", int aMaxLen = 40) {
        auto* f = new TInputLong(TRect(3, nextRow, 30, nextRow + 1), aMaxLen, lo, hi, flags, label);
        // Rows are not given back when a field is destroyed, so a long table soon places its
        // fields below the dialog's fourteen rows. That does no harm where only the data is
        // compared; a test that cares about position must reset nextRow.
        nextRow += 2;
        dialog->insert(f);
        return f;
    }
    // Writes straight into the field's buffer, past the key filter and the clamping, so tests can
    // set up text that could not be typed. Clearing maxLen + 1 bytes and copying at most maxLen
    // keeps the closing zero even for text that is too long.
    static void setText(TInputLine* f, const char* s) {
        std::memset(f->data, 0, f->maxLen + 1);
        std::strncpy(f->data, s, f->maxLen);
        // The cursor goes behind the text and nothing is selected; a test that needs another
        // position must set it after this call.
        f->curPos = f->selStart = f->selEnd = int(std::strlen(f->data));
    }
    static int32_t value(TInputLong* f) {
        // A start value that no test expects, so a getData that wrote nothing would show up as a
        // mismatch.
        int32_t v = 12345;
        f->getData(&v);
        return v;
    }
    std::vector<BoxWatchingApp::Box>& boxes() { return h.app->boxes; }

    // The order matters: h is declared before dialog, so the application is up when the dialog is
    // constructed.
    HeadlessApp<BoxWatchingApp> h;
    TDialog* dialog = new TDialog(TRect(10, 4, 50, 18), "Numbers");
    int nextRow = 2;
};

TEST(FormHexStr, WritesLowercaseWithPrefixAndSign) {
    struct Case {
        long value;
        const char* text;
    };
    // Negative values are written as a sign and a magnitude, not as two's complement: -16 gives
    // -0x10. INT32_MIN is the edge case, as its magnitude 0x80000000 does not fit a signed 32-bit
    // number.
    const Case cases[] = {
        {0, "0x0"},
        {1, "0x1"},
        {255, "0xff"},
        {0xabcdef, "0xabcdef"},
        {-1, "-0x1"},
        {-16, "-0x10"},
        {INT32_MAX, "0x7fffffff"},
        {INT32_MIN, "-0x80000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        char s[40];
        EXPECT_EQ(formHexStr(s, c.value), s);
        EXPECT_STREQ(s, c.text);
    }
}

TEST_F(InputLongTest, ConstructionSetsOptionsLimitsAndOwnLabel) {
    // A writable array, changed after construction: the label must still read "Episode No:", which
    // proves that the field keeps its own copy.
    char name[] = "Episode No:";
    TInputLong* hexOnly = add(-5, 5, ilDisplayHex, name);
    name[0] = 'X';
    EXPECT_EQ(hexOnly->ilOptions, 5);
    EXPECT_EQ(hexOnly->lLim, -5);
    EXPECT_EQ(hexOnly->uLim, 5);
    EXPECT_STREQ(hexOnly->label, "Episode No:");
    EXPECT_STREQ(hexOnly->data, "");
    EXPECT_EQ(hexOnly->dataSize(), 4);

    TInputLong* blankZero = add(0, 2147, ilBlankEqZero, nullptr, 7);
    EXPECT_EQ(blankZero->ilOptions, ilBlankEqZero);
    EXPECT_EQ(blankZero->label, nullptr);
    // The length passed in counts the closing zero, so 7 leaves room for 6 characters.
    EXPECT_EQ(blankZero->maxLen, 6);
    TProgram::deskTop->insert(dialog);
    h.repaint();
    // An input line draws its text from column 1. A 0 there with a blank after it shows that a
    // field with ilBlankEqZero starts out as "0", before any data is set.
    TPoint at = blankZero->makeGlobal({1, 0});
    EXPECT_EQ(h.term->charAt(at.x, at.y), '0');
    EXPECT_EQ(h.term->charAt(at.x + 1, at.y), ' ');
    TProgram::deskTop->remove(dialog);
}

TEST_F(InputLongTest, NumberSyntax) {
    struct Case {
        const char* text;
        ushort flags;
        int32_t value;
        bool complete;
    };
    // The value is what getData makes of the longest number at the start of the text; complete
    // tells whether that number is the whole text. So "12ab" reads as 12 but is refused by
    // rangeCheck. Leading blanks are accepted, trailing ones are not. Without ilHex, "0x1f" stops
    // at the x and reads as 0. Numbers too large for 32 bits stick at INT32_MAX or INT32_MIN and
    // still count as complete.
    const Case cases[] = {
        {"", 0, 0, false},
        {"12", 0, 12, true},
        {"  12", 0, 12, true},
        {"-12", 0, -12, true},
        {"+7", 0, 7, true},
        {"007", 0, 7, true},
        {"12ab", 0, 12, false},
        {"12ab", ilHex, 12, false},
        {"12 ", 0, 12, false},
        {"1 2", 0, 1, false},
        {"-", 0, 0, false},
        {"   ", 0, 0, false},
        {"abc", 0, 0, false},
        {"0x1f", 0, 0, false},
        {"0x1f", ilHex, 31, true},
        {"0X1F", ilHex, 31, true},
        {"  0xAb", ilHex, 171, true},
        {"-0x10", ilHex, -16, true},
        {"-0x10", 0, 0, false},
        {"+0x10", ilHex, 16, true},
        {"ff", ilHex, 0, false},
        {"1fx", ilHex, 31, false},
        {"0x", ilHex, 0, false},
        {"x", ilHex, 0, false},
        {"0xg", ilHex, 0, false},
        {"2147483647", 0, INT32_MAX, true},
        {"2147483648", 0, INT32_MAX, true},
        {"99999999999999999999999999", 0, INT32_MAX, true},
        {"-2147483648", 0, INT32_MIN, true},
        {"-2147483649", 0, INT32_MIN, true},
        {"-99999999999999999999999999", 0, INT32_MIN, true},
        {"0x7fffffff", ilHex, INT32_MAX, true},
        {"0x80000000", ilHex, INT32_MAX, true},
        {"0xffffffffffffffffffff", ilHex, INT32_MAX, true},
        {"-0x80000000", ilHex, INT32_MIN, true},
        {"-0xffffffffffffffffffff", ilHex, INT32_MIN, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" flags " << c.flags);
        // With the widest possible limits no value is out of range, so rangeCheck's answer depends
        // on the syntax alone.
        TInputLong* f = add(INT32_MIN, INT32_MAX, c.flags);
        setText(f, c.text);
        EXPECT_EQ(value(f), c.value);
        EXPECT_EQ(f->rangeCheck(), c.complete);
        EXPECT_STREQ(f->data, c.text);
        TObject::destroy(f);
    }
}

TEST_F(InputLongTest, RangeCheckNeedsACompleteNumberWithinTheLimits) {
    struct Case {
        int32_t lo, hi;
        ushort flags;
        const char* text;
        bool passes;
        const char* textAfter;
    };
    // Both limits are inclusive. With ilBlankEqZero an empty text is rewritten to "0" before it is
    // compared, so under 1..10 the check fails and the text has changed all the same. Limits the
    // wrong way round, 10..1, admit no value.
    const Case cases[] = {
        {1, 1000, 0, "", false, ""},
        {1, 1000, 0, "1", true, "1"},
        {1, 1000, 0, "1000", true, "1000"},
        {1, 1000, 0, "0", false, "0"},
        {1, 1000, 0, "1001", false, "1001"},
        {1, 1000, 0, "12x", false, "12x"},
        {1, 1000, 0, "-5", false, "-5"},
        {-10, -1, 0, "-10", true, "-10"},
        {-10, -1, 0, "-11", false, "-11"},
        {0, 2147, ilBlankEqZero, "", true, "0"},
        {1, 10, ilBlankEqZero, "", false, "0"},
        {0, 255, ilHex, "0xff", true, "0xff"},
        {0, 255, ilHex, "0x100", false, "0x100"},
        {10, 1, 0, "5", false, "5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.lo << ".." << c.hi << " flags " << c.flags << " \"" << c.text << '"');
        TInputLong* f = add(c.lo, c.hi, c.flags);
        setText(f, c.text);
        EXPECT_EQ(f->rangeCheck(), c.passes);
        EXPECT_STREQ(f->data, c.textAfter);
        TObject::destroy(f);
    }
}

TEST_F(InputLongTest, GetDataReadsWithoutClampingAndBlankCountsAsZeroOnlyWhenAsked) {
    TInputLong* plain = add(1, 1000);
    EXPECT_EQ(value(plain), 0);
    EXPECT_STREQ(plain->data, "");

    TInputLong* blankZero = add(1, 1000, ilBlankEqZero);
    // Emptied by hand because a field with ilBlankEqZero does not start out empty. Reading it then
    // has a side effect: getData leaves "0" in the text.
    setText(blankZero, "");
    EXPECT_EQ(value(blankZero), 0);
    EXPECT_STREQ(blankZero->data, "0");

    // 5000 lies above the limit of 1000 and comes back unchanged: getData reports what stands
    // there, and judging it is left to rangeCheck.
    setText(plain, "5000x");
    EXPECT_EQ(value(plain), 5000);
    setText(plain, "-0x10");
    EXPECT_EQ(value(plain), 0);
}

TEST_F(InputLongTest, SetDataClampsFormatsCutsAndSelects) {
    struct Case {
        int32_t lo, hi;
        ushort flags;
        int aMaxLen;
        int32_t value;
        const char* text;
    };
    // The value is clamped first, then formatted, then cut to aMaxLen - 1 characters. 300 under
    // 0..255 becomes 255 and then "0xff"; -255 gives "-0xff", which a length of 5 cuts to "-0xf".
    // ilHex alone only permits hexadecimal input, so 255 still shows in decimal.
    const Case cases[] = {
        {0, 2147, 0, 7, 5000, "2147"},
        {1, 1000, 0, 7, -3, "1"},
        {1, 1000, 0, 7, 1000, "1000"},
        {INT32_MIN, INT32_MAX, 0, 40, INT32_MIN, "-2147483648"},
        {INT32_MIN, INT32_MAX, 0, 40, -42, "-42"},
        {INT32_MIN, INT32_MAX, ilDisplayHex, 40, 255, "0xff"},
        {INT32_MIN, INT32_MAX, ilDisplayHex, 40, -1, "-0x1"},
        {INT32_MIN, INT32_MAX, ilDisplayHex, 40, 0, "0x0"},
        {INT32_MIN, INT32_MAX, ilDisplayHex, 40, INT32_MIN, "-0x80000000"},
        {INT32_MIN, INT32_MAX, ilDisplayHex, 40, INT32_MAX, "0x7fffffff"},
        {0, 255, ilDisplayHex, 40, 300, "0xff"},
        {INT32_MIN, INT32_MAX, ilHex, 40, 255, "255"},
        {INT32_MIN, INT32_MAX, 0, 4, 123456, "123"},
        {INT32_MIN, INT32_MAX, ilDisplayHex, 5, -255, "-0xf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.lo << ".." << c.hi << " flags " << c.flags << " value " << c.value);
        TInputLong* f = add(c.lo, c.hi, c.flags, "Number:", c.aMaxLen);
        int32_t v = c.value;
        f->setData(&v);
        EXPECT_STREQ(f->data, c.text);
        int len = int(std::strlen(c.text));
        // The whole text is selected with the cursor at its end, so the next character typed
        // replaces the old value.
        EXPECT_EQ(f->selStart, 0);
        EXPECT_EQ(f->selEnd, len);
        EXPECT_EQ(f->curPos, len);
        TObject::destroy(f);
    }
}

TEST_F(InputLongTest, KeystrokeFilter) {
    constexpr ushort no = 0;
    struct Case {
        int32_t lo;
        ushort flags;
        const char* text;
        int curPos, selStart, selEnd;
        ushort key;
        bool passes;
    };
    // The filter judges one key against the present text, cursor and selection, not the number
    // that would result. An x at cursor 1 of "05" passes and makes "0x5". A to F need an x
    // somewhere in the text, wherever the cursor stands, so c passes at cursor 1 of "0x1". Whether
    // the text is a number is left to rangeCheck.
    const Case cases[] = {
        // Digits, always
        {0, no, "", 0, 0, 0, '0', true},
        {0, no, "12", 1, 1, 1, '9', true},
        {0, ilHex, "0x", 2, 2, 2, '5', true},
        // Control characters 1 to 27, always; 28 to 31 never
        {0, no, "12", 2, 2, 2, kbCtrlA, true},
        {0, no, "12", 2, 2, 2, kbBack, true},
        {0, no, "12", 2, 2, 2, kbCtrlY, true},
        {0, no, "12", 2, 2, 2, kbEnter, true},
        {0, no, "12", 2, 2, 2, kbEsc, true},
        {0, no, "12", 2, 2, 2, 0x001C, false},
        {0, no, "12", 2, 2, 2, 0x001F, false},
        // Blank, signs, points, other letters, 127 and above
        {-100, ilHex, "0x1", 3, 3, 3, ' ', false},
        {-100, ilHex, "", 0, 0, 0, '+', false},
        {-100, ilHex, "1", 1, 1, 1, '.', false},
        {-100, ilHex, "0x1", 3, 3, 3, 'g', false},
        {-100, ilHex, "0x1", 3, 3, 3, 'Z', false},
        {-100, ilHex, "1", 1, 1, 1, 0x007F, false},
        {-100, ilHex, "1", 1, 1, 1, 0x0080, false},
        {-100, ilHex, "1", 1, 1, 1, 0x00E1, false},
        {-100, ilHex, "1", 1, 1, 1, 0x00FF, false},
        // Minus: a negative lower limit, and the start of the text or a selection
        {0, no, "", 0, 0, 0, '-', false},
        {0, no, "12", 0, 0, 2, '-', false},
        {-1, no, "", 0, 0, 0, '-', true},
        {-1, no, "12", 0, 0, 0, '-', true},
        {-1, no, "12", 1, 1, 1, '-', false},
        {-1, no, "12", 2, 2, 2, '-', false},
        {-1, no, "12", 2, 0, 2, '-', true},
        {-1, no, "12", 2, 1, 2, '-', true},
        {INT32_MIN, no, "123", 1, 1, 1, '-', false},
        // A to F, in either case, once the text holds an x
        {0, ilHex, "0x", 2, 2, 2, 'a', true},
        {0, ilHex, "0X", 2, 2, 2, 'F', true},
        {0, ilHex, "0x1", 1, 1, 1, 'c', true},
        {0, no, "0x", 2, 2, 2, 'b', true},
        {0, ilHex, "", 0, 0, 0, 'a', false},
        {0, ilHex, "12", 2, 2, 2, 'f', false},
        {0, ilHex, "0", 1, 1, 1, 'E', false},
        // X: hexadecimal allowed, right after a leading 0 or -0
        {0, ilHex, "0", 1, 1, 1, 'x', true},
        {0, ilHex, "0", 1, 1, 1, 'X', true},
        {0, ilHex, "05", 1, 1, 1, 'x', true},
        {-1, ilHex, "-0", 2, 2, 2, 'x', true},
        {0, no, "0", 1, 1, 1, 'x', false},
        {-1, no, "-0", 2, 2, 2, 'X', false},
        {0, ilHex, "0", 0, 0, 0, 'x', false},
        {0, ilHex, "1", 1, 1, 1, 'x', false},
        {0, ilHex, "00", 2, 2, 2, 'x', false},
        {0, ilHex, "0x", 2, 2, 2, 'x', false},
        {-1, ilHex, "-0", 1, 1, 1, 'x', false},
        {-1, ilHex, "-1", 2, 2, 2, 'x', false},
        {0, ilDisplayHex, "0", 1, 1, 1, 'x', true},
    };
    TProgram::deskTop->insert(dialog);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "key 0x" << std::hex << c.key << std::dec << " on \"" << c.text
                     << "\" cursor " << c.curPos << " selection " << c.selStart << ".." << c.selEnd
                     << " lower limit " << c.lo << " flags " << c.flags);
        // Only the lower limit varies, because the minus rule depends on its sign.
        TInputLong* f = add(c.lo, 1000, c.flags);
        setText(f, c.text);
        f->curPos = c.curPos;
        f->selStart = c.selStart;
        f->selEnd = c.selEnd;
        TEvent e = key(c.key);
        f->handleEvent(e);
        // A refused key reaches nobody: the text and the cursor stay and the event is gone.
        bool passed =
            e.what != evNothing || std::string(f->data) != c.text || f->curPos != c.curPos;
        EXPECT_EQ(passed, c.passes) << "text after: \"" << f->data << '"';
        TObject::destroy(f);
    }
}

TEST_F(InputLongTest, TypingOnlyLetsNumberKeysThroughAndEditsAsUsual) {
    struct Case {
        int32_t lo;
        ushort flags;
        std::vector<ushort> keys;
        const char* text;
    };
    // First row traced: 1 and 2 give "12", the next six keys are refused, Left and 5 give "152",
    // the minus at Home is refused as the lower limit is 0, and End with Backspace leaves "15". In
    // the second row Home and Del take the minus away, and it is accepted again only once the
    // cursor is back at the start.
    const Case cases[] = {
        {0,
         0,
         {'1', '2', '-', '+', ' ', '.', 'a', 'x', kbLeft, '5', kbHome, '-', kbEnd, kbBack},
         "15"},
        {-50, 0, {'-', '4', kbLeft, '-', kbHome, kbDel, kbRight, '-', kbHome, '-'}, "-4"},
        {0, ilHex, {'0', 'x', 'f', 'F', 'g', 'x'}, "0xfF"},
        {-50, ilHex, {'-', '0', 'x', 'a'}, "-0xa"},
        {0, ilHex, {'a', '1', 'x'}, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "lower limit " << c.lo << " flags " << c.flags
                                        << " expecting \"" << c.text << '"');
        TInputLong* f = add(c.lo, 200, c.flags);
        for (ushort k : c.keys)
            h.term->key(k);
        // Ends the modal loop; it has to be queued before execView, which returns only when the
        // dialog closes.
        h.term->key(kbEsc);
        EXPECT_EQ(TProgram::deskTop->execView(dialog), cmCancel);
        EXPECT_STREQ(f->data, c.text);
        // Cancelling skips the range check: "0xfF" is 255, above the limit of 200, and still
        // brings up no box.
        EXPECT_TRUE(boxes().empty());
        TObject::destroy(f);
    }
}

// A paste goes in character by character through the keystroke filter, each character judged
// on the text as the ones before it left it.
TEST_F(InputLongTest, APasteTakesOnlyWhatTypingWould) {
    // Refused characters are skipped and the rest of the paste goes on. Without ilHex, "0x1F"
    // loses the x and then the F, leaving "01"; "-5" pasted after "7" loses its minus, which is no
    // longer at the start. The last clipboard text is written as two literals so that the 9 is not
    // read as part of the hexadecimal escape.
    const struct {
        int32_t lo;
        ushort flags;
        const char* before;
        const char* clipboard;
        const char* text;
    } cases[] = {
        {0, 0, "", "12abc", "12"},
        {0, 0, "", " 4 2\r\n", "42"},
        {0, 0, "", "-5", "5"},
        {-50, 0, "", "-5", "-5"},
        {-50, 0, "", "1-2", "12"},
        {-50, 0, "7", "-5", "75"},
        {0, 0, "", "0x1F", "01"},
        {0, ilHex, "", "0x1F", "0x1F"},
        {-50, ilHex, "", "-0x1fz", "-0x1f"},
        {0, ilHex, "", "1F", "1"},
        {0, 0, "",
         "\x82"
         "9",
         "9"},
    };
    TProgram::deskTop->insert(dialog);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "pasting \"" << c.clipboard << "\" after \"" << c.before
                                        << "\", lower limit " << c.lo << " flags " << c.flags);
        TInputLong* f = add(c.lo, 1000, c.flags);
        setText(f, c.before);
        f->select();
        // End drops any selection and puts the cursor behind the old text, so the paste adds to it
        // instead of replacing it.
        TEvent end = key(kbEnd);
        f->handleEvent(end);
        setClipboard(c.clipboard);
        TEvent paste = key(kbShiftIns, kbShift);
        f->handleEvent(paste);
        EXPECT_STREQ(f->data, c.text);
        TObject::destroy(f);
    }
}

TEST_F(InputLongTest, WordAndClipboardKeysEditNumbers) {
    const struct {
        ushort key;
        const char* text;
        const char* clipboard;
    } cases[] = {
        {kbCtrlBack, "", "x"},       {kbAltBack, "", "x"},     {kbCtrlY, "", "x"},
        {kbCtrlIns, "1234", "1234"}, {kbShiftDel, "", "1234"},
    };
    TProgram::deskTop->insert(dialog);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "key 0x" << std::hex << c.key);
        TInputLong* f = add(0, 10000, 0);
        setText(f, "1234");
        f->select();
        f->selectAll(True);
        // A known content that tells the keys apart: those that only delete must leave "x", while
        // copy and cut must replace it with "1234".
        setClipboard("x");
        TEvent e = key(c.key);
        f->handleEvent(e);
        EXPECT_STREQ(f->data, c.text);
        EXPECT_EQ(clipboardText(), c.clipboard);
        TObject::destroy(f);
    }
}

TEST_F(InputLongTest, ErrorBoxStatesTheRange) {
    const std::string longName(60, 'n');
    struct Case {
        const char* label;
        ushort flags;
        int32_t lo, hi;
        std::string text;
    };
    // The label line is left out when there is no label, and a long label is cut to 56 characters.
    // Either hexadecimal flag adds the hexadecimal form of each limit in brackets.
    const Case cases[] = {
        {"Episode No:", 0, 1, 1000, "\"Episode No:\"\nValue not within range 1 to 1000"},
        {nullptr, 0, 1, 1000, "Value not within range 1 to 1000"},
        {longName.c_str(), 0, -5, 5,
         "\"" + longName.substr(0, 56) + "\"\nValue not within range -5 to 5"},
        {nullptr, ilHex, 0, 255, "Value not within range 0(0x0) to 255(0xff)"},
        {"Mask:", ilDisplayHex, -16, 16,
         "\"Mask:\"\nValue not within range -16(-0x10) to 16(0x10)"},
        {nullptr, ilHex, INT32_MIN, INT32_MAX,
         "Value not within range -2147483648(-0x80000000) to 2147483647(0x7fffffff)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        h.app->clearBoxes();
        TInputLong* f = add(c.lo, c.hi, c.flags, c.label);
        // Answers the box. It must be waiting already, since error() does not return until the box
        // has closed.
        h.term->key(kbEnter);
        f->error();
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].text, c.text);
        // The box used up exactly the one key and left nothing behind for the next row.
        EXPECT_EQ(h.term->pending(), 0u);
        TObject::destroy(f);
    }
}

TEST_F(InputLongTest, ValidChecksTheRangeOnlyForClosingCommandsOtherThanCancel) {
    TInputLong* f = add(1, 1000, 0, "Episode No:");
    // Inserted after the field and therefore current, so finding the field current later proves
    // that valid() moved the focus there.
    TInputLine* other = new TInputLine(TRect(3, 10, 30, 11), 20);
    dialog->insert(other);
    TProgram::deskTop->insert(dialog);
    setText(f, "1001");

    EXPECT_TRUE(f->valid(cmValid));
    EXPECT_TRUE(f->valid(cmCancel));
    EXPECT_TRUE(dialog->valid(cmCancel));
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(dialog->current, other);

    for (ushort command : {cmOK, cmYes}) {
        SCOPED_TRACE(command);
        h.app->clearBoxes();
        // The round before left the focus on the field; moving it away makes the check below mean
        // something again.
        other->select();
        h.term->key(kbEnter);
        EXPECT_FALSE(f->valid(command));
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].text, "\"Episode No:\"\nValue not within range 1 to 1000");
        EXPECT_EQ(dialog->current, f);
        EXPECT_EQ(f->selStart, 0);
        EXPECT_EQ(f->selEnd, 4);
        EXPECT_EQ(f->curPos, 4);
    }

    h.app->clearBoxes();
    // The upper limit itself is valid, so no box opens and no key is queued for one.
    setText(f, "1000");
    EXPECT_TRUE(f->valid(cmOK));
    EXPECT_TRUE(boxes().empty());
}

// A field and a plain line after it, run as a modal dialog from scripted keys.
class TabOutTest : public InputLongTest {
protected:
    // Holds copies, because the field goes on changing after the moment it was observed.
    struct Seen {
        bool fieldFocused;
        std::string text;
        int selStart, selEnd;
    };

    // Runs the keys, then notes where the focus is once they have all been handled.
    Seen run(TInputLong* f, const std::vector<ushort>& keys) {
        TInputLine* other = new TInputLine(TRect(3, 10, 30, 11), 20);
        dialog->insert(other);
        // The plain line is current after its insertion. With just two selectable views in the
        // dialog, one step in either direction lands on the field.
        dialog->selectNext(False);
        Seen seen{};
        h.app->onEvent = [&](const TEvent& e) {
            if (e.what == evKeyDown && e.keyDown.keyCode == kbNoKey)
                seen = {dialog->current == f, f->data, f->selStart, f->selEnd};
        };
        for (ushort k : keys)
            h.term->key(k);
        // Serves as a marker: when the hook sees it, the keys before it have been handled,
        // including one that closed a box. The Esc after it ends the dialog.
        h.term->key(kbNoKey);
        h.term->key(kbEsc);
        TProgram::deskTop->execView(dialog);
        // The hook refers to locals of this call, so it must not outlive it.
        h.app->onEvent = nullptr;
        return seen;
    }
};

TEST_F(TabOutTest, OutOfRangeValueKeepsTheFocusWithTheTextSelected) {
    struct Case {
        int32_t lo, hi;
        ushort flags;
        std::vector<ushort> keys;
        bool box;
        const char* text;
    };
    // Rows that expect a box end with the key that closes it; in the others that key would go to
    // the dialog instead. Backspace in the ilBlankEqZero rows empties the field, and the check
    // turns the blank into "0", which is outside 1..10 but inside 0..2147.
    const Case cases[] = {
        {1, 1000, 0, {'1', '0', '0', '1', kbTab, kbEnter}, true, "1001"},
        {1, 1000, 0, {'1', '0', '0', '1', kbShiftTab, kbEsc}, true, "1001"},
        {1, 1000, 0, {kbTab, kbEnter}, true, ""},
        {1, 1000, 0, {'0', kbTab, kbEnter}, true, "0"},
        {1, 10, ilBlankEqZero, {kbBack, kbTab, kbEnter}, true, "0"},
        {1, 1000, 0, {'5', '0', '0', kbTab}, false, "500"},
        {1, 1000, 0, {'7', kbShiftTab}, false, "7"},
        {0, 2147, ilBlankEqZero, {kbBack, kbTab}, false, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.lo << ".." << c.hi << " expecting \"" << c.text << '"');
        h.app->clearBoxes();
        // Without this the fifth row's field would land on row 10, where the plain line stands.
        nextRow = 2;
        TInputLong* f = add(c.lo, c.hi, c.flags, "Episode No:");
        Seen seen = run(f, c.keys);
        EXPECT_EQ(boxes().size(), c.box ? 1u : 0u);
        EXPECT_EQ(seen.text, c.text);
        EXPECT_EQ(seen.fieldFocused, c.box);
        if (c.box) {
            EXPECT_EQ(seen.selStart, 0);
            EXPECT_EQ(seen.selEnd, int(std::strlen(c.text)));
        }
        // Loops over a separate list because destroying a line takes it out of the dialog. Both
        // the field and the plain line go, so the next row starts with neither.
        for (TView* v : std::vector<TView*>(dialog->subviews()))
            if (dynamic_cast<TInputLine*>(v) != nullptr)
                TObject::destroy(v);
    }
}

TEST_F(TabOutTest, ErrorBoxShowsTheLabelOverTheRange) {
    TInputLong* f = add(1, 1000, 0, "Episode No:");
    // The screen was stored when the box first fetched an event, so it shows the box although
    // Enter has closed it by now.
    run(f, {'1', '0', '0', '1', kbTab, kbEnter});
    ASSERT_EQ(boxes().size(), 1u);
    const std::string& screen = boxes()[0].screen;
    size_t title = screen.find(" Error ");
    size_t name = screen.find("\"Episode No:\"");
    size_t range = screen.find("Value not within range 1 to 1000");
    // These must stop the test, as the positions are used as offsets into the screen text below.
    ASSERT_NE(title, std::string::npos) << screen;
    ASSERT_NE(name, std::string::npos) << screen;
    ASSERT_NE(range, std::string::npos) << screen;
    EXPECT_LT(title, name);
    // The range stands on the row right under the label name.
    EXPECT_EQ(std::count(screen.begin() + long(name), screen.begin() + long(range), '\n'), 1);
    EXPECT_NE(screen.find("OK"), std::string::npos) << screen;
}

TEST(InputLongStream, RoundTripKeepsOptionsLimitsAndLabel) {
    struct Case {
        ushort flags;
        int32_t lo, hi;
        const char* label;
        const char* text;
    };
    // A null label and an empty one must stay distinct through the stream.
    const Case cases[] = {
        {0, 1, 1000, "Episode No:", "17"},
        {ilHex | ilBlankEqZero, INT32_MIN, -5, nullptr, "-0x10"},
        {ilDisplayHex, 0, INT32_MAX, "", "0x7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TInputLong original(TRect(1, 2, 11, 3), 7, c.lo, c.hi, c.flags, c.label);
        std::strcpy(original.data, c.text);
        omemstream os;
        os.writeObject(&original);
        imemstream is(os.str());
        TStreamable* object = is.readObject();
        auto* copy = dynamic_cast<TInputLong*>(object);
        ASSERT_NE(copy, nullptr);
        EXPECT_TRUE(is.good());
        EXPECT_EQ(copy->ilOptions, original.ilOptions);
        EXPECT_EQ(copy->lLim, c.lo);
        EXPECT_EQ(copy->uLim, c.hi);
        if (c.label == nullptr)
            EXPECT_EQ(copy->label, nullptr);
        else
            EXPECT_STREQ(copy->label, c.label);
        EXPECT_STREQ(copy->data, c.text);
        // The stored length must come back as 6; taking one off again on reading would give 5.
        EXPECT_EQ(copy->maxLen, 6);
        EXPECT_EQ(copy->getBounds(), original.getBounds());
        TObject::destroy(copy);
    }
}

TEST(InputLongStream, OwnFieldsFollowTheInputLineInOrder) {
    TInputLong f(TRect(0, 0, 10, 1), 7, -2, 1000, ilHex | ilBlankEqZero | ilDisplayHex, "Ab");
    omemstream os;
    os.writeObject(&f);
    // The length 13 is passed explicitly because the text contains zero bytes, which would
    // otherwise end it early. "Ab" is a literal of its own since both letters are hexadecimal
    // digits and would be drawn into the escape before them.
    const std::string tail("\x07\x00\xfe\xff\xff\xff\xe8\x03\x00\x00\x02"
                           "Ab",
                           13);
    // Guards the subtraction below, which would wrap round on a shorter stream.
    ASSERT_GE(os.str().size(), tail.size());
    EXPECT_EQ(os.str().substr(os.str().size() - tail.size()), tail);
}

} // namespace
