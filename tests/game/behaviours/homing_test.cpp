// The homing step on the routine bench: the worked examples as case files
// (cases/homing_: the rate climbing to the limit and stopping at its
// negation, the direction wrap, the aim at the middle of the target's
// height, straight behind, a target within 8 pixels, a kept D7), with the
// direction code and the velocity standing in; and the step against the
// floor from seeded random records with the real direction code and random
// velocity tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "arith_bench.h"
#include "bench_gtest.h"
#include "brmk_layout.h"
#include "collision_fixture.h"

namespace {

using arith::regs;
using collision::random_bytes;

constexpr uint32_t kHoming = 0x0ADF8C;

TEST(Homing, Cases) {
    for (const auto& file : benchtest::case_files(BRMK_BEHAVIOURS_CASES, "homing_")) benchtest::expect_case_file(file);
}

TEST(Homing, AgreesWithTheFloorOverRandomRecords) {
    // Objects and targets near each other (within 8 pixels now and then),
    // any heading, fraction and rate, speed levels 1-15, steps and limits
    // of the usual sizes or any word; random velocity tables.
    for (uint64_t seed = 1; seed <= 16; ++seed) {
        std::mt19937 rng(static_cast<uint32_t>(seed));
        bench::Case c;
        c.name = "homing from random state " + std::to_string(seed);
        c.random_seed = seed;
        std::vector<uint8_t> dir_bytes(32);
        for (uint8_t& d : dir_bytes) d = static_cast<uint8_t>(4 * (rng() % 16));
        c.piece_bytes(brmk::velocity_direction_bytes, dir_bytes);
        c.piece_bytes(brmk::velocity_speed_tables, arith::be_words(std::vector<uint16_t>(15, 0x0040)));
        c.piece_bytes(brmk::velocity_speed_tables + 0x40, random_bytes(rng, 64));
        const uint32_t target = brmk::player_record_a;
        for (uint32_t k = 0; k < 8; ++k) {
            const uint32_t o = brmk::object_pool + k * brmk::object_record_size;
            const bool close = rng() % 4 == 0;
            c.ram16(o + brmk::object_x, static_cast<uint16_t>(0x100 + rng() % (close ? 4 : 0x80)))
                .ram16(o + brmk::object_y, static_cast<uint16_t>(0x100 + rng() % (close ? 4 : 0x80)))
                .ram16(o + brmk::object_heading, static_cast<uint16_t>(rng()))
                .ram16(o + brmk::object_turn_rate, static_cast<uint16_t>(rng() % 2 ? rng() % 0x100 - 0x80 : rng()));
        }
        c.ram16(target + brmk::object_x, static_cast<uint16_t>(0x100 + rng() % 0x80))
            .ram16(target + brmk::object_y, static_cast<uint16_t>(0x110 + rng() % 0x80))
            .ram16(target + brmk::object_height, static_cast<uint16_t>(rng() % 0x40));
        for (int i = 0; i < 24; ++i) {
            const uint32_t o = brmk::object_pool + (rng() % 8) * brmk::object_record_size;
            const uint32_t step = rng() % 4 ? 32 : rng() & 0xFFFF;
            const uint32_t limit = rng() % 4 ? 128 : rng() & 0xFFFF;
            c.call(kHoming, regs({{5, 1 + rng() % 15}, {6, step}, {7, limit}, {8, o}, {13, target}}));
        }
        benchtest::expect_floor_agrees(c);
    }
}

}  // namespace
