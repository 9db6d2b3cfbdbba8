// Code page 437 and Unicode.
#pragma once

#include "tv/ttypes.h"

#include <string>

// The Unicode character that a code-page-437 byte shows (0 shows as a blank).
char32_t cp437ToUnicode(uchar c);
// The code-page-437 byte of a Unicode character; 0 when the code page lacks it.
uchar unicodeToCp437(char32_t u);
// The glyph of a byte in UTF-8.
std::string cp437ToUtf8(uchar c);
// A text of code-page-437 bytes in UTF-8.
std::string cp437ToUtf8(const std::string& s);
// The bytes of the UTF-8 sequence that lead starts: 1 to 4, or 0 for a byte that starts none.
int utf8Length(uchar lead);
// Decodes the UTF-8 sequence at s[i] into u and moves i past it. False, with i where it was,
// for a byte that starts no character: a stray or missing continuation byte, an overlong
// form, a surrogate, or a code point past Unicode.
bool nextUtf8(const std::string& s, size_t& i, char32_t& u);
// The nearest ASCII character (+ - | # and so on), for terminals without UTF-8.
char cp437ToAscii(uchar c);
