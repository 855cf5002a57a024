// CRC-32 as used by PNG, zlib and the cartridge identity check: reflected
// polynomial 0xEDB88320, initial value all ones, final complement.
#pragma once

#include <cstddef>
#include <cstdint>

// Continues a CRC over more bytes: pass 0 to start, then the previous result,
// so crc32_update(crc32_update(0, a), b) is the CRC of a followed by b.
uint32_t crc32_update(uint32_t crc, const void* data, size_t len);
