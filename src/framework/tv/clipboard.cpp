#include "tv/clipboard.h"

#include "tv/cp437.h"
#include "tv/screen.h"

namespace {
std::string& held() {
    static std::string text;
    return text;
}

// Other programs end lines with line feeds; the views' CR LF, CR or LF becomes one.
std::string forOtherPrograms(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] == '\r' || text[i] == '\n') {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                i++;
            out += '\n';
        } else {
            out += cp437ToUtf8(uchar(text[i]));
        }
    }
    return out;
}
} // namespace

void setClipboard(const std::string& text) {
    held() = text;
    if (TTerminal* terminal = TScreen::terminal())
        terminal->copyToClipboard(forOtherPrograms(text));
}

const std::string& clipboardText() { return held(); }
