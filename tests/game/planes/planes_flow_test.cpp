// The plane drawing in the order a level frame runs it: the scroll words of
// layer A, then layer B's in line-scroll mode (the layer-B streaming entry
// has set the line-scroll flag), then the full-width row writer for the new
// row at the bottom edge of layer B's view. Every line of the table must
// carry the horizontal word just computed for layer A beside its band's
// position, and the row must land at the columns its own table entry gives.
// Then both layers streamed over five frames as the level frame runs them,
// from the set-up's defaults, with the object layout's turns in the log.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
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

// Both layers from the set-up's defaults (+26 $FFFF, +18 1) through five
// frames of the level frame's two streaming calls, the views moved by a
// script between frames: layer A larger than its window (streamed with the
// layout), layer B held whole in its window (filled once, then streamed
// without it). After every frame both planes show their views; every turn
// of the layout at an edge (a piece that logs its mark) comes right before
// that edge's row or column.
TEST(PlanesFlow, FiveFramesOfBothLayers) {
    struct Frame {
        uint16_t ax, ay, bx, by;
    };
    const Frame frames[] = {{0x123, 0x456, 0x04, 0x08},
                            {0x133, 0x456, 0x14, 0x08},
                            {0x133, 0x476, 0x14, 0x28},
                            {0x113, 0x466, 0x04, 0x18},
                            {0x113, 0x466, 0x30, 0x18}};
    constexpr uint32_t kMark = 0xFF4400;
    enum : uint8_t { kClearA = 1, kClearB, kPlace, kTop, kBottom, kLeft, kRight };
    const std::pair<uint32_t, uint8_t> layout[] = {{kClearWindowA, kClearA}, {kClearWindowB, kClearB},
                                                   {kPlaceLayout, kPlace},   {kLayoutTop, kTop},
                                                   {kLayoutBottom, kBottom}, {kLayoutLeft, kLeft},
                                                   {kLayoutRight, kRight}};
    const std::vector<uint8_t> marks = {kClearA, kPlace, kClearB, kPlace, kRight, kBottom, kBottom, kTop, kLeft, kLeft};
    const Scene scene = random_scene(50);
    const Layer a = layer_of(true), b = layer_of(false);

    for (size_t n = 1; n <= 5; ++n) {
        bench::Case c;
        c.name = "frame " + std::to_string(n);
        lay_scene(c, scene);
        lay_layer(c, a, 0x2000, 0x0800, 0, 0);
        lay_layer(c, b, 0x0400, 0x0200, 0, 0);
        for (const auto& [at, mark] : layout) {
            c.piece_asm(at, "        move.b  #" + std::to_string(mark) + ",(" + std::to_string(0xFF000000u | kMark) +
                                ").l\n        rts\n");
            c.stand_in(at, bench::StandInKind::Floor);
            c.bypass.push_back(at);
        }
        c.trace.push_back({kMark, kMark});
        c.trace.push_back(vdp_ports());
        for (size_t k = 0; k < n; ++k) {
            const Frame& f = frames[k];
            const uint32_t piece = 0x1FF000 + 0x40 * static_cast<uint32_t>(k);
            char src[400];
            std::snprintf(src, sizeof src,
                          "        move.l  #0x%04X%04X,(0x%08X).l\n        move.l  #0x%04X%04X,(0x%08X).l\n        rts\n", f.ax,
                          f.ay, 0xFF000000u | (a.record + layer_view_x), f.bx, f.by, 0xFF000000u | (b.record + layer_view_x));
            c.piece_asm(piece, src);
            c.stand_in(piece, bench::StandInKind::Floor);
            c.call(piece).call(kLayerAEntry).call(kLayerBEntry);
        }
        const bench::Result r = benchtest::expect_case(c);
        const Frame& f = frames[n - 1];
        EXPECT_EQ(plane_differs(r.final, scene, a, f.ax, f.ay, 21, 14), "") << c.name << ", layer A";
        EXPECT_EQ(plane_differs(r.final, scene, b, f.bx, f.by, 21, 14), "") << c.name << ", layer B";
        if (n < 5) continue;

        // The marks in order, and after each edge's mark its cells: a row
        // of 21 cells in one plane row, a column of 14 in one plane column.
        std::vector<uint8_t> got;
        for (size_t w = 0; w < r.writes.size(); ++w) {
            if (r.writes[w].at != kMark) continue;
            const uint8_t mark = r.writes[w].bytes[0];
            got.push_back(mark);
            if (mark < kTop) continue;
            const bool row = mark == kTop || mark == kBottom;
            const int cells = row ? 21 : 14;
            ASSERT_LE(w + 4 * cells, r.writes.size() - 1) << "mark " << int(mark);
            std::vector<int> lines;
            for (int k = 0; k < cells; ++k) {
                const bench::Write* q = &r.writes[w + 1 + 4 * k];
                ASSERT_EQ(q[0].at, vdp_ctrl_port) << "mark " << int(mark) << ", cell " << k;
                ASSERT_EQ(q[2].at, vdp_ctrl_port) << "mark " << int(mark) << ", cell " << k;
                const uint32_t upper = std::min(vram_address(long_of(q[0])), vram_address(long_of(q[2]))) - a.table;
                lines.push_back(row ? static_cast<int>(upper >> 8) : static_cast<int>(upper & 0x7F));
            }
            for (int line : lines) EXPECT_EQ(line, lines[0]) << "mark " << int(mark) << ": one row or column";
        }
        EXPECT_EQ(got, marks);
    }
}

}  // namespace
