// Letters without their case, in code page 437: ASCII and the accented letters that the code
// page has in both cases (Ç ü é ä å æ ö Ñ and their pairs). Other bytes are themselves.
#pragma once

#include <array>

using Case_Fold_Table = std::array<unsigned char, 256>;

constexpr Case_Fold_Table Make_Case_Fold_Table() {
    Case_Fold_Table t{};
    for (int c = 0; c < 256; c++)
        t[size_t(c)] = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    // Capital and small letter of each pair the code page holds.
    constexpr unsigned char pairs[][2] = {{0x80, 0x87}, {0x9A, 0x81}, {0x90, 0x82}, {0x8E, 0x84},
                                          {0x8F, 0x86}, {0x92, 0x91}, {0x99, 0x94}, {0xA5, 0xA4}};
    for (const auto& pair : pairs)
        t[pair[0]] = pair[1];
    return t;
}

inline constexpr Case_Fold_Table caseFold = Make_Case_Fold_Table();
