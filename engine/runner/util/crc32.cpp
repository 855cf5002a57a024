#include "crc32.h"

namespace {

// Eight tables: entry[0] is the byte-at-a-time table; entry[k][n] is the
// CRC of byte n followed by k zero bytes, so eight bytes are folded in with
// eight independent lookups instead of a chain of eight.
struct Crc32Table {
    uint32_t entry[8][256];
};

Crc32Table make_table() {
    Crc32Table t{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t.entry[0][n] = c;
    }
    for (uint32_t n = 0; n < 256; ++n)
        for (int k = 1; k < 8; ++k) t.entry[k][n] = t.entry[0][t.entry[k - 1][n] & 0xFF] ^ (t.entry[k - 1][n] >> 8);
    return t;
}

// Built on first use.
const Crc32Table& table() {
    static const Crc32Table t = make_table();
    return t;
}

}  // namespace

uint32_t crc32_update(uint32_t crc, const void* data, size_t len) {
    const Crc32Table& t = table();
    const auto* p = static_cast<const uint8_t*>(data);
    uint32_t c = ~crc;
    for (; len >= 8; p += 8, len -= 8) {
        const uint32_t lo = c ^ (static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                 static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
        c = t.entry[7][lo & 0xFF] ^ t.entry[6][(lo >> 8) & 0xFF] ^ t.entry[5][(lo >> 16) & 0xFF] ^ t.entry[4][lo >> 24] ^
            t.entry[3][p[4]] ^ t.entry[2][p[5]] ^ t.entry[1][p[6]] ^ t.entry[0][p[7]];
    }
    for (; len > 0; ++p, --len) c = t.entry[0][(c ^ *p) & 0xFF] ^ (c >> 8);
    return ~c;
}
