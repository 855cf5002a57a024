// The hovering chaser and the two pose latches on the routine bench: the
// chaser's reach (48 across by 16 up or down starts the chase, 49 or 17 do
// not), the start frame that does not fly, the count that ends the chase
// on the step that takes it below 0 and still flies, the hold within 8
// pixels of the point above the player, the flight that asks nothing of
// the map, the box from the height table with its top 32 above Y; the
// latches showing a request for one frame (the case files in cases/:
// hover_, latch_); and the chase step and the main routine against the
// floor from random records and random velocity tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "arith_bench.h"
#include "bench_gtest.h"
#include "brmk_layout.h"
#include "collision_fixture.h"
#include "object_records.h"

namespace {

using collision::random_bytes;

constexpr uint32_t kMain = 0x0AC9DA;
constexpr uint32_t kChase = 0x0ACA12;

TEST(HoveringChaser, Cases) {
    for (const char* prefix : {"hover_", "latch_"}) {
        const auto files = benchtest::case_files(BRMK_BEHAVIOURS_CASES, prefix);
        ASSERT_FALSE(files.empty()) << prefix;
        for (const auto& file : files) benchtest::expect_case_file(file);
    }
}

// Random velocity tables: any direction offsets of the level tables, every
// level's offset word pointing at one table of random longs.
void random_velocities(bench::Case& c, std::mt19937& rng) {
    std::vector<uint8_t> dir_bytes(32);
    for (uint8_t& d : dir_bytes) d = static_cast<uint8_t>(4 * (rng() % 16));
    c.piece_bytes(brmk::velocity_direction_bytes, dir_bytes);
    c.piece_bytes(brmk::velocity_speed_tables, arith::be_words(std::vector<uint16_t>(15, 0x0040)));
    c.piece_bytes(brmk::velocity_speed_tables + 0x40, random_bytes(rng, 64));
}

// Chasers around the player, some within 8 pixels of the point above him,
// counts about to run out or anywhere, the player anywhere near.
void random_chasers(bench::Case& c, std::mt19937& rng, uint32_t routine) {
    const uint32_t player = objects::sx(brmk::player_record_a);
    const uint16_t px = static_cast<uint16_t>(0x180 + rng() % 0x100), py = static_cast<uint16_t>(0x180 + rng() % 0x100);
    c.ram32(brmk::player_object_ptr, player)
        .ram16(brmk::player_record_a + brmk::object_x, px)
        .ram16(brmk::player_record_a + brmk::object_y, py);
    for (int r = 0; r < 6; ++r) {
        const uint32_t o = objects::slot(r);
        const bool close = rng() % 3 == 0;
        const uint16_t x = static_cast<uint16_t>(close ? px - 4 + rng() % 9 : 0x140 + rng() % 0x180);
        const uint16_t y = static_cast<uint16_t>(close ? py - 52 + rng() % 9 : 0x140 + rng() % 0x180);
        c.ram32(o + brmk::object_x, static_cast<uint32_t>(x) << 16 | (rng() & 0xFFFF))
            .ram32(o + brmk::object_y, static_cast<uint32_t>(y) << 16 | (rng() & 0xFFFF))
            .ram8(o + brmk::object_state, static_cast<uint8_t>(rng() % 8))
            .ram8(o + brmk::object_chase_state, static_cast<uint8_t>(rng() % 2))
            .ram16(o + brmk::object_chase_count, static_cast<uint16_t>(rng() % 2 ? rng() % 4 - 1 : rng()));
        bench::Registers at;
        at.a[0] = o;
        at.a[1] = 0x0C9C10;
        for (int k = 0; k < 3; ++k) c.call(routine, at);
    }
}

TEST(HoveringChaser, ChaseStepAgreesWithTheFloor) {
    collision::expect_floor_agrees_over_seeds("chase step", 24, [](bench::Case& c, std::mt19937& rng) {
        random_velocities(c, rng);
        random_chasers(c, rng, kChase);
    });
}

TEST(HoveringChaser, MainRoutineAgreesWithTheFloor) {
    collision::expect_floor_agrees_over_seeds("hovering chaser", 16, [](bench::Case& c, std::mt19937& rng) {
        random_velocities(c, rng);
        c.piece_bytes(brmk::chaser_height_table, random_bytes(rng, 16));
        random_chasers(c, rng, kMain);
    });
}

}  // namespace
