#include "tv/clipboard.h"

#include "tv/cp437.h"
#include "tv/lines.h"
#include "tv/screen.h"

#include <vector>

namespace {
std::string& held() {
    static std::string text;
    return text;
}

// Other programs end lines with line feeds; the views' CR LF, CR or LF becomes one.
std::string forOtherPrograms(const std::string& text) {
    std::vector<std::string> lines = splitLines(text);
    for (std::string& line : lines)
        line = cp437ToUtf8(line);
    return joinLines(lines, "\n");
}
} // namespace

void setClipboard(const std::string& text) {
    held() = text;
    if (TTerminal* terminal = TScreen::terminal())
        terminal->copyToClipboard(forOtherPrograms(text));
}

const std::string& clipboardText() { return held(); }
