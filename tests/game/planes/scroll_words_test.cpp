// The scroll-word step on the routine bench: the case files (the whole-plane
// words in level play and map mode, the line-scroll table of layer B at a
// band's start, inside a band and past the end of block_row_x_table, the
// inhibit byte), and the translation against the floor from seeded random
// views, flags and tables.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "planes_fixture.h"

namespace {

using namespace brmk;
using namespace planes;
using bench::Registers;

TEST(ScrollWords, Cases) {
    for (const auto& file : benchtest::case_files(BRMK_PLANES_CASES, "scroll_words_"))
        benchtest::expect_case_file(file);
}

// Random views and tables from the random work RAM; the line-scroll flag
// negative half the time, the inhibit byte mostly clear, map mode a third
// of the time, either layer. The table's writes are logged in order.
TEST(ScrollWords, AgreeWithTheFloorOverRandomViewsAndFlags) {
    std::mt19937 rng(107);
    for (uint64_t seed = 1; seed <= 24; ++seed) {
        bench::Case c;
        c.name = "scroll words from random state " + std::to_string(seed);
        c.random_seed = seed;
        c.ram8(plane_stream_params + 1, static_cast<uint8_t>(rng() & 1 ? 0x80 | rng() : rng() & 0x7F));
        c.ram8(line_scroll_inhibit, static_cast<uint8_t>(rng() % 4 ? 0 : rng()));
        if (rng() % 3 == 0) c.ram16(level_number, 0);
        Registers in;
        in.a[0] = 0xFF000000u | (rng() & 1 ? layer_a : layer_b);
        c.trace.push_back({hscroll_table, hscroll_table + 4 * 224 - 1});
        c.call(kScrollWords, in);
        const bench::Comparison cmp = benchtest::expect_floor_agrees(c);
        EXPECT_TRUE(cmp.cycles_compared) << c.name;
    }
}

}  // namespace
