// The characters of a UTF-8 text, which is the columns it takes on a screen or a page where
// every character is one cell wide.
#pragma once

#include <cstddef>
#include <string>

inline size_t utf8Length(const std::string& utf8) {
    size_t n = 0;
    for (unsigned char c : utf8)
        n += (c & 0xC0) != 0x80;
    return n;
}
