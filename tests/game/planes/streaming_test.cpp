// The plane streaming and the full-plane redraw on the routine bench: the
// case files (the stream position and the edges of the worked example, the
// whole-layer test, layer B's modes), views moved by one, two and three
// cells against the name table the new view must show, the redraw of the
// whole plane with the cell bits and the palette, and the translations
// against the floor from seeded random views, moves and masks. The object
// layout's routines stand in as bare returns: their journal gives the order
// of the edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "planes_fixture.h"

namespace {

using namespace brmk;
using namespace planes;
using bench::Registers;

TEST(Streaming, Cases) {
    for (const char* prefix : {"stream_", "whole_layer_", "layer_b_"})
        for (const auto& file : benchtest::case_files(BRMK_PLANES_CASES, prefix)) benchtest::expect_case_file(file);
}

// Where a piece sets the layer's view between two runs of the driver.
constexpr uint32_t kMovePiece = 0x1FF000;

void layout_returns(bench::Case& c) {
    for (uint32_t at : kLayoutRoutines) {
        c.bypass.push_back(at);
        c.stand_in(at, bench::StandInKind::Return);
    }
}
// The layout's calls, in order.
std::vector<uint32_t> journal_of(const bench::Result& r) {
    std::vector<uint32_t> v;
    for (const auto& j : r.journal)
        if (j.at != kMovePiece) v.push_back(j.at);
    return v;
}
void move_piece(bench::Case& c, const Layer& l, uint16_t x, uint16_t y) {
    char src[160];
    std::snprintf(src, sizeof src, "        move.w  #%u,(%u).l\n        move.w  #%u,(%u).l\n        rts\n", x,
                  0xFF000000u | (l.record + layer_view_x), y, 0xFF000000u | (l.record + layer_view_y));
    c.piece_asm(kMovePiece, src);
    c.stand_in(kMovePiece, bench::StandInKind::Floor);
}

// Layer A streamed (larger than its window), drawn whole at the first view
// by the driver, then the view moved and the driver run again.
struct Move {
    const char* name;
    int dx, dy;
    std::vector<uint32_t> edges;  // the layout's calls of the second run
};

TEST(Streaming, MovesOfOneTwoAndThreeCells) {
    constexpr uint16_t kX = 0x123, kY = 0x456;
    const std::vector<Move> moves = {
        {"right 16", 16, 0, {kLayoutRight}},
        {"right 32", 32, 0, {kLayoutRight, kLayoutRight}},
        {"right 48", 48, 0, {kClearWindowA, kPlaceLayout}},
        {"left 16", -16, 0, {kLayoutLeft}},
        {"left 32", -32, 0, {kLayoutLeft, kLayoutLeft}},
        {"down 16", 0, 16, {kLayoutBottom}},
        {"down 32", 0, 32, {kLayoutBottom, kLayoutBottom}},
        {"up 32", 0, -32, {kLayoutTop, kLayoutTop}},
        {"up 48", 0, -48, {kClearWindowA, kPlaceLayout}},
        {"inside the cell", 7, -5, {}},
        {"down and right", 16, 32, {kLayoutBottom, kLayoutBottom, kLayoutRight}},
        {"up and left", -32, -16, {kLayoutTop, kLayoutLeft, kLayoutLeft}},
        {"down 16, left 48", -48, 16, {kClearWindowA, kPlaceLayout}},
    };
    const Scene scene = random_scene(105);
    const Layer a = layer_of(true);
    for (const Move& m : moves) {
        const uint16_t x = static_cast<uint16_t>(kX + m.dx), y = static_cast<uint16_t>(kY + m.dy);
        bench::Case c;
        c.name = m.name;
        lay_scene(c, scene);
        lay_layer(c, a, 0x2000, 0x0800, kX, kY);
        c.ram8(a.record + layer_geom_18, 0);
        layout_returns(c);
        move_piece(c, a, x, y);
        Registers in;
        in.a[0] = ram_pointer(a.record);
        c.trace.push_back({a.record + layer_view_x, a.record + layer_view_x + 1});
        c.trace.push_back(vdp_ports());
        c.call(kDriver, in).call(kMovePiece).call(kDriver);
        const bench::Result r = benchtest::expect_case(c);
        std::vector<uint32_t> want = {kClearWindowA, kPlaceLayout};
        want.insert(want.end(), m.edges.begin(), m.edges.end());
        EXPECT_EQ(journal_of(r), want) << m.name;
        EXPECT_EQ(word_at(r.final.ram, a.record + layer_view_x), x) << m.name << ": the view is put back";
        EXPECT_EQ(word_at(r.final.ram, a.record + layer_view_y), y) << m.name;
        EXPECT_EQ(word_at(r.final.ram, a.record + layer_redraw), x >> 4) << m.name;
        EXPECT_EQ(word_at(r.final.ram, a.record + layer_stream_row), y >> 4) << m.name;
        EXPECT_EQ(word_at(r.final.ram, a.record + layer_hscroll), static_cast<uint16_t>(-x)) << m.name;
        const bool redraw = m.edges.size() == 2 && m.edges[0] == kClearWindowA;
        EXPECT_EQ(plane_differs(r.final, scene, a, x, y, redraw ? 32 : 21, redraw ? 16 : 14), "") << m.name;

        // The cells written after the move, in order (a cell's upper tile
        // row is the lower of its two addresses): of two rows or columns
        // the one next to the old view first, rows before columns.
        if (redraw || m.edges.empty()) continue;
        size_t w = 0;
        while (w < r.writes.size() && r.writes[w].at != a.record + layer_view_x) ++w;
        std::vector<uint32_t> commands;
        for (++w; w < r.writes.size(); ++w)
            if (r.writes[w].at == vdp_ctrl_port && r.writes[w].bytes.size() == 4)
                commands.push_back(vram_address(long_of(r.writes[w])) - a.table);
        std::vector<int> want_rows, want_columns, got_rows, got_columns;
        const int old_col = kX >> 4, old_row = kY >> 4;
        for (uint32_t e : m.edges) {
            const int nr = static_cast<int>(want_rows.size()), nc = static_cast<int>(want_columns.size());
            if (e == kLayoutBottom) want_rows.push_back((old_row + 13 + nr + 1) % 16);
            if (e == kLayoutTop) want_rows.push_back((old_row - 1 - nr + 16) % 16);
            if (e == kLayoutRight) want_columns.push_back((old_col + 20 + nc + 1) % 32);
            if (e == kLayoutLeft) want_columns.push_back((old_col - 1 - nc + 32) % 32);
        }
        ASSERT_EQ(commands.size(), 2 * (21 * want_rows.size() + 14 * want_columns.size())) << m.name;
        for (size_t k = 0; k < commands.size(); k += 2) {
            const uint32_t upper = std::min(commands[k], commands[k + 1]);
            const size_t cell = k / 2;
            if (cell < 21 * want_rows.size()) {
                if (cell % 21 == 0) got_rows.push_back(static_cast<int>(upper >> 8));
            } else if ((cell - 21 * want_rows.size()) % 14 == 0) {
                got_columns.push_back(static_cast<int>(upper & 0x7F) / 4);
            }
        }
        EXPECT_EQ(got_rows, want_rows) << m.name;
        EXPECT_EQ(got_columns, want_columns) << m.name;
    }
}

// Only a negative last column asks for a redraw: with the last row
// negative and the view in row 0 the row difference is 1, one row down.
TEST(Streaming, ANegativeLastRowIsNoRedraw) {
    const Scene scene = random_scene(106);
    const Layer a = layer_of(true);
    bench::Case c;
    c.name = "last row $FFFF";
    lay_scene(c, scene);
    lay_layer(c, a, 0x2000, 0x0800, 0x50, 0x08);
    c.ram8(a.record + layer_geom_18, 0);
    c.ram16(a.record + layer_redraw, 0x05);
    c.ram16(a.record + layer_stream_row, 0xFFFF);
    layout_returns(c);
    Registers in;
    in.a[0] = ram_pointer(a.record);
    c.call(kDriver, in);
    const bench::Result r = benchtest::expect_case(c);
    EXPECT_EQ(journal_of(r), std::vector<uint32_t>{kLayoutBottom});
    EXPECT_EQ(word_at(r.final.ram, a.record + layer_stream_row), 0);
    EXPECT_EQ(r.final.ram[(stream_dir_flags + 1) & 0xFFFF], 0xFF);
    EXPECT_EQ(word_at(r.final.ram, stream_extra_steps + 2), 0);
}

// A whole redraw through the entries: layer A (streamed) with its view in
// cell column 40, layer B held whole in its window and drawn on palette
// line 2. Every one of the 2048 words of each plane; the cell bits through
// both masks.
TEST(FullPlane, EveryWordOfBothPlanes) {
    for (const uint16_t mask : {0xFFFF, 0x7FFF}) {
        const Scene scene = random_scene(mask, mask);
        const Layer a = layer_of(true), b = layer_of(false);
        bench::Case c;
        c.name = mask == 0xFFFF ? "mask $FFFF" : "mask $7FFF";
        lay_scene(c, scene);
        lay_layer(c, a, 0x1000, 0x0800, 40 * 16 + 5, 0x0233);
        lay_layer(c, b, 0x0400, 0x0200, 0, 0);
        c.ram8(level_header_bytes, 0x80);
        layout_returns(c);
        c.call(kLayerAEntry).call(kLayerBEntry);
        const bench::Result r = benchtest::expect_case(c);
        EXPECT_EQ(journal_of(r), (std::vector<uint32_t>{kClearWindowA, kPlaceLayout, kClearWindowB, kPlaceLayout}));
        EXPECT_EQ(plane_differs(r.final, scene, a, 40 * 16 + 5, 0x0233, 32, 16), "") << c.name;
        EXPECT_EQ(plane_differs(r.final, scene, b, 0, 0, 32, 16, true), "") << c.name;
        EXPECT_EQ(r.final.ram[(a.record + layer_geom_18) & 0xFFFF], 0x00) << c.name;
        EXPECT_EQ(r.final.ram[(b.record + layer_geom_18) & 0xFFFF], 0xFF) << c.name;
        // Map column 40 is the plane's block column 8, column 63 its 31,
        // column 0 its 0.
        for (const auto& [col, block] : {std::pair{40, 8}, {63, 31}, {0, 0}, {7, 7}}) {
            const int row = (0x0233 >> 4) % 64;
            const uint16_t cell = static_cast<uint16_t>(scene.map_a[128 * row + 2 * col] << 8 | scene.map_a[128 * row + 2 * col + 1]);
            EXPECT_EQ(word_at(r.final.vram, a.table + 256 * (row % 16) + 4 * block), cell_words(scene, cell, false)[0])
                << c.name << ", map column " << col;
        }
    }
}

// Palette line 2 is the redraw's alone: the column that layer B streams
// after it keeps its blocks' palettes.
TEST(FullPlane, PaletteTwoOnlyInTheRedraw) {
    const Scene scene = random_scene(107);
    const Layer b = layer_of(false);
    bench::Case c;
    lay_scene(c, scene);
    lay_layer(c, b, 0x0800, 0x0200, 0x40, 0x20);
    c.ram8(level_header_bytes, 0x80);
    layout_returns(c);
    move_piece(c, b, 0x50, 0x20);
    c.call(kLayerBEntry).call(kMovePiece).call(kLayerBEntry);
    const bench::Result r = benchtest::expect_case(c);
    // The new right column (map column 25) with its own palettes, the
    // rest of the view on line 2.
    EXPECT_EQ(plane_differs(r.final, scene, b, 0x50 + 20 * 16, 0x20, 1, 14, false), "");
    EXPECT_EQ(plane_differs(r.final, scene, b, 0x50, 0x20, 20, 14, true), "");
}

// Layer B's modes by level_view_params: positive, drawn by the first run
// (whole at (0, 0) when it fits) and after that only scroll words, however
// far the view moves; negative, line-scroll mode: rows through the
// whole-width writer, no column at all.
TEST(Streaming, LayerBDrawnOnceAndLineScroll) {
    const Scene scene = random_scene(109);
    const Layer b = layer_of(false);
    for (int runs : {1, 2}) {
        bench::Case c;
        c.name = "drawn once, runs " + std::to_string(runs);
        lay_scene(c, scene);
        lay_layer(c, b, 0x0400, 0x0200, 0x30, 0x40);
        c.ram8(level_view_params, 1);
        layout_returns(c);
        move_piece(c, b, 0x130, 0x90);
        c.trace.push_back(vdp_ports());
        c.call(kLayerBEntry);
        if (runs == 2) c.call(kMovePiece).call(kLayerBEntry);
        const bench::Result r = benchtest::expect_case(c);
        EXPECT_EQ(journal_of(r), (std::vector<uint32_t>{kClearWindowB, kPlaceLayout})) << c.name;
        EXPECT_EQ(r.writes.size(), 4u * 512 + 1) << c.name << ": one redraw, no more";
        EXPECT_EQ(plane_differs(r.final, scene, b, 0, 0, 32, 16), "") << c.name;
        EXPECT_EQ(word_at(r.final.ram, b.record + layer_hscroll), static_cast<uint16_t>(runs == 1 ? -0x30 : -0x130)) << c.name;
    }
    bench::Case c;
    c.name = "line-scroll mode";
    lay_scene(c, scene);
    lay_layer(c, b, 0x0800, 0x0200, 0x30, 0x40);
    c.ram8(level_view_params, 0x80);
    layout_returns(c);
    c.bypass.push_back(kFullRowWriter);
    c.stand_in(kFullRowWriter, bench::StandInKind::Return);
    move_piece(c, b, 0x40, 0x50);
    c.call(kLayerBEntry).call(kMovePiece).call(kLayerBEntry);
    const bench::Result r = benchtest::expect_case(c);
    EXPECT_EQ(journal_of(r), (std::vector<uint32_t>{kClearWindowB, kPlaceLayout, kLayoutBottom, kFullRowWriter}));
    ASSERT_EQ(r.journal.size(), 5u);
    EXPECT_EQ(r.journal[4].regs.D[6] & 0xFFFF, (((0x50 & 0x1F0) << 3) + 0x680) & 0x0F80u) << "the bottom row's offset";
    EXPECT_EQ(r.final.ram[plane_stream_params & 0xFFFF], 0x00) << "the layout streams: byte +18 is 0";
    EXPECT_EQ(r.final.ram[(plane_stream_params + 1) & 0xFFFF], 0xFF);
}

// A word +18 that is positive returns before the scroll words; the dots'
// commands are forgotten only for the layer drawn into plane B.
TEST(FullPlane, ScrollWordsAndTheEffectCells) {
    struct Row {
        const char* name;
        bool a;
        uint8_t variant;
        uint16_t state;  // word +18
        bool dots_forgotten;
        bool scroll_words;
    };
    const Row rows[] = {
        {"layer B, dots", false, 0, 0x0000, true, true},
        {"layer A, no dots", true, 0, 0xFF00, false, true},
        {"layer A with the records exchanged", true, 1, 0x0001, true, false},
        {"layer B with the records exchanged", false, 1, 0x0100, false, false},
    };
    for (const Row& row : rows) {
        const Layer l = layer_of(row.a);
        bench::Case c;
        c.name = row.name;
        lay_scene(c, random_scene(108));
        lay_layer(c, l, 0x0800, 0x0200, 0x10, 0x20);
        c.ram16(l.record + layer_geom_18, row.state);
        c.ram16(l.record + layer_hscroll, 0x1234);
        c.ram8(plane_stream_params, 0xFF);
        c.ram8(scroll_effect_flag, 1);
        c.ram8(scroll_variant, row.variant);
        std::vector<uint8_t> cells(24 * 8, 0xA5);
        c.patches.push_back({bench::Space::Ram, bg_effect_cells, cells});
        Registers in;
        in.a[0] = ram_pointer(l.record);
        in.a[6] = vdp_data_port;
        c.call(kFullPlane, in);
        const bench::Result r = benchtest::expect_case(c);
        for (int e = 0; e < 24; ++e) {
            const uint32_t at = bg_effect_cells + 8 * e;
            EXPECT_EQ(word_at(r.final.ram, at), 0xA5A5) << row.name << ", cell " << e;
            EXPECT_EQ(word_at(r.final.ram, at + 4), row.dots_forgotten ? 0 : 0xA5A5) << row.name << ", cell " << e;
        }
        EXPECT_EQ(word_at(r.final.ram, l.record + layer_hscroll), row.scroll_words ? 0xFFF0 : 0x1234) << row.name;
        EXPECT_EQ(word_at(r.final.ram, l.record + layer_stream_row), 2) << row.name;
        EXPECT_TRUE(journal_of(r).empty()) << row.name << ": the window kept";
    }
}

// The driver and the redraw against the floor: random layers, views,
// moves (up to four cells each way) and masks over a random work RAM.
TEST(Streaming, AgreesWithTheFloorOverRandomViewsAndMoves) {
    std::mt19937 rng(50);
    for (uint64_t seed = 1; seed <= 16; ++seed) {
        const bool a = rng() & 1;
        const Layer l = layer_of(a);
        bench::Case c;
        c.name = "driver from random state " + std::to_string(seed);
        c.random_seed = seed;
        const uint16_t x = static_cast<uint16_t>(rng()), y = static_cast<uint16_t>(rng());
        const int dx = static_cast<int>(rng() % 9) - 4, dy = static_cast<int>(rng() % 9) - 4;
        lay_layer(c, l, static_cast<uint16_t>(rng()), static_cast<uint16_t>(rng()), x, y);
        c.ram16(l.record + layer_redraw, static_cast<uint16_t>(rng() % 8 ? (x >> 4) - dx : 0x8000 | rng()));
        c.ram16(l.record + layer_stream_row, static_cast<uint16_t>(rng() % 8 ? (y >> 4) - dy : rng()));
        c.ram16(l.record + layer_geom_18, static_cast<uint16_t>(rng()));
        const uint16_t masks[] = {0xFFFF, 0x7FFF, static_cast<uint16_t>(rng())};
        c.ram16(plane_vram_base, masks[rng() % 3]);
        c.ram8(plane_stream_params, static_cast<uint8_t>(rng() & 1 ? 0 : 0xFF));
        c.ram8(plane_stream_params + 1, static_cast<uint8_t>(rng() % 4 ? 0 : 0xFF));
        c.ram8(level_view_params + 1, static_cast<uint8_t>(rng() & 1 ? 0 : 0xFF));
        c.ram8(scroll_effect_flag, static_cast<uint8_t>(rng() & 1));
        c.ram8(line_scroll_inhibit, 0);
        layout_returns(c);
        Registers in;
        in.a[0] = ram_pointer(l.record);
        in.a[6] = vdp_data_port;
        c.trace.push_back(vdp_ports());
        c.call(kDriver, in);
        const bench::Comparison cmp = benchtest::expect_floor_agrees(c);
        EXPECT_TRUE(cmp.cycles_compared) << c.name;
    }
}

}  // namespace
