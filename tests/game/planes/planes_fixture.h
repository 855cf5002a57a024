// What the plane-drawing tests share: the routines' addresses, the VDP's
// ports in the write log, reading words of the memories a run left, and the
// layers of the streaming tests with the name table their view must show.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"

namespace planes {

constexpr uint32_t kScrollWords = 0x0B1F2C;
constexpr uint32_t kRowWriter = 0x0B1FF4;
constexpr uint32_t kFullRowWriter = 0x0B207C;
constexpr uint32_t kSharedReturn = 0x0B2122;
constexpr uint32_t kColumnWriter = 0x0B215A;
constexpr uint32_t kWholeLayerTest = 0x0B1D7C;
constexpr uint32_t kLayerAEntry = 0x0B1DB6;
constexpr uint32_t kLayerDispatch = 0x0B1DC6;
constexpr uint32_t kLayerBEntry = 0x0B1DD0;
constexpr uint32_t kStreamDecided = 0x0B1E0E;
constexpr uint32_t kDriver = 0x0B1E14;
constexpr uint32_t kBottomRow = 0x0B1FBA;
constexpr uint32_t kTopRow = 0x0B1FDC;
constexpr uint32_t kRightColumn = 0x0B2124;
constexpr uint32_t kLeftColumn = 0x0B2144;
constexpr uint32_t kStreamPos = 0x0B21E4;
constexpr uint32_t kFullPlane = 0x0B2208;
constexpr uint32_t kForgetDots = 0x0B2A62;
constexpr uint32_t kTileObjectView = 0x0B2344;
constexpr uint32_t kTileObjectWriter = 0x0B23D4;
constexpr uint32_t kViewOffsetsB = 0x0B29DE;
constexpr uint32_t kViewOffsetsA = 0x0B29E4;
constexpr uint32_t kViewOffsets = 0x0B29E8;
// The object layout's side of the streaming (not part of the planes): the
// two window clears, the placement around the view, the four edges.
constexpr uint32_t kClearWindowA = 0x0A7A5C;
constexpr uint32_t kClearWindowB = 0x0A7A6A;
constexpr uint32_t kPlaceLayout = 0x0A7ACE;
constexpr uint32_t kLayoutTop = 0x0A7B9C;
constexpr uint32_t kLayoutBottom = 0x0A7BCA;
constexpr uint32_t kLayoutLeft = 0x0A7D08;
constexpr uint32_t kLayoutRight = 0x0A7D42;
constexpr std::array<uint32_t, 7> kLayoutRoutines = {kClearWindowA, kClearWindowB, kPlaceLayout, kLayoutTop,
                                                     kLayoutBottom, kLayoutLeft, kLayoutRight};

// The VDP's data and control ports, as the cases trace them.
inline bench::Range vdp_ports() { return {brmk::vdp_data_port, brmk::vdp_ctrl_port + 3}; }

inline uint16_t word_at(const std::vector<uint8_t>& mem, uint32_t addr) {
    return static_cast<uint16_t>(mem[addr & 0xFFFF] << 8 | mem[(addr + 1) & 0xFFFF]);
}
inline uint32_t long_of(const bench::Write& w) {
    uint32_t v = 0;
    for (uint8_t b : w.bytes) v = v << 8 | b;
    return v;
}
// The VRAM address a VDP write command long sets.
inline uint32_t vram_address(uint32_t command) { return (command >> 16 & 0x3FFF) | (command & 3) << 14; }

// One of the two layers as the level set-up leaves it, over a map window of
// random cells (any flip and priority bits, any of the 512 blocks) and a
// block table whose words are all different.
struct Layer {
    uint32_t record;
    uint32_t map;
    uint16_t rows;
    uint16_t row_mask;  // +10 and +14
    uint16_t y_mask;    // +12
    uint32_t command;   // +34
    uint32_t table;     // the name table's VRAM address
};
inline Layer layer_of(bool a) {
    return a ? Layer{brmk::layer_a, brmk::level_map, 64, 0x1F80, 0x03F0, 0x40000003, 0xC000}
             : Layer{brmk::layer_b, brmk::layer_b_map, 32, 0x0F80, 0x01F0, 0x60000003, 0xE000};
}
inline uint32_t ram_pointer(uint32_t addr) { return 0xFF000000u | addr; }

struct Scene {
    std::vector<uint8_t> blocks;  // block_tile_table, 512 x 4 words
    std::vector<uint8_t> map_a;   // layer A's window, 64 rows
    std::vector<uint8_t> map_b;   // layer B's, 32 rows
    uint16_t mask = 0xFFFF;       // plane_vram_base
};
inline Scene random_scene(uint32_t seed, uint16_t mask = 0xFFFF) {
    std::mt19937 rng(seed);
    Scene s;
    s.mask = mask;
    for (int n = 0; n < 512 * 4; ++n) {
        const uint16_t w = static_cast<uint16_t>((rng() & 0xF800) | n);
        s.blocks.insert(s.blocks.end(), {static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(w)});
    }
    for (auto* m : {&s.map_a, &s.map_b})
        for (size_t n = 0; n < (m == &s.map_a ? 64u : 32u) * 64; ++n) {
            const uint16_t w = static_cast<uint16_t>(rng());
            m->insert(m->end(), {static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(w)});
        }
    return s;
}
inline void lay_scene(bench::Case& c, const Scene& s) {
    c.patches.push_back({bench::Space::Ram, brmk::block_tile_table, s.blocks});
    c.patches.push_back({bench::Space::Ram, brmk::level_map, s.map_a});
    c.patches.push_back({bench::Space::Ram, brmk::layer_b_map, s.map_b});
    c.ram16(brmk::plane_vram_base, s.mask);
}
// The layer's record as the set-up leaves it (+26 $FFFF, +18 1), with its
// size and view.
inline void lay_layer(bench::Case& c, const Layer& l, uint16_t width, uint16_t height, uint16_t view_x,
                      uint16_t view_y) {
    using namespace brmk;
    c.ram32(l.record + layer_map, ram_pointer(l.map));
    c.ram16(l.record + layer_map_rows, l.rows);
    c.ram16(l.record + layer_last_row, l.row_mask);
    c.ram16(l.record + layer_y_mask, l.y_mask);
    c.ram16(l.record + layer_last_row_2, l.row_mask);
    c.ram8(l.record + layer_geom_18, 1);
    c.ram16(l.record + layer_view_x, view_x);
    c.ram16(l.record + layer_view_y, view_y);
    c.ram16(l.record + layer_redraw, 0xFFFF);
    c.ram32(l.record + layer_nt_command, l.command);
    c.ram16(l.record + limit_x, width);
    c.ram16(l.record + limit_y, height);
}

// The four name-table words of one map cell as the plane shows them: upper
// row left, right, lower row left, right.
inline std::array<uint16_t, 4> cell_words(const Scene& s, uint16_t cell, bool palette2) {
    std::array<uint16_t, 4> w;
    const size_t e = 8u * (cell & 0x1FF);
    for (int k = 0; k < 4; ++k) w[k] = static_cast<uint16_t>(s.blocks[e + 2 * k] << 8 | s.blocks[e + 2 * k + 1]);
    const uint16_t g = cell & 0x9000 & s.mask;
    for (auto& x : w) x ^= g;
    if (g & 0x1000) w = {w[2], w[3], w[0], w[1]};
    if (palette2)
        for (auto& x : w) x = static_cast<uint16_t>((x & 0x9FFF) | 0x4000);
    return w;
}

// Compares the plane of layer `l` with the map window at the view, cell by
// cell: `columns` x `rows` cells from the view's top-left one (21 x 14 is
// what the view shows, 32 x 16 the whole plane). Returns the first
// difference, empty when none.
inline std::string plane_differs(const bench::Memories& m, const Scene& s, const Layer& l, uint16_t view_x,
                                 uint16_t view_y, int columns, int rows, bool palette2 = false) {
    const std::vector<uint8_t>& map = l.record == brmk::layer_a ? s.map_a : s.map_b;
    const int top = ((view_y & l.y_mask) << 3);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j) {
            const int col = ((view_x >> 4) + j) & 63;
            const int row = ((top + 128 * i) & l.row_mask) / 128;
            const uint16_t cell = static_cast<uint16_t>(map[128 * row + 2 * col] << 8 | map[128 * row + 2 * col + 1]);
            const auto want = cell_words(s, cell, palette2);
            const uint32_t at = l.table + 256 * (row % 16) + 4 * (col % 32);
            const uint16_t got[4] = {word_at(m.vram, at), word_at(m.vram, at + 2), word_at(m.vram, at + 128),
                                     word_at(m.vram, at + 130)};
            for (int k = 0; k < 4; ++k)
                if (got[k] != want[k]) {
                    char msg[160];
                    std::snprintf(msg, sizeof msg, "map cell (col %d, row %d) = $%04X: VRAM $%04X holds $%04X, want $%04X",
                                  col, row, cell, at + (k & 1) * 2 + (k >> 1) * 128, got[k], want[k]);
                    return msg;
                }
        }
    return {};
}

}  // namespace planes
