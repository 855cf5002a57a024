// The random hopper, the trail flyer, the attached follower and the
// off-screen mover on the routine bench: the hopper's cell test row by row,
// its timers with the range service stood in (fired on the frame after 0,
// bounds 25/100, 1/6, 50/250 and 4/12, the launch's fraction kept and taken
// by the move in the same frame), the walk home and the forced stop, the
// fall in and the death with its burst and sound; the trail flyer's offsets
// over four frames from a zeroed record, their wrap and the deletion by map
// contact; the follower on either side of its leader with the frame box
// stepper's box; the off-screen mover deleted or moved (the case files in
// cases/: hopper_, trail_, attached_follower_, offscreen_); and the trail
// flyer, the hopper's settled frame and the follower (whatever its leader
// pointer holds) against the floor from random records.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "bench_gtest.h"
#include "brmk_layout.h"
#include "collision_fixture.h"
#include "object_records.h"

namespace {

constexpr uint32_t kHopper = 0x0AD258;
constexpr uint32_t kTrailFlyer = 0x0AD78E;
constexpr uint32_t kMove = 0x0A9484;
constexpr uint32_t kDeleteTail = 0x0A9A64;
constexpr uint32_t kBurst = 0x0A4C26;
constexpr uint32_t kSound = 0x1FD922;
constexpr uint32_t kFollower = 0x0ADA96;
constexpr uint32_t kFrameBox = 0x0ADDEA;

TEST(HopperAndMovers, Cases) {
    for (const char* prefix : {"hopper_", "trail_", "attached_follower_", "offscreen_"}) {
        const auto files = benchtest::case_files(BRMK_BEHAVIOURS_CASES, prefix);
        ASSERT_FALSE(files.empty()) << prefix;
        for (const auto& file : files) benchtest::expect_case_file(file);
    }
}

// Trail flyers with random offsets, previous positions up to 200 pixels
// away and a first frame now and then, run a few frames each over a move
// that steps them by random amounts; map contact on some (the delete tail
// stood in).
TEST(HopperAndMovers, TrailFlyerAgreesWithTheFloor) {
    collision::expect_floor_agrees_over_seeds("trail flyer", 16, [](bench::Case& c, std::mt19937& rng) {
        c.piece_asm(kMove,
                    "        move.w  (0xFFFF9000).w,d4\n"
                    "        add.w   d4,(a0)\n"
                    "        sub.w   (0xFFFF9002).w,d4\n"
                    "        add.w   d4,object_y(a0)\n"
                    "        rts\n");
        c.stand_in(kMove, bench::StandInKind::Floor);
        c.stand_in(kDeleteTail, bench::StandInKind::Return);
        c.bypass = {kMove, kDeleteTail};
        c.ram16(0xFFFF9000, static_cast<uint16_t>(rng() % 160 - 80)).ram16(0xFFFF9002, static_cast<uint16_t>(rng() % 60));
        for (int r = 0; r < 6; ++r) {
            const uint32_t o = objects::slot(r);
            const uint16_t x = static_cast<uint16_t>(rng()), y = static_cast<uint16_t>(rng());
            c.ram16(o + brmk::object_x, x)
                .ram16(o + brmk::object_y, y)
                .ram8(o + brmk::object_move_mode, static_cast<uint8_t>(rng() % 2))
                .ram8(o + brmk::object_trail_flags, static_cast<uint8_t>(rng()))
                .ram16(o + brmk::object_trail_x, static_cast<uint16_t>(x + rng() % 401 - 200))
                .ram16(o + brmk::object_trail_y, static_cast<uint16_t>(y + rng() % 401 - 200))
                .ram8(o + brmk::object_map_flags, static_cast<uint8_t>(rng() % 4 == 0 ? rng() : 0));
            bench::Registers at;
            at.a[0] = o;
            at.a[1] = 0x0C9C10;
            for (int k = 0; k < 3; ++k) c.call(kTrailFlyer, at);
        }
    });
}

// Settled hoppers with timers about to run out or not, random launch
// fractions, flags and spawn X near their own, through the real range
// service; the move, the burst, the sound and the delete tail stood in.
TEST(HopperAndMovers, SettledHopperAgreesWithTheFloor) {
    collision::expect_floor_agrees_over_seeds("random hopper", 16, [](bench::Case& c, std::mt19937& rng) {
        for (uint32_t at : {kMove, kDeleteTail, kBurst, kSound}) c.stand_in(at, bench::StandInKind::Return);
        c.bypass = {kMove, kDeleteTail, kBurst, kSound};
        for (int r = 0; r < 6; ++r) {
            const uint32_t o = objects::slot(r);
            const uint16_t x = static_cast<uint16_t>(rng());
            c.ram16(o + brmk::object_x, x)
                .ram8(o + brmk::object_move_mode, static_cast<uint8_t>(rng() % 2))
                .ram8(o + brmk::object_settled, static_cast<uint8_t>(rng() | 1))
                .ram16(o + brmk::object_hop_timer, static_cast<uint16_t>(rng() % 3 == 0 ? rng() : rng() % 3))
                .ram16(o + brmk::object_pace_timer, static_cast<uint16_t>(rng() % 3 == 0 ? rng() : rng() % 3))
                .ram8(o + brmk::object_home_walk, static_cast<uint8_t>(rng() % 2 ? rng() : 0))
                .ram16(o + brmk::object_spawn_x, static_cast<uint16_t>(rng() % 2 ? x : x + rng() % 64 - 32))
                .ram16(o + brmk::object_surface_cell, static_cast<uint16_t>(rng() % 4 == 0 ? 0x2600 | (rng() & 0xD1FF) : rng()));
            bench::Registers at;
            at.a[0] = o;
            at.a[1] = 0x0C9C10;
            for (int k = 0; k < 3; ++k) c.call(kHopper, at);
        }
    });
}

// Followers whose leader pointer is a live record, a stale or random work-
// RAM address, or 0 (read through the bus from the cartridge's first
// bytes, as the 68000 reads it); the frame box stepper stood in.
TEST(HopperAndMovers, FollowerAgreesWithTheFloor) {
    collision::expect_floor_agrees_over_seeds("attached follower", 16, [](bench::Case& c, std::mt19937& rng) {
        c.stand_in(kFrameBox, bench::StandInKind::Return);
        c.bypass = {kFrameBox};
        for (int r = 0; r < 6; ++r) {
            const uint32_t o = objects::slot(r);
            const uint32_t choice = rng() % 3;
            const uint32_t leader = choice == 0 ? objects::slot(static_cast<int>(rng() % 32))
                                    : choice == 1 ? 0xFFFF0000u | (rng() & 0xFFFE)
                                                  : 0;
            c.ram32(o + brmk::object_leader, leader);
            bench::Registers at;
            at.a[0] = o;
            c.call(kFollower, at);
        }
    });
}

}  // namespace
