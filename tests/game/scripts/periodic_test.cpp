// The periodic script slots (func_0B1CF6, func_0B1D32, func_0B1D6E) on the
// routine bench. The case files lay periodic data and command lists in the
// image, whose command 4 reaches counting routines of the case's own at
// $1FF100 and $1FF200 (floor stand-ins, so the journal shows each run with
// the slot in A0). The start and the per-frame step are also compared with
// the floor over seeded random slots, the list dispatch $0B1402 stood in for.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"
#include "level_fixture.h"
#include "script_cases.h"

namespace {

using scriptcases::expect_cases;
using levelfix::put16;

constexpr uint32_t kStart = 0x0B1CF6;
constexpr uint32_t kPerFrame = 0x0B1D32;
constexpr uint32_t kListDispatch = 0x0B1402;
constexpr uint32_t kData = 0x1E5000;  // periodic data of the random cases

TEST(PeriodicSlots, Start) { expect_cases("periodic_start_"); }
TEST(PeriodicSlots, DelaysCountsAndCommandSeven) {
    for (const char* prefix : {"periodic_first_", "periodic_count", "periodic_delay_", "periodic_command_"})
        expect_cases(prefix);
}

// Four random slots (free by a zero low word now and then, with or without
// a high word), delays and periods around 0-3 or any word, counts 0, 1, 2,
// negative or any word; then sometimes a start, and five frames of steps.
bench::Case random_slots_case(uint64_t seed) {
    std::mt19937 rng(static_cast<uint32_t>(seed * 104729));
    const auto pick = [&](uint32_t n) { return static_cast<uint32_t>(rng() % n); };
    const auto small_or_any = [&] { return static_cast<uint16_t>(pick(4) == 0 ? rng() : pick(4)); };
    bench::Case c;
    c.name = "periodic slots from random state " + std::to_string(seed);
    c.random_seed = seed;

    std::vector<uint8_t> data;
    for (int i = 0; i < 64; ++i) put16(data, static_cast<uint16_t>(rng()));
    c.piece_bytes(kData, data);

    std::vector<uint8_t> slots;
    for (int i = 0; i < 4; ++i) {
        const uint16_t counts[] = {0, 1, 2, 0xFFFF, 0x8000, static_cast<uint16_t>(rng())};
        put16(slots, static_cast<uint16_t>(pick(2) ? 0x001E : rng()));
        put16(slots, pick(5) == 0 ? uint16_t{0} : static_cast<uint16_t>(0x5000 + 2 * pick(60)));
        put16(slots, small_or_any());
        put16(slots, counts[pick(6)]);
        put16(slots, small_or_any());
    }
    c.patches.push_back({bench::Space::Ram, brmk::periodic_slots, slots});

    c.bypass.push_back(kListDispatch);
    c.stand_in(kListDispatch, bench::StandInKind::Return);
    if (pick(2)) {
        bench::Registers r;
        r.d[0] = (rng() & 0xFF000000u) | (kData + 2 * pick(60));
        r.d[1] = rng();
        c.call(kStart, r);
    }
    for (int i = 0; i < 5; ++i) c.call(kPerFrame);
    return c;
}

TEST(PeriodicSlots, StartAndStepAgreeWithTheFloorOverRandomSlots) {
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        const bench::Comparison cmp = benchtest::expect_floor_agrees(random_slots_case(seed));
        EXPECT_TRUE(cmp.cycles_compared) << seed;
    }
}

}  // namespace
