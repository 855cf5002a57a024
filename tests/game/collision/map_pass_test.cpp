// The player's map pass and its head probe on the routine bench: the worked
// examples as case files (cases/head_*: the head cell, the flat-face search
// and its reload, the push with its hit, sound and speed; cases/map_pass_*:
// the box forcing, the early returns, the surface search and climb, the
// landing rules, and a harmful ceiling that spends the shield's last hit
// before a wall, with the real hit, break and spawn), the pass with the
// real head probe and wall resolution against the floor over random maps
// of flat, sloped and corner blocks and random moves, and a flow of a
// player falling frame by frame onto a sloped floor. Elsewhere the hit,
// the sound request, the landing's bounce hooks and its impact check are
// journalled stand-ins.
//
// The case files' fixture: the block table at $1C0000, the cells in column 6
// (X 96-111, the feet at X 100 read profile column 4), profile 5 rising 0-15
// across the columns, shape types 0 flat, 2 and 31 corners, 5 direction 10.
// Head probe blocks (floor face, ceiling face): 1 a ceiling of offset 20 and
// shape 5; 2 a flat ceiling of offset 30; 3 the same over a corner floor
// face; 4 a flat ceiling of offset 128; 5 a corner ceiling; 6 block 1 over a
// corner floor face. Map pass blocks: 1 a floor of offset 15 and shape 5 (in
// row 10 its surface at X 100 is Y 164); 2 a flat full block (offset 15);
// 3 the same with a corner underside; 4 a corner floor; 5 block 1 with a
// corner underside; 6 block 1 mirrored; 7 block 2 mirrored.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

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
using collision::random_bytes;
using nlohmann::json;

TEST(MapPass, HeadProbeCases) {
    for (const auto& file : benchtest::case_files(BRMK_COLLISION_CASES, "head_")) benchtest::expect_case_file(file);
}

TEST(MapPass, Cases) {
    for (const auto& file : benchtest::case_files(BRMK_COLLISION_CASES, "map_pass_")) benchtest::expect_case_file(file);
}

constexpr uint32_t kMapPass = 0x0B8612;
constexpr uint32_t kHit = 0x0B356A;
constexpr uint32_t kPlayEffect = 0x1FD922;
constexpr uint32_t kMainBounce = 0x0B3820;
constexpr uint32_t kSecondBounce = 0x0B388A;
constexpr uint32_t kImpactCheck = 0x0B34DC;
constexpr uint32_t kRecord = brmk::player_record_a;
constexpr uint8_t kZ = 0x04;

// The neighbours of every run here: the hit and the sound request return at
// once, both bounce hooks decline (D0 = 0, Z set), the impact check returns.
void journal_neighbours(bench::Case& c) {
    bench::Registers declined;
    declined.d[0] = 0;
    declined.flags_set = kZ;
    c.stand_in(kHit, bench::StandInKind::Return)
        .stand_in(kPlayEffect, bench::StandInKind::Return)
        .stand_in(kMainBounce, bench::StandInKind::Registers, declined)
        .stand_in(kSecondBounce, bench::StandInKind::Registers, declined)
        .stand_in(kImpactCheck, bench::StandInKind::Return);
    for (uint32_t at : {kHit, kPlayEffect, kMainBounce, kSecondBounce, kImpactCheck}) c.bypass.push_back(at);
}

TEST(MapPass, AgreesWithTheFloorOverRandomMapsAndMoves) {
    // The real head probe and wall resolution run inside the pass. The shape
    // types are a mix of flat (0), profiled (1-127) and corner (128-255)
    // faces; a window of cells around the feet holds empty cells and solid
    // ones of sixteen blocks, some flipped, some special; the record's
    // path-choosing bytes take the values play gives them and the move is a
    // short one from probe_origin, mostly down. Everything else (the
    // rest of the map, the record, the tables' other bytes) is random. The
    // case's RAM is laid before its first call, so each seed makes one call.
    expect_floor_agrees_over_seeds("map pass", 200, [](bench::Case& c, std::mt19937& rng) {
        std::vector<uint8_t> types(32);
        for (uint8_t& t : types) {
            const uint32_t kind = rng() % 3;
            t = kind == 0 ? 0 : kind == 1 ? static_cast<uint8_t>(1 + rng() % 127) : static_cast<uint8_t>(0x80 | rng());
        }
        // Face words with surface offsets of 0-31 and profiles of 0-15, so
        // that the surfaces lie near their cells and the landing rules are met.
        std::vector<uint8_t> table = random_bytes(rng, 512 * brmk::block_entry_size);
        for (size_t i = 0; i < table.size(); i += 2) table[i] &= 0x1F;
        std::vector<uint8_t> profiles = random_bytes(rng, 32 * 16);
        for (uint8_t& h : profiles) h &= 0x0F;
        c.piece_bytes(kBlockTable, table);
        c.piece_bytes(brmk::block_shape_tables, profiles);
        c.piece_bytes(brmk::block_shape_types, types);
        c.piece_bytes(brmk::direction_vectors, random_bytes(rng, 128 * 8));
        c.piece_bytes(brmk::wall_shake_table, random_bytes(rng, 6));
        plane_a(c);
        journal_neighbours(c);
        c.ram32(brmk::block_table_ptr, kBlockTable);
        {
            const uint16_t x = static_cast<uint16_t>(rng() % 1024);
            const uint16_t y = static_cast<uint16_t>(rng() % 1024);
            for (int row = -6; row <= 3; ++row)
                for (int col = -3; col <= 3; ++col) {
                    const uint32_t r = rng();
                    uint16_t cellw = 0;
                    if (r % 5 >= 2) {
                        cellw = static_cast<uint16_t>(0x4000 | ((r >> 8) % 16));
                        if ((r >> 16) % 4 == 0) cellw |= 0x1000;
                        if ((r >> 20) % 6 == 0) cellw |= static_cast<uint16_t>(0x2000 | (((r >> 24) % 8) << 9));
                    }
                    const uint32_t at = ((y / 16 + row) & 63) * 128 + ((x / 16 + col) & 63) * 2;
                    c.ram16(brmk::level_map + at, cellw);
                }
            c.ram16(brmk::probe_pos, x).ram16(brmk::probe_pos + 4, y);
            // Mostly falls, as the free movement mostly is; some rises.
            const int dy = rng() % 3 ? -static_cast<int>(rng() % 16) : static_cast<int>(rng() % 21);
            c.ram16(brmk::probe_origin, static_cast<uint16_t>(x + rng() % 41 - 20))
                .ram16(brmk::probe_origin + 2, static_cast<uint16_t>(y + dy));
            c.ram32(brmk::probe_step, (rng() % 15) << 16 | (rng() & 0xFFFF))
                .ram32(brmk::probe_step_y, (rng() % 15) << 16 | (rng() & 0xFFFF));
            c.ram16(kRecord + brmk::object_half_width, static_cast<uint16_t>(rng() % 24))
                .ram16(kRecord + brmk::object_height, static_cast<uint16_t>(rng() % 65));
            const uint8_t dirs[] = {0x00, 0xFF, 0x01};
            c.ram8(kRecord + brmk::object_x_dir, dirs[rng() % 3])
                .ram8(kRecord + brmk::object_y_dir, dirs[rng() % 3])
                .ram8(kRecord + brmk::object_airborne, rng() % 4 ? 0xFF : 0x00)
                .ram8(kRecord + brmk::player_small_box, rng() % 3 ? 0x00 : 0xFF)
                .ram16(kRecord + brmk::player_state_word, rng() % 4 ? 0x0000 : 0x00C8)
                .ram8(kRecord + brmk::player_piece_base, rng() % 4 ? 0x00 : 0xFF)
                .ram8(kRecord + brmk::player_carry_mode, rng() % 4 ? 0x00 : 0x01)
                .ram8(kRecord + brmk::object_form, rng() % 2 ? 0x00 : 0x01)
                .ram16(kRecord + brmk::ride_state, 0)
                .ram8(brmk::button_up, rng() % 2 ? 0x00 : 0xFF)
                .ram8(brmk::alt_character_flag, rng() % 2 ? 0xFF : 0x00);
            c.call(kMapPass, regs({{8, kRecord}}));
        }
    });
}

TEST(MapPass, PlayerDroppedOntoASlopeFallsFrameByFrameAndLands) {
    // A piece of ours stands in for the collision pass of free movement: it
    // starts the probe at the record's position, adds half a pixel of
    // gravity to the falling speed while airborne, moves the probe down by
    // it while +53 is 0, runs the map pass, commits the probe to the record
    // and ends the frame as the player control does (+42 into +91). The
    // player starts airborne at (100, 120) over a profiled floor in row 10
    // (offset 15, column 4 of the profile: the surface at Y 164). It falls
    // 0.5, 1, 1.5 ... pixels a frame; the thirteenth frame takes it to
    // 165.5, one pixel under the surface after a move down of 6 (allowance
    // 17), and it lands: Y 164 with no fraction, on the ground (+61 = 0), in
    // the floor mode (+43 = 0) with the face's angle 10 in +54, its vertical
    // motion stopped by the landing reaction.
    bench::Case c;
    c.name = "player dropped onto a slope";
    std::vector<uint8_t> table(2 * 8, 0);
    table[8] = 0x0F;  // block 1: its floor face: offset 15, shape 5
    table[9] = 0x05;
    c.piece_bytes(kBlockTable, table);
    std::vector<uint8_t> types(32, 0);
    types[5] = 10;
    c.piece_bytes(brmk::block_shape_types, types);
    std::vector<uint8_t> profiles(6 * 16, 0);
    for (int col = 0; col < 16; ++col) profiles[5 * 16 + col] = static_cast<uint8_t>(col);
    c.piece_bytes(brmk::block_shape_tables, profiles);
    c.piece_bytes(brmk::direction_vectors + 10 * 8, {0x00, 0x00, 0xF0, 0x00, 0x80, 0x00, 0x50, 0x00});
    c.piece_asm(0x1FF000, R"(
        move.w  (a0),(probe_origin).w
        move.w  4(a0),(probe_origin+2).w
        move.l  (a0),(probe_pos).w
        move.l  4(a0),(probe_pos+4).w
        tst.b   object_airborne(a0)
        beq.s   .step
        addi.l  #0x8000,object_y_speed(a0)
.step:
        move.l  object_y_speed(a0),(probe_step_y).w
        tst.b   object_y_dir(a0)
        bne.s   .pass
        move.l  (probe_step_y).w,d0
        add.l   d0,(probe_pos+4).w
.pass:
        jsr     (0x0B8612).l
        move.l  (probe_pos).w,(a0)
        move.l  (probe_pos+4).w,4(a0)
        move.b  object_map_flags(a0),player_prev_map_flags(a0)
        clr.b   object_map_flags(a0)
        move.w  4(a0),d7
        rts
)");
    c.stand_in(0x1FF000, bench::StandInKind::Floor);
    plane_a(c);
    journal_neighbours(c);
    c.ram32(brmk::block_table_ptr, kBlockTable);
    c.ram16(brmk::level_map + 10 * 128 + 6 * 2, 0x4001);
    c.ram32(kRecord + 0, 100u << 16).ram32(kRecord + 4, 120u << 16);
    c.ram16(kRecord + brmk::object_half_width, 12)
        .ram16(kRecord + brmk::object_width, 24)
        .ram16(kRecord + brmk::object_height, 40);
    c.ram8(kRecord + brmk::object_airborne, 0xFF)
        .ram8(kRecord + brmk::object_x_dir, 1)
        .ram8(kRecord + brmk::object_y_dir, 0)
        .ram8(kRecord + brmk::object_move_mode, 3)
        .ram16(kRecord + brmk::player_y_mark, 0xFF00);
    const std::vector<uint32_t> ys = {120, 121, 123, 125, 127, 130, 134, 138, 142, 147, 153, 159, 164};
    json calls = json::array();
    json journal = json::array();
    for (size_t i = 0; i < ys.size(); ++i) {
        c.call(0x1FF000, i ? bench::Registers{} : regs({{8, kRecord}}));
        calls.push_back({{"registers", {{"d7", h32(ys[i])}}},
                         {"clobbers", {"d0", "d1", "d2", "d3", "d4", "d5", "d6", "d7", "a1", "a2", "a3", "a4", "a5",
                                       "usp"}}});
        journal.push_back({{"at", h32(0x1FF000)}, {"frame", 0}});
    }
    journal.push_back({{"at", h32(kImpactCheck)}, {"frame", 0}});
    c.expect = {{"calls", calls},
                {"journal", journal},
                {"memory",
                 {{{"at", h32(kRecord + 4)}, {"long", 164u << 16}},
                  {{"at", h32(kRecord + brmk::object_airborne)}, {"byte", 0}},
                  {{"at", h32(kRecord + brmk::object_move_mode)}, {"byte", 0}},
                  {{"at", h32(kRecord + brmk::object_surface_angle)}, {"byte", 10}},
                  {{"at", h32(kRecord + brmk::object_surface_cell)}, {"word", 0x4001}},
                  {{"at", h32(kRecord + brmk::object_y_speed)}, {"long", 0}},
                  {{"at", h32(kRecord + brmk::object_y_dir)}, {"byte", 1}},
                  {{"at", h32(kRecord + brmk::player_prev_map_flags)}, {"byte", 2}}}}};
    benchtest::expect_case(c);
}

}  // namespace
