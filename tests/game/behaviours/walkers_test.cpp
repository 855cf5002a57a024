// The watch-and-charge walker, the leap-and-glide walker, the dash-and-brake
// object and the pacing hopper on the routine bench: the reach of each look
// for the player (160 by 48 in and 161 or 49 out; 64 by 80 in front; the
// brake's 160 by 80), the watch's step table read from the cartridge (and
// the second table taken once the choosing byte is negative), the walk
// length drawn from fixed seeds, the wall turn that ends a walk or a
// charge, the glide's clamp of the Y speed, the brake's last moving frame,
// the hopper's set-up, hops and turns (the case files in cases/: watcher_,
// glider_, dasher_, pacer_); and the two main routines that run most of
// them against the floor from random records, counters and player places.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"
#include "collision_fixture.h"
#include "object_records.h"
#include "ordinary_object_fixture.h"

namespace {

using collision::random_bytes;

TEST(Walkers, Cases) {
    for (const char* prefix : {"watcher_", "glider_", "dasher_", "pacer_"}) {
        const auto files = benchtest::case_files(BRMK_BEHAVIOURS_CASES, prefix);
        ASSERT_FALSE(files.empty()) << prefix;
        for (const auto& file : files) benchtest::expect_case_file(file);
    }
}

// Objects of movement mode 0 on a random map around the player, each with a
// random state of the routine's table and random counters (mostly run out,
// so that the handlers run), updated three times in a row.
void random_walkers(bench::Case& c, std::mt19937& rng, uint32_t routine, int states,
                    const std::vector<uint32_t>& counters) {
    collision::random_block_tables(c, rng);
    collision::plane_a(c);
    c.ram32(brmk::block_table_ptr, collision::kBlockTable).ram8(brmk::ground_flag, 0);
    c.piece_bytes(brmk::type_descriptor_table, {0x01, 0x00});
    c.piece_bytes(ordinary::kDescriptor, ordinary::descriptor(routine));
    const uint32_t player = objects::sx(brmk::player_record_a);
    const uint16_t px = static_cast<uint16_t>(0x180 + rng() % 0x100), py = static_cast<uint16_t>(0x180 + rng() % 0x80);
    c.ram32(brmk::player_object_ptr, player)
        .ram16(brmk::player_record_a + brmk::object_x, px)
        .ram16(brmk::player_record_a + brmk::object_y, py);
    for (int r = 0; r < 6; ++r) {
        const uint32_t o = objects::slot(r);
        const uint16_t x = static_cast<uint16_t>(px - 200 + rng() % 400), y = static_cast<uint16_t>(py - 60 + rng() % 120);
        c.ram32(o + brmk::object_x, static_cast<uint32_t>(x) << 16 | (rng() & 0xFFFF))
            .ram32(o + brmk::object_y, static_cast<uint32_t>(y) << 16 | (rng() & 0xFFFF))
            .ram8(o + brmk::object_move_mode, 0)
            .ram8(o + brmk::object_state, static_cast<uint8_t>(rng() % states))
            .ram16(o + brmk::object_anim_step, static_cast<uint16_t>(2 * (rng() % 12)))
            .ram8(o + brmk::object_facing_x, rng() % 2 ? 0x00 : 0xFF)
            .ram8(o + brmk::object_x_dir, static_cast<uint8_t>(rng() % 3 == 0 ? 1 : (rng() % 2 ? 0x00 : 0xFF)))
            .ram32(o + brmk::object_x_speed, static_cast<uint32_t>(rng() % 0x40000))
            .ram8(o + brmk::object_turn_lock, static_cast<uint8_t>(rng() % 3 == 0 ? 10 : 0xFF))
            .ram8(o + brmk::object_airborne, rng() % 3 == 0 ? 0xFF : 0x00);
        for (uint32_t field : counters) c.ram8(o + field, static_cast<uint8_t>(rng() % 2 ? rng() % 3 : rng()));
        bench::Registers at;
        at.a[0] = o;
        at.a[1] = ordinary::kDescriptor;
        at.a[2] = player;
        for (int k = 0; k < 3; ++k) c.call(routine, at);
    }
}

TEST(Walkers, WatchAndChargeAgreesWithTheFloor) {
    collision::expect_floor_agrees_over_seeds("watch-and-charge walker", 16, [](bench::Case& c, std::mt19937& rng) {
        c.piece_bytes(brmk::watch_step_table, random_bytes(rng, 24));
        random_walkers(c, rng, 0x0AB40C, 4, {brmk::object_walk_count, brmk::object_charge_pause});
    });
}

TEST(Walkers, PacingHopperAgreesWithTheFloor) {
    collision::expect_floor_agrees_over_seeds("pacing hopper", 16, [](bench::Case& c, std::mt19937& rng) {
        random_walkers(c, rng, 0x0AB6D6, 5,
                       {brmk::object_handler_pause, brmk::object_sequence_flag, brmk::object_sequence_count,
                        brmk::object_hop_wait});
    });
}

}  // namespace
