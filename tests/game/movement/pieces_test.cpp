// The object test against the movable pieces of pool B on the routine bench:
// the test against the floor from seeded random entities, pieces, block maps
// and records, and the flow of an object falling onto a rising entity and
// then riding its surface. (The worked examples are the pieces_ case files.)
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

using arith::be_words;
using arith::regs;
using collision::random_bytes;

constexpr uint32_t kPieceTest = 0x0A4802;
constexpr uint32_t kBlockTable = 0x1C0000;  // cartridge space no routine uses
constexpr uint32_t kEntities = 0xFF8000;    // work RAM the routine does not use, 256 bytes an entity
constexpr uint32_t kMaps = 0xFF8800;        // their block maps, 256 bytes each
constexpr uint32_t kObject = brmk::object_pool;

uint32_t sign_extended(uint32_t ram) { return 0xFFFF0000u | (ram & 0xFFFF); }

TEST(Pieces, TestAgreesWithTheFloor) {
    // One to three entities near the records, one-piece or of one to three
    // pieces, solid bits at random; block maps of 2 to 4 columns with most
    // cells solid; random block table and shapes with flat faces frequent;
    // records of random size and flags (kind $70 now and then with a fall
    // reference near them). Each record is tested in turn.
    for (uint64_t seed = 1; seed <= 32; ++seed) {
        std::mt19937 rng(static_cast<uint32_t>(seed));
        bench::Case c;
        c.name = "piece test from random state " + std::to_string(seed);
        c.random_seed = seed;
        c.piece_bytes(kBlockTable, random_bytes(rng, 512 * 8));
        c.piece_bytes(brmk::block_shape_tables, random_bytes(rng, 32 * 16));
        std::vector<uint8_t> types = random_bytes(rng, 32);
        for (uint8_t& t : types)
            if (rng() % 2 == 0) t = 0;
        c.piece_bytes(brmk::block_shape_types, types);
        c.ram32(brmk::block_table_ptr, kBlockTable);
        const uint32_t count = 1 + rng() % 3;
        for (uint32_t e = 0; e < count; ++e) {
            const uint32_t at = kEntities + 0x100 * e;
            const uint32_t map = kMaps + 0x100 * e;
            const uint32_t columns = 2 + rng() % 3;
            c.ram32(brmk::pool_b_live_list + 4 * e, sign_extended(at));
            c.ram32(at + brmk::pool_b_left, (0x100 + rng() % 0x40) << 16 | (rng() & 0xFFFF))
                .ram32(at + brmk::pool_b_top, (0x100 + rng() % 0x40) << 16 | (rng() & 0xFFFF))
                .ram16(at + brmk::pool_b_width, static_cast<uint16_t>(16 * (1 + rng() % columns)))
                .ram16(at + brmk::pool_b_height, static_cast<uint16_t>(16 + rng() % 48))
                .ram8(at + brmk::pool_b_solid, static_cast<uint8_t>(rng() % 4 ? 1 : 0))
                .ram32(at + brmk::pool_b_block_map, sign_extended(map));
            const uint32_t pieces = rng() % 2 ? 0 : 1 + rng() % 3;
            c.ram8(at + brmk::pool_b_pieces, static_cast<uint8_t>(pieces));
            for (uint32_t p = 0; p < pieces; ++p) {
                const uint32_t rec = at + brmk::pool_b_first_piece + brmk::pool_b_piece_size * p;
                c.ram32(rec + brmk::pool_b_piece_dx, (16 * p) << 16)
                    .ram32(rec + brmk::pool_b_piece_dy, (rng() % 8) << 16)
                    .ram16(rec + brmk::pool_b_width, static_cast<uint16_t>(16 + rng() % 24))
                    .ram16(rec + brmk::pool_b_height, static_cast<uint16_t>(16 + rng() % 40))
                    .ram8(rec + brmk::pool_b_solid, static_cast<uint8_t>(rng() % 4 ? 1 : 0))
                    .ram8(rec + brmk::pool_b_pieces, static_cast<uint8_t>(2 * (p % columns)));
            }
            std::vector<uint16_t> cells;
            for (uint32_t i = 0; i < columns * 6; ++i)
                cells.push_back(static_cast<uint16_t>((rng() % 4 ? 0x4000 : 0) | (rng() & 0x1000) | (rng() % 512)));
            std::vector<uint8_t> bytes = {static_cast<uint8_t>(columns), 0};
            for (uint8_t b : be_words(cells)) bytes.push_back(b);
            c.patches.push_back({bench::Space::Ram, map, bytes});
        }
        c.ram32(brmk::pool_b_live_list + 4 * count, 0);
        for (uint32_t i = 0; i < 8; ++i) {
            const uint32_t o = kObject + brmk::object_record_size * i;
            const bool player = i == 0 && rng() % 2 == 0;
            const uint16_t y = static_cast<uint16_t>(0x100 + rng() % 0x60);
            c.ram16(o + brmk::object_x, static_cast<uint16_t>(0x100 + rng() % 0x60))
                .ram16(o + brmk::object_y, y)
                .ram16(o + brmk::object_half_width, static_cast<uint16_t>(2 + rng() % 12))
                .ram16(o + brmk::object_width, static_cast<uint16_t>(4 + rng() % 24))
                .ram16(o + brmk::object_height, static_cast<uint16_t>(8 + rng() % 32))
                .ram8(o + brmk::object_move_mode, static_cast<uint8_t>(rng() % 6 ? 0 : 1))
                .ram8(o + brmk::object_airborne, static_cast<uint8_t>(rng() % 2 ? 0 : 0xFF))
                .ram8(o + brmk::object_y_dir, static_cast<uint8_t>(rng() % 4 ? 0 : 0xFF))
                .ram8(o + brmk::object_kind, static_cast<uint8_t>(player ? 0x70 : 4));
            // The fall reference lies past a normal record: only player
            // records read it, and a player record here is the first one.
            if (player) c.ram16(o + brmk::player_y_mark, static_cast<uint16_t>(y - 16 + rng() % 32));
            c.call(kPieceTest, regs({{8, o}}));
        }
        benchtest::expect_floor_agrees(c);
    }
}

// The flow: an entity of one piece (32 x 48, a sloped cell of slope 20 in
// its row 1) rises a pixel a frame. Each frame the test's first piece moves
// the entity and, until the object has landed, lets the object fall (gravity
// $4000); the piece test runs; the second piece stops the fall on a landing
// (D0 non-zero and D4 = 1), setting the object on the ground, and logs Y,
// D4, +$36, +$38 and the entity's top.
constexpr uint32_t kFrame = 0x1FF000;
constexpr uint32_t kAfter = 0x1FF100;
constexpr uint32_t kLanded = 0xFF00F0;
constexpr uint32_t kLogPtr = 0xFF0100;
constexpr uint32_t kLogStart = 0xFF0104;
constexpr int kFrames = 60;

TEST(Pieces, FallingObjectLandsAndRidesARisingEntity) {
    bench::Case c;
    c.name = "an object falls onto a rising entity";
    // Block 3: a floor face of shape 1 (heights = the column) and slope 20.
    c.piece_bytes(kBlockTable, be_words({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0001, 0, 0, 0}));
    std::vector<uint8_t> heights(32, 0);
    for (uint8_t col = 0; col < 16; ++col) heights[16 + col] = col;
    c.piece_bytes(brmk::block_shape_tables, heights);
    std::vector<uint8_t> types(32, 0);
    types[1] = 20;
    c.piece_bytes(brmk::block_shape_types, types);
    c.piece_asm(kFrame,
                "subq.w #1,(0xFF8004).l\n"
                "tst.b (0xFF00F0).l\n"
                "bne.s .done\n"
                "addi.l #0x4000,48(a0)\n"
                "move.l 48(a0),d0\n"
                "add.l d0,4(a0)\n"
                ".done:\n"
                "rts\n");
    c.piece_asm(kAfter,
                "tst.l d0\n"
                "beq.s .log\n"
                "cmpi.l #1,d4\n"
                "bne.s .log\n"
                "st (0xFF00F0).l\n"
                "clr.b 61(a0)\n"
                "clr.l 48(a0)\n"
                ".log:\n"
                "movea.l (0xFF0100).l,a1\n"
                "move.w 4(a0),(a1)+\n"
                "move.w d4,(a1)+\n"
                "move.b 54(a0),(a1)+\n"
                "move.b #0,(a1)+\n"
                "move.w 56(a0),(a1)+\n"
                "move.w (0xFF8004).l,(a1)+\n"
                "move.l a1,(0xFF0100).l\n"
                "rts\n");
    const uint32_t e = kEntities;
    c.ram32(brmk::block_table_ptr, kBlockTable)
        .ram32(kLogPtr, kLogStart)
        .ram32(brmk::pool_b_live_list, sign_extended(e))
        .ram32(e + brmk::pool_b_left, 0x01000000)
        .ram32(e + brmk::pool_b_top, 0x01800000)
        .ram16(e + brmk::pool_b_width, 32)
        .ram16(e + brmk::pool_b_height, 48)
        .ram8(e + brmk::pool_b_solid, 1)
        .ram32(e + brmk::pool_b_block_map, sign_extended(kMaps));
    c.patches.push_back({bench::Space::Ram, kMaps, {2, 0, 0, 0, 0, 0, 0x40, 0x03, 0x40, 0x03, 0, 0, 0, 0}});
    const uint32_t o = kObject;
    c.ram32(o + brmk::object_x, 0x01050000)  // column 5 of the piece
        .ram32(o + brmk::object_y, 0x01400000)
        .ram16(o + brmk::object_half_width, 4)
        .ram16(o + brmk::object_width, 8)
        .ram16(o + brmk::object_height, 16)
        .ram8(o + brmk::object_kind, 4)
        .ram8(o + brmk::object_airborne, 0xFF);
    for (int f = 0; f < kFrames; ++f) {
        c.call(kFrame, regs({{8, o}}));
        c.call(kPieceTest, regs({{8, o}}));
        c.call(kAfter, regs({{8, o}}));
    }
    c.frame_limit = 10;
    const bench::Result r = benchtest::expect_case(c);
    ASSERT_EQ(r.calls.size(), static_cast<size_t>(3 * kFrames));

    // The surface lies 16 + 15 + 5 = 36 below the entity's top. Before the
    // landing the object falls (it is refused while its feet are above the
    // surface inside the piece); from the landing on, its feet are on the
    // surface every frame, with the slope and block 3 x 8.
    int landed_at = -1;
    uint16_t prev_y = 0x140;
    for (int f = 0; f < kFrames; ++f) {
        const uint32_t at = kLogStart + 10 * static_cast<uint32_t>(f);
        const uint16_t y = benchtest::ram16(r.final, at);
        const uint16_t result = benchtest::ram16(r.final, at + 2);
        const uint8_t angle = benchtest::ram8(r.final, at + 4);
        const uint16_t cell = benchtest::ram16(r.final, at + 6);
        const uint16_t top = benchtest::ram16(r.final, at + 8);
        EXPECT_EQ(top, 0x180 - 1 - f) << "frame " << f;
        if (landed_at < 0) {
            if (result != 1) {
                EXPECT_GE(y, prev_y) << "frame " << f << ": falling";
                EXPECT_LT(y, top + 36) << "frame " << f << ": above the surface until it lands";
                prev_y = y;
                continue;
            }
            landed_at = f;
        }
        EXPECT_EQ(result, 1) << "frame " << f;
        EXPECT_EQ(y, top + 36) << "frame " << f;
        EXPECT_EQ(angle, 20) << "frame " << f;
        EXPECT_EQ(cell, 3 * 8) << "frame " << f;
    }
    EXPECT_GT(landed_at, 0) << "the object never landed";
    EXPECT_LT(landed_at, kFrames - 20) << "it should land early enough to ride the entity";
}

}  // namespace
