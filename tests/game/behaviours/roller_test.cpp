// The roller on the routine bench: coasting (the wall bounce, the friction,
// the stop, the look), driven and braking by the surface's phase, the
// contact walk with the roller's reaction, the bounds clamp and the main
// routine's learned bounds, count, flag and shown speed (the case files in
// cases/: roller_); and the main routine against the floor from random
// rollers, with an RTS for the reaction.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "bench_gtest.h"
#include "brmk_layout.h"
#include "collision_fixture.h"
#include "object_records.h"

namespace {

constexpr uint32_t kRoller = 0x0AC666;
constexpr uint32_t kMover = 0x0A9484;

TEST(Roller, Cases) {
    const auto files = benchtest::case_files(BRMK_BEHAVIOURS_CASES, "roller_");
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) benchtest::expect_case_file(file);
}

// Rollers in every state (and a few past the table's four), random
// speeds, directions, facings, phases, map flags, bounds around them, the
// frame flag and the count; the player and the other objects of the run
// list near them, so the reaction runs now and then. The mover stood in
// (its own tests compare it); each roller runs three times.
TEST(Roller, MainRoutineAgreesWithTheFloor) {
    const uint8_t states[] = {0x80, 0x81, 0x82, 0x83, 0x00, 0x01, 0x02, 0x03};
    const uint8_t dirs[] = {0x00, 0xFF, 0x01};
    collision::expect_floor_agrees_over_seeds("roller", 24, [&](bench::Case& c, std::mt19937& rng) {
        c.piece_bytes(brmk::roller_contact, {0x4E, 0x75});
        c.piece_bytes(brmk::facing_quarter_table, {0x00, 0xFF, 0x00, 0xFF});
        c.stand_in(kMover, bench::StandInKind::Return);
        c.bypass = {kMover};
        const uint32_t player = objects::sx(brmk::player_record_a);
        c.ram32(brmk::player_object_ptr, player)
            .ram16(brmk::player_record_a + brmk::object_x, static_cast<uint16_t>(0x100 + rng() % 0x100))
            .ram16(brmk::player_record_a + brmk::object_y, static_cast<uint16_t>(0x80 + rng() % 0x20))
            .ram16(brmk::player_record_a + brmk::object_half_width, 8)
            .ram16(brmk::player_record_a + brmk::object_width, 16)
            .ram16(brmk::player_record_a + brmk::object_height, 24);
        constexpr int kRollers = 8;
        for (int r = 0; r < kRollers; ++r) c.ram32(brmk::object_run_list + 4 * static_cast<uint32_t>(r), objects::slot(r));
        c.ram32(brmk::object_run_split, brmk::object_run_list + 4 * kRollers);  // as the contact walk counts
        for (int r = 0; r < kRollers; ++r) {
            const uint32_t o = objects::slot(r);
            const uint16_t x = static_cast<uint16_t>(0x100 + rng() % 0x100);
            c.ram8(o + brmk::object_kind, static_cast<uint8_t>(4 + rng() % 6))
                .ram16(o + brmk::object_x, x)
                .ram16(o + brmk::object_y, static_cast<uint16_t>(0x80 + rng() % 0x20))
                .ram16(o + brmk::object_half_width, 8)
                .ram16(o + brmk::object_width, 16)
                .ram16(o + brmk::object_height, 16)
                .ram16(o + brmk::object_box_left, static_cast<uint16_t>(x - 8))
                .ram16(o + brmk::object_box_top, static_cast<uint16_t>(0x70 + rng() % 0x20))
                .ram8(o + brmk::object_move_mode, static_cast<uint8_t>(rng() % 4 ? 0 : 1))
                .ram32(o + brmk::object_x_speed, rng() % 2 ? rng() % 0x60000 : rng())
                .ram8(o + brmk::object_x_dir, dirs[rng() % 3])
                .ram8(o + brmk::object_facing_x, dirs[rng() % 2])
                .ram8(o + brmk::object_surface_angle, static_cast<uint8_t>(rng() % 3 ? 0 : rng() % 128))
                .ram8(o + brmk::object_map_flags, static_cast<uint8_t>(rng()))
                .ram8(o + brmk::object_turn_lock, rng() % 3 ? 0xFF : 10)
                .ram16(o + brmk::object_roll_low, static_cast<uint16_t>(rng() % 3 ? 0 : x - 0x20 + rng() % 0x40))
                .ram16(o + brmk::object_roll_high, static_cast<uint16_t>(rng() % 3 ? 0 : x - 0x20 + rng() % 0x40))
                .ram8(o + brmk::object_type_state, states[rng() % 8]);
        }
        for (int r = 0; r < kRollers; ++r) {
            bench::Registers at;
            at.a[0] = objects::slot(r);
            at.a[1] = 0x0C9C10;
            at.a[2] = player;
            for (int k = 0; k < 3; ++k) c.call(kRoller, at);
        }
    });
}

}  // namespace
