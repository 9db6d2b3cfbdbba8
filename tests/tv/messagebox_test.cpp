/*
 * Runs message boxes on a headless terminal and checks the command they return and what they drew.
 * messageBox blocks until a key closes the box, so a test queues its keys first: F2 has the
 * application store a screen shot while the box is open, and a closing key follows. By the time
 * the call returns the box is gone, and the assertions read the stored shot through the fixture.
 * The parameterised suites reuse that fixture with tables of text lengths, key sequences and
 * titles; the one for key sequences takes no shot and looks only at the result.
 */
#include "support/headless.h"
#include "tv/desktop.h"
#include "tv/messagebox.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

class MessageBox : public ::testing::Test {
protected:
    // A 40 x 9 box moved by half of what the 80 x 23 desktop leaves around it, in screen
    // coordinates: the application runs it.
    static constexpr int boxX = 20, boxY = 7;

    // Expects F2 to have been queued exactly once. EXPECT_EQ does not stop the test, so with no
    // shot it is at(0) that ends it, by throwing instead of reading out of bounds.
    const ScreenShot& shot() {
        EXPECT_EQ(h.app->shots.size(), 1u);
        return h.app->shots.at(0);
    }
    // Text on a screen row of the shot, from column x.
    std::string at(int x, int y, int length) { return shot().text(x, y, length); }

    HeadlessApp<ShotOnF2<TApplication>> h;
};

TEST_F(MessageBox, ShowsTheTitleTheTextAndAFocusedOK) {
    h.term->key(kbF2);
    h.term->key(kbEnter);
    EXPECT_EQ(messageBox("Can't save changes", mfError | mfOKButton), cmOK);
    EXPECT_NE(at(boxX, boxY, 40).find(" Error "), std::string::npos);
    EXPECT_EQ(at(boxX + 3, boxY + 2, 35), "Can't save changes                 ");
    // A button is 10 columns wide with its shadow in the last one, so a single button in a
    // 40-column box starts at (40 - 10) / 2 = 15.
    EXPECT_EQ(at(boxX + 15, boxY + 6, 10), "    OK   ▄");
    // Column 16 is a blank cell of the button and column 20 is the K, its hot letter, which
    // differs only in the foreground: E instead of F.
    EXPECT_EQ(shot().attrAt(boxX + 16, boxY + 6), 0x2F);
    EXPECT_EQ(shot().attrAt(boxX + 20, boxY + 6), 0x2E);
}

TEST_F(MessageBox, FormatsTheRangeErrorAndBreaksItsLineFeed) {
    h.term->key(kbF2);
    h.term->key(kbEsc);
    // This overload takes the options first, then a printf format with its arguments. Esc gives
    // cmCancel even though the box has no Cancel button.
    EXPECT_EQ(messageBox(mfError | mfOKButton, "%sNumber is not in range %ld to %ld",
                         "\"Page count:\"\n", 1L, 1000L),
              cmCancel);
    EXPECT_EQ(at(boxX + 3, boxY + 2, 35), "\"Page count:\"                      ");
    EXPECT_EQ(at(boxX + 3, boxY + 3, 35), "Number is not in range 1 to 1000   ");
}

TEST_F(MessageBox, AFormattedTextOfAnyLengthIsShownCut) {
    std::string longWord(2000, 'w');
    h.term->key(kbF2);
    h.term->key(kbEnter);
    EXPECT_EQ(messageBox(mfWarning | mfOKButton, "%s!", longWord.c_str()), cmOK);
    // These 23 rows hold 23 * 35 = 805 of the 2001 characters, so the exclamation mark lies far
    // beyond the cut.
    for (int y = 1; y < 24; y++)
        EXPECT_EQ(at(boxX + 3, y, 35), std::string(35, 'w')) << "row " << y;
}

struct Height {
    size_t length;
    int top, rows; // screen row of the frame's top, rows of the box
};

// GoogleTest prints a parameter through this operator; without it the struct would appear as raw
// bytes.
std::ostream& operator<<(std::ostream& os, const Height& c) {
    return os << c.length << " characters";
}

// Adds only the parameter interface: MessageBox already derives from ::testing::Test, and
// TestWithParam would bring in that base a second time.
class MessageBoxHeight : public MessageBox, public ::testing::WithParamInterface<Height> {};

TEST_P(MessageBoxHeight, ATextLongerThanTheTextAreaMakesTheBoxTaller) {
    const Height& c = GetParam();
    h.term->key(kbF2);
    h.term->key(kbEnter);
    messageBox(std::string(c.length, 'w').c_str(), mfWarning | mfOKButton);
    EXPECT_EQ(at(boxX, c.top, 1), "╔");
    EXPECT_EQ(at(boxX, c.top + c.rows - 1, 1), "╚");
    EXPECT_EQ(at(boxX + 15, c.top + c.rows - 3, 10), "    OK   ▄");
}

// 98 characters still leave the box at 9 rows, and 99 are the first to add a tenth. The top
// follows from the centring, rounded down: (23 - 10) / 2 = 6 and (23 - 16) / 2 = 3.
INSTANTIATE_TEST_SUITE_P(Lengths, MessageBoxHeight,
                         ::testing::Values(Height{0, 7, 9}, Height{98, 7, 9}, Height{99, 6, 10},
                                           Height{300, 3, 16}));

struct Choice {
    // Becomes part of the test's name, so it must be unique in the table and consist of letters
    // and digits.
    const char* name;
    ushort options;
    std::vector<ushort> keys;
    ushort result;
};

std::ostream& operator<<(std::ostream& os, const Choice& c) { return os << c.name; }

class MessageBoxChoice : public MessageBox, public ::testing::WithParamInterface<Choice> {};

TEST_P(MessageBoxChoice, ReturnsTheCommandOfTheButtonPressed) {
    for (ushort k : GetParam().keys)
        h.term->key(k);
    EXPECT_EQ(messageBox("Save changes?", GetParam().options), GetParam().result);
    // An empty queue shows that the last key closed the box and not an earlier one.
    EXPECT_EQ(h.term->pending(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, MessageBoxChoice,
    ::testing::Values(
        Choice{"EnterPressesTheFirstButton", mfConfirmation | mfYesNoCancel, {kbEnter}, cmYes},
        Choice{"AltHotLetter", mfConfirmation | mfYesNoCancel, {kbAltN}, cmNo},
        Choice{"PlainHotLetter", mfConfirmation | mfYesNoCancel, {'n'}, cmNo},
        Choice{"TabThenEnter", mfConfirmation | mfYesNoCancel, {kbTab, kbTab, kbEnter}, cmCancel},
        Choice{"EscCancels", mfConfirmation | mfYesNoCancel, {kbEsc}, cmCancel},
        Choice{"OKOfOKCancel", mfInformation | mfOKCancel, {kbAltK}, cmOK},
        Choice{"SpaceOnCancel", mfInformation | mfOKCancel, {kbTab, ' '}, cmCancel}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MessageBox, LaysTheButtonsOutInACentredRowUnderTheirTitle) {
    h.term->key(kbF2);
    h.term->key(kbEsc);
    messageBox("Save changes?", mfConfirmation | mfYesNoCancel);
    EXPECT_NE(at(boxX, boxY, 40).find(" Confirm "), std::string::npos);
    // Three buttons of 10 columns with gaps of 2 take 34, which leaves (40 - 34) / 2 = 3 on the
    // left; the next ones start 12 further on, at 15 and 27.
    EXPECT_EQ(at(boxX + 3, boxY + 6, 10), "   Yes   ▄");
    EXPECT_EQ(at(boxX + 15, boxY + 6, 10), "    No   ▄");
    EXPECT_EQ(at(boxX + 27, boxY + 6, 10), "  Cancel ▄");
}

struct Title {
    ushort kind;
    std::string frame;
};

std::ostream& operator<<(std::ostream& os, const Title& t) { return os << t.frame; }

class MessageBoxTitle : public MessageBox, public ::testing::WithParamInterface<Title> {};

TEST_P(MessageBoxTitle, NamesTheKindOfBox) {
    h.term->key(kbF2);
    h.term->key(kbEnter);
    messageBox("x", GetParam().kind | mfOKButton);
    EXPECT_NE(at(boxX, boxY, 40).find(GetParam().frame), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Kinds, MessageBoxTitle,
                         ::testing::Values(Title{mfWarning, " Warning "}, Title{mfError, " Error "},
                                           Title{mfInformation, " Information "},
                                           Title{mfConfirmation, " Confirm "}));

TEST_F(MessageBox, RectVariantUsesTheGivenScreenBoundsAndLeavesNothingBehind) {
    // Counted before the box opens, so that a box left inserted in the application would show as a
    // difference.
    size_t before = h.app->subviews().size();
    h.term->key(kbF2);
    h.term->key(kbEnter);
    EXPECT_EQ(messageBoxRect(TRect(0, 0, 30, 8), mfInformation | mfOKButton, "%d items", 3), cmOK);
    EXPECT_EQ(at(3, 2, 25), "3 items                  ");
    EXPECT_EQ(at(10, 5, 10), "    OK   ▄");
    EXPECT_EQ(h.app->subviews().size(), before);
}

TEST_F(MessageBox, ATextBeginningWithTheCentringMarkIsCentred) {
    h.term->key(kbF2);
    h.term->key(kbEnter);
    // The mark is a literal of its own because a, b and c are hexadecimal digits and would be read
    // as part of the escape.
    messageBoxRect(TRect(0, 0, 30, 8),
                   "\x03"
                   "abc",
                   mfInformation | mfOKButton);
    // The 30-column box has 25 columns of text, so 3 letters get (25 - 3) / 2 = 11 blanks on
    // either side.
    EXPECT_EQ(at(3, 2, 25), "           abc           ");
}

} // namespace
