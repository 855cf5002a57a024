// The rolling chaser on the routine bench: the terrain probe, the facing
// from the ground around the object, the wait's reach, each running state
// and the main routine's stub table (the case files in cases/: probe_,
// facing_, wait_, chaser_, over a three-block fixture map with the mover
// stood in), and the facing against the floor over random ground.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"
#include "collision_fixture.h"

namespace {

constexpr uint32_t kFacing = 0x0AB2D8;
constexpr uint32_t kChaser = 0x0AB1EA;
constexpr uint32_t kMover = 0x0A9484;

// Sixteen blocks whose floor words are level (low byte 1) half the time,
// else random; the row under the objects (row 8) mostly block 0 with random
// blocks and flipped cells among it.
void random_ground(bench::Case& c, std::mt19937& rng) {
    std::vector<uint16_t> table;
    for (int block = 0; block < 16; ++block)
        for (int face = 0; face < 4; ++face) table.push_back(static_cast<uint16_t>(rng() % 2 ? (rng() & 0xFF00) | 1 : rng()));
    c.piece_bytes(collision::kBlockTable, benchtest::big_endian_words(table));
    collision::plane_a(c);
    c.ram32(brmk::block_table_ptr, collision::kBlockTable);
    for (uint32_t column = 0; column < 64; ++column) {
        const uint16_t cell = rng() % 3 ? 0 : static_cast<uint16_t>((rng() % 16) | (rng() % 2 ? 0x1000 : 0));
        c.ram16(brmk::level_map + 8 * 128 + 2 * column, cell);
    }
    c.ram32(brmk::player_object_ptr, 0xFFFF0000u | (brmk::player_record_a & 0xFFFF));
}

TEST(RollingChaser, Cases) {
    for (const char* prefix : {"probe_", "facing_", "wait_", "chaser_"}) {
        const auto files = benchtest::case_files(BRMK_BEHAVIOURS_CASES, prefix);
        ASSERT_FALSE(files.empty()) << prefix;
        for (const auto& file : files) benchtest::expect_case_file(file);
    }
}

// Objects along the row, the player anywhere across it.
TEST(RollingChaser, FacingAgreesWithTheFloorOverRandomGround) {
    collision::expect_floor_agrees_over_seeds("facing from the ground", 24, [](bench::Case& c, std::mt19937& rng) {
        random_ground(c, rng);
        c.ram16(brmk::player_record_a + brmk::object_x, static_cast<uint16_t>(rng()));
        for (uint32_t r = 0; r < 12; ++r) {
            const uint32_t o = brmk::object_pool + r * brmk::object_record_size;
            c.ram16(o + brmk::object_x, static_cast<uint16_t>((rng() % 0x400) | (rng() % 4 ? 0 : 0x8000)))
                .ram16(o + brmk::object_y, static_cast<uint16_t>(0x80 + rng() % 16));
            bench::Registers at;
            at.a[0] = 0xFF000000u | o;
            c.call(kFacing, at);
        }
    });
}

// Chasers in every state (and a few past the table's four), with random
// speeds, directions, facings and surface bytes, the player near them; the
// mover stood in (its own tests compare it), each chaser run three times.
TEST(RollingChaser, MainRoutineAgreesWithTheFloor) {
    const uint8_t states[] = {0x00, 0x81, 0x82, 0x83, 0x01, 0x02, 0x03, 0x84};
    const uint8_t dirs[] = {0x00, 0xFF, 0x01};
    collision::expect_floor_agrees_over_seeds("rolling chaser", 16, [&](bench::Case& c, std::mt19937& rng) {
        random_ground(c, rng);
        c.piece_bytes(brmk::facing_quarter_table, {0x00, 0xFF, 0x00, 0xFF, 0x00});
        c.stand_in(kMover, bench::StandInKind::Return);
        c.bypass.push_back(kMover);
        c.ram16(brmk::player_record_a + brmk::object_x, static_cast<uint16_t>(0x100 + rng() % 0x100))
            .ram16(brmk::player_record_a + brmk::object_y, static_cast<uint16_t>(0x40 + rng() % 0x100));
        for (uint32_t r = 0; r < 8; ++r) {
            const uint32_t o = brmk::object_pool + r * brmk::object_record_size;
            c.ram16(o + brmk::object_x, static_cast<uint16_t>(0x100 + rng() % 0x100))
                .ram16(o + brmk::object_y, static_cast<uint16_t>(0x80 + rng() % 16))
                .ram8(o + brmk::object_move_mode, static_cast<uint8_t>(rng() % 4 ? 0 : 1))
                .ram32(o + brmk::object_x_speed, rng() % 2 ? rng() % 0x30000 : rng())
                .ram8(o + brmk::object_x_dir, dirs[rng() % 3])
                .ram8(o + brmk::object_facing_x, dirs[rng() % 2])
                .ram8(o + brmk::object_surface_angle, static_cast<uint8_t>(rng() % 3 ? 0 : rng() % 128))
                .ram8(o + brmk::object_type_state, states[rng() % 8]);
            bench::Registers at;
            at.a[0] = 0xFF000000u | o;
            at.a[1] = 0x0C9C10;
            for (int k = 0; k < 3; ++k) c.call(kChaser, at);
        }
    });
}

}  // namespace
