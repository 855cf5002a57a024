// The wall surface probes on the routine bench: the worked examples as case
// files (cases/wall_probes_*: look-ahead distances, the search with its
// climbs, edge turns and wrap round the map, the surface steps with their
// mirrors and the class $0E00 rule, the edge turns' clamps and column
// nudge, the rear foot and its hand-off), the probe budget across all four
// families, all four probe entries against the floor over random maps, and
// a player driven round a block through all four modes. The sideways wall
// resolutions of the floor and ceiling probes are journalled stand-ins.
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
using collision::random_probe_tables;
using nlohmann::json;

constexpr uint32_t kRecord = brmk::player_record_a;
constexpr uint32_t kFloorWalls = 0x0B98FE;
constexpr uint32_t kCeilingWalls = 0x0B9D88;
constexpr uint32_t kTimersFromDirection = 0x0B514A;
// The probe entries of modes 0-3 and their main probes.
constexpr uint32_t kEntries[] = {0x0B8AD0, 0x0B9040, 0x0B93DA, 0x0B96E4};
constexpr uint32_t kMainProbes[] = {0x0B8AF8, 0x0B9046, 0x0B93E0, 0x0B96EA};
// The surface probes' routines and the returns and exits they jump to, run
// in the floor whole in the floor comparison.
constexpr uint32_t kProbeChain[] = {
    0x0B89B8, 0x0B89BE, 0x0B89C2, 0x0B8AD0, 0x0B8AF8, 0x0B8CC4, 0x0B8D3C, 0x0B8DDC, 0x0B8DDE, 0x0B8E0E,
    0x0B8E22, 0x0B8EE6, 0x0B8F28, 0x0B8F2E, 0x0B8F32, 0x0B9040, 0x0B9046, 0x0B917C, 0x0B9182, 0x0B918C,
    0x0B9204, 0x0B926A, 0x0B92D0, 0x0B92E2, 0x0B92E8, 0x0B92EC, 0x0B93DA, 0x0B93E0, 0x0B950C, 0x0B956E,
    0x0B95EC, 0x0B95F2, 0x0B95F6, 0x0B96E4, 0x0B96EA, 0x0B981E, 0x0B9880, 0x0B98FC};
// Where a case's own code goes.
constexpr uint32_t kPiece = 0x1FF000;

TEST(WallProbes, Cases) {
    for (const auto& file : benchtest::case_files(BRMK_COLLISION_CASES, "wall_probes_")) benchtest::expect_case_file(file);
}

// The sideways wall resolutions return at once.
void stand_in_resolutions(bench::Case& c) {
    for (uint32_t at : {kFloorWalls, kCeilingWalls}) {
        c.stand_in(at, bench::StandInKind::Return);
        c.bypass.push_back(at);
    }
}

// One block table entry: floor, ceiling, +X-side and -X-side face words.
std::vector<uint8_t> block_entry(uint16_t floor, uint16_t ceiling, uint16_t right, uint16_t left) {
    std::vector<uint8_t> e;
    for (uint16_t w : {floor, ceiling, right, left}) {
        e.push_back(static_cast<uint8_t>(w >> 8));
        e.push_back(static_cast<uint8_t>(w));
    }
    return e;
}

// Block 1 with the given faces, block 0 empty; every shape flat with zero
// depths.
void one_block_tables(bench::Case& c, std::vector<uint8_t> faces) {
    std::vector<uint8_t> table(8, 0);
    table.insert(table.end(), faces.begin(), faces.end());
    c.piece_bytes(kBlockTable, table);
    c.piece_bytes(brmk::block_shape_types, std::vector<uint8_t>(32, 0));
    c.piece_bytes(brmk::block_shape_tables, std::vector<uint8_t>(32 * 16, 0));
    c.ram32(brmk::block_table_ptr, kBlockTable);
}

// Every cell of plane A's 64 x 64 map holds the same word.
void fill_map(bench::Case& c, uint16_t cell) {
    std::vector<uint8_t> map(64 * 128);
    for (size_t i = 0; i < map.size(); i += 2) {
        map[i] = static_cast<uint8_t>(cell >> 8);
        map[i + 1] = static_cast<uint8_t>(cell);
    }
    c.patches.push_back({bench::Space::Ram, brmk::level_map, map});
}

TEST(WallProbes, BudgetEndsTheFifthPassWhicheverFamilyStarts) {
    // Every cell of the map holds the same plain block, so every main-probe
    // pass finds three flat cells with solid neighbours and climbs onto the
    // next family: floor, +X-side wall, ceiling, -X-side wall round again
    // moving forward (+52 = 0), the other way round backward. Each probe
    // entry sets the budget to 5; the fifth pass finds it spent and leaves
    // the player airborne, rising when it was rising. A piece of ours is the
    // probe step: it calls the entry and counts the returns that reach it.
    struct Row {
        int mode;
        uint8_t dir, y_dir, y_dir_after;
    };
    const Row rows[] = {{0, 0x00, 0xFF, 0xFF}, {1, 0x00, 0x00, 0x00}, {2, 0x00, 0x01, 0x00}, {3, 0x00, 0x80, 0xFF},
                        {0, 0xFF, 0x00, 0x00}, {1, 0xFF, 0xFF, 0xFF}, {2, 0xFF, 0x80, 0xFF}, {3, 0xFF, 0x01, 0x00}};
    const int forward[] = {0, 2, 1, 3}, backward[] = {0, 3, 1, 2};  // the order of the families
    for (const Row& row : rows) {
        bench::Case c;
        c.name = "budget from mode " + std::to_string(row.mode) + (row.dir ? " backward" : " forward");
        one_block_tables(c, block_entry(0x0F00, 0x1E00, 0x1000, 0x1F00));
        plane_a(c);
        stand_in_resolutions(c);
        for (uint32_t at : kMainProbes) {
            c.stand_in(at, bench::StandInKind::Floor);
            c.bypass.push_back(at);
        }
        // JSR (entry).L; ADDQ.W #1,(work_ram).L; RTS
        const uint32_t entry = kEntries[row.mode];
        c.piece_bytes(kPiece, {0x4E, 0xB9, 0x00, static_cast<uint8_t>(entry >> 16), static_cast<uint8_t>(entry >> 8),
                               static_cast<uint8_t>(entry), 0x52, 0x79, 0x00, 0xFF, 0x00, 0x00, 0x4E, 0x75});
        c.stand_in(kPiece, bench::StandInKind::Floor);
        fill_map(c, 0x4001);
        c.ram16(brmk::probe_pos, 300).ram16(brmk::probe_pos + 4, 300).ram16(brmk::probe_step, 6);
        c.ram16(kRecord + brmk::object_half_width, 8).ram16(brmk::layer_a + brmk::limit_x, 1000);
        c.ram8(kRecord + brmk::object_x_dir, row.dir).ram8(kRecord + brmk::object_y_dir, row.y_dir);
        c.ram8(kRecord + brmk::object_move_mode, static_cast<uint8_t>(row.mode));
        c.call(kPiece, regs({{8, kRecord}}));
        json journal = json::array({{{"at", h32(kPiece)}}});
        if (row.mode == 0) journal.push_back({{"at", h32(kFloorWalls)}});
        const int* order = row.dir ? backward : forward;
        int at = 0;
        while (order[at] != row.mode) ++at;
        for (int pass = 0; pass < 5; ++pass) {
            const int mode = order[(at + pass) % 4];
            journal.push_back({{"at", h32(kMainProbes[mode])}});
            if (mode == 1 && pass < 4) journal.push_back({{"at", h32(kCeilingWalls)}});
        }
        c.expect = {{"a7_balance", 0},
                    {"clobbers", {"d0", "d1", "d2", "d3", "d4", "d5", "d6", "d7", "a1", "a2", "a3", "a4", "a5"}},
                    {"journal", journal},
                    {"memory",
                     {{{"at", h32(brmk::work_ram)}, {"word", 1}},
                      {{"at", h32(brmk::probe_budget)}, {"word", 0}},
                      {{"at", h32(kRecord + brmk::object_airborne)}, {"byte", 0xFF}},
                      {{"at", h32(kRecord + brmk::object_y_dir)}, {"byte", row.y_dir_after}},
                      {{"at", h32(kRecord + brmk::object_move_mode)}, {"byte", row.mode}}}}};
        benchtest::expect_case(c);
    }
}

TEST(WallProbes, AllFourEntriesAgreeWithTheFloorOverRandomMaps) {
    // Random tables, a random work RAM and, around the feet, a small map of
    // cells drawn from a few blocks of the random table (solid or not,
    // flipped or not, any class); every family real, the call's mode, +52
    // and step drawn at random. In the floor run the whole chain of probe
    // routines runs in the floor, not only the entry called.
    expect_floor_agrees_over_seeds("wall probes", 24, [](bench::Case& c, std::mt19937& rng) {
        random_probe_tables(c, rng);
        plane_a(c);
        stand_in_resolutions(c);
        c.stand_in(kTimersFromDirection, bench::StandInKind::Return);
        c.bypass.push_back(kTimersFromDirection);
        c.ram32(brmk::block_table_ptr, kBlockTable);
        c.floor_bypass.assign(std::begin(kProbeChain), std::end(kProbeChain));
        for (int i = 0; i < 8; ++i) {
            const uint8_t dirs[] = {0x00, 0xFF, 0x01};
            const uint16_t x = static_cast<uint16_t>(48 + rng() % 928), y = static_cast<uint16_t>(48 + rng() % 928);
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -4; dx <= 4; ++dx) {
                    const uint16_t cell = static_cast<uint16_t>((rng() % 2 ? 0x4000 : 0) | (rng() % 4 ? 0 : 0x1000) |
                                                                (rng() % 4 ? 0 : (rng() % 8) << 9) | (1 + rng() % 6));
                    const int col = ((x >> 4) + dx) & 63, row = ((y >> 4) + dy) & 63;
                    c.ram16(brmk::level_map + row * 128 + col * 2, cell);
                }
            c.ram16(brmk::probe_pos, x)
                .ram16(brmk::probe_pos + 4, y)
                .ram16(brmk::probe_origin, static_cast<uint16_t>(x + rng() % 9 - 4))
                .ram16(brmk::probe_origin + 2, static_cast<uint16_t>(y + rng() % 9 - 4))
                .ram16(brmk::probe_step, static_cast<uint16_t>(rng() % 16))
                .ram16(brmk::layer_a + brmk::limit_x, 1024)
                .ram16(brmk::layer_a + brmk::limit_y, 1024)
                .ram8(brmk::level_header_flag, rng() % 2 ? 6 : 5)
                .ram16(kRecord + brmk::object_half_width, static_cast<uint16_t>(rng() % 24))
                .ram16(kRecord + brmk::object_height, static_cast<uint16_t>(rng() % 48))
                .ram16(kRecord + brmk::object_x_speed, static_cast<uint16_t>(rng() % 4))
                .ram8(kRecord + brmk::object_x_dir, dirs[rng() % 3])
                .ram8(kRecord + brmk::object_move_mode, static_cast<uint8_t>(rng() % 4))
                .ram16(kRecord + brmk::ride_state, 0)
                .ram16(kRecord + brmk::player_state_word, 0);
            c.call(kEntries[rng() % 4], regs({{8, kRecord}}));
        }
    });
}

TEST(WallProbes, PlayerDrivenRoundABlockThroughAllFourModes) {
    // A piece of ours stands in for the four probe steps: from the record's
    // position it moves probe_pos along the mode's axis by the whole step
    // (+52 = 0: mode 0 toward +X, 1 toward -X, 2 toward -Y, 3 toward +Y),
    // calls the mode's probe entry and commits probe_pos to the record. One
    // block sits alone at column 10, row 10 (X and Y 160-175), its four faces
    // flat with shape bits, so that a foot that runs off a face finds the
    // block behind it and turns round its edge. The player walks at 4 pixels
    // a frame along its top (the feet on Y 160), down its +X side (the feet
    // on X 175, mode 3), along its underside (Y 175, mode 1), up its -X side
    // (X 160, mode 2) and onto its top again; at each corner the feet go on
    // round the edge by the distance they overshot it.
    bench::Case c;
    c.name = "player driven round a block";
    std::vector<uint8_t> table(8, 0);
    const std::vector<uint8_t> block = block_entry(0x0F03, 0x1E03, 0x1003, 0x1F03);
    table.insert(table.end(), block.begin(), block.end());
    c.piece_bytes(kBlockTable, table);
    c.piece_bytes(brmk::block_shape_types, std::vector<uint8_t>(32, 0));
    c.piece_bytes(brmk::block_shape_tables, std::vector<uint8_t>(32 * 16, 0));
    c.piece_asm(kPiece, R"(
        move.l  (a0),(probe_pos).w
        move.l  4(a0),(probe_pos+4).w
        move.w  (probe_pos).w,(probe_origin).w
        move.w  (probe_pos+4).w,(probe_origin+2).w
        move.w  (probe_step).w,d0
        move.b  object_move_mode(a0),d1
        beq.s   .floor
        subq.b  #2,d1
        bcs.s   .ceiling
        beq.s   .right_wall
        add.w   d0,(probe_pos+4).w
        jsr     (0x0B96E4).l
        bra.s   .commit
.floor:
        add.w   d0,(probe_pos).w
        jsr     (0x0B8AD0).l
        bra.s   .commit
.ceiling:
        sub.w   d0,(probe_pos).w
        jsr     (0x0B9040).l
        bra.s   .commit
.right_wall:
        sub.w   d0,(probe_pos+4).w
        jsr     (0x0B93DA).l
.commit:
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
        move.b  object_airborne(a0),d7
        rts
)");
    c.stand_in(kPiece, bench::StandInKind::Floor);
    plane_a(c);
    stand_in_resolutions(c);
    c.ram32(brmk::block_table_ptr, kBlockTable)
        .ram16(brmk::layer_a + brmk::limit_x, 1000)
        .ram16(brmk::layer_a + brmk::limit_y, 1000);
    c.ram16(brmk::level_map + 10 * 128 + 10 * 2, 0x4001);
    c.ram16(kRecord + brmk::object_x, 162).ram16(kRecord + brmk::object_y, 160);
    c.ram16(brmk::probe_step, 4);
    c.ram16(kRecord + brmk::object_half_width, 8).ram16(kRecord + brmk::object_height, 16);
    c.ram8(kRecord + brmk::object_x_dir, 0);
    struct Frame {
        uint16_t x, y;
        uint8_t mode, angle;
    };
    // At X 178 the foot runs off the top: round the edge 4 down the side (the
    // feet 4 past the top's last column, 174); at Y 176 off the side: 4
    // along the underside; at X 159 off the underside: 4 up the other side;
    // at Y 159 off that side: 4 along the top.
    const std::vector<Frame> frames = {
        {166, 160, 0, 0},  {170, 160, 0, 0},  {174, 160, 0, 0},  {175, 164, 3, 30}, {175, 168, 3, 30},
        {175, 172, 3, 30}, {171, 175, 1, 60}, {167, 175, 1, 60}, {163, 175, 1, 60}, {160, 171, 2, 90},
        {160, 167, 2, 90}, {160, 163, 2, 90}, {164, 160, 0, 0},  {168, 160, 0, 0},
    };
    json calls = json::array();
    for (size_t i = 0; i < frames.size(); ++i) {
        const Frame& f = frames[i];
        c.call(kPiece, i ? bench::Registers{} : regs({{8, kRecord}}));
        calls.push_back({{"registers",
                          {{"d4", h32(f.x)}, {"d5", h32(f.y)}, {"d6", h32(f.mode * 256u + f.angle)}, {"d7", h32(0)}}},
                         {"clobbers", {"d0", "d1", "d2", "d3", "a1", "a2", "a3", "a4"}},
                         {"a7_balance", 0}});
    }
    c.expect = {{"calls", calls}};
    benchtest::expect_case(c);
}

}  // namespace
