#include "glyphs.h"

#include "tv/cp437.h"

#include <cstring>
#include <cwchar>
#include <langinfo.h>

std::array<std::string, 256> glyphsForLocale() {
    std::array<std::string, 256> glyph;
    const bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    for (int c = 0; c < 256; c++) {
        // A glyph the locale would draw two columns wide (or not at all) breaks the grid.
        const bool drawn = utf8 && wcwidth(wchar_t(cp437ToUnicode(uchar(c)))) == 1;
        glyph[c] = drawn ? cp437ToUtf8(uchar(c)) : std::string(1, cp437ToAscii(uchar(c)));
    }
    return glyph;
}
