/*
 * Keeps a text in one block of fixed capacity and finds characters, lines and words in it.
 * Positions are byte offsets from 0 to len, and the text has no terminating zero. CR, LF and CR LF
 * each count as one line break; breakLength measures it and the moves build on that. Lines are
 * found by scanning, with no index to keep up to date.
 */
#include "tv/textbuffer.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>

// At least one byte is requested, and a failed allocation leaves null, which replace checks.
TTextBuffer::TTextBuffer(int aCapacity)
    : text(new (std::nothrow) char[size_t(std::max(aCapacity, 1))]), cap(std::max(aCapacity, 0)) {}

void TTextBuffer::assign(const char* source, int count) {
    len = std::clamp(count, 0, capacity());
    if (len > 0)
        std::memcpy(text.get(), source, size_t(len));
}

// Replaces from..to, to exclusive, or changes nothing when the result would not fit. With len 10,
// replacing 2..5 by one byte moves five bytes from 5 to 3 and leaves len 8. The tail moves before
// source is read, so source must lie outside this buffer.
Boolean TTextBuffer::replace(int from, int to, const char* source, int count) {
    int newLen = len - (to - from) + count;
    if (text == nullptr || newLen > cap)
        return False;
    std::memmove(text.get() + from + count, text.get() + to, size_t(len - to));
    if (count > 0)
        std::memcpy(text.get() + from, source, size_t(count));
    len = newLen;
    return True;
}

int TTextBuffer::breakLength(int p) const {
    if (p >= len)
        return 0;
    if (text[p] == '\r')
        return p + 1 < len && text[p + 1] == '\n' ? 2 : 1;
    return text[p] == '\n' ? 1 : 0;
}

int TTextBuffer::lineStart(int p) const {
    while (p > 0 && text[p - 1] != '\r' && text[p - 1] != '\n')
        p--;
    return p;
}

int TTextBuffer::lineEnd(int p) const {
    while (p < len && text[p] != '\r' && text[p] != '\n')
        p++;
    return p;
}

int TTextBuffer::nextLineStart(int p) const {
    int e = lineEnd(p);
    return e + breakLength(e);
}

int TTextBuffer::prevChar(int p) const {
    if (p <= 0)
        return 0;
    if (p >= 2 && text[p - 2] == '\r' && text[p - 1] == '\n')
        return p - 2;
    return p - 1;
}

int TTextBuffer::nextChar(int p) const {
    if (p >= len)
        return len;
    return p + std::max(breakLength(p), 1);
}

// Counts from 0. A position on a break belongs to the line it ends; after a final break comes one
// more, empty line.
int TTextBuffer::lineOf(int p) const {
    int n = 0;
    for (int q = 0;; n++) {
        int e = lineEnd(q);
        if (p <= e || e >= len)
            return n;
        q = e + breakLength(e);
    }
}

int TTextBuffer::longestLine() const {
    int longest = 0;
    for (int q = 0;;) {
        int e = lineEnd(q);
        longest = std::max(longest, e - q);
        if (e >= len)
            return longest;
        q = e + breakLength(e);
    }
}

// An n past the end gives the start of the last line.
int TTextBuffer::lineAt(int n) const {
    int q = 0;
    for (int i = 0; i < n && lineEnd(q) < len; i++)
        q = nextLineStart(q);
    return q;
}

int TTextBuffer::atColumn(int start, int col) const {
    return std::min(start + std::max(col, 0), lineEnd(start));
}

int TTextBuffer::lineMove(int p, int count) const {
    int s = lineStart(p);
    int col = p - s;
    for (; count > 0 && lineEnd(s) < len; count--)
        s = nextLineStart(s);
    // Stepping back over the break first puts lineStart on the previous line.
    for (; count < 0 && s > 0; count++)
        s = lineStart(prevChar(s));
    return atColumn(s, col);
}

int TTextBuffer::fitting(int from, int to, const char* source, int count) const {
    int room = capacity() - (len - (to - from));
    int n = std::clamp(count, 0, std::max(room, 0));
    // Never splits a CR LF pair: with room for 4 bytes of "abc\r\n", only 3 are taken.
    if (n > 0 && n < count && source[n - 1] == '\r' && source[n] == '\n')
        n--;
    return n;
}

std::string TTextBuffer::copy(int from, int to) const {
    return from < to ? std::string(text.get() + from, size_t(to - from)) : std::string();
}

Boolean TTextBuffer::isWordChar(int p) const {
    uchar c = uchar(text[p]);
    if (c < 0x80)
        return std::isalnum(c) || c == '_';
    // The code page's accented letters: Ç to Ü and á to Ñ.
    return c <= 0x9A || (c >= 0xA0 && c <= 0xA5);
}

// Skips separators, then the word before them: in "ab, cd", 4 leads to 0. nextWord skips in the
// opposite order, so 0 leads to 4.
int TTextBuffer::prevWord(int p) const {
    while (p > 0 && !isWordChar(prevChar(p)))
        p = prevChar(p);
    while (p > 0 && isWordChar(prevChar(p)))
        p = prevChar(p);
    return p;
}

int TTextBuffer::nextWord(int p) const {
    while (p < len && isWordChar(p))
        p = nextChar(p);
    while (p < len && !isWordChar(p))
        p = nextChar(p);
    return p;
}

int TTextBuffer::wordStart(int p) const {
    while (p > 0 && isWordChar(p - 1))
        p--;
    return p;
}

int TTextBuffer::wordEnd(int p) const {
    while (p < len && isWordChar(p))
        p++;
    return p;
}
