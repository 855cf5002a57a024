// The box test, the contact walk and the frame box shrink on the routine
// bench: the worked examples as case files (cases/: box_, walk_, shrink_),
// and all three against the floor from seeded random records, run lists and
// margins.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "arith_bench.h"
#include "bench_gtest.h"
#include "brmk_layout.h"

namespace {

using arith::regs;

constexpr uint32_t kBoxTest = 0x0ADCDE;
constexpr uint32_t kContactWalk = 0x0ADD38;
constexpr uint32_t kShrink = 0x0ADDB0;
constexpr uint32_t kHandler = 0x1FF000;

uint32_t record(uint32_t k) { return brmk::object_pool + k * brmk::object_record_size; }

TEST(BoxTests, Cases) {
    for (const char* prefix : {"box_", "walk_", "shrink_"})
        for (const auto& file : benchtest::case_files(BRMK_BEHAVIOURS_CASES, prefix)) benchtest::expect_case_file(file);
}

// Positions and sizes near each other (so that both outcomes are common),
// now and then any word at all.
uint16_t near(std::mt19937& rng, int base, int spread) {
    return static_cast<uint16_t>(rng() % 8 ? base + static_cast<int>(rng() % spread) : rng());
}

// A record's position and type box near the others'.
void random_box(bench::Case& c, std::mt19937& rng, uint32_t o) {
    c.ram16(o + brmk::object_x, near(rng, 0x100, 0x40))
        .ram16(o + brmk::object_y, near(rng, 0x100, 0x40))
        .ram16(o + brmk::object_half_width, near(rng, 0, 0x20))
        .ram16(o + brmk::object_width, near(rng, 0, 0x40))
        .ram16(o + brmk::object_height, near(rng, 0, 0x40));
}

TEST(BoxTests, BoxTestAndShrinkAgreeWithTheFloor) {
    for (uint64_t seed = 1; seed <= 16; ++seed) {
        std::mt19937 rng(static_cast<uint32_t>(seed));
        bench::Case c;
        c.name = "box test and shrink from random state " + std::to_string(seed);
        c.random_seed = seed;
        for (uint32_t k = 0; k < 8; ++k) {
            const uint32_t o = record(k);
            random_box(c, rng, o);
            c.ram16(o + brmk::object_frame_width, near(rng, 0, 0x30))
                .ram16(o + brmk::object_frame_height, near(rng, 0, 0x30))
                .ram16(o + brmk::object_frame_half_width, near(rng, 0, 0x18));
        }
        for (int i = 0; i < 24; ++i) {
            const uint32_t margin = rng() % 6 ? static_cast<uint32_t>(static_cast<int>(rng() % 17) - 8) : rng();
            if (rng() % 3) c.call(kBoxTest, regs({{0, margin}, {8, record(rng() % 8)}, {13, record(rng() % 8)}}));
            else c.call(kShrink, regs({{0, margin}, {8, record(rng() % 8)}}));
        }
        benchtest::expect_floor_agrees(c);
    }
}

TEST(BoxTests, ContactWalkAgreesWithTheFloor) {
    // A run list of up to 12 records (the object itself among them, kinds
    // 0-9 and free records), the split anywhere in it, boxes near the
    // object's, the player near or far; the handler a journalled return.
    for (uint64_t seed = 1; seed <= 16; ++seed) {
        std::mt19937 rng(static_cast<uint32_t>(seed));
        bench::Case c;
        c.name = "contact walk from random state " + std::to_string(seed);
        c.random_seed = seed;
        c.stand_in(kHandler, bench::StandInKind::Return);
        const uint32_t player = rng() % 2 ? brmk::player_record_a : brmk::player_record_b;
        c.ram32(brmk::player_object_ptr, player);
        random_box(c, rng, player);
        const uint32_t count = 1 + rng() % 12;
        for (uint32_t k = 0; k < count; ++k) {
            const uint32_t o = record(k);
            const uint8_t kinds[] = {0, 4, 7, 8, 9, 0x10, 0xFF, 0x80};
            random_box(c, rng, o);
            c.ram8(o + brmk::object_kind, kinds[rng() % 8])
                .ram16(o + brmk::object_box_left, near(rng, 0xE0, 0x40))
                .ram16(o + brmk::object_box_top, near(rng, 0xE0, 0x40));
            c.ram32(brmk::object_run_list + 4 * k, o);
        }
        c.ram32(brmk::object_run_list + 4 * count, 0);
        // The split as the object pass stores it: the list's address with
        // the high byte $FF.
        c.ram32(brmk::object_run_split, 0xFF000000 | (brmk::object_run_list + 4 * (rng() % (count + 1))));
        for (int i = 0; i < 4; ++i) c.call(kContactWalk, regs({{8, record(rng() % count)}, {9, kHandler}}));
        benchtest::expect_floor_agrees(c);
    }
}

}  // namespace
