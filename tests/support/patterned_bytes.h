// Test data for files: bytes that differ from their neighbours and from one page to the
// next, so that a part written in the wrong place, or not at all, shows.
#pragma once

#include <cstddef>
#include <string>

// Images of one size with different seeds differ in every byte.
inline std::string patternedBytes(size_t size, char seed) {
    std::string data(size, '\0');
    for (size_t i = 0; i < size; i++)
        data[i] = static_cast<char>(i * 7 + seed + i / 4096);
    return data;
}
