// CRC-32C (Castagnoli), as iSCSI and ext4 use it, computed piece by piece.
#pragma once

#include <cstddef>
#include <cstdint>

// The checksum of the bytes before and these after them; start from 0.
uint32_t Crc32c(uint32_t crc, const void* data, size_t size);
