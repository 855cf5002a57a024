// The plane-A word routines (func_0B59F6 continuing in func_0B5A10, and
// func_0B5A30) on the routine bench: the case files, and the translation
// against the floor for random offsets and words, written and read back.
#include <gtest/gtest.h>

#include <random>

#include "bench_gtest.h"
#include "brmk_layout.h"

namespace {

constexpr uint32_t kWritePlaneA = 0x0B59F6;
constexpr uint32_t kReadPlaneA = 0x0B5A30;

TEST(PlaneWords, Cases) {
    for (const auto& file : benchtest::case_files(BRMK_SYSTEM_CASES, "plane_word_")) benchtest::expect_case_file(file);
}

TEST(PlaneWords, TranslationAgreesWithTheFloorForRandomOffsets) {
    std::mt19937 rng(11);
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        bench::Case c;
        c.name = "plane words from random state " + std::to_string(seed);
        c.random_seed = seed;
        c.trace.push_back({brmk::vdp_data_port, brmk::vdp_ctrl_port + 3});
        for (int i = 0; i < 8; ++i) {
            bench::Registers r;
            r.d[6] = static_cast<uint32_t>(rng());
            r.d[7] = static_cast<uint32_t>(rng());
            c.call(kWritePlaneA, r);
            c.call(kReadPlaneA);
        }
        const bench::Comparison cmp = benchtest::expect_floor_agrees(c);
        EXPECT_TRUE(cmp.cycles_compared) << c.name;
    }
}

}  // namespace
