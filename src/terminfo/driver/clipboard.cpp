#include "driver.h"
#include "terminfo.h"

namespace {
std::string base64(const std::string& bytes) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        unsigned n = unsigned(uchar(bytes[i])) << 16;
        if (i + 1 < bytes.size())
            n |= unsigned(uchar(bytes[i + 1])) << 8;
        if (i + 2 < bytes.size())
            n |= unsigned(uchar(bytes[i + 2]));
        out += digits[(n >> 18) & 63];
        out += digits[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? digits[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? digits[n & 63] : '=';
    }
    return out;
}
} // namespace

// The clipboard selection ("c"), in base 64 as the sequence wants it; not kept for the next
// update, which a copy does not cause.
void TTerminfoTerminal::copyToClipboard(const std::string& utf8) {
    if (!active || clipboardCopy.empty())
        return;
    writeRaw(terminfo::withStrings("Ms", "c", base64(utf8).c_str()));
}
