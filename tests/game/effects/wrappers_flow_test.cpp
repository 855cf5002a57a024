// Broken blocks as a level frame makes them: the pool set up, then, standing
// in for the level script's block-break list, two blocks fed through the
// block break in one frame (the second drawn with its rows swapped), and
// from the next frame on the real effect update with the game's own random
// step. The pieces start at their cells' screen points, take their cells'
// palette and flip bits into the attribute and the tile number at their
// first update, and go back to the pool in the update that takes them off
// the screen, not before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brmk_layout.h"
#include "moving_fixture.h"

namespace {

using benchtest::ram16;

using namespace moving;

constexpr uint32_t kBlockBreak = 0x0A4D26;
constexpr int kFrames = 70;

struct Piece {
    int record;
    uint16_t cell;
    int x, y;  // the screen point it starts at
};

TEST(BlockBreakFlow, TwoBlocksBreakIntoFallingCells) {
    bench::Case c;
    c.name = "two blocks broken in one frame";
    // Kind 23's row: attribute high byte $80, one 8 x 8 cell.
    c.piece_bytes(brmk::effect_kind_table + 8 * 23, {0x80, 0x00, 0x01, 0x23, 0x00, 0x02, 0x30, 0x00});
    // Block 7: TL $2101, TR $0902, BL $5103, BR 0; block 9: TL $6804, TR 0,
    // BL 0, BR $1805.
    c.patches.push_back({bench::Space::Ram, brmk::block_tile_table + 8 * 7,
                         benchtest::big_endian_words({0x2101, 0x0902, 0x5103, 0x0000})});
    c.patches.push_back({bench::Space::Ram, brmk::block_tile_table + 8 * 9,
                         benchtest::big_endian_words({0x6804, 0x0000, 0x0000, 0x1805})});
    c.ram32(brmk::random_seed, 0x2B411D87);
    set_up_level_pool(c);
    auto block = [](uint16_t word, uint16_t column, uint16_t row) {
        bench::Registers r;
        r.d[0] = word;
        r.d[1] = column;
        r.d[2] = row;
        return r;
    };
    c.call(kBlockBreak, block(7, 14, 8));        // level (224, 128): screen (24, 28)
    c.call(kBlockBreak, block(0x1009, 15, 8));   // level (240, 128): screen (40, 28), rows swapped
    std::vector<bench::Memories> frame_ends;
    run_level_frames(c, kFrames, frame_ends);

    const bench::Result r = benchtest::expect_case(c);
    ASSERT_TRUE(r.error.empty()) << r.error;
    ASSERT_EQ(r.end, bench::End::Returned);
    EXPECT_TRUE(r.misses.empty());
    ASSERT_GE(frame_ends.size(), static_cast<size_t>(kFrames));

    // The records come off the free stack from the last one down.
    const std::vector<Piece> pieces = {
        {23, 0x2101, 24, 28}, {22, 0x0902, 32, 28}, {21, 0x5103, 24, 36}, {20, 0x1805, 48, 28}, {19, 0x6804, 40, 36}};
    auto rec = [](int i) { return 0xFF42BCu + 42u * static_cast<uint32_t>(i); };
    // Update u ran after the vertical blank of frame u - 1; the start fields
    // and the cell word are the spawn's, which the update leaves.
    const bench::Memories& spawned = frame_ends[0];
    EXPECT_EQ(ram16(spawned, rec(18) + brmk::effect_kind), 0xFFFF) << "five pieces, no more";
    for (const Piece& p : pieces) {
        const uint32_t a = rec(p.record);
        const std::string what = "record " + std::to_string(p.record);
        EXPECT_EQ(ram16(spawned, a + brmk::effect_kind), 23) << what;
        EXPECT_EQ(ram16(spawned, a + brmk::effect_start_x), p.x) << what;
        EXPECT_EQ(ram16(spawned, a + brmk::effect_start_y), p.y) << what;
        EXPECT_EQ(ram16(spawned, a + brmk::effect_cell_word), p.cell) << what;
        int ended = 0;
        for (int u = 1; u <= kFrames && !ended; ++u) {
            const bench::Memories& m = frame_ends[u - 1];
            const std::string at = what + ", update " + std::to_string(u);
            EXPECT_EQ(ram16(m, a + brmk::effect_attr), 0x8000 | (p.cell & 0x7800)) << at;
            EXPECT_EQ(ram16(m, a + brmk::effect_cell_tile), p.cell & 0x7FF) << at;
            const uint16_t x = ram16(m, a + brmk::effect_x), y = ram16(m, a + brmk::effect_y);
            const bool on_screen = y < 224 && x < 320;  // unsigned: negative is off too
            if (ram16(m, a + brmk::effect_kind) == 0xFFFF) {
                ended = u;
                EXPECT_FALSE(on_screen) << at << ": ended at (" << x << ", " << y << ")";
            } else {
                EXPECT_EQ(ram16(m, a + brmk::effect_kind), 23) << at;
                EXPECT_TRUE(on_screen) << at << ": still live at (" << x << ", " << y << ")";
            }
        }
        EXPECT_NE(ended, 0) << what << " never left the screen";
    }
}

}  // namespace
