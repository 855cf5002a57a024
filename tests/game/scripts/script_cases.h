// The case files of the level scripts' tests (cases/), run by prefix.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"

namespace scriptcases {

// Layer A's view at (view_x, view_y) in level pixels, with view_window
// around it as the camera sets it: 336 x 224 pixels from the view rounded
// down to 16.
inline void lay_layer_a_view(bench::Case& c, uint32_t view_x, uint32_t view_y) {
    c.ram16(brmk::layer_a + brmk::layer_view_x, static_cast<uint16_t>(view_x));
    c.ram16(brmk::layer_a + brmk::layer_view_y, static_cast<uint16_t>(view_y));
    const uint32_t left = view_x & 0xFFF0, top = view_y & 0xFFF0;
    c.ram16(brmk::view_window + brmk::view_top, static_cast<uint16_t>(top));
    c.ram16(brmk::view_window + brmk::view_bottom, static_cast<uint16_t>(top + 224));
    c.ram16(brmk::view_window + brmk::view_left, static_cast<uint16_t>(left));
    c.ram16(brmk::view_window + brmk::view_right, static_cast<uint16_t>(left + 336));
}

// Runs every case file whose name begins with `prefix`; none is a failure.
inline void expect_cases(const char* prefix) {
    const std::vector<std::string> files = benchtest::case_files(BRMK_SCRIPTS_CASES, prefix);
    ASSERT_FALSE(files.empty()) << prefix;
    for (const auto& file : files) benchtest::expect_case_file(file);
}

}  // namespace scriptcases
