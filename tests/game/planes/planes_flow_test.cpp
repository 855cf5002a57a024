// The plane drawing in the order a level frame runs it: the scroll words of
// layer A, then layer B's in line-scroll mode (the layer-B streaming entry
// has set the line-scroll flag), then the full-width row writer for the new
// row at the bottom edge of layer B's view. Every line of the table must
// carry the horizontal word just computed for layer A beside its band's
// position, and the row must land at the columns its own table entry gives.
#include <gtest/gtest.h>

#include <vector>

#include "planes_fixture.h"

namespace {

using namespace brmk;
using namespace planes;
using bench::Registers;

// Layer B's window: 32 rows of 64 cells, cell (r, c) block (64r + c) mod
// 512; block n is tiles 4n to 4n + 3.
uint16_t cell_block(int row, int col) { return static_cast<uint16_t>((64 * row + col) % 512); }
// block_row_x_table: each band at its own X, row r's start column 7r + 3.
uint16_t band_x(int band) { return static_cast<uint16_t>(16 * ((7 * band + 3) % 64) + band % 16); }

TEST(PlanesFlow, LayerALayerBInLineScrollModeThenTheBottomRow) {
    constexpr uint16_t kViewY = 40;                                   // 8 lines into band 2
    constexpr uint16_t kTopRow = (kViewY & 0x1F0) << 3;               // what the stream position step leaves
    constexpr uint16_t kBottomRow = (kTopRow + 0x680) & 0x0F80;       // the bottom-edge row's offset
    constexpr uint16_t kLayerAHscroll = static_cast<uint16_t>(-0x0123);

    bench::Case c;
    c.name = "layer A, layer B in line-scroll mode, the bottom row";
    c.ram16(level_number, 2);
    c.ram32(layer_a + layer_view_x, 0x01230040);
    c.ram32(layer_b + layer_map, 0xFF000000u | layer_b_map);
    c.ram16(layer_b + layer_last_row, 0x0F80);
    c.ram32(layer_b + layer_nt_command, 0x60000003);
    c.ram32(layer_b + layer_view_x, 0x00050000u | kViewY);
    c.ram16(plane_stream_pos + 2, kTopRow);
    c.ram8(stream_row_edge, 0xFF);
    c.ram16(plane_vram_base, 0xFFFF);
    std::vector<uint8_t> bands, map, blocks;
    for (int b = 0; b < 32; ++b) bands.insert(bands.end(), {static_cast<uint8_t>(band_x(b) >> 8), static_cast<uint8_t>(band_x(b))});
    for (int r = 0; r < 32; ++r)
        for (int col = 0; col < 64; ++col) map.insert(map.end(), {static_cast<uint8_t>(cell_block(r, col) >> 8), static_cast<uint8_t>(cell_block(r, col))});
    for (int n = 0; n < 512; ++n)
        for (int k = 0; k < 4; ++k) blocks.insert(blocks.end(), {static_cast<uint8_t>((4 * n + k) >> 8), static_cast<uint8_t>(4 * n + k)});
    c.patches.push_back({bench::Space::Ram, block_row_x_table, bands});
    c.patches.push_back({bench::Space::Ram, layer_b_map, map});
    c.patches.push_back({bench::Space::Ram, block_tile_table, blocks});
    // The layer-B streaming entry's part: the line-scroll flag, set between
    // the two layers' runs.
    c.piece_asm(0x1FF000, "        st.b    (plane_stream_params+1).w\n        rts\n");

    Registers a, b, row;
    a.a[0] = 0xFF000000u | layer_a;
    b.a[0] = 0xFF000000u | layer_b;
    row.a[0] = 0xFF000000u | layer_b;
    row.d[6] = kBottomRow;
    c.call(kScrollWords, a).call(0x1FF000).call(kScrollWords, b).call(kFullRowWriter, row);
    c.expect = {{"misses", {{{"at", 0x1FF000}, {"declined", false}}}}};
    const bench::Result r = benchtest::expect_case(c);
    const std::vector<uint8_t>& ram = r.final.ram;

    EXPECT_EQ(word_at(ram, layer_a + layer_hscroll), kLayerAHscroll);
    EXPECT_EQ(word_at(ram, layer_a + layer_vscroll), 0x40 - 16);
    EXPECT_EQ(word_at(ram, layer_b + layer_hscroll), static_cast<uint16_t>(-band_x(0)));
    EXPECT_EQ(word_at(ram, layer_b + layer_vscroll), kViewY - 16);

    // 8 lines of band 2, then bands 3 to 15: 216 lines, line k belonging to
    // plane-B line view_y + k.
    for (int k = 0; k < 216; ++k) {
        const uint32_t at = hscroll_table + 4 * k;
        EXPECT_EQ(word_at(ram, at), kLayerAHscroll) << "line " << k;
        EXPECT_EQ(word_at(ram, at + 2), static_cast<uint16_t>(-band_x((kViewY + k) / 16))) << "line " << k;
    }

    // The bottom row (map row 15, name-table row 15) from the band 208
    // pixels below view_y: its start column s and the 31 after it, map
    // column c at block column c mod 32.
    const int s = band_x((kViewY + 208) / 16) / 16 % 64;
    for (int j = 0; j < 32; ++j) {
        const int col = s + ((j - s) % 32 + 32) % 32;
        const uint16_t n = cell_block(15, col % 64);
        const uint32_t upper = 0xE000 + 15 * 256 + 4 * j;
        EXPECT_EQ(word_at(r.final.vram, upper), 4 * n) << "block column " << j;
        EXPECT_EQ(word_at(r.final.vram, upper + 2), 4 * n + 1) << "block column " << j;
        EXPECT_EQ(word_at(r.final.vram, upper + 128), 4 * n + 2) << "block column " << j;
        EXPECT_EQ(word_at(r.final.vram, upper + 130), 4 * n + 3) << "block column " << j;
    }
}

}  // namespace
