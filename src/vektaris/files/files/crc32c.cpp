/*
 * Takes eight bytes a step through tables built once at start-up, then the last zero to seven
 * bytes singly. Both loops advance the same state, so data may be split between calls anywhere, if
 * each call is given the result before it.
 */
#include "files/crc32c.h"

#include <array>

namespace {

// Eight tables, so that eight bytes take eight lookups and no loop over bits.
using Tables = std::array<std::array<uint32_t, 256>, 8>;

Tables makeTables() {
    constexpr uint32_t reversedPolynomial = 0x82F63B78;
    Tables tables{};
    for (uint32_t byte = 0; byte < 256; byte++) {
        uint32_t crc = byte;
        for (int bit = 0; bit < 8; bit++)
            crc = (crc >> 1) ^ (crc & 1 ? reversedPolynomial : 0);
        tables[0][byte] = crc;
    }
    // Table n holds a byte's effect after n more zero bytes, so table 0 must be complete first.
    for (uint32_t byte = 0; byte < 256; byte++)
        for (size_t table = 1; table < tables.size(); table++)
            tables[table][byte] =
                (tables[table - 1][byte] >> 8) ^ tables[0][tables[table - 1][byte] & 0xFF];
    return tables;
}

const Tables tables = makeTables();

} // namespace

uint32_t Crc32c(uint32_t crc, const void* data, size_t size) {
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    crc = ~crc;
    for (; size >= 8; size -= 8, bytes += 8) {
        // Joined low byte first on any machine. Byte 0 has seven bytes after it and so uses table
        // 7; byte 7 uses table 0.
        const uint32_t low = crc ^ (uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 |
                                    uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24);
        crc = tables[7][low & 0xFF] ^ tables[6][(low >> 8) & 0xFF] ^ tables[5][(low >> 16) & 0xFF] ^
              tables[4][low >> 24] ^ tables[3][bytes[4]] ^ tables[2][bytes[5]] ^
              tables[1][bytes[6]] ^ tables[0][bytes[7]];
    }
    for (; size > 0; size--, bytes++)
        crc = (crc >> 8) ^ tables[0][(crc ^ *bytes) & 0xFF];
    return ~crc;
}
