/*
 * Draws the browse dialog's own views from the shared Episode_Browse. The list asks it for a
 * record by row number and formats that record for the current width; the heading takes its
 * columns from the list, and the details take the focused record from it. Nothing drawn is kept
 * between calls, so a resize or a new set of rows shows at the next draw.
 */
#include "ui/browse_views.h"

#include "records/episode_browse.h"
#include "records/series.h"
#include "tv/drawbuf.h"
#include "tv/palette.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {
// The text of a field, which may fill it without a NUL.
std::string fieldText(const char* field, size_t size) {
    return std::string(field, strnlen(field, size));
}

// Each row is filled with blanks first, so that a shorter text, or no text at all, leaves nothing
// of the former drawing.
void drawLines(TView& view, const std::vector<std::string>& lines) {
    const uchar color = palette::current().staticText;
    for (int y = 0; y < view.size.y; y++) {
        TDrawBuffer b;
        b.moveChar(0, ' ', color, view.size.x);
        if (size_t(y) < lines.size())
            b.moveBuf(0, lines[size_t(y)].data(), color,
                      std::min(int(lines[size_t(y)].size()), view.size.x));
        view.writeLine(0, y, view.size.x, 1, b);
    }
}

// The abstract's lines, each broken at blanks to the width, until rows lines are made.
void abstractLines(const Vekt_Episode& e, int width, size_t rows, std::vector<std::string>& into) {
    // The stored size is capped by the array, so a record with too large a size is not read past
    // its end.
    const std::string text =
        fieldText(e.Abstract, std::min<size_t>(e.Abstract_Size, sizeof e.Abstract));
    size_t at = 0;
    // rows counts the lines already in into: with two there and four rows, the abstract gets two.
    while (at < text.size() && into.size() < rows && width > 0) {
        const size_t end = std::min(text.find_first_of("\r\n", at), text.size());
        std::string line = text.substr(at, end - at);
        // The body runs at least once, so an empty line of the abstract keeps its blank row.
        do {
            size_t cut = line.size();
            if (cut > size_t(width)) {
                // The search includes the position just after the width, so a word ending exactly
                // there stays whole: at width 8, "from the dock" is cut at 8 into "from the" and
                // "dock". Without a usable blank the word itself is broken at the width.
                const size_t blank = line.rfind(' ', size_t(width));
                cut = blank != std::string::npos && blank > 0 ? blank : size_t(width);
            }
            into.push_back(line.substr(0, cut));
            line.erase(0, std::min(line.size(), line.find_first_not_of(' ', cut)));
        } while (!line.empty() && into.size() < rows);
        // A CR LF is one line break.
        at = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
}
} // namespace

void TBrowseFind::handleEvent(TEvent& event) {
    // Enter is cleared here, before the dialog can press its default button with it.
    if (event.what == evKeyDown && event.keyDown.keyCode == kbEnter) {
        clearEvent(event);
        if (entered)
            entered();
        return;
    }
    // The text is compared before and after, so cursor keys and other events that leave it alone
    // start no find.
    const std::string before = data;
    TInputLine::handleEvent(event);
    if (before != data && changed)
        changed();
}

TBrowseList::TBrowseList(const TRect& bounds, TScrollBar* bar, Episode_Browse& rows)
    : TLongListViewer(bounds, bar), rows(rows) {
    growMode = gfGrowHiX | gfGrowHiY;
    reload();
}

void TBrowseList::reload() {
    setRange(int(std::min<size_t>(rows.rows(), INT32_MAX)));
    topItem = 0;
    focusItemNum(0);
    drawView();
}

Vekt_Episode* TBrowseList::focusedRecord() {
    // An empty list still has a focused number, so the range is checked first.
    return range > 0 ? rows.at(size_t(focused)) : nullptr;
}

void TBrowseList::getText(char* dest, int item, int maxLen) {
    *dest = 0;
    const Vekt_Episode* record = rows.at(size_t(item));
    if (record == nullptr || maxLen <= 0)
        return;
    const std::string row = Browse_Row(columns(), *record);
    const size_t length = std::min(row.size(), size_t(maxLen));
    // dest needs room for maxLen characters and the NUL.
    std::memcpy(dest, row.data(), length);
    dest[length] = 0;
}

void TBrowseList::getData(void* rec) {
    const Vekt_Episode* record = focusedRecord();
    // Copied as bytes because the pointer follows the 61 characters of find in the packed
    // Browse_Rec and is not aligned there.
    std::memcpy(rec, &record, sizeof record);
}

// The leading blank is the column that columns() leaves out of the list's width.
void TBrowseHeading::draw() { drawLines(*this, {" " + Browse_Heading(list.columns())}); }

void TBrowseDetails::draw() {
    std::vector<std::string> lines;
    if (const Vekt_Episode* e = list.focusedRecord()) {
        lines.push_back("Director: " + fieldText(e->director, sizeof e->director) +
                        "   Writer: " + fieldText(e->writer, sizeof e->writer));
        std::string characters;
        // Without names for the series the line stays empty after its label; otherwise bit i of
        // stars picks names[i].
        const char* const* names = Character_List(series);
        for (int i = 0; names != nullptr && i < characterCount; i++)
            if (e->stars & (1u << i))
                characters += (characters.empty() ? "" : ", ") + std::string(names[i]);
        lines.push_back("Characters: " + characters);
        abstractLines(*e, size.x, size_t(std::max(size.y, 0)), lines);
    }
    drawLines(*this, lines);
}

void TBrowseCount::draw() {
    char text[64];
    std::snprintf(text, sizeof text, "%zu of %zu episodes", rows.rows(), rows.total());
    const std::string s = text;
    // "12 of 340 episodes" has 18 characters, so a view of 29 columns gets 11 blanks before it.
    const int width = int(s.size());
    drawLines(*this, {std::string(size_t(std::max(size.x - width, 0)), ' ') + s});
}
