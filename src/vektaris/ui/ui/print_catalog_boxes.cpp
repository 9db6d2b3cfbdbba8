#include "ui/print_catalog_boxes.h"

#include "tv/cp437.h"
#include "tv/desktop.h"
#include "tv/events.h"
#include "tv/messagebox.h"
#include "tv/program.h"
#include "ui/question_box.h"

#include <algorithm>

namespace {
const char ellipsis[] = "...";
const char existsText[] = " exists.";

// The framework's message box: its least size, and the columns and rows around its text.
constexpr int boxWidth = 40, boxHeight = 9;
constexpr int textMargin = 6, rowsAroundText = 5;

// The widest box that the desktop shows whole.
int widestBox() { return std::max(boxWidth, int(TProgram::deskTop->size.x)); }

// The rows a line takes in a text area of width columns: more than the static text's
// wrapping at blanks may need, never fewer.
int rowsOf(const std::string& line, size_t width) {
    return line.size() <= width ? 1 : int((line.size() + width - 1) / width) + 1;
}

// The lines of a box of the framework's kind, one text.
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += (text.empty() ? "" : "\n") + line;
    return text;
}

// A box of the framework's kind for the lines, centred on the desktop, as wide as the longest
// line needs where the desktop allows, and as high as their rows need.
TRect Fitting_Bounds(const std::vector<std::string>& lines) {
    size_t longest = 0;
    for (const std::string& line : lines)
        longest = std::max(longest, line.size());
    const TPoint desk = TProgram::deskTop->size;
    const int width = std::min(std::max(boxWidth, int(longest) + textMargin), widestBox());
    int rows = 0;
    for (const std::string& line : lines)
        rows += rowsOf(line, size_t(width - textMargin));
    const int height =
        std::min(std::max(boxHeight, rows + rowsAroundText), std::max(boxHeight, int(desk.y)));
    TRect r(0, 0, width, height);
    r.move((desk.x - width) / 2, (desk.y - height) / 2);
    return r;
}

} // namespace

std::string Shortened_Name(const std::string& name, size_t width) {
    const size_t dots = sizeof ellipsis - 1;
    if (name.size() <= width || width <= dots)
        return name.substr(0, width);
    const size_t kept = width - dots;
    // The end holds the extension, so it keeps the odd character.
    const size_t head = kept / 2;
    return name.substr(0, head) + ellipsis + name.substr(name.size() - (kept - head));
}

std::string Shown_Text(const std::string& utf8) {
    std::string shown;
    for (size_t i = 0; i < utf8.size();) {
        char32_t u = 0xFFFD;
        // A byte that starts no character is one '?'.
        if (!nextUtf8(utf8, i, u))
            i++;
        const uchar c = u < 0x20 || u == 0x7F ? uchar(' ') : unicodeToCp437(u);
        shown += c != 0 ? char(c) : '?';
    }
    return shown;
}

bool Replace_Confirmed(const std::string& name) {
    if (TProgram::deskTop == nullptr)
        return false;
    // A name as wide as the box's text goes on a row of its own, before " exists.".
    const std::vector<std::string> lines{
        Shortened_Name(name, size_t(widestBox() - textMargin)) + existsText, "Replace it?"};
    return Ask(Fitting_Bounds(lines), Joined(lines).c_str(), Answer::no) == Answer::yes;
}

void Show_Error_Lines(const std::vector<std::string>& lines) {
    if (TProgram::deskTop != nullptr)
        messageBoxRect(Fitting_Bounds(lines), Joined(lines).c_str(), mfError | mfOKButton);
}
