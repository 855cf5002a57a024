// Dissolve masks and a keep table of our own for the presentation player's
// picture dissolve, shared by its tests and the fixture cartridge. In pass
// k the mask row selects pixel 2i of each byte i (its high nibble) when
// 2i mod 8 = k and pixel 2i + 1 (its low nibble) when 2i + 1 mod 8 = k, so
// every pixel appears in exactly one of the eight passes; the keep table
// keeps the screen's pixels that no non-zero masked new pixel covers.
#pragma once

#include <cstdint>
#include <vector>

namespace dissolvefix {

inline std::vector<uint8_t> masks() {
    std::vector<uint8_t> m(256);
    for (int k = 0; k < 8; ++k)
        for (int i = 0; i < 32; ++i)
            m[static_cast<size_t>(32 * k + i)] =
                static_cast<uint8_t>(((2 * i) % 8 == k ? 0xF0 : 0) | ((2 * i + 1) % 8 == k ? 0x0F : 0));
    return m;
}

inline std::vector<uint8_t> keep_table() {
    std::vector<uint8_t> t(256);
    for (int v = 0; v < 256; ++v)
        t[static_cast<size_t>(v)] = static_cast<uint8_t>((v & 0xF0 ? 0 : 0xF0) | (v & 0x0F ? 0 : 0x0F));
    return t;
}

}  // namespace dissolvefix
