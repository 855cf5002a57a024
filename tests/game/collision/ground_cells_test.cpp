// The player's cell test, the ground-cell actions and the map cell change
// on the routine bench: the worked examples as case files (cases/cell_test_*:
// the modes, the flip bit left out, the side of the feet, the saved
// registers; cases/ground_*: each special class, crumbling with its frames
// and modes, sinking with its counter, phases, hit and drift;
// cases/cell_change_*: the wrap, the bits the request carries, a full queue,
// two changes drawn by the real drain), the translations against the floor
// from seeded random states, and a flow of a player standing on crumbling
// ground frame by frame, the level frame's drain drawing each stage.
//
// The case files' fixture: the block table at $1C0000 with block 3's faces
// +0 shape 2 (type 10), +2 and +4 shape 31 (type $80, a corner); the record
// at player_record_a with its feet at (100, 104) for the cell test and
// probe_pos at (100, 164), column 6 and row 10, for the ground actions;
// sink_table 1, 3, 5 ... 15; the hit a journalled return.
#include <gtest/gtest.h>

#include <array>
#include <random>

#include "arith_bench.h"
#include "bench_gtest.h"
#include "brmk_layout.h"
#include "collision_fixture.h"

namespace {

using arith::regs;
using benchtest::big_endian_words;
using collision::expect_floor_agrees_over_seeds;
using collision::kBlockTable;
using collision::random_bytes;

constexpr uint32_t kCellTest = 0x0BA50E;
constexpr uint32_t kGroundAction = 0x0BA5B2;
constexpr uint32_t kCellChange = 0x0BA6C6;
constexpr uint32_t kDrain = 0x0A81EA;
constexpr uint32_t kFrameWait = 0x0B61C0;
constexpr uint32_t kHit = 0x0B356A;
constexpr uint32_t kRecord = brmk::player_record_a;
constexpr uint32_t kQueueStart = 0xFF000000u | brmk::vram_request_queue;

uint32_t cell_offset(uint32_t col, uint32_t row) { return (col & 63) * 2 + (row & 63) * 128; }

TEST(CellTest, Cases) {
    for (const auto& file : benchtest::case_files(BRMK_COLLISION_CASES, "cell_test_")) benchtest::expect_case_file(file);
}

TEST(GroundCells, Cases) {
    for (const auto& file : benchtest::case_files(BRMK_COLLISION_CASES, "ground_")) benchtest::expect_case_file(file);
}

TEST(CellChange, Cases) {
    for (const auto& file : benchtest::case_files(BRMK_COLLISION_CASES, "cell_change_"))
        benchtest::expect_case_file(file);
}

// A cell of the kinds the player meets: empty, solid plain, solid flipped,
// special of any class (with or without the solid and flip bits), or any word.
uint16_t cell_of_play(std::mt19937& rng) {
    const uint32_t r = rng();
    switch (r % 5) {
        case 0: return 0;
        case 1: return static_cast<uint16_t>(0x4000 | (r >> 8) % 16);
        case 2: return static_cast<uint16_t>(0x5000 | (r >> 8) % 16);
        case 3: return static_cast<uint16_t>(0x2000 | ((r >> 8) % 8) << 9 | ((r >> 12) & 0x5000) | (r >> 16) % 16);
        default: return static_cast<uint16_t>(r >> 16);
    }
}

TEST(CellTest, AgreesWithTheFloorOverRandomCellsAndRecords) {
    // The record's feet and the side byte +21 are random; the column of
    // cells through the feet holds cells of play; each call tests a random
    // distance with one of the five modes, comparing with the value of a
    // cell nearby or any value.
    expect_floor_agrees_over_seeds("cell test", 40, [](bench::Case& c, std::mt19937& rng) {
        c.piece_bytes(kBlockTable, random_bytes(rng, 512 * brmk::block_entry_size));
        c.piece_bytes(brmk::block_shape_types, random_bytes(rng, 32));
        c.ram32(brmk::block_table_ptr, kBlockTable);
        const uint16_t x = static_cast<uint16_t>(rng());
        const uint16_t y = static_cast<uint16_t>(rng());
        c.ram16(kRecord + brmk::object_x, x).ram16(kRecord + brmk::object_y, y);
        c.ram8(kRecord + brmk::object_facing_y, static_cast<uint8_t>(rng()));
        std::vector<uint16_t> column;
        for (int row = -4; row <= 4; ++row) {
            column.push_back(cell_of_play(rng));
            c.ram16(brmk::level_map + cell_offset(x >> 4, (y >> 4) + static_cast<uint32_t>(row)), column.back());
        }
        for (int i = 0; i < 10; ++i) {
            const int mode = static_cast<int>(rng() % 5) - 1;
            const uint16_t near = column[rng() % column.size()];
            const uint16_t value = rng() % 4 == 0 ? static_cast<uint16_t>(rng())
                                   : mode < 0     ? static_cast<uint16_t>(near & 0x2E00)
                                                  : static_cast<uint16_t>(near & 0x01FF);
            c.call(kCellTest, regs({{0, (rng() & 0xFFFF0000u) | static_cast<uint16_t>(mode)},
                                    {1, (rng() & 0xFFFF0000u) | value},
                                    {2, (rng() & 0xFFFF0000u) | rng() % 64},
                                    {8, kRecord}}));
        }
    });
}

TEST(GroundCells, AgreeWithTheFloorOverRandomCellsRecordsAndFrames) {
    // One call a seed: a cell of play under the feet, the record's fields
    // that choose the way (mode, protection, invulnerability, counter,
    // direction, bounce state, contact flags) mostly at the values play
    // gives them, the frame counter, the tileset and the queue's fill at
    // random. The hit is a journalled return.
    expect_floor_agrees_over_seeds("ground-cell action", 120, [](bench::Case& c, std::mt19937& rng) {
        c.piece_bytes(brmk::sink_table, random_bytes(rng, 16));
        c.stand_in(kHit, bench::StandInKind::Return);
        c.bypass.push_back(kHit);
        const uint16_t x = static_cast<uint16_t>(rng());
        const uint16_t y = static_cast<uint16_t>(rng());
        uint16_t cell = cell_of_play(rng);
        if (rng() % 2) cell = static_cast<uint16_t>(0x6200 | (rng() & 0x1000) | (8 + rng() % 9));  // crumbling
        if (cell == 0) cell = 0x2600;
        c.ram16(brmk::probe_pos, x).ram16(brmk::probe_pos + 4, y);
        c.ram16(brmk::level_map + cell_offset(x >> 4, y >> 4), cell);
        c.ram16(brmk::frame_counter, static_cast<uint16_t>(rng()));
        c.ram8(brmk::level_header_flag, rng() % 2 ? 9 : static_cast<uint8_t>(rng()));
        c.ram32(brmk::vram_request_write_ptr, kQueueStart + 4 * (rng() % 161));
        c.ram8(kRecord + brmk::object_move_mode, rng() % 2 ? 0 : static_cast<uint8_t>(rng() % 4));
        c.ram8(kRecord + brmk::player_protect_count, rng() % 2 ? 0 : static_cast<uint8_t>(rng()));
        c.ram16(kRecord + brmk::object_invuln_timer, rng() % 2 ? 0 : static_cast<uint16_t>(rng()));
        c.ram8(kRecord + brmk::player_slow, rng() % 4 ? static_cast<uint8_t>(rng()) : 0xFF);
        c.ram8(kRecord + brmk::object_y_dir, std::array<uint8_t, 3>{0x00, 0xFF, 0x01}[rng() % 3]);
        c.ram8(kRecord + brmk::player_air_counter, rng() % 2 ? 0 : static_cast<uint8_t>(rng()));
        c.ram8(kRecord + brmk::object_map_flags, static_cast<uint8_t>(rng() % 16));
        c.ram8(brmk::alt_character_flag, rng() % 2 ? 0xFF : 0x00);
        c.ram8(brmk::character_select, rng() % 2 ? 0xFF : 0x01);
        c.call(kGroundAction, regs({{0, (rng() & 0xFFFF0000u) | cell}, {8, kRecord}}));
    });
}

TEST(CellChange, AgreesWithTheFloorOverRandomCellsAndQueues) {
    expect_floor_agrees_over_seeds("cell change", 20, [](bench::Case& c, std::mt19937& rng) {
        c.ram32(brmk::vram_request_write_ptr, kQueueStart + 4 * (156 + rng() % 5));
        for (int i = 0; i < 6; ++i) c.call(kCellChange, regs({{0, rng()}, {2, rng()}, {3, rng()}}));
    });
}

// The flow: a player standing in the floor mode on a crumbling cell (special
// class 1, block 10) at column 6, row 10. A piece of ours plays the level
// frame's part in it: the frame wait, the drain of the plane-A queue, the
// surface step's re-read of the cell at the feet into +56, and the ground
// action while +56 is not 0. The body of frame f runs after the vertical
// blank that makes frame_counter f + 1: the cell changes in the frames whose
// counter is a multiple of 4 (3, 7, 11, 15, 19), to blocks 11, 12, 13, 14
// and then the empty cell, and the drain of the frame after draws each; the
// frames 0-20 are looked at.
constexpr int kFlowFrames = 21;
constexpr uint32_t kFlowPiece = 0x1FF000;
constexpr uint32_t kFeetCol = 6, kFeetRow = 10;
constexpr uint32_t kPlaneAddr = 0xC000 + ((kFeetCol * 4 + kFeetRow * 256) & 0xF7C);

// Block b's four name-table words in the fixture's block_tile_table.
uint16_t tile_word(uint32_t block, int k) { return static_cast<uint16_t>(0x0100 + 4 * block + static_cast<uint32_t>(k)); }

uint16_t stage_cell(int stage) {
    if (stage == 0) return 0x620A;
    if (stage == 5) return 0x0000;
    return static_cast<uint16_t>(0xE200 | (10 + stage));
}

bench::Case crumbling_flow() {
    bench::Case c;
    c.name = "standing on crumbling ground";
    c.piece_asm(kFlowPiece, R"(
        jsr     (0x0B61C0).l
        jsr     (0x0A81EA).l
        lea     (player_record_a).w,a0
        move.w  (probe_pos).w,d0
        andi.w  #0x03F0,d0
        lsr.w   #3,d0
        move.w  (probe_pos+4).w,d1
        andi.w  #0x03F0,d1
        lsl.w   #3,d1
        add.w   d1,d0
        lea     (level_map).l,a1
        move.w  0(a1,d0.w),object_surface_cell(a0)
        move.w  object_surface_cell(a0),d0
        beq.s   .done
        jsr     (0x0BA5B2).l
.done:  rts
)");
    c.stand_in(kFlowPiece, bench::StandInKind::Floor);
    c.ram16(brmk::probe_pos, static_cast<uint16_t>(kFeetCol * 16 + 4))
        .ram16(brmk::probe_pos + 4, static_cast<uint16_t>(kFeetRow * 16 + 4));
    c.ram16(brmk::level_map + cell_offset(kFeetCol, kFeetRow), stage_cell(0));
    c.ram32(brmk::vram_request_write_ptr, kQueueStart).ram32(brmk::vram_request_read_ptr, kQueueStart);
    c.ram16(brmk::plane_vram_base, 0xFFFF);
    for (uint32_t b : {0u, 10u, 11u, 12u, 13u, 14u})
        for (int k = 0; k < 4; ++k)
            c.ram16(brmk::block_tile_table + 8 * b + 2 * static_cast<uint32_t>(k), tile_word(b, k));
    for (int f = 0; f <= kFlowFrames; ++f) c.call(kFlowPiece);
    c.frame_limit = kFlowFrames + 2;
    c.keep_frames = true;
    return c;
}

TEST(GroundCells, StandingOnCrumblingGroundFrameByFrame) {
    const bench::Case c = crumbling_flow();
    const bench::Result r = bench::run(c);
    ASSERT_TRUE(r.error.empty()) << r.error;
    ASSERT_GE(r.frame_ends.size(), static_cast<size_t>(kFlowFrames));
    EXPECT_TRUE(r.misses.empty());
    for (int f = 0; f < kFlowFrames; ++f) {
        const bench::Memories& m = r.frame_ends[static_cast<size_t>(f)];
        const int stage = (f + 1) / 4;
        EXPECT_EQ(benchtest::ram16(m, brmk::frame_counter), f + 1) << "frame " << f;
        EXPECT_EQ(benchtest::ram16(m, brmk::level_map + cell_offset(kFeetCol, kFeetRow)), stage_cell(stage))
            << "frame " << f;
        // The plane shows the stage the drain of this frame drew: the one
        // the previous frame made; nothing drawn yet before the first.
        const int drawn = f / 4;
        for (int k = 0; k < 4; ++k) {
            const uint32_t at = kPlaneAddr + (k < 2 ? 0 : 0x80) + 2 * static_cast<uint32_t>(k % 2);
            const uint16_t shown = static_cast<uint16_t>(m.vram[at] << 8 | m.vram[at + 1]);
            const uint16_t want = drawn == 0 ? 0 : tile_word(stage_cell(drawn) & 0x1FF, k);
            EXPECT_EQ(shown, want) << "frame " << f << ", tile " << k;
        }
    }
}

TEST(GroundCells, CrumblingFlowAgreesWithTheFloor) {
    bench::Case c = crumbling_flow();
    c.floor_bypass = {kGroundAction, kDrain, kCellChange, kFrameWait};
    benchtest::expect_floor_agrees(c);
}

}  // namespace
