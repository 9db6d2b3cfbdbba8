#include "looks.h"

#include "terminfo.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {
// The terminal's colour of a framework colour number (blue 1, green 2, cyan 3, red 4 ...):
// ANSI order for setaf/setab, the framework's own order for setf/setb.
short terminalColour(int c, bool ansi) {
    static const short toAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return short((ansi ? toAnsi[c & 7] : c & 7) + (c & 8));
}

// Eight-colour terminals of these families take the bright colours as SGR 90-97 and
// 100-107 although their terminfo entries cannot say so.
bool takesBrightColours(const std::string& term) {
    static const char* const families[] = {"xterm", "rxvt",    "screen", "tmux", "linux",
                                           "putty", "konsole", "gnome",  "vte"};
    return std::any_of(std::begin(families), std::end(families), [&](const char* family) {
        return term.compare(0, std::strlen(family), family) == 0;
    });
}

// Without colours the framework draws with its monochrome palette, whose attributes show as
// a monochrome adapter shows them: a background other than black is reverse video, a bright
// foreground bold, and dark grey dim.
uchar monochromeVideo(int fg, int bg) {
    uchar v = bg != 0 ? vReverse : 0;
    if (fg == 8)
        v |= vDim;
    else if (fg > 8)
        v |= vBold;
    return v;
}
} // namespace

void TLooks::setUp(const std::string& termName) {
    const char* fgName = "setaf";
    const char* bgName = "setab";
    if (terminfo::text("setaf").empty() || terminfo::text("setab").empty()) {
        fgName = "setf";
        bgName = "setb";
        ansiColours = false;
    }
    bool canColour = !terminfo::text(fgName).empty() && !terminfo::text(bgName).empty();
    int count = terminfo::number("colors");
    if (canColour && count >= 16)
        colourCount = 16;
    else if (canColour && count >= 8)
        colourCount = 8;
    if (colourCount > 0) {
        fgCapability = fgName;
        bgCapability = bgName;
    }
    brightSgr = colourCount == 8 && ansiColours && takesBrightColours(termName);
    for (int a = 0; a < 256; a++) {
        int fg = a & 0x0F, bg = a >> 4;
        TLook& l = look[a];
        if (colourCount == 0) {
            l.video = monochromeVideo(fg, bg);
            continue;
        }
        if (colourCount == 8 && !brightSgr) {
            // The last resort: bold with the base colour, as the classic writes it.
            l.video = fg >= 8 ? vBold : 0;
            fg &= 7;
            bg &= 7;
        }
        l.fg = terminalColour(fg, ansiColours);
        l.bg = terminalColour(bg, ansiColours);
    }
}

std::string TLooks::colourSequence(bool foreground, short colour) const {
    if (brightSgr && colour >= 8)
        return "\x1b[" + std::to_string((foreground ? 90 : 100) + colour - 8) + "m";
    return terminfo::withParams((foreground ? fgCapability : bgCapability).c_str(), colour);
}
