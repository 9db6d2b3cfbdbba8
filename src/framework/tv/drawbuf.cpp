/*
 * Composes one row of character cells in memory. The moving methods share a bounds test, so cells
 * on either side of the buffer are skipped while counting goes on. A returned length can therefore
 * exceed what was stored.
 */
#include "tv/drawbuf.h"

namespace {
bool inside(int i) { return i >= 0 && i < maxViewWidth; }
} // namespace

void TDrawBuffer::moveChar(int indent, char c, uchar attr, int count) {
    for (int i = indent; i < indent + count; i++)
        if (inside(i)) {
            // Character 0 keeps the old text and attribute 0 the old colour, so one call can
            // recolour without rewriting.
            if (c != 0)
                data[i].ch = uchar(c);
            if (attr != 0)
                data[i].attr = attr;
        }
}

void TDrawBuffer::moveBuf(int indent, const void* source, uchar attr, int count) {
    const uchar* s = static_cast<const uchar*>(source);
    for (int i = 0; i < count && s[i] != 0; i++)
        if (inside(indent + i)) {
            data[indent + i].ch = s[i];
            if (attr != 0)
                data[indent + i].attr = attr;
        }
}

int TDrawBuffer::moveStr(int indent, const char* str, uchar attr) {
    int n = 0;
    for (; str[n] != 0; n++)
        if (inside(indent + n)) {
            data[indent + n].ch = uchar(str[n]);
            if (attr != 0)
                data[indent + n].attr = attr;
        }
    return n;
}

int TDrawBuffer::moveCStr(int indent, const char* str, ushort attrs) {
    bool hot = false;
    int n = 0;
    // Each tilde toggles the colour and takes no cell: "~F~ile" with attrs 0x1234 gives F 0x12,
    // the other letters 0x34, and returns 4.
    for (const char* p = str; *p != 0; p++) {
        if (*p == '~') {
            hot = !hot;
            continue;
        }
        if (inside(indent + n)) {
            data[indent + n].ch = uchar(*p);
            data[indent + n].attr = hot ? uchar(attrs >> 8) : uchar(attrs & 0xFF);
        }
        n++;
    }
    return n;
}

void TDrawBuffer::putAttribute(int indent, uchar attr) {
    if (inside(indent))
        data[indent].attr = attr;
}

void TDrawBuffer::putChar(int indent, char c) {
    if (inside(indent))
        data[indent].ch = uchar(c);
}

int cstrlen(const char* s) {
    int n = 0;
    for (; *s != 0; s++)
        if (*s != '~')
            n++;
    return n;
}
