// Small helpers of the arithmetic and random-draw table tests: register
// values as the case format writes them, and a call's input registers.
#pragma once

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "routine_bench.h"

namespace arith {

// "$0123ABCD", as a case's expectations write a long.
inline std::string h32(uint32_t v) {
    char buf[12];
    std::snprintf(buf, sizeof buf, "$%08X", v);
    return buf;
}

// Registers by index: 0-7 D0-D7, 8-15 A0-A7.
inline bench::Registers regs(std::initializer_list<std::pair<int, uint32_t>> values) {
    bench::Registers r;
    for (const auto& [i, v] : values) (i < 8 ? r.d[i] : r.a[i - 8]) = v;
    return r;
}

// Words as the cartridge holds them (big-endian bytes), for a case's pieces.
inline std::vector<uint8_t> be_words(const std::vector<uint16_t>& words) {
    std::vector<uint8_t> bytes;
    for (uint16_t w : words) {
        bytes.push_back(static_cast<uint8_t>(w >> 8));
        bytes.push_back(static_cast<uint8_t>(w));
    }
    return bytes;
}

}  // namespace arith
