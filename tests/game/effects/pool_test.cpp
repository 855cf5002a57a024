// The pool (set-up func_0A4B7C, free func_0A5894, free-all func_0A2A2E) and
// the spawn func_0A4DF4 on the routine bench: the case files (the set-ups
// of 24 and 48 records, the freed record taken again, free-all over live
// and free records; the ordinary size codes, the points display's
// placement, ageing, lookup and credit, the full pool), and the routines
// against the floor over random pools, tables, positions and camera words.
#include <gtest/gtest.h>

#include <random>

#include "bench_gtest.h"
#include "effects_fixture.h"

namespace {

using namespace effects;

TEST(EffectPool, Cases) {
    const auto files = benchtest::case_files(BRMK_EFFECTS_CASES, "pool_");
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) benchtest::expect_case_file(file);
}

TEST(EffectSpawn, Cases) {
    const auto files = benchtest::case_files(BRMK_EFFECTS_CASES, "spawn_");
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) benchtest::expect_case_file(file);
}

// From random states: a set-up of 24 or 48 records, then spawns of random
// kinds (the points display among them, with values the table holds and
// values it does not, frozen or not) at random positions and parameters,
// single frees of records the spawns took, spawns into a pool run empty,
// and a free-all, over random tables and camera words.
TEST(EffectPool, SpawnFreeAndFreeAllAgreeWithTheFloor) {
    std::mt19937 rng(89);
    const std::vector<uint32_t> values = {1, 50, 100, 500, 1000, 5000, 50000, 0x80000000u};
    for (uint64_t seed = 1; seed <= 24; ++seed) {
        bench::Case c;
        c.name = "pool and spawns from random state " + std::to_string(seed);
        c.random_seed = seed;
        lay_random_tables(c, rng, values);
        const int count = seed % 3 ? 24 : 48;
        c.ram16(brmk::effect_count, static_cast<uint16_t>(count));
        c.ram8(brmk::freeze_flag, static_cast<uint8_t>(rng() % 2 ? 0 : rng()));
        c.call(kSetUp);
        // The free stack as the spawns and frees leave it, so that only
        // records the spawns took are freed.
        std::vector<uint32_t> stacked, taken;
        for (int i = 0; i < count; ++i) stacked.push_back(record(i));
        const int spawns = static_cast<int>(rng() % (count + 6));
        for (int i = 0; i < spawns; ++i) {
            bench::Registers in;
            const bool points = rng() % 4 == 0;
            in.d[0] = (rng() & 0xFFFF0000u) | (points ? 36 : rng() % 36);
            in.d[1] = rng();
            in.d[2] = rng();
            in.d[3] = points && rng() % 2 ? values[rng() % values.size()] : rng();
            c.call(kSpawn, in);
            if (!stacked.empty()) {
                taken.push_back(stacked.back());
                stacked.pop_back();
            }
            if (!taken.empty() && rng() % 5 == 0) {
                const size_t k = rng() % taken.size();
                bench::Registers a0;
                a0.a[0] = taken[k];
                stacked.push_back(taken[k]);
                taken.erase(taken.begin() + static_cast<long>(k));
                c.call(kFree, a0);
            }
        }
        c.call(kFreeAll);
        c.call(kSpawn);
        const bench::Comparison cmp = benchtest::expect_floor_agrees(c);
        EXPECT_TRUE(cmp.cycles_compared) << c.name;
    }
}

}  // namespace
