/*
 * Checks the conversions between code page 437 bytes, Unicode code points, UTF-8 text and plain
 * ASCII, and the reader that takes one UTF-8 character at a time. The first test sweeps the byte
 * values out to Unicode and back, so the two mappings are held against each other; the others pin
 * chosen characters in tables. The conversions are plain functions that need no set-up, so the
 * tests share no state and can run in any order.
 */
#include "tv/cp437.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>

namespace {
std::string hex(int b) {
    char s[8];
    std::snprintf(s, sizeof s, "0x%02X", b);
    return s;
}
} // namespace

TEST(Cp437, EveryByteRoundTripsThroughUnicode) {
    // Byte 0 is checked apart from the loop because it reads as a space, as 0x20 does; a loop from
    // 0 would fail the shared-glyph check at 0x20.
    EXPECT_EQ(cp437ToUnicode(0x00), U' ');
    std::set<char32_t> seen;
    for (int b = 1; b < 256; b++) {
        char32_t u = cp437ToUnicode(uchar(b));
        EXPECT_TRUE(seen.insert(u).second) << hex(b) << " shares its glyph";
        // Typed text never turns into the control range.
        uchar expected = b < 0x20 ? 0 : uchar(b);
        EXPECT_EQ(unicodeToCp437(u), expected) << hex(b);
        // From 0x20 up, a second trip lands on the same glyph. A control byte such as 0x01 gives
        // its glyph, then 0, and 0 reads as a space.
        EXPECT_EQ(cp437ToUnicode(unicodeToCp437(cp437ToUnicode(uchar(b)))), b < 0x20 ? U' ' : u)
            << hex(b);
    }
}

TEST(Cp437, GlyphsOfTheFrameworksCharacters) {
    const struct {
        uchar byte;
        const char* utf8;
    } cases[] = {
        {0x00, " "}, {0x01, "☺"}, {0x07, "•"}, {0x10, "►"},      {0x11, "◄"}, {0x1E, "▲"},
        {0x1F, "▼"}, {0x41, "A"}, {0x7F, "⌂"}, {0x82, "é"},      {0x9E, "₧"}, {0xB0, "░"},
        {0xB1, "▒"}, {0xB3, "│"}, {0xBA, "║"}, {0xBB, "╗"},      {0xC4, "─"}, {0xC9, "╔"},
        {0xCD, "═"}, {0xDA, "┌"}, {0xDB, "█"}, {0xDC, "▄"},      {0xDF, "▀"}, {0xE1, "ß"},
        {0xE6, "µ"}, {0xF0, "≡"}, {0xFE, "■"}, {0xFF, "\u00A0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cp437ToUtf8(c.byte), c.utf8) << hex(c.byte);
    EXPECT_EQ(cp437ToUtf8(std::string("\xC9\xCD\xBB x\xFE")), "╔═╗ x■");
}

TEST(Cp437, CharactersTheCodePageLacksAreZero) {
    // U+007F is here because byte 0x7F is the house glyph, not DEL. The last value is one past the
    // end of Unicode, so numbers that are no character must give 0 as well.
    for (char32_t u : {U'€', U'\u0001', U'\u001B', U'\u007F', U'\u0080', U'ĳ', U'\U0001F600',
                       char32_t(0x110000)})
        EXPECT_EQ(unicodeToCp437(u), 0) << std::hex << uint32_t(u);
}

TEST(Cp437, AsciiFallbackIsPrintableAndNearest) {
    for (int b = 0; b < 256; b++) {
        char a = cp437ToAscii(uchar(b));
        EXPECT_TRUE(a >= 0x20 && a < 0x7F) << hex(b);
        if (b >= 0x20 && b < 0x7F) {
            EXPECT_EQ(a, char(b)) << hex(b);
        }
    }
    // The whole box-drawing range turns into lines and corners.
    for (int b = 0xB3; b <= 0xDA; b++)
        EXPECT_NE(std::string("+-|").find(cp437ToAscii(uchar(b))), std::string::npos) << hex(b);
    const struct {
        uchar byte;
        char ascii;
    } cases[] = {
        {0x00, ' '}, {0xC4, '-'}, {0xCD, '-'}, {0xB3, '|'}, {0xBA, '|'}, {0xDA, '+'}, {0xC9, '+'},
        {0xBC, '+'}, {0xC5, '+'}, {0xB0, '#'}, {0xB1, ':'}, {0xB2, '#'}, {0xDB, '#'}, {0xFE, '#'},
        {0x10, '>'}, {0x11, '<'}, {0x1E, '^'}, {0x1F, 'v'}, {0xF0, '='}, {0x07, '*'}, {0x80, 'C'},
        {0x82, 'e'}, {0x8E, 'A'}, {0xA4, 'n'}, {0x99, 'O'}, {0xFF, ' '},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cp437ToAscii(c.byte), c.ascii) << hex(c.byte);
}

// Each case: the bytes, then the code point read, or none where the first byte starts no
// character and the place must stay.
TEST(Cp437, Utf8IsReadOneCharacterAtATime) {
    const struct {
        const char* bytes;
        bool read;
        char32_t code;
        size_t length;
    } cases[] = {
        {"A", true, U'A', 1},
        {"\xC3\xA9x", true, U'é', 2},
        {"\xE2\x89\xA1", true, U'≡', 3},
        {"\xF0\x9F\x98\x80", true, 0x1F600, 4},
        {"\x80", false, 0, 0},             // a continuation byte alone
        {"\xC3", false, 0, 0},             // cut short
        {"\xE2\x41\x41", false, 0, 0},     // a plain byte where a continuation belongs
        {"\xC0\xAF", false, 0, 0},         // overlong
        {"\xE0\x80\xAF", false, 0, 0},     // overlong
        {"\xED\xA0\x80", false, 0, 0},     // a surrogate
        {"\xF4\x90\x80\x80", false, 0, 0}, // past Unicode
        {"\xFF", false, 0, 0},
    };
    for (const auto& c : cases) {
        const std::string s = c.bytes;
        // Both start at zero, which is also what the failing cases expect: a refused read must
        // leave the place and the code point as they were.
        size_t i = 0;
        char32_t u = 0;
        EXPECT_EQ(nextUtf8(s, i, u), c.read) << s;
        EXPECT_EQ(i, c.length) << s;
        EXPECT_EQ(u, c.code) << s;
    }
}
