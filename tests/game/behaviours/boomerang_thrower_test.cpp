// The boomerang thrower, its boomerang and the plain mover on the routine
// bench: the thrower's look (the reach in front, the delay), the throw and
// the fields it gives the boomerang, the link dropped when the boomerang's
// record changes hands, the main routine's stubs with the closing routine
// as the handlers' return; the boomerang's steering on both axes, its
// flight count and the catch (the case files in cases/: thrower_,
// boomerang_, plain_mover); and the thrower and the boomerang against the
// floor from random records.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "bench_gtest.h"
#include "brmk_layout.h"
#include "collision_fixture.h"
#include "object_records.h"

namespace {

constexpr uint32_t kThrower = 0x0AC524;
constexpr uint32_t kBoomerang = 0x0AC5E2;
constexpr uint32_t kSpawn = 0x0A59AE;

TEST(BoomerangThrower, Cases) {
    for (const char* prefix : {"thrower_", "boomerang_", "plain_mover"}) {
        const auto files = benchtest::case_files(BRMK_BEHAVIOURS_CASES, prefix);
        ASSERT_FALSE(files.empty()) << prefix;
        for (const auto& file : files) benchtest::expect_case_file(file);
    }
}

// A record with a box near the middle of the level: X and Y words around
// $200, sizes small and positive.
void random_box(bench::Case& c, std::mt19937& rng, uint32_t o) {
    c.ram16(o + brmk::object_x, static_cast<uint16_t>(0x1C0 + rng() % 0x80))
        .ram16(o + brmk::object_y, static_cast<uint16_t>(0x1C0 + rng() % 0x80))
        .ram16(o + brmk::object_half_width, static_cast<uint16_t>(4 + rng() % 12))
        .ram16(o + brmk::object_width, static_cast<uint16_t>(8 + rng() % 24))
        .ram16(o + brmk::object_height, static_cast<uint16_t>(8 + rng() % 32))
        .ram8(o + brmk::object_move_mode, 0);
}

// Throwers in both states, the player around them, the delay near its end,
// links to records of boomerangs of this or another thrower or of other
// types; the spawn stood in, its record a pool slot, and the mover held
// still by ground_flag (positive: the floor mover leaves the object be).
TEST(BoomerangThrower, ThrowerAgreesWithTheFloor) {
    collision::expect_floor_agrees_over_seeds("boomerang thrower", 24, [](bench::Case& c, std::mt19937& rng) {
        c.stand_in(kSpawn, bench::StandInKind::Return);
        c.bypass = {kSpawn};
        c.ram8(brmk::ground_flag, 1);
        const uint32_t player = objects::sx(brmk::player_record_a);
        c.ram32(brmk::player_object_ptr, player).ram32(brmk::last_spawned_object, objects::slot(8));
        random_box(c, rng, brmk::player_record_a);
        for (int r = 0; r < 6; ++r) {
            const uint32_t o = objects::slot(r);
            random_box(c, rng, o);
            c.ram8(o + brmk::object_state, static_cast<uint8_t>(rng() % 2))
                .ram8(o + brmk::object_facing_x, rng() % 2 ? 0x00 : 0xFF)
                .ram16(o + brmk::object_throw_delay, static_cast<uint16_t>(rng() % 4 - 1))
                .ram32(o + brmk::object_thrown, rng() % 4 ? objects::slot(6 + static_cast<int>(rng() % 3)) : 0);
        }
        for (int r = 6; r < 9; ++r) {
            const uint32_t o = objects::slot(r);
            c.ram16(o + brmk::object_kind, rng() % 2 ? brmk::boomerang_type : static_cast<uint16_t>(rng()))
                .ram32(o + brmk::object_thrower, objects::slot(static_cast<int>(rng() % 6)));
        }
        for (int r = 0; r < 6; ++r) {
            bench::Registers at;
            at.a[0] = objects::slot(r);
            at.a[1] = 0x0C9C10;
            for (int k = 0; k < 2; ++k) c.call(kThrower, at);
        }
    });
}

// Boomerangs flying around their throwers, the flight count near its end,
// speeds and directions of every kind; the catch deletes the boomerang
// (the free stack with room), so each boomerang runs once.
TEST(BoomerangThrower, BoomerangAgreesWithTheFloor) {
    const uint8_t dirs[] = {0x00, 0xFF, 0x01};
    collision::expect_floor_agrees_over_seeds("boomerang", 24, [&](bench::Case& c, std::mt19937& rng) {
        c.ram32(brmk::object_free_stack_top, objects::kStackBase);
        for (int r = 0; r < 4; ++r) {
            const uint32_t thrower = objects::slot(r);
            const uint32_t o = objects::slot(4 + r);
            random_box(c, rng, thrower);
            random_box(c, rng, o);
            c.ram32(o + brmk::object_thrower, thrower)
                .ram16(o + brmk::object_flight_count, static_cast<uint16_t>(rng() % 3 - 1))
                .ram32(o + brmk::object_x_speed, rng() % 0x70000)
                .ram32(o + brmk::object_y_speed, rng() % 0x70000)
                .ram8(o + brmk::object_x_dir, dirs[rng() % 3])
                .ram8(o + brmk::object_y_dir, dirs[rng() % 3])
                .ram32(o + brmk::object_link_prev, 0)
                .ram32(o + brmk::object_link, 0)
                .ram16(o + brmk::object_spawn_x, 0);
            bench::Registers at;
            at.a[0] = o;
            at.a[1] = 0x0C9C10;
            c.call(kBoomerang, at);
        }
    });
}

}  // namespace
