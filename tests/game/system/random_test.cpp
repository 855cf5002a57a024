// func_0B676A, the random step, on the routine bench: the known seeds of the
// case files, and the translation against the floor over thousands of
// seeds drawn from seeded random start states.
#include <gtest/gtest.h>

#include "bench_gtest.h"

namespace {

constexpr uint32_t kRandomStep = 0x0B676A;

TEST(RandomStep, KnownSeeds) {
    for (const auto& file : benchtest::case_files(BRMK_SYSTEM_CASES, "random_step_")) benchtest::expect_case_file(file);
}

TEST(RandomStep, TranslationAgreesWithTheFloorOverSeededSeeds) {
    // Forty random start states, each stepped fifty times: 2,000 seeds.
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        bench::Case c;
        c.name = "random step from random state " + std::to_string(seed);
        c.random_seed = seed;
        for (int i = 0; i < 50; ++i) c.call(kRandomStep);
        const bench::Comparison cmp = benchtest::expect_floor_agrees(c);
        EXPECT_TRUE(cmp.cycles_compared) << c.name;
    }
}

}  // namespace
