// One line of cells, composed before a view writes it to the screen.
#pragma once

#include "tv/palette.h"
#include "tv/ttypes.h"

// A screen cell: a code-page-437 character and its attribute (background high nibble).
struct TCell {
    uchar ch = ' ';
    uchar attr = palette::screen;

    friend bool operator==(const TCell& a, const TCell& b) {
        return a.ch == b.ch && a.attr == b.attr;
    }
    friend bool operator!=(const TCell& a, const TCell& b) { return !(a == b); }
};

constexpr int maxViewWidth = 1024;

// Writes past the end of the buffer are dropped.
class TDrawBuffer {
public:
    void moveChar(int indent, char c, uchar attr, int count);
    // Copies a text, stopping at its NUL or after count bytes; attribute 0 keeps the old one.
    void moveBuf(int indent, const void* source, uchar attr, int count);
    // Copies a NUL-terminated text; returns the number of cells written.
    int moveStr(int indent, const char* str, uchar attr);
    // Copies a text whose ~marked~ parts take the high byte of attrs, the rest the low byte.
    int moveCStr(int indent, const char* str, ushort attrs);
    void putAttribute(int indent, uchar attr);
    void putChar(int indent, char c);

    const TCell* cells() const { return data; }
    TCell& operator[](int i) { return data[i]; }

private:
    TCell data[maxViewWidth];
};

// Length of a text without its tildes.
int cstrlen(const char* s);
