/*
 * Converts between code page 437 bytes, Unicode, UTF-8 and plain ASCII by table lookup. The glyph
 * table serves the way out to Unicode and UTF-8, and a map built from it on first use serves the
 * way back. The two directions are not symmetric, since control-range glyphs have no way back.
 * Decoding UTF-8 is separate from the tables and checks each sequence in full before it hands out
 * a character.
 */
#include "tv/cp437.h"

#include <unordered_map>

namespace {
// The glyph of every byte; 0x00 shows as a blank, 0xFF is the no-break space. Sixteen a
// row, as in a code page chart.
// clang-format off
const char32_t glyphs[256] = {
    U' ', U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼',
    U'►', U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼',
    U' ', U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',
    U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',
    U'@', U'A', U'B', U'C', U'D', U'E', U'F', U'G', U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',
    U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W', U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',
    U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g', U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',
    U'p', U'q', U'r', U's', U't', U'u', U'v', U'w', U'x', U'y', U'z', U'{', U'|', U'}', U'~', U'⌂',
    U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç', U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Å',
    U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù', U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ',
    U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ª', U'º', U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«', U'»',
    U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',
    U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',
    U'α', U'ß', U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ', U'Φ', U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩',
    U'≡', U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈', U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', 0xA0,
};
// clang-format on

// The nearest ASCII of 0x00-0x1F and 0x80-0xFF; 0x20-0x7E are ASCII already. The scroll
// bar's track (0xB1) differs from its thumb (0xFE), so that the thumb shows.
const char lowAscii[] = " oo*****#o#oo***"
                        "><|!PS-|^v><L-^v";
// Indexed by the byte minus 0x80, so the order of the characters must match the upper half of
// glyphs.
const char highAscii[] = "CueaaaaceeeiiiAA"
                         "EaAooouuyOUcLYPf"
                         "aiounNao?--//!<>"
                         "#:#|++++++|+++++"
                         "++++-++++++++-++"
                         "+++++++++++#####"
                         "aBGpSsutFOOd8fen"
                         "=+><||/~o..vn2# ";
// The extra 1 is the closing NUL. A character lost or added while editing a table stops the build
// instead of shifting the entries after it.
static_assert(sizeof lowAscii == 32 + 1 && sizeof highAscii == 128 + 1, "one character a byte");

// emplace keeps the first byte entered for a glyph. Starting at 0x20 also keeps the blank of byte
// 0x00 from claiming the space, which must map to 0x20.
const std::unordered_map<char32_t, uchar>& bytesOfGlyphs() {
    static const std::unordered_map<char32_t, uchar> map = [] {
        std::unordered_map<char32_t, uchar> m;
        // Typed text never turns into the control range, so its glyphs are left out.
        for (int c = 0x20; c < 256; c++)
            m.emplace(glyphs[c], uchar(c));
        return m;
    }();
    return map;
}

// Puts the top bits into the lead byte and six bits into each byte after it. U+00E9 becomes 0xC0 |
// 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
void appendUtf8(std::string& out, char32_t u) {
    if (u < 0x80) {
        out += char(u);
    } else if (u < 0x800) {
        out += char(0xC0 | (u >> 6));
        out += char(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        out += char(0xE0 | (u >> 12));
        out += char(0x80 | ((u >> 6) & 0x3F));
        out += char(0x80 | (u & 0x3F));
    } else {
        out += char(0xF0 | (u >> 18));
        out += char(0x80 | ((u >> 12) & 0x3F));
        out += char(0x80 | ((u >> 6) & 0x3F));
        out += char(0x80 | (u & 0x3F));
    }
}
} // namespace

char32_t cp437ToUnicode(uchar c) { return glyphs[c]; }

uchar unicodeToCp437(char32_t u) {
    const auto& map = bytesOfGlyphs();
    auto it = map.find(u);
    // 0 is free to mean "not found", because the map holds no byte below 0x20.
    return it == map.end() ? 0 : it->second;
}

std::string cp437ToUtf8(uchar c) {
    std::string s;
    appendUtf8(s, glyphs[c]);
    return s;
}

std::string cp437ToUtf8(const std::string& s) {
    std::string out;
    // Only a lower bound, as a glyph may take up to three bytes; the string grows when needed.
    out.reserve(s.size());
    for (char c : s)
        appendUtf8(out, glyphs[uchar(c)]);
    return out;
}

// 0x80 to 0xBF only continue a sequence, 0xC0 and 0xC1 could only start overlong forms, and leads
// from 0xF5 up would pass 0x10FFFF.
int utf8Length(uchar lead) {
    return lead < 0x80                   ? 1
           : lead >= 0xC2 && lead < 0xE0 ? 2
           : lead >= 0xE0 && lead < 0xF0 ? 3
           : lead >= 0xF0 && lead < 0xF5 ? 4
                                         : 0;
}

// i and u are written only on success. The end of the text also gives False, so a caller that
// loops must check for it and step over a bad byte itself.
bool nextUtf8(const std::string& s, size_t& i, char32_t& u) {
    if (i >= s.size())
        return false;
    const uchar lead = uchar(s[i]);
    const int length = utf8Length(lead);
    // i is below the size here, so the subtraction cannot wrap around.
    if (length == 0 || s.size() - i < size_t(length))
        return false;
    // The mask strips the length bits from the lead: 0x1F for two bytes, 0x0F for three, 0x07 for
    // four. 0xC3 0xA9 starts with 3 and ends as 3 * 64 + 0x29 = 0xE9.
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; k++) {
        const uchar next = uchar(s[i + k]);
        if ((next & 0xC0) != 0x80)
            return false;
        code = (code << 6) | (next & 0x3F);
    }
    // The smallest code that needs each length, indexed by that length. 0xE0 0x80 0xAF decodes to
    // 0x2F, which is below 0x800 and so refused as overlong.
    static const char32_t lowest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < lowest[length] || (code >= 0xD800 && code < 0xE000) || code > 0x10FFFF)
        return false;
    u = code;
    i += size_t(length);
    return true;
}

char cp437ToAscii(uchar c) {
    if (c < 0x20)
        return lowAscii[c];
    // 0x7F lies in neither table, so it has its own case.
    if (c == 0x7F)
        return '^';
    // For example, the line glyph 0xC4 reads entry 0x44, which is '-'.
    if (c > 0x7F)
        return highAscii[c - 0x80];
    return char(c);
}
