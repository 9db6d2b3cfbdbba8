/*
 * Checks that a static text wraps, centres, colours and clips its text, and that it keeps a copy
 * which getText returns. The wrap table drives one parameterised test, where the rows of a case
 * give both the expected lines and the height of the view.
 */
#include "support/dialog_fixture.h"
#include "support/padded.h"
#include "tv/stattext.h"

#include <cctype>
#include <cstring>
#include <ostream>

namespace {

struct WrapCase {
    const char* name;
    std::string text;
    int width;
    std::vector<std::string> rows;
};

// Lets the test framework print a failing case by its name and width instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const WrapCase& c) {
    return os << c.name << ": width " << c.width;
}

// A leading \x03 centres every line, with a left margin of (width - length) / 2 rounded down: 2
// characters in 3 columns get 1 / 2 = 0. Where a hex digit follows, as in Can't or 12, the literal
// is split, since the escape would otherwise swallow it as part of its number.
const WrapCase wrapCases[] = {
    {"two centred rows of the load failure",
     "\x03"
     "Can't read the file! Making a new...",
     30,
     {"Can't read the file! Making a ", "            new...            "}},
    {"short text on the first row", "Can't save changes", 30, {"Can't save changes", ""}},
    {"word wider than the view", "abcdefghij", 4, {"abcd", "efgh", "ij"}},
    {"blanks at a wrap are skipped", "ab    cd", 4, {"ab", "cd"}},
    {"exact fit then the next word", "abcd efgh", 4, {"abcd", "efgh"}},
    {"leading blanks of the text stay", "  ab", 4, {"  ab"}},
    {"line feed breaks", "ab\ncd", 6, {"ab", "cd"}},
    {"blanks after a line feed stay", "ab\n  cd", 6, {"ab", "  cd"}},
    {"two line feeds leave an empty row", "a\n\nb", 3, {"a", "", "b"}},
    {"one digit in the middle of three",
     "\x03"
     "0",
     3,
     {" 0 "}},
    {"two digits round down to the left",
     "\x03"
     "12",
     3,
     {"12 "}},
    {"five of six round down to the left", "\x03$1234", 6, {"$1234 "}},
    {"every line of a centred text is centred",
     "\x03\"Page count:\"\nNumber is not in range 1 to 1000",
     34,
     {"          \"Page count:\"           ", " Number is not in range 1 to 1000 "}},
    {"what does not fit is not shown", "one two three four", 5, {"one", "two"}},
    {"empty text", "", 4, {"", ""}},
};

class StaticTextWrap : public DialogFixture, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(StaticTextWrap, ShowsTheRowsInItsColour) {
    const WrapCase& c = GetParam();
    const int height = int(c.rows.size());
    auto* t = new TStaticText(TRect(3, 2, 3 + c.width, 2 + height), c.text.c_str());
    dialog->insert(t);
    show();
    for (int y = 0; y < height; y++) {
        // Short rows are padded with blanks to the full width, so cells after the text are checked
        // as well.
        EXPECT_EQ(row(t, y), padded(c.rows[y], c.width)) << "row " << y;
        EXPECT_EQ(attrs(t, y), std::vector<int>(c.width, 0x70)) << "row " << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, StaticTextWrap, ::testing::ValuesIn(wrapCases),
                         [](const auto& info) {
                             // Test names take only letters, digits and underscores, so "empty
                             // text" becomes empty_text. Case names must stay distinct after this.
                             // The cast keeps isalnum from getting a negative value.
                             std::string n;
                             for (const char* p = info.param.name; *p; p++)
                                 n += std::isalnum(uchar(*p)) ? *p : '_';
                             return n;
                         });

class StaticText : public DialogFixture {};

TEST_F(StaticText, NeverWritesOutsideItsBounds) {
    auto* marks = new TStaticText(TRect(3, 2, 13, 4), "##########\n##########");
    auto* t = new TStaticText(TRect(3, 2, 7, 3), "abcdefghij klmnop");
    dialog->insert(marks);
    // Inserted last, it lies over the marks and may hide only its own four cells.
    dialog->insert(t);
    show();
    EXPECT_EQ(h.text(marks), "abcd######\n"
                             "##########");
}

TEST_F(StaticText, KeepsItsOwnCopyAndHandsItBack) {
    char source[] = "Can't save changes";
    TStaticText t(TRect(0, 0, 30, 1), source);
    // Overwriting the caller's buffer shows whether the view still points into it.
    std::strcpy(source, "changed");
    char back[256];
    t.getText(back);
    EXPECT_STREQ(back, "Can't save changes");

    TStaticText none(TRect(0, 0, 30, 1), nullptr);
    none.getText(back);
    EXPECT_STREQ(back, "");
}

TEST_F(StaticText, GetTextCutsALongTextToTheBuffer) {
    std::string longText(300, 'x');
    TStaticText t(TRect(0, 0, 30, 1), longText.c_str());
    char back[300];
    // No zero is in the buffer beforehand, so a length of 255 means getText wrote the terminator
    // itself, at index 255.
    std::memset(back, '?', sizeof back);
    t.getText(back);
    EXPECT_EQ(std::strlen(back), 255u);
}

TEST_F(StaticText, TakesNoFocusAndNoData) {
    TStaticText t(TRect(0, 0, 30, 1), "x");
    EXPECT_EQ(t.options & ofSelectable, 0);
    EXPECT_EQ(t.dataSize(), 0);
}

} // namespace
