// The objects' speed arithmetic and tests against the player on the routine
// bench: the worked examples as case files (cases/: speed_, proximity_,
// face_, quarter_, contain_), the same speed rows made through an address
// register as the behaviours make them, and the accelerators and appliers
// against the floor from seeded random speeds, directions, steps and limits.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "arith_bench.h"
#include "bench_gtest.h"
#include "brmk_layout.h"

namespace {

using arith::regs;

constexpr uint32_t kObject = brmk::object_pool;
// A behaviour's computed call: the entry in A1, JSR (A1).
constexpr uint32_t kCallThroughA1 = 0x1FF000;

TEST(ObjectHelpers, Cases) {
    for (const char* prefix : {"speed_", "proximity_", "face_", "quarter_", "contain_", "pieces_"})
        for (const auto& file : benchtest::case_files(BRMK_MOVEMENT_CASES, prefix)) benchtest::expect_case_file(file);
}

TEST(ObjectHelpers, SpeedRowsHoldThroughAnAddressRegister) {
    for (const auto& file : benchtest::case_files(BRMK_MOVEMENT_CASES, "speed_")) {
        bench::Case c;
        std::string error;
        ASSERT_TRUE(bench::load_case_file(file, &c, &error)) << error;
        ASSERT_EQ(c.calls.size(), 1u) << file;
        const uint32_t entry = c.calls[0].at;
        c.name += " (called through A1)";
        c.piece_asm(kCallThroughA1, "jsr (a1)\nrts\n");
        c.stand_in(kCallThroughA1, bench::StandInKind::Floor);
        c.calls[0].at = kCallThroughA1;
        c.calls[0].set.a[1] = entry;
        benchtest::expect_case(c);
    }
}

TEST(ObjectHelpers, SpeedRoutinesAgreeWithTheFloor) {
    // Speeds up to past the limits, every kind of direction byte (0, $FF,
    // 1-$7F, $80-$FE), steps up to above the limit, limits and positions at
    // random; each of the eight entries called several times in a row.
    const uint32_t entries[] = {0x0ADAD0, 0x0ADADC, 0x0ADB02, 0x0ADB28, 0x0ADB4E, 0x0ADB74, 0x0ADB7A, 0x0ADB8E};
    const uint8_t dirs[] = {0x00, 0xFF, 0x01, 0x7F, 0x80, 0xFE};
    for (uint64_t seed = 1; seed <= 16; ++seed) {
        std::mt19937 rng(static_cast<uint32_t>(seed));
        bench::Case c;
        c.name = "speed routines from random state " + std::to_string(seed);
        c.random_seed = seed;
        for (uint32_t i = 0; i < 12; ++i) {
            const uint32_t o = kObject + i * brmk::object_record_size;
            c.ram32(o + 0, rng())
                .ram32(o + 4, rng())
                .ram32(o + brmk::object_x_speed, rng() % 0x30000)
                .ram32(o + brmk::object_y_speed, rng() % 2 ? rng() % 0x30000 : rng())
                .ram8(o + brmk::object_x_dir, dirs[rng() % 6])
                .ram8(o + brmk::object_y_dir, dirs[rng() % 6])
                .ram8(o + brmk::object_facing_x, dirs[rng() % 6]);
            for (int k = 0; k < 3; ++k)
                c.call(entries[rng() % 8], regs({{0, rng() % 0x40000}, {1, rng() % 2 ? rng() % 0x40000 : rng()}, {8, o}}));
        }
        benchtest::expect_floor_agrees(c);
    }
}

TEST(ObjectHelpers, PlayerTestsAgreeWithTheFloor) {
    // The player and the objects near each other (either side, above and
    // below, sometimes at the same X), random facings, surface directions
    // over the whole byte (past the quarter table too), windows and facing
    // modes, life states, flags and player boxes around the objects' boxes.
    const uint32_t entries[] = {0x0ADC44, 0x0ADC84, 0x0ADCB8, 0x0AF476};
    for (uint64_t seed = 1; seed <= 16; ++seed) {
        std::mt19937 rng(static_cast<uint32_t>(seed));
        bench::Case c;
        c.name = "player tests from random state " + std::to_string(seed);
        c.random_seed = seed;
        c.piece_bytes(brmk::facing_quarter_table, {0x00, 0xFF, 0x00, 0xFF, 0x01, 0xFF, 0x00, 0x80, 0xFF});
        c.ram32(brmk::player_object_ptr, 0xFFFF0000u | (brmk::player_record_a & 0xFFFF))
            .ram16(brmk::player_record_a + brmk::object_x, static_cast<uint16_t>(0x100 + rng() % 0x80))
            .ram16(brmk::player_record_a + brmk::object_y, static_cast<uint16_t>(0x100 + rng() % 0x80))
            .ram8(brmk::player_record_a + brmk::player_lives_held, static_cast<uint8_t>(rng() % 4 ? 0 : 1))
            .ram16(brmk::contact_box, static_cast<uint16_t>(0xF0 + rng() % 0x40))
            .ram16(brmk::contact_box + 2, static_cast<uint16_t>(0xF0 + rng() % 0x40))
            .ram16(brmk::contact_box + 8, static_cast<uint16_t>(0x120 + rng() % 0x40))
            .ram16(brmk::contact_box + 10, static_cast<uint16_t>(0x120 + rng() % 0x40));
        for (uint32_t i = 0; i < 12; ++i) {
            const uint32_t o = kObject + i * brmk::object_record_size;
            c.ram16(o + brmk::object_x, static_cast<uint16_t>(0x100 + rng() % 0x80))
                .ram16(o + brmk::object_y, static_cast<uint16_t>(0x100 + rng() % 0x80))
                .ram16(o + brmk::object_half_width, static_cast<uint16_t>(rng() % 0x60))
                .ram16(o + brmk::object_width, static_cast<uint16_t>(rng() % 0xC0))
                .ram16(o + brmk::object_height, static_cast<uint16_t>(rng() % 0x80))
                .ram8(o + brmk::object_facing_x, static_cast<uint8_t>(rng() % 3 ? (rng() % 2 ? 0 : 0xFF) : rng()))
                .ram8(o + brmk::object_surface_angle, static_cast<uint8_t>(rng() % 4 ? rng() % 120 : rng()))
                .ram8(o + brmk::object_type_flags_b, static_cast<uint8_t>(rng()));
            const uint8_t mode = static_cast<uint8_t>(rng() % 3 ? (rng() % 2 ? 0 : 0xFF) : rng());
            c.call(entries[rng() % 4], regs({{0, rng() % 64}, {1, 64 + rng() % 128}, {2, rng() % 32}, {3, 32 + rng() % 128},
                                             {4, mode}, {8, o}, {10, brmk::player_record_a}}));
        }
        benchtest::expect_floor_agrees(c);
    }
}

}  // namespace
