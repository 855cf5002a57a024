// The walk over the cells inside the player's body on the routine bench:
// the worked examples as case files (cases/body_*: the pick-up with its
// erased tiles in the VDP write log, its points, mark, sound and counts,
// once on both lines, its mark dropped by the bus when the layout lies in
// the cartridge; the harmful cell off and in the centre column; the
// deadly cell falling and standing, with the camera hold either way; the
// climbing start and its refusals), and the walk against the floor over
// random maps and boxes with the VDP port writes traced. The effect spawn,
// the sound request, the hit and the life loss are journalled returns.
//
// The case files' box: left 96, top 64, half width 8, width 16, height 32:
// the centre column is column 6, rows 4-6; the middle row is row 5,
// columns 6 and 7 (8 too with width 32).
#include <gtest/gtest.h>

#include <random>

#include "arith_bench.h"
#include "bench_gtest.h"
#include "brmk_layout.h"
#include "collision_fixture.h"

namespace {

using arith::regs;
using collision::expect_floor_agrees_over_seeds;

constexpr uint32_t kBodyWalk = 0x0BA2F0;
constexpr uint32_t kRecord = brmk::player_record_a;
constexpr uint32_t kNeighbours[] = {0x0A4DF4, 0x1FD922, 0x0B356A, 0x0B36AA};

TEST(BodyCells, Cases) {
    for (const auto& file : benchtest::case_files(BRMK_COLLISION_CASES, "body_")) benchtest::expect_case_file(file);
}

TEST(BodyCells, WalkAgreesWithTheFloorOverRandomMapsAndBoxes) {
    // The box lies anywhere (its left edge in the last columns now and then,
    // so that the middle row wraps), 0-80 wide and high (some extents 0 or
    // negative); a window of cells around it holds empty, pick-up, climbable,
    // deadly, harmful and other cells. The companion words are random: the
    // marks land in work RAM above the layout at $FF0000. The record's
    // fields that the actions test take the values play gives them.
    expect_floor_agrees_over_seeds("body walk", 150, [](bench::Case& c, std::mt19937& rng) {
        for (uint32_t at : kNeighbours) {
            c.stand_in(at, bench::StandInKind::Return);
            c.bypass.push_back(at);
        }
        c.trace.push_back({brmk::vdp_data_port, brmk::vdp_data_port + 7});
        c.ram32(brmk::layer_a + brmk::layout_ptr, 0xFF0000);
        const uint16_t left = static_cast<uint16_t>(rng() % 4 ? rng() % 1024 : 1000 + rng() % 24);
        const uint16_t top = static_cast<uint16_t>(rng() % 1024);
        const uint16_t width = static_cast<uint16_t>(rng() % 8 ? rng() % 81 : 0xFFF0 | rng() % 16);
        const uint16_t height = static_cast<uint16_t>(rng() % 8 ? rng() % 81 : 0xFFF0 | rng() % 16);
        c.ram16(kRecord + brmk::object_box_left, left)
            .ram16(kRecord + brmk::object_box_top, top)
            .ram16(kRecord + brmk::object_half_width, static_cast<uint16_t>(width / 2))
            .ram16(kRecord + brmk::object_width, width)
            .ram16(kRecord + brmk::object_height, height);
        static const uint16_t kinds[] = {0x0000, 0x0001, 0x2001, 0x2000, 0x2800, 0x2C00, 0x2C01, 0x4005, 0x2A00};
        for (int row = -1; row <= 7; ++row)
            for (int col = -1; col <= 7; ++col) {
                const uint32_t off = ((top / 16 + static_cast<uint32_t>(row)) & 63) * 128 +
                                     ((left / 16 + static_cast<uint32_t>(col)) & 63) * 2;
                c.ram16(brmk::level_map + off, rng() % 3 ? kinds[rng() % 9] : static_cast<uint16_t>(rng()));
            }
        c.ram16(brmk::probe_pos, static_cast<uint16_t>(left + width / 2))
            .ram16(brmk::probe_pos + 4, static_cast<uint16_t>(top + height));
        c.ram8(brmk::button_up, rng() % 2 ? 0xFF : 0x00);
        c.ram8(brmk::alt_character_flag, rng() % 4 ? 0x00 : 0xFF);
        c.ram8(kRecord + brmk::object_airborne, rng() % 2 ? 0xFF : 0x00)
            .ram8(kRecord + brmk::object_y_dir, rng() % 2 ? 0xFF : 0x00)
            .ram16(kRecord + brmk::player_state_word, rng() % 3 ? 0 : static_cast<uint16_t>(rng()))
            .ram8(kRecord + brmk::player_piece_base, rng() % 3 ? 0 : 0xFE)
            .ram8(kRecord + brmk::object_move_mode, rng() % 3 ? 0 : 1)
            .ram8(kRecord + brmk::player_stance, 0)
            .ram8(kRecord + brmk::object_type_index, 0)
            .ram8(kRecord + brmk::player_protect_count, rng() % 4 ? 0 : 1)
            .ram16(kRecord + brmk::object_hold_word, 0)
            .ram16(kRecord + brmk::player_landing_word, rng() % 2 ? 0 : static_cast<uint16_t>(rng() % 1024));
        c.call(kBodyWalk, regs({{8, kRecord}}));
    });
}

}  // namespace
