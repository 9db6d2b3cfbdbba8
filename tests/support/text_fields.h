// Fixed-size text fields, as records and data records hold them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

// The text, cut to leave room for a NUL, with NULs to the end of the field.
inline void setText(char* field, size_t size, const std::string& text) {
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}
