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

TEST(RollingChaser, Cases) {
    for (const char* prefix : {"probe_", "facing_", "wait_", "chaser_"}) {
        const auto files = benchtest::case_files(BRMK_BEHAVIOURS_CASES, prefix);
        ASSERT_FALSE(files.empty()) << prefix;
        for (const auto& file : files) benchtest::expect_case_file(file);
    }
}

// Random ground: sixteen blocks whose floor words are level (low byte 1)
// half the time, else random; the row under the objects mostly block 0
// (level) with random blocks and flipped cells among it; objects along the
// row, the player anywhere across it.
TEST(RollingChaser, FacingAgreesWithTheFloorOverRandomGround) {
    collision::expect_floor_agrees_over_seeds("facing from the ground", 24, [](bench::Case& c, std::mt19937& rng) {
        std::vector<uint16_t> table;
        for (int block = 0; block < 16; ++block)
            for (int face = 0; face < 4; ++face)
                table.push_back(static_cast<uint16_t>(rng() % 2 ? (rng() & 0xFF00) | 1 : rng()));
        c.piece_bytes(collision::kBlockTable, benchtest::big_endian_words(table));
        collision::plane_a(c);
        c.ram32(brmk::block_table_ptr, collision::kBlockTable);
        for (uint32_t column = 0; column < 64; ++column) {
            const uint16_t cell = rng() % 3 ? 0 : static_cast<uint16_t>((rng() % 16) | (rng() % 2 ? 0x1000 : 0));
            c.ram16(brmk::level_map + 8 * 128 + 2 * column, cell);
        }
        c.ram32(brmk::player_object_ptr, 0xFFFF0000u | (brmk::player_record_a & 0xFFFF))
            .ram16(brmk::player_record_a + brmk::object_x, static_cast<uint16_t>(rng()));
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

}  // namespace
