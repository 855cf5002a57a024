#include "crc32.h"

namespace {

struct Crc32Table {
    uint32_t entry[256];
};

Crc32Table make_table() {
    Crc32Table t{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t.entry[n] = c;
    }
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
    for (size_t i = 0; i < len; ++i) c = t.entry[(c ^ p[i]) & 0xFF] ^ (c >> 8);
    return ~c;
}
