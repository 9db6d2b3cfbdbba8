/*
 * Converts between characters and Alt key codes in both directions over two shared tables, letters
 * by scan code and signs by whole key code. The two functions undo each other, except that a small
 * letter comes back as a capital.
 */
#include "tv/events.h"

#include <cctype>

namespace {
// Scan codes of the letters A to Z on the PC keyboard.
const uchar letterScanCodes[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                   0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                   0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
// The other keys with Alt codes of their own: the top row's, then the punctuation keys.
const struct {
    char c;
    ushort code;
} signKeys[] = {
    {'1', kbAlt1},           {'2', kbAlt2},
    {'3', kbAlt3},           {'4', kbAlt4},
    {'5', kbAlt5},           {'6', kbAlt6},
    {'7', kbAlt7},           {'8', kbAlt8},
    {'9', kbAlt9},           {'0', kbAlt0},
    {'-', kbAltMinus},       {'=', kbAltEqual},
    {'[', kbAltLeftBracket}, {']', kbAltRightBracket},
    {';', kbAltSemicolon},   {'\'', kbAltQuote},
    {'`', kbAltBackQuote},   {'\\', kbAltBackSlash},
    {',', kbAltComma},       {'.', kbAltPeriod},
    {'/', kbAltSlash},
};
} // namespace

char getAltChar(ushort keyCode) {
    if (keyCode == kbAltSpace)
        return '\xF0';
    // A nonzero low byte carries a character, so this is no Alt code; without the test 0x1E61
    // would match 'A' by its scan code alone.
    if ((keyCode & 0xFF) != 0)
        return 0;
    uchar scan = keyCode >> 8;
    for (int i = 0; i < 26; i++)
        if (letterScanCodes[i] == scan)
            return char('A' + i);
    for (const auto& k : signKeys)
        if (k.code == keyCode)
            return k.c;
    return 0;
}

ushort getAltCode(char c) {
    if (c == '\xF0')
        return kbAltSpace;
    // The cast matters because toupper is undefined for negative values, which bytes above 0x7F
    // can be as plain char. For 'q' the index is 16, giving 0x10 and so kbAltQ (0x1000).
    int up = std::toupper(static_cast<uchar>(c));
    if (up >= 'A' && up <= 'Z')
        return ushort(letterScanCodes[up - 'A'] << 8);
    for (const auto& k : signKeys)
        if (k.c == c)
            return k.code;
    return 0;
}
