#include "tv/events.h"

#include <cctype>

namespace {
// Scan codes of the letters A to Z on the PC keyboard.
const uchar letterScanCodes[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                   0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                   0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
// The top row's keys, whose Alt codes follow each other from kbAlt1.
const char topRow[] = "1234567890-=";
} // namespace

char getAltChar(ushort keyCode) {
    if (keyCode == kbAltSpace)
        return '\xF0';
    if ((keyCode & 0xFF) != 0)
        return 0;
    uchar scan = keyCode >> 8;
    for (int i = 0; i < 26; i++)
        if (letterScanCodes[i] == scan)
            return char('A' + i);
    if (keyCode >= kbAlt1 && keyCode <= kbAltEqual)
        return topRow[scan - (kbAlt1 >> 8)];
    return 0;
}

ushort getAltCode(char c) {
    if (c == '\xF0')
        return kbAltSpace;
    int up = std::toupper(static_cast<uchar>(c));
    if (up >= 'A' && up <= 'Z')
        return ushort(letterScanCodes[up - 'A'] << 8);
    for (int i = 0; c != 0 && topRow[i] != 0; i++)
        if (topRow[i] == c)
            return ushort(kbAlt1 + (i << 8));
    return 0;
}
