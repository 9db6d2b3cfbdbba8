/*
 * Maps letters, digits and signs to their Alt key codes and back through one table, and checks
 * that characters and codes without a partner give 0.
 */
#include "tv/events.h"

#include <gtest/gtest.h>

namespace {

TEST(AltCodes, LettersDigitsAndSignsGoBothWays) {
    const struct {
        char c;
        ushort code;
    } cases[] = {
        {'A', kbAltA},
        {'x', kbAltX},
        {'M', kbAltM},
        {'1', kbAlt1},
        {'9', kbAlt9},
        {'0', kbAlt0},
        {'-', kbAltMinus},
        {'=', kbAltEqual},
        {'\xF0', kbAltSpace},
        {'[', kbAltLeftBracket},
        {']', kbAltRightBracket},
        {';', kbAltSemicolon},
        {'\'', kbAltQuote},
        {'`', kbAltBackQuote},
        {'\\', kbAltBackSlash},
        {',', kbAltComma},
        {'.', kbAltPeriod},
        {'/', kbAltSlash},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.c);
        EXPECT_EQ(getAltCode(c.c), c.code);
        // The way back yields capitals: 'x' becomes kbAltX, which returns as 'X'. Digits and signs
        // return unchanged.
        EXPECT_EQ(getAltChar(c.code), c.c >= 'a' && c.c <= 'z' ? c.c - 'a' + 'A' : c.c);
    }
    // A shifted sign is the decoder's to fold onto its key.
    for (char c : {'?', '!', '{', ' ', '\0', '\x82'})
        EXPECT_EQ(getAltCode(c), 0) << int(c);
    // The last code is Alt-1 with a character in its low byte, so a match on the high byte alone
    // would wrongly accept it.
    for (ushort code : {kbAltBack, kbAltEnter, kbAltTab, kbAltUp, kbF1, kbCtrlIns, ushort('1'),
                        ushort(kbAlt1 | '1')})
        EXPECT_EQ(getAltChar(code), 0) << std::hex << code;
}

} // namespace
