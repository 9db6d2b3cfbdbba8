#include "print/print_catalog_boxes.h"

#include "dialog/run_dialog.h"
#include "tv/cp437.h"
#include "tv/desktop.h"
#include "tv/events.h"
#include "tv/messagebox.h"
#include "tv/program.h"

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

// The lines in a box of the framework's kind, centred on the desktop, as wide as the longest
// line needs where the desktop allows, and as high as their rows need.
ushort Fitting_Box(const std::vector<std::string>& lines, ushort options) {
    if (TProgram::deskTop == nullptr)
        return cmCancel;
    size_t longest = 0;
    std::string text;
    for (const std::string& line : lines) {
        longest = std::max(longest, line.size());
        text += (text.empty() ? "" : "\n") + line;
    }
    const TPoint desk = TProgram::deskTop->size;
    const int width = std::min(std::max(boxWidth, int(longest) + textMargin), widestBox());
    int rows = 0;
    for (const std::string& line : lines)
        rows += rowsOf(line, size_t(width - textMargin));
    const int height =
        std::min(std::max(boxHeight, rows + rowsAroundText), std::max(boxHeight, int(desk.y)));
    TRect r(0, 0, width, height);
    r.move((desk.x - width) / 2, (desk.y - height) / 2);
    return messageBoxRect(r, text.c_str(), options);
}

// One UTF-8 sequence from s at i, advancing i; 0xFFFD for bytes that do not form one.
char32_t nextCodePoint(const std::string& s, size_t& i) {
    const unsigned char lead = s[i++];
    if (lead < 0x80)
        return lead;
    int more;
    if (lead >= 0xC2 && lead < 0xE0)
        more = 1;
    else if (lead >= 0xE0 && lead < 0xF0)
        more = 2;
    else if (lead >= 0xF0 && lead < 0xF5)
        more = 3;
    else
        return 0xFFFD;
    char32_t u = lead & (0x3F >> more);
    for (int k = 0; k < more; k++, i++) {
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80)
            return 0xFFFD;
        u = (u << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
    }
    return u;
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
        const char32_t u = nextCodePoint(utf8, i);
        const uchar c = u < 0x20 || u == 0x7F ? uchar(' ') : unicodeToCp437(u);
        shown += c != 0 ? char(c) : '?';
    }
    return shown;
}

bool Replace_Confirmed(const std::string& name) {
    if (TProgram::deskTop == nullptr)
        return false;
    Default_To_No();
    // A name as wide as the box's text goes on a row of its own, before " exists.".
    return Fitting_Box(
               {Shortened_Name(name, size_t(widestBox() - textMargin)) + existsText, "Replace it?"},
               mfConfirmation | mfYesButton | mfNoButton) == cmYes;
}

void Show_Error_Lines(const std::vector<std::string>& lines) {
    Fitting_Box(lines, mfError | mfOKButton);
}
