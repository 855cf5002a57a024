// Hexadecimal text for the recompiler's generated files and messages.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// `v` in at least `digits` upper-case hex digits, without a prefix.
inline std::string hex_digits(uint32_t v, int digits = 1) {
    char b[16];
    std::snprintf(b, sizeof b, "%0*X", digits, v);
    return b;
}

// A 24-bit address as messages write it: "$0B61C0".
inline std::string hex_addr(uint32_t v) { return "$" + hex_digits(v & 0xFFFFFF, 6); }
