// A pool-B entity's life as the level makes it: the pool set up, a kind-10
// layout word placed through the place-by-kind dispatch (the streaming's
// func_0A8098), the frame's DMA queue run, the entity moved by a piece of
// ours standing in for its motion, then the same slot met again. After the
// queue run the entity's sprite tiles in VRAM are the structure's block
// tiles in the sprites' column order (a block stored upside down among
// them), and their units are marked in use; the second visit puts the
// entity back at the slot's place and makes nothing new.
#include <gtest/gtest.h>

#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"

namespace {

using benchtest::ram16;
using benchtest::ram32;
using benchtest::ram8;

constexpr uint32_t kBlocks = 0x1FF000;
constexpr uint32_t kStructure = kBlocks + 0x20;
constexpr uint32_t kMover = 0x1FF800;
constexpr uint32_t kSlot = 0xFF8200;
constexpr uint32_t kRecord7 = 0xFFE154;
constexpr uint32_t kWords7 = 0xFF3DA0;
// A structure of 3 x 2 cells: blocks 1-5 and an upside-down block 2.
const std::vector<uint16_t> kCells = {1, 2, 3, 4, 0x1002, 5};
constexpr int kWidth = 3, kHeight = 2;

// Block b's tile t (0-3) is tile 16 + 4b + t, unflipped but for block 4's
// top-right tile, stored mirrored.
uint16_t tile_word(int b, int t) { return static_cast<uint16_t>(0x2000 | (16 + 4 * b + t) | (b == 4 && t == 1 ? 0x0800 : 0)); }

// Every tile a pattern of its own: byte i of tile n.
uint8_t tile_byte(int n, int i) { return static_cast<uint8_t>(n * 7 + i * 13 + (i >> 2)); }

std::vector<uint8_t> tile(int n) {
    std::vector<uint8_t> out;
    for (int i = 0; i < 32; ++i) out.push_back(tile_byte(n, i));
    return out;
}

// The tile as a sprite shows a name-table word: mirrored (bit 11) and/or
// upside down (bit 12).
std::vector<uint8_t> shown(uint16_t word) {
    const std::vector<uint8_t> src = tile(word & 0x7FF);
    std::vector<uint8_t> out(32);
    for (int row = 0; row < 8; ++row)
        for (int b = 0; b < 4; ++b) {
            const int from_row = word & 0x1000 ? 7 - row : row;
            uint8_t v = src[from_row * 4 + (word & 0x0800 ? 3 - b : b)];
            if (word & 0x0800) v = static_cast<uint8_t>((v >> 4) | (v << 4));
            out[row * 4 + b] = v;
        }
    return out;
}

bench::Case flow() {
    bench::Case c;
    c.name = "pool-B entity placed, sent and met again";
    std::vector<uint16_t> data(16, 0);
    data[3 + 2] = static_cast<uint16_t>(kStructure - kBlocks);  // structure 2
    std::vector<uint8_t> bytes = benchtest::big_endian_words(data);
    bytes.push_back(kWidth);
    bytes.push_back(kHeight);
    const std::vector<uint8_t> cells = benchtest::big_endian_words(kCells);
    bytes.insert(bytes.end(), cells.begin(), cells.end());
    c.piece_bytes(kBlocks, bytes);
    c.piece_bytes(brmk::pool_b_type_table + 8 * 2, benchtest::big_endian_words({2, 1, 0x0001, 0x0000}));
    c.ram32(brmk::level_block_data_ptr, kBlocks);
    for (int b = 1; b <= 5; ++b)
        for (int t = 0; t < 4; ++t) c.ram16(brmk::block_tile_table + 8 * b + 2 * t, tile_word(b, t));
    for (int n = 16; n < 40; ++n) c.patches.push_back({bench::Space::Vram, static_cast<uint32_t>(32 * n), tile(n)});
    c.ram32(brmk::sprite_free_runs, 0xFFFF0000u | brmk::sprite_free_run_list);
    c.patches.push_back({bench::Space::Ram, brmk::sprite_free_run_list,
                         benchtest::big_endian_words({0x0080, 0x0100, 0xFFFF, 0xFFFF})});
    c.ram32(brmk::cell_request_list_ptr, 0xFFFF0000u | brmk::cell_request_list);
    c.ram32(brmk::player_object_ptr, 0xFFFF0000u | brmk::player_record_a);
    c.ram16(kSlot, 0x0A02);
    // The entity's motion, between the visits.
    c.piece_asm(kMover, "        move.l  #0x01405555,(0xFFE154).l\n"
                        "        move.l  #0x00F03333,(0xFFE158).l\n"
                        "        rts\n")
        .stand_in(kMover, bench::StandInKind::Floor);
    bench::Registers place;
    place.d[0] = 0x0A02;
    place.d[1] = 0xFFFF0000u | kSlot;
    place.d[3] = 0x0120;
    place.d[6] = 0x0014;
    c.call(0x0A409C);
    c.call(0x0A8098, place);
    c.call(0x0B5D3E);
    c.call(kMover);
    c.call(0x0A8098, place);
    return c;
}

TEST(PoolBFlow, PlacedSentAndMetAgain) {
    const bench::Case c = flow();
    const bench::Result r = bench::run(c);
    ASSERT_TRUE(r.error.empty()) << r.error;
    ASSERT_EQ(r.calls.size(), 5u);
    const bench::Memories& m = r.final;
    // Made by the placement (Z clear), met again on the second (Z set).
    EXPECT_EQ(r.calls[1].out.SR & 4, 0);
    EXPECT_NE(r.calls[4].out.SR & 4, 0);
    EXPECT_EQ(ram32(m, brmk::last_pool_b_entity), 0xFFFF0000u | kRecord7);
    EXPECT_EQ(ram32(m, brmk::pool_b_free_stack_top), 0xFFFF6A30u) << "one record taken";
    EXPECT_EQ(ram16(m, kRecord7 + 14), 0x0A02);
    EXPECT_EQ(ram32(m, kRecord7 + 26), 0xFFFF0000u | kSlot);
    EXPECT_EQ(ram16(m, kSlot), 0x0A02) << "the slot is never written";
    // Back at the slot's place; its fractions and home as they were.
    EXPECT_EQ(ram32(m, kRecord7), 0x01205555u);
    EXPECT_EQ(ram32(m, kRecord7 + 4), 0x00A03333u);
    EXPECT_EQ(ram16(m, kRecord7 + 30), 0x0120);
    EXPECT_EQ(ram16(m, kRecord7 + 32), 0x00A0);
    // Two sprites of 2 x 2 blocks and 1 x 2 blocks from unit $80, then 0.
    const std::vector<uint16_t> words = {ram16(m, kWords7), ram16(m, kWords7 + 2), ram16(m, kWords7 + 4)};
    EXPECT_EQ(words, (std::vector<uint16_t>{0x9E80, 0x4E84, 0}));
    for (int u = 0x80; u < 0x86; ++u) EXPECT_EQ(ram8(m, brmk::sprite_tile_table + u), 0xFF) << "unit " << u;
    EXPECT_EQ(ram8(m, brmk::sprite_tile_table + 0x86), 0);
    // The queue ran empty, and the VRAM holds each block's tiles where the
    // sprites read them: block at (column, row) of the structure in sprite
    // s at D + 2K x (column within s) + 64 x row, tiles TL, TR, BL, BR at
    // +0, +K, +32, +32 + K (K = 128).
    EXPECT_EQ(ram8(m, brmk::dma_queue_buffer), 0xFF);
    EXPECT_EQ(ram32(m, brmk::dma_queue_ptr), 0xFFFF63AEu);
    for (int row = 0; row < kHeight; ++row)
        for (int col = 0; col < kWidth; ++col) {
            const uint16_t cell = kCells[static_cast<size_t>(row * kWidth + col)];
            const uint32_t d = (col < 2 ? 0x80u * 128 + 256u * static_cast<uint32_t>(col) : 0x84u * 128) + 64u * static_cast<uint32_t>(row);
            const int b = cell & 0x1FF;
            const bool upside_down = cell & 0x1000;
            const uint32_t at[4] = {d, d + 128, d + 32, d + 160};
            for (int t = 0; t < 4; ++t) {
                // Upside down, the rows change places and each tile is turned.
                const int from = upside_down ? (t ^ 2) : t;
                const uint16_t word = static_cast<uint16_t>(tile_word(b, from) ^ (upside_down ? 0x1000 : 0));
                const std::vector<uint8_t> want = shown(word);
                const std::vector<uint8_t> got(m.vram.begin() + at[t], m.vram.begin() + at[t] + 32);
                EXPECT_EQ(got, want) << "cell (" << col << ", " << row << ") tile " << t;
            }
        }
}

TEST(PoolBFlow, AgreesWithTheFloor) {
    bench::Case c = flow();
    c.floor_bypass = {0x0A40DA, 0x0A42D4, 0x0A42FC, 0x0A4304, 0x0A4346, 0x0A436E, 0x0A4308};
    benchtest::expect_floor_agrees(c);
}

}  // namespace
