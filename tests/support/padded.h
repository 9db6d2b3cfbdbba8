// A row as a view draws it: the text, then blanks to the view's width.
#pragma once

#include <cstddef>
#include <string>

inline std::string padded(const std::string& s, size_t width) {
    return s + std::string(width - s.size(), ' ');
}
