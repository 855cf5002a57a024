// The kind-8 airborne motion: the case files of the fall (the map step as
// a journalled stand-in that changes A3) and of the homing shot (the
// search, the velocity step and the puff as journalled stand-ins, the real
// direction code and deletion), and the fall and the homing flight against
// the floor from seeded random objects.
#include <gtest/gtest.h>

#include "kinds_fixture.h"

namespace {

TEST(KindEightAirborne, Cases) { kinds::expect_cases({"fall_", "homing_"}); }

// Types 11, 14, 25 and others, every contact state now and then, speeds
// around the limit and gravities from small to the whole range.
TEST(KindEightAirborne, FallAgreesWithTheFloorOverSeededObjects) {
    kinds::expect_floor_agrees_over_seeds("fall_type11_falling_drifts.json", 0x0A6730, 32, [](bench::Case& c, std::mt19937& rng) {
        const uint32_t record = kinds::slot(static_cast<int>(rng() % 32));
        const uint8_t types[] = {11, 14, 25, 3, static_cast<uint8_t>(rng() % 128)};
        const uint8_t type = types[rng() % 5];
        c.ram8(record + brmk::object_type_index, type);
        // Rows without an animation or a routine (the case file lays type 11's).
        if (type != 11) c.piece_bytes(kinds::row(type), std::vector<uint8_t>(8, 0));
        c.ram8(record + brmk::object_impact_budget, static_cast<uint8_t>(rng() % 2 ? 0 : 0x80 | rng()));
        c.ram8(record + brmk::object_contact_state, static_cast<uint8_t>(rng() % 2 ? 6 : rng()));
        c.ram8(record + brmk::object_x_dir, static_cast<uint8_t>(rng()));
        c.ram8(record + brmk::object_y_dir, static_cast<uint8_t>(rng()));
        c.ram32(record + brmk::object_y_speed, rng() % 2 ? 0xE0000 + rng() % 0x20000 : rng() % 0x40000);
        c.ram32(brmk::y_accel, rng() % 4 ? rng() % 0x10000 : rng());
        c.ram16(brmk::frame_counter, static_cast<uint16_t>(rng()));
        bench::Registers r;
        r.a[0] = record;
        r.a[2] = 0xFFFFFA06;
        r.a[3] = kinds::row(type);
        return r;
    });
}

// Launched shots in every phase: straight, searching, holding a target
// that is valid or not, near the time limits, near the target or far.
TEST(KindEightAirborne, HomingAgreesWithTheFloorOverSeededShots) {
    kinds::expect_floor_agrees_over_seeds("homing_opposite_target_turns_up.json", 0x0A6730, 32, [](bench::Case& c, std::mt19937& rng) {
        const uint32_t shot = kinds::slot(0);
        const uint32_t target = kinds::slot(1);
        const uint16_t phases[] = {static_cast<uint16_t>(0xFFF6 + rng() % 10), static_cast<uint16_t>(rng() % 100), 99,
                                   static_cast<uint16_t>(rng())};
        c.ram16(shot + brmk::object_flight_phase, phases[rng() % 4]);
        c.ram16(shot + brmk::object_chase_time, static_cast<uint16_t>(rng() % 2 ? 745 + rng() % 10 : rng() % 750));
        c.ram16(shot + brmk::object_spin, static_cast<uint16_t>(rng()));
        c.ram8(shot + brmk::object_shot_heading, static_cast<uint8_t>(rng() % 2 ? rng() % 32 : rng()));
        c.ram16(shot + brmk::object_shot_target, static_cast<uint16_t>(rng() % 2 ? 0 : target));
        c.ram16(shot + brmk::object_x, static_cast<uint16_t>(0x100 + rng() % 64));
        c.ram16(shot + brmk::object_y, static_cast<uint16_t>(0x98 + rng() % 64));
        c.ram16(shot + brmk::object_height, static_cast<uint16_t>(rng() % 32));
        c.ram16(target + brmk::object_x, static_cast<uint16_t>(0x100 + rng() % 64));
        c.ram16(target + brmk::object_y, static_cast<uint16_t>(0x98 + rng() % 64));
        c.ram16(target + brmk::object_height, static_cast<uint16_t>(rng() % 32));
        c.ram8(target + brmk::object_keep, static_cast<uint8_t>(rng() % 4 ? 1 : 0));
        c.ram8(target + brmk::object_contact_state, static_cast<uint8_t>(rng() % 4 ? 0 : 0x81));
        c.ram8(target + brmk::object_kind, static_cast<uint8_t>(rng() % 4 ? 3 : 0xFF));
        bench::Registers r;
        r.a[0] = shot;
        r.a[2] = 0xFFFFFA06;
        r.a[3] = kinds::row(25);
        return r;
    });
}

}  // namespace
