#include "tv/clipboard.h"

namespace {
std::string& held() {
    static std::string text;
    return text;
}
} // namespace

void setClipboard(const std::string& text) { held() = text; }

const std::string& clipboardText() { return held(); }
