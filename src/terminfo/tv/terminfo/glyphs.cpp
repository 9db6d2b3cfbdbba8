#include "tv/terminfo/glyphs.h"

#include "tv/cp437.h"

#include <climits>
#include <cstring>
#include <cwchar>
#include <langinfo.h>

std::array<std::string, 256> glyphsForLocale() {
    std::array<std::string, 256> glyph;
    bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    for (int c = 0; c < 256; c++) {
        wchar_t u = wchar_t(cp437ToUnicode(uchar(c)));
        // A glyph the locale would draw two columns wide (or not at all) breaks the grid.
        if (!utf8 || wcwidth(u) != 1) {
            glyph[c] = std::string(1, char(cp437ToAscii(uchar(c))));
            continue;
        }
        char bytes[MB_LEN_MAX];
        std::mbstate_t state{};
        size_t n = std::wcrtomb(bytes, u, &state);
        glyph[c] =
            n != size_t(-1) ? std::string(bytes, n) : std::string(1, char(cp437ToAscii(uchar(c))));
    }
    return glyph;
}
