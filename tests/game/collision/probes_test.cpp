// The floor and ceiling surface probes on the routine bench: the worked
// examples as case files (cases/probes_*: look-down and look-up distances,
// surface heights, mirrored and flipped faces, the take-off and steep-edge
// tests, climb hand-offs, edge and corner turns, level limits, ledges, the
// rear-foot check, the wall resolutions' place), both probe entries against
// the floor over random maps, and a player walked along a floor frame by
// frame until it flips onto a block's underside. The wall probes and the
// wall resolutions are journalled stand-ins.
#include <gtest/gtest.h>

#include <algorithm>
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
using collision::random_probe_tables;
using nlohmann::json;

constexpr uint32_t kFloorProbe = 0x0B8AD0;
constexpr uint32_t kCeilingProbe = 0x0B9040;
constexpr uint32_t kFloorWalls = 0x0B98FE;
constexpr uint32_t kCeilingWalls = 0x0B9D88;
constexpr uint32_t kRecord = brmk::player_record_a;
// The wall probes' main probes and support steps.
constexpr uint32_t kWallProbes[] = {0x0B93E0, 0x0B950C, 0x0B96EA, 0x0B981E};

TEST(Probes, Cases) {
    for (const auto& file : benchtest::case_files(BRMK_COLLISION_CASES, "probes_")) benchtest::expect_case_file(file);
}

// The wall probes and the wall resolutions return at once, bypassed where
// they are built.
void stand_in_walls(bench::Case& c) {
    for (uint32_t at : {kWallProbes[0], kWallProbes[1], kWallProbes[2], kWallProbes[3], kFloorWalls, kCeilingWalls}) {
        c.stand_in(at, bench::StandInKind::Return);
        c.bypass.push_back(at);
    }
}

TEST(Probes, BothAgreeWithTheFloorOverRandomMapsAndRecords) {
    // Random tables and a random map around the feet (work RAM is random);
    // the steps, directions, level flag and record fields mostly as play
    // gives them.
    expect_floor_agrees_over_seeds("surface probes", 24, [](bench::Case& c, std::mt19937& rng) {
        random_probe_tables(c, rng);
        plane_a(c);
        stand_in_walls(c);
        c.ram32(brmk::block_table_ptr, kBlockTable);
        for (int i = 0; i < 8; ++i) {
            const uint8_t dirs[] = {0x00, 0xFF, 0x01};
            c.ram16(brmk::probe_pos, static_cast<uint16_t>(rng() % 1024))
                .ram16(brmk::probe_pos + 4, static_cast<uint16_t>(rng() % 1024))
                .ram16(brmk::probe_origin, static_cast<uint16_t>(rng() % 1024))
                .ram16(brmk::probe_step, static_cast<uint16_t>(rng() % 16))
                .ram16(brmk::layer_a + brmk::limit_x, static_cast<uint16_t>(rng() % 1024))
                .ram8(brmk::level_header_flag, rng() % 2 ? 6 : 5)
                .ram16(kRecord + brmk::object_half_width, static_cast<uint16_t>(rng() % 24))
                .ram16(kRecord + brmk::object_x_speed, static_cast<uint16_t>(rng() % 4))
                .ram8(kRecord + brmk::object_x_dir, dirs[rng() % 3])
                .ram16(kRecord + brmk::ride_state, rng() % 3 ? 0x0000 : (rng() % 2 ? 0x0001 : 0xFF00))
                .ram16(kRecord + brmk::player_state_word, rng() % 4 ? 0x0000 : 0x00C8);
            c.call(i % 2 ? kCeilingProbe : kFloorProbe, regs({{8, kRecord}}));
        }
    });
}

TEST(Probes, CeilingWallResolutionRunsOnEveryPassUntilTheBudgetEnds) {
    // A left-wall probe of ours hands straight back to the ceiling's main
    // probe. In a map of plain blocks every pass climbs (three flat cells with
    // both neighbours solid), so the passes go on until the fifth one finds
    // the budget spent and the player airborne: four wall resolutions, each
    // followed by its hand-off, in one call.
    bench::Case c;
    c.name = "ceiling passes until the budget ends";
    std::vector<uint8_t> table(2 * 8, 0);
    table[8] = 0x0F;
    table[10] = 0x1E;
    c.piece_bytes(kBlockTable, table);
    c.piece_bytes(brmk::block_shape_types, std::vector<uint8_t>(32, 0));
    c.piece_bytes(brmk::block_shape_tables, std::vector<uint8_t>(16, 0));
    c.piece_asm(kWallProbes[2], "        jmp     (0x0B9046).l\n");
    plane_a(c);
    stand_in_walls(c);
    c.stand_ins.erase(std::remove_if(c.stand_ins.begin(), c.stand_ins.end(),
                                     [](const bench::StandIn& s) { return s.at == kWallProbes[2]; }),
                      c.stand_ins.end());
    c.stand_in(kWallProbes[2], bench::StandInKind::Floor);
    c.ram32(brmk::block_table_ptr, kBlockTable);
    for (int row = 0; row < 32; ++row)
        for (int col = 0; col < 64; ++col) c.ram16(brmk::level_map + row * 128 + col * 2, 0x4001);
    c.ram16(brmk::probe_pos, 100).ram16(brmk::probe_pos + 4, 110).ram16(brmk::probe_step, 14);
    c.ram16(kRecord + brmk::object_half_width, 8).ram8(kRecord + brmk::object_x_dir, 0);
    c.call(kCeilingProbe, regs({{8, kRecord}}));
    const json resolution = {{"at", h32(kCeilingWalls)}, {"frame", 0}};
    const json hand_off = {{"at", h32(kWallProbes[2])}, {"frame", 0}};
    c.expect = {{"a7_balance", 0},
                {"clobbers", {"d0", "d1", "d2", "d3", "d4", "d5", "d6", "d7", "a1", "a2", "a3", "a4"}},
                {"journal", {resolution, hand_off, resolution, hand_off, resolution, hand_off, resolution, hand_off}},
                {"memory",
                 {{{"at", h32(brmk::probe_budget)}, {"word", 0}},
                  {{"at", h32(brmk::probe_pos)}, {"word", 160}},
                  {{"at", h32(brmk::probe_pos + 4)}, {"word", 160}},
                  {{"at", h32(kRecord + brmk::object_airborne)}, {"byte", 0xFF}}}}};
    benchtest::expect_case(c);
}

TEST(Probes, PlayerWalkedUpASlopeAlongAFlatAndOffAPlainBlock) {
    // A piece of ours stands in for the floor probe step: X moves by the
    // whole step by +52, the probe runs, and the record takes probe_pos (the
    // commit). The feet start on a flat floor at Y 112 (row 7), walk at 4
    // pixels a frame up a slope (block 2 in column 3: heights 15 - c, rising
    // toward +X, index 8), along the flat top of a plain block in column 4
    // (row 6) and off its +X end, where the empty foot cell and the block
    // behind the feet put them onto the block's underside in mode 1.
    bench::Case c;
    c.name = "player walked along a floor";
    std::vector<uint8_t> table(3 * 8, 0);
    const uint8_t plain[] = {0x0F, 0x00, 0x1E, 0x00, 0, 0, 0, 0};
    const uint8_t slope[] = {0x0F, 0x01, 0x1E, 0x00, 0, 0, 0, 0};
    std::copy(plain, plain + 8, table.begin() + 8);
    std::copy(slope, slope + 8, table.begin() + 16);
    c.piece_bytes(kBlockTable, table);
    std::vector<uint8_t> types(32, 0), profiles(32 * 16, 0);
    types[1] = 8;
    for (int col = 0; col < 16; ++col) profiles[16 + col] = static_cast<uint8_t>(15 - col);
    c.piece_bytes(brmk::block_shape_types, types);
    c.piece_bytes(brmk::block_shape_tables, profiles);
    c.piece_asm(0x1FF000, R"(
        move.w  (probe_pos).w,(probe_origin).w
        move.w  (probe_step).w,d0
        tst.b   object_x_dir(a0)
        bne.s   .probe
        add.w   d0,(probe_pos).w
.probe:
        jsr     (0x0B8AD0).l
        move.l  (probe_pos).w,(a0)
        move.l  (probe_pos+4).w,4(a0)
        moveq   #0,d4
        move.w  (probe_pos).w,d4
        moveq   #0,d5
        move.w  (probe_pos+4).w,d5
        moveq   #0,d6
        move.b  object_move_mode(a0),d6
        lsl.w   #8,d6
        move.b  object_surface_angle(a0),d6
        moveq   #0,d7
        move.w  object_surface_cell(a0),d7
        rts
)");
    c.stand_in(0x1FF000, bench::StandInKind::Floor);
    plane_a(c);
    stand_in_walls(c);
    c.ram32(brmk::block_table_ptr, kBlockTable).ram16(brmk::layer_a + brmk::limit_x, 1000);
    for (int col : {0, 1, 2}) c.ram16(brmk::level_map + 7 * 128 + col * 2, 0x4001);
    c.ram16(brmk::level_map + 6 * 128 + 3 * 2, 0x4002).ram16(brmk::level_map + 7 * 128 + 3 * 2, 0x4001);
    c.ram16(brmk::level_map + 6 * 128 + 4 * 2, 0x4001).ram16(brmk::level_map + 7 * 128 + 4 * 2, 0x4001);
    c.ram16(brmk::probe_pos, 40).ram16(brmk::probe_pos + 4, 112).ram16(brmk::probe_step, 4);
    c.ram16(kRecord + brmk::object_half_width, 8).ram8(kRecord + brmk::object_x_dir, 0);
    struct Frame {
        uint16_t x, y;
        uint8_t angle, mode;
        uint16_t cell;
    };
    // X 44: the flat; 48-60: the slope, Y 96 + 15 - 15 + (15 - c); 64-76:
    // the block's top; 80: off its end, onto its underside (Y 96 - 15 + 30).
    const std::vector<Frame> frames = {
        {44, 112, 0, 0, 0x4001}, {48, 111, 8, 0, 0x4002}, {52, 107, 8, 0, 0x4002}, {56, 103, 8, 0, 0x4002},
        {60, 99, 8, 0, 0x4002},  {64, 96, 0, 0, 0x4001},  {68, 96, 0, 0, 0x4001},  {72, 96, 0, 0, 0x4001},
        {76, 96, 0, 0, 0x4001},  {76, 111, 60, 1, 0x4001},
    };
    json calls = json::array();
    for (size_t i = 0; i < frames.size(); ++i) {
        const Frame& f = frames[i];
        c.call(0x1FF000, i ? bench::Registers{} : regs({{8, kRecord}}));
        calls.push_back({{"registers",
                          {{"d4", h32(f.x)}, {"d5", h32(f.y)}, {"d6", h32(f.mode * 256u + f.angle)}, {"d7", h32(f.cell)}}},
                         {"clobbers", {"d0", "d1", "d2", "d3", "a1", "a2", "a3", "a4"}}});
    }
    c.expect = {{"calls", calls}};
    benchtest::expect_case(c);
}

}  // namespace
