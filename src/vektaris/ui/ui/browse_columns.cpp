/*
 * Lays out the episode list's rows as plain text. A width is first turned into a Browse_Columns;
 * the heading and each row are then built from such a value, cell by cell in the same order, which
 * keeps them aligned. A change to one builder needs the same change in the other and in the width
 * arithmetic.
 */
#include "ui/browse_columns.h"

#include "records/catalogue_names.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {
constexpr int numberWidth = 6, airDateWidth = 12, priceWidth = 5;
constexpr int shortestTitle = 24, longestTitle = 50;
constexpr int shortestDirector = 16, longestDirector = 28;
// Each format and speed has a place of its own, blank when the record lacks it.
constexpr int formatsWidth = 18, speedsWidth = 16;
// Everything but the title, with the blank before each column.
constexpr int fixedWidth = numberWidth + 1 + 1 + airDateWidth + 1 + priceWidth;

// The text cut or padded to width.
std::string cell(const char* text, size_t limit, int width) {
    // strnlen stops at limit, so a field that fills its array without a NUL is not read past its
    // end.
    std::string s(text, strnlen(text, limit));
    s.resize(size_t(std::max(width, 0)), ' ');
    return s;
}

// Bit i of bits stands for names[i]; a clear bit leaves as many blanks as the name is long, so
// that the later marks keep their places.
std::string marks(const char* const* names, int count, unsigned bits) {
    std::string s;
    for (int i = 0; i < count; i++) {
        if (i > 0)
            s += ' ';
        const std::string name = names[i];
        s += bits & (1u << i) ? name : std::string(name.size(), ' ');
    }
    return s;
}

// A number that does not fit its column is shown whole, the rest of its row moved right:
// better a row out of line than a wrong number.
std::string rightAligned(long long value, int width) {
    char text[24];
    std::snprintf(text, sizeof text, "%*lld", width, value);
    return text;
}

std::string rightAligned(const char* text, int width) {
    std::string s(text);
    s.insert(0, size_t(std::max(width - int(s.size()), 0)), ' ');
    return s;
}
} // namespace

// The fixed columns take 26 and the title at least 24, so left starts at width - 50. Director
// appears from width 67, Formats from 86 and Speeds from 103. At width 76, 26 are left: Director
// takes 17 with its blank, and the title gets the other 9 and becomes 33.
Browse_Columns Columns_For_Width(int width) {
    Browse_Columns c;
    int left = width - fixedWidth - shortestTitle;
    if (left >= shortestDirector + 1) {
        c.director = shortestDirector;
        left -= shortestDirector + 1;
    }
    if (c.director != 0 && left >= formatsWidth + 1) {
        c.formats = true;
        left -= formatsWidth + 1;
    }
    if (c.formats && left >= speedsWidth + 1) {
        c.speeds = true;
        left -= speedsWidth + 1;
    }
    // Below width 50 left is negative: the title stays at 24 and the row is wider than asked.
    left = std::max(left, 0);
    // The title grows first and Director gets the rest: width 150 leaves 47, which gives a title
    // of 50 and a director of 28.
    const int titleGrowth = std::min(left, longestTitle - shortestTitle);
    c.title = shortestTitle + titleGrowth;
    if (c.director != 0)
        c.director += std::min(left - titleGrowth, longestDirector - shortestDirector);
    return c;
}

std::string Browse_Heading(const Browse_Columns& c) {
    std::string s = rightAligned("No", numberWidth) + ' ' + cell("Title", 6, c.title) + ' ' +
                    cell("Air Date", 9, airDateWidth) + ' ' + rightAligned("Price", priceWidth);
    if (c.director != 0)
        s += ' ' + cell("Director", 9, c.director);
    if (c.formats)
        s += ' ' + cell("Formats", 8, formatsWidth);
    if (c.speeds)
        s += ' ' + cell("Speeds", 7, speedsWidth);
    return s;
}

std::string Browse_Row(const Browse_Columns& c, const Vekt_Episode& e) {
    std::string s = rightAligned(e.episode_no, numberWidth) + ' ' +
                    cell(e.title, sizeof e.title, c.title) + ' ' +
                    cell(e.air_date, sizeof e.air_date, airDateWidth) + ' ' +
                    rightAligned(e.price, priceWidth);
    if (c.director != 0)
        s += ' ' + cell(e.director, sizeof e.director, c.director);
    if (c.formats)
        s += ' ' + cell(marks(videoFormatMarks, videoFormatCount, e.media_type).c_str(),
                        formatsWidth, formatsWidth);
    if (c.speeds)
        s += ' ' + cell(marks(speedNames, speedCount, e.speed).c_str(), speedsWidth, speedsWidth);
    return s;
}
