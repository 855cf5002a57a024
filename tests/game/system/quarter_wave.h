// A quarter-wave table for the image, as the sine service reads it at
// $0B6640: 128 words of a sine's first quarter, entry i = peak x sin(i x
// 90 / 128 degrees), rounded. The tests pick the peak: $FFFF uses the
// whole unsigned range, 32767 gives a step of about one pixel a frame per
// unit of the multiplier.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "brmk_layout.h"
#include "bench_gtest.h"

namespace gametest {

inline std::vector<uint16_t> quarter_wave(double peak) {
    std::vector<uint16_t> t(128);
    for (int i = 0; i < 128; ++i)
        t[static_cast<size_t>(i)] = static_cast<uint16_t>(std::lround(peak * std::sin(std::numbers::pi / 2 * i / 128.0)));
    return t;
}

// The table laid at quarter_wave_table.
inline void lay_quarter_wave(bench::Case& c, double peak) {
    c.piece_bytes(brmk::quarter_wave_table, benchtest::big_endian_words(quarter_wave(peak)));
}

}  // namespace gametest
