/*
 * Wraps the text afresh on every draw, each row asking lineEnd() where it stops and passing the
 * next start on in p, so text beyond the last row is not shown.
 */
#include "tv/stattext.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr size_t getTextLimit = 255;

// The end of the line that starts at start: whole words while they fit the width, a word
// wider than the view cut after width characters, never past a line feed.
size_t lineEnd(const std::string& s, size_t start, size_t width) {
    size_t p = start;
    size_t lastWordEnd;
    do {
        lastWordEnd = p;
        while (p < s.size() && s[p] == ' ')
            p++;
        while (p < s.size() && s[p] != ' ' && s[p] != '\n')
            p++;
    } while (p < s.size() && p < start + width && s[p] != '\n');
    // Width 8, "one two three": p runs to 3, 7, then 13, past the limit, so the line falls back to
    // 7, "one two".
    if (p > start + width)
        p = lastWordEnd > start ? lastWordEnd : start + width;
    return p;
}
} // namespace

TStaticText::TStaticText(const TRect& bounds, const char* aText)
    : TView(bounds), text(aText != nullptr ? aText : "") {}

void TStaticText::draw() {
    const size_t width = size.x > 0 ? size_t(size.x) : 0;
    const bool centred = !text.empty() && text[0] == centreMark;
    size_t p = centred ? 1 : 0;
    for (int y = 0; y < size.y; y++) {
        TDrawBuffer b;
        b.moveChar(0, ' ', palette::current().staticText, size.x);
        if (p < text.size()) {
            size_t start = p;
            p = lineEnd(text, start, width);
            size_t length = p - start;
            // lineEnd() never takes more than width characters, so the unsigned subtraction cannot
            // wrap.
            int indent = centred ? int((width - length) / 2) : 0;
            b.moveBuf(indent, text.data() + start, palette::current().staticText, int(length));
            while (p < text.size() && text[p] == ' ')
                p++;
            // One line feed at most, so a second in a row gives an empty line.
            if (p < text.size() && text[p] == '\n')
                p++;
        }
        writeLine(0, y, size.x, 1, b);
    }
}

void TStaticText::getText(char* s) const {
    size_t n = std::min(text.size(), getTextLimit);
    std::memcpy(s, text.data(), n);
    s[n] = 0;
}
