// What a screen shows, read back as UTF-8 text and attributes. A region's text is one line
// per row joined with line feeds, so a test compares it with one literal.
#pragma once

#include "tv/cp437.h"
#include "tv/drawbuf.h"
#include "tv/platform/memory_terminal.h"

#include <string>
#include <vector>

class ScreenShot {
public:
    explicit ScreenShot(const TMemoryTerminal& term) : width(term.size().x) {
        for (int y = 0; y < term.size().y; y++)
            for (int x = 0; x < width; x++)
                cells.push_back({term.charAt(x, y), term.attrAt(x, y)});
    }
    // The screen as it stood during a pause.
    explicit ScreenShot(const TMemoryTerminal::Pause& pause)
        : width(pause.width), cells(pause.cells) {}

    TPoint size() const { return {width, width == 0 ? 0 : int(cells.size()) / width}; }
    std::string text() const { return text(TRect({0, 0}, size())); }
    std::string text(const TRect& region) const {
        return rows(region, [](uchar c) { return cp437ToUtf8(c); });
    }
    // The region as a terminal without UTF-8 shows it.
    std::string ascii(const TRect& region) const {
        return rows(region, [](uchar c) { return std::string(1, cp437ToAscii(c)); });
    }
    // The region's attributes row by row, as numbers so that a failure shows them.
    std::vector<int> attrs(const TRect& region) const {
        std::vector<int> result;
        for (int y = region.a.y; y < region.b.y; y++)
            for (int x = region.a.x; x < region.b.x; x++)
                result.push_back(cell(x, y).attr);
        return result;
    }
    // One row of a region, from column x.
    std::string text(int x, int y, int length) const {
        return text(TRect(x, y, x + length, y + 1));
    }
    std::vector<int> attrs(int x, int y, int length) const {
        return attrs(TRect(x, y, x + length, y + 1));
    }
    int attrAt(int x, int y) const { return cell(x, y).attr; }
    // Whether a row shows the text somewhere.
    bool shows(const std::string& utf8) const { return text().find(utf8) != std::string::npos; }

private:
    template <class Glyph> std::string rows(const TRect& region, Glyph glyph) const {
        std::string s;
        for (int y = region.a.y; y < region.b.y; y++) {
            if (y > region.a.y)
                s += '\n';
            for (int x = region.a.x; x < region.b.x; x++)
                s += glyph(cell(x, y).ch);
        }
        return s;
    }
    // Cells off the screen read as NUL on attribute 0, as the terminal answers for them.
    TCell cell(int x, int y) const {
        const TPoint s = size();
        if (x < 0 || y < 0 || x >= s.x || y >= s.y)
            return {0, 0};
        return cells[size_t(y) * size_t(width) + size_t(x)];
    }

    int width;
    std::vector<TCell> cells;
};
