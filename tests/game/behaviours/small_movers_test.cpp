// The rising walker, the chirping mover, the vertical lookout and the list
// follower on the routine bench: 12 pixels risen in 12 frames and the walk
// from the 13th, the chirp on exactly the frames whose random word has its
// low five bits clear, the lookout's reach (16 and 200 up or down and 48
// across raise its condition, 15, 201 and 49 do not) and its box, the list
// follower's state run from the cartridge's table of branches and its box
// from the real frame box stepper (the case files in cases/: rising_,
// chirp_, lookout_, follower_); and the lookout and the rising walker
// against the floor from random records.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "bench_gtest.h"
#include "brmk_layout.h"
#include "collision_fixture.h"
#include "object_records.h"

namespace {

constexpr uint32_t kRisingWalker = 0x0ACA8A;
constexpr uint32_t kLookout = 0x0ACACE;
constexpr uint32_t kWallMove = 0x0A9440;

TEST(SmallMovers, Cases) {
    for (const char* prefix : {"rising_", "chirp_", "lookout_", "follower_"}) {
        const auto files = benchtest::case_files(BRMK_BEHAVIOURS_CASES, prefix);
        ASSERT_FALSE(files.empty()) << prefix;
        for (const auto& file : files) benchtest::expect_case_file(file);
    }
}

// Lookouts of every height around the player, near the edges of its reach.
TEST(SmallMovers, LookoutAgreesWithTheFloor) {
    collision::expect_floor_agrees_over_seeds("vertical lookout", 16, [](bench::Case& c, std::mt19937& rng) {
        const uint16_t px = static_cast<uint16_t>(0x180 + rng() % 0x100), py = static_cast<uint16_t>(0x180 + rng() % 0x100);
        c.ram32(brmk::player_object_ptr, objects::sx(brmk::player_record_a))
            .ram16(brmk::player_record_a + brmk::object_x, px)
            .ram16(brmk::player_record_a + brmk::object_y, py);
        for (int r = 0; r < 8; ++r) {
            const uint32_t o = objects::slot(r);
            const int dy = static_cast<int>(rng() % 420) - 210;
            c.ram16(o + brmk::object_x, static_cast<uint16_t>(px - 52 + rng() % 105))
                .ram16(o + brmk::object_y, static_cast<uint16_t>(py + dy))
                .ram8(o + brmk::object_state, static_cast<uint8_t>(rng()));
            bench::Registers at;
            at.a[0] = o;
            c.call(kLookout, at);
        }
    });
}

// Rising walkers with counts around 12 and anywhere, each run a few frames,
// the wall-probing move stood in.
TEST(SmallMovers, RisingWalkerAgreesWithTheFloor) {
    collision::expect_floor_agrees_over_seeds("rising walker", 16, [](bench::Case& c, std::mt19937& rng) {
        c.stand_in(kWallMove, bench::StandInKind::Return);
        c.bypass = {kWallMove};
        for (int r = 0; r < 6; ++r) {
            const uint32_t o = objects::slot(r);
            c.ram16(o + brmk::object_y, static_cast<uint16_t>(rng()))
                .ram8(o + brmk::object_move_mode, static_cast<uint8_t>(rng() % 2))
                .ram16(o + brmk::object_rise_count, static_cast<uint16_t>(rng() % 2 ? 9 + rng() % 6 : rng()));
            bench::Registers at;
            at.a[0] = o;
            at.a[1] = 0x0C9C10;
            for (int k = 0; k < 4; ++k) c.call(kRisingWalker, at);
        }
    });
}

}  // namespace
