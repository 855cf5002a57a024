// The sideways wall resolutions of the floor and ceiling modes on the routine
// bench: the worked examples as case files (cases/walls_*: the rows each
// mode reads, the impact, the block classes, the two sides, the wedged body
// and a hit that changes A1), both routines against the floor over random
// maps and records, and a flow of a player stepped into a wall frame by
// frame. The hit on the player and the sound request are journalled
// stand-ins.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "arith_bench.h"
#include "bench_gtest.h"
#include "brmk_layout.h"
#include "collision_fixture.h"

namespace {

using arith::h32;
using arith::regs;
using collision::expect_floor_agrees_over_seeds;
using collision::kBlockTable;
using collision::plane_a;
using collision::random_block_tables;
using collision::random_bytes;
using nlohmann::json;

constexpr uint32_t kFloorWalls = 0x0B98FE;
constexpr uint32_t kCeilingWalls = 0x0B9D88;
constexpr uint32_t kHit = 0x0B356A;
constexpr uint32_t kPlayEffect = 0x1FD922;
constexpr uint32_t kRecord = brmk::player_record_a;

TEST(Walls, Cases) {
    for (const auto& file : benchtest::case_files(BRMK_COLLISION_CASES, "walls_")) benchtest::expect_case_file(file);
}

// Stand-ins of every case here: the hit and the sound request return at once
// and are journalled (both are built, so they are bypassed).
void journal_neighbours(bench::Case& c) {
    c.stand_in(kHit, bench::StandInKind::Return).stand_in(kPlayEffect, bench::StandInKind::Return);
    c.bypass.push_back(kHit);
    c.bypass.push_back(kPlayEffect);
}

TEST(Walls, BothAgreeWithTheFloorOverRandomMapsAndRecords) {
    // Work RAM is random, so the map around the feet and the record's other
    // fields are too; the tables are random, the box at most 64 high, the
    // feet anywhere on the map.
    expect_floor_agrees_over_seeds("wall resolutions", 24, [](bench::Case& c, std::mt19937& rng) {
        random_block_tables(c, rng);
        c.piece_bytes(brmk::wall_shake_table, random_bytes(rng, 6));
        c.piece_bytes(brmk::ceiling_wall_shake_table, random_bytes(rng, 6));
        plane_a(c);
        journal_neighbours(c);
        for (int i = 0; i < 6; ++i) {
            c.ram16(kRecord + brmk::object_half_width, static_cast<uint16_t>(rng() % 24))
                .ram16(kRecord + brmk::object_height, static_cast<uint16_t>(rng() % 65))
                .ram16(brmk::probe_pos, static_cast<uint16_t>(rng() % 1024))
                .ram16(brmk::probe_pos + 4, static_cast<uint16_t>(rng() % 1024));
            // The bytes that choose the paths: mostly the values play gives them.
            const uint8_t dirs[] = {0x00, 0xFF, 0x01};
            c.ram8(kRecord + brmk::object_x_dir, dirs[rng() % 3])
                .ram8(kRecord + brmk::object_airborne, rng() % 2 ? 0xFF : 0x00)
                .ram8(kRecord + brmk::player_piece_base, rng() % 4 ? 0x00 : 0xFF)
                .ram16(kRecord + brmk::ride_state, rng() % 4 ? 0x0000 : 0xFF00)
                .ram16(kRecord + brmk::player_state_word, rng() % 4 ? 0x0000 : 0x00C8)
                .ram8(brmk::alt_character_flag, rng() % 2 ? 0xFF : 0x00);
            c.call(i % 2 ? kCeilingWalls : kFloorWalls,
                   regs({{8, kRecord}, {10, kBlockTable}, {11, brmk::block_shape_tables}, {12, brmk::block_shape_types}}));
        }
    });
}

TEST(Walls, PlayerSteppedIntoAWallStopsOnceWithOneShake) {
    // An airborne player moving right at whole X speed 8 is stepped frame by
    // frame by a piece of ours (the probe step's part: the origin, then the
    // move while +52 is 0) and resolved. The wall on the right (a flat face,
    // surface offset 16, in column 7) sits at X 104: the frame that reaches
    // X 106 runs into it, is put back at 104 and stops with the shake and the
    // sound; later frames (+52 now 1) do not move and bring no impact.
    bench::Case c;
    c.name = "player stepped into a wall";
    std::vector<uint8_t> table(8 * 8, 0);
    table[1 * 8 + 4] = 16;  // block 1: its right-hand face, flat, offset 16
    c.piece_bytes(kBlockTable, table);
    c.piece_bytes(brmk::block_shape_types, std::vector<uint8_t>(32, 0));
    c.piece_bytes(brmk::block_shape_tables, std::vector<uint8_t>(16, 0));
    c.piece_bytes(brmk::wall_shake_table, {0x00, 0x11, 0x00, 0x22, 0x00, 0x33});
    c.piece_asm(0x1FF000, R"(
        move.w  (probe_pos).w,(probe_origin).w
        tst.b   object_x_dir(a0)
        bne.s   .resolve
        move.w  object_x_speed(a0),d0
        add.w   d0,(probe_pos).w
.resolve:
        jsr     (0x0B98FE).l
        move.w  (probe_pos).w,d7
        rts
)");
    c.stand_in(0x1FF000, bench::StandInKind::Floor);
    plane_a(c);
    journal_neighbours(c);
    for (int row : {10, 11}) c.ram16(brmk::level_map + row * 128 + 7 * 2, 0x4001);
    c.ram16(brmk::probe_pos, 90).ram16(brmk::probe_pos + 4, 200);
    c.ram16(kRecord + brmk::object_half_width, 12).ram16(kRecord + brmk::object_height, 32);
    c.ram32(kRecord + brmk::object_x_speed, 0x00080000).ram8(kRecord + brmk::object_x_dir, 0);
    c.ram8(kRecord + brmk::object_airborne, 0xFF);
    const std::vector<uint32_t> xs = {98, 104, 104, 104};
    json calls = json::array();
    for (size_t i = 0; i < xs.size(); ++i) {
        c.call(0x1FF000, i ? bench::Registers{}
                           : regs({{8, kRecord}, {10, kBlockTable}, {11, brmk::block_shape_tables},
                                   {12, brmk::block_shape_types}}));
        calls.push_back({{"registers", {{"d7", h32(xs[i])}}},
                         {"clobbers", {"d0", "d1", "d2", "d3", "d4", "d5", "d6", "d7", "a1", "a5", "usp"}}});
    }
    // The journal: each step, and the one sound inside the second.
    const json step = {{"at", h32(0x1FF000)}, {"frame", 0}};
    const json journal = {step, step, {{"at", h32(kPlayEffect)}, {"frame", 0}, {"registers", {{"d0", 57}}}}, step, step};
    c.expect = {{"calls", calls},
                {"journal", journal},
                {"memory",
                 {{{"at", h32(brmk::shake_index_a)}, {"word", 0x11}},
                  {{"at", h32(kRecord + brmk::object_x_dir)}, {"byte", 1}},
                  {{"at", h32(kRecord + brmk::object_x_speed)}, {"long", 0}},
                  {{"at", h32(kRecord + brmk::object_map_flags)}, {"byte", 8}}}}};
    benchtest::expect_case(c);
}

}  // namespace
