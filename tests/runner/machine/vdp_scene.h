// Synthetic VDP scenes for picture tests: the test writes VRAM, CRAM, VSRAM
// and registers through these helpers and keeps its own copy of every tile
// pattern and name-table entry, from which it derives the picture it expects.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "genesis_vdp.h"
#include "genesis_vdp_render.h"
#include "png_write.h"

namespace scene {

// Layout used by every scene (the game's own): sprites $B000, horizontal
// scroll $BC00, plane A $C000, window $D000, plane B $E000.
constexpr uint32_t kSprites = 0xB000;
constexpr uint32_t kHScroll = 0xBC00;
constexpr uint32_t kPlaneA = 0xC000;
constexpr uint32_t kWindow = 0xD000;
constexpr uint32_t kPlaneB = 0xE000;

// A plane pixel as the test's model sees it.
struct Px {
    int index;  // palette x 16 + colour
    bool opaque;
    bool high;
};

struct Scene {
    std::unique_ptr<GVDP> v = std::make_unique<GVDP>();
    // The test's own copies: pattern pixels by tile, and entries of the three
    // name tables (64 x 32 cells, 128 bytes a row).
    std::vector<std::array<uint8_t, 64>> pat = std::vector<std::array<uint8_t, 64>>(2048);
    uint16_t a[32][64] = {};
    uint16_t b[32][64] = {};
    uint16_t win[32][64] = {};

    // H40, 224 lines, display on, 64 x 32 planes, whole-screen scrolling.
    Scene() {
        std::memset(v.get(), 0, sizeof(GVDP));
        v->reg[1] = 0x44;
        v->reg[2] = 0x30;
        v->reg[3] = 0x34;
        v->reg[4] = 0x07;
        v->reg[5] = 0x58;
        v->reg[12] = 0x81;
        v->reg[13] = 0x2F;
        v->reg[15] = 2;
        v->reg[16] = 0x01;
        // Distinct colours, only so that pictures written for a person differ.
        for (int i = 0; i < 64; ++i)
            v->cram[i] = static_cast<uint16_t>(((i * 3 + 1) & 7) << 1 | ((i * 5 + 2) & 7) << 5 |
                                               ((i >> 3) & 7) << 9);
    }

    void w16(uint32_t addr, uint16_t value) {
        v->vram[addr & 0xFFFF] = static_cast<uint8_t>(value >> 8);
        v->vram[(addr + 1) & 0xFFFF] = static_cast<uint8_t>(value);
        gvdp_vram_changed();
    }

    // Writes an 8 x 8 tile whose pixel (row r, column c) is colour(r, c).
    template <typename F>
    void tile(int n, F colour) {
        for (int r = 0; r < 8; ++r) {
            for (int c = 0; c < 8; ++c) {
                const uint8_t col = static_cast<uint8_t>(colour(r, c) & 15);
                pat[n][r * 8 + c] = col;
                uint8_t& byte = v->vram[(n * 32 + r * 4 + c / 2) & 0xFFFF];
                byte = (c & 1) ? static_cast<uint8_t>((byte & 0xF0) | col)
                               : static_cast<uint8_t>((byte & 0x0F) | col << 4);
            }
        }
        gvdp_vram_changed();
    }
    void solid_tile(int n, int colour) {
        tile(n, [colour](int, int) { return colour; });
    }
    // Every pixel opaque and different from its neighbours, so a wrong row,
    // column or flip shows.
    void textured_tile(int n) {
        tile(n, [n](int r, int c) { return 1 + (n * 5 + r * 3 + c) % 15; });
    }

    void set_a(int cx, int cy, uint16_t e) {
        a[cy][cx] = e;
        w16(kPlaneA + static_cast<uint32_t>(cy * 64 + cx) * 2, e);
    }
    void set_b(int cx, int cy, uint16_t e) {
        b[cy][cx] = e;
        w16(kPlaneB + static_cast<uint32_t>(cy * 64 + cx) * 2, e);
    }
    void set_win(int cx, int cy, uint16_t e) {
        win[cy][cx] = e;
        w16(kWindow + static_cast<uint32_t>(cy * 64 + cx) * 2, e);
    }

    // Horizontal scroll words of one table line (A, B).
    void hscroll(int line, uint16_t sa, uint16_t sb) {
        w16(kHScroll + static_cast<uint32_t>(line) * 4, sa);
        w16(kHScroll + static_cast<uint32_t>(line) * 4 + 2, sb);
    }

    // One sprite table entry, raw: y and x include the 128 offset.
    void sprite(int i, int y, int w_cells, int h_cells, int link, uint16_t attr, int x) {
        const uint32_t e = kSprites + static_cast<uint32_t>(i) * 8;
        w16(e, static_cast<uint16_t>(y));
        v->vram[e + 2] = static_cast<uint8_t>((w_cells - 1) << 2 | (h_cells - 1));
        v->vram[e + 3] = static_cast<uint8_t>(link);
        w16(e + 4, attr);
        w16(e + 6, static_cast<uint16_t>(x));  // counts the change
    }

    // The model's pixel of a 64 x 32 name table at plane coordinate (px, py).
    Px plane_px(const uint16_t (&nt)[32][64], int px, int py) const {
        px &= 511;
        py &= 255;
        const uint16_t e = nt[py >> 3][px >> 3];
        int r = py & 7, c = px & 7;
        if (e & 0x1000) r = 7 - r;
        if (e & 0x0800) c = 7 - c;
        const int colour = pat[e & 0x7FF][r * 8 + c];
        return {((e >> 13) & 3) * 16 + colour, colour != 0, (e & 0x8000) != 0};
    }
};

inline uint64_t fnv1a(const std::vector<uint8_t>& data) {
    uint64_t h = 0xCBF29CE484222325ull;
    for (uint8_t byte : data) {
        h ^= byte;
        h *= 0x100000001B3ull;
    }
    return h;
}

// Renders `lines` rows of `width` indices.
inline std::vector<uint8_t> render(GVDP* v, int lines, int width) {
    std::vector<uint8_t> frame(static_cast<size_t>(lines * width));
    uint8_t row[kGvdpMaxRow];
    for (int y = 0; y < lines; ++y) {
        const int w = gvdp_render_scanline(v, y, row);
        EXPECT_EQ(w, width) << "row " << y;
        std::memcpy(&frame[static_cast<size_t>(y * width)], row, static_cast<size_t>(width));
    }
    return frame;
}

// Display colours for looking at a picture: CRAM through the machine's
// normal, shadow and highlight levels; 192 and above black.
inline std::vector<uint32_t> to_argb(const GVDP* v, const std::vector<uint8_t>& idx) {
    static const int kLevel[3][8] = {{0, 49, 87, 119, 146, 174, 206, 255},
                                     {0, 27, 49, 71, 87, 103, 119, 130},
                                     {130, 146, 157, 174, 190, 206, 228, 255}};
    std::vector<uint32_t> out(idx.size());
    for (size_t i = 0; i < idx.size(); ++i) {
        const int n = idx[i];
        if (n >= 192) {
            out[i] = 0xFF000000u;
            continue;
        }
        const int* lv = kLevel[n >> 6];
        const uint16_t c = v->cram[n & 63];
        out[i] = 0xFF000000u | static_cast<uint32_t>(lv[(c >> 1) & 7]) << 16 |
                 static_cast<uint32_t>(lv[(c >> 5) & 7]) << 8 | static_cast<uint32_t>(lv[(c >> 9) & 7]);
    }
    return out;
}

// Compares a rendered picture with the expected one by hash; when they
// differ, writes both as PNG beside the test so a person can look, and names
// the first differing pixel.
inline void expect_picture(const std::string& name, const GVDP* v, const std::vector<uint8_t>& got,
                           const std::vector<uint8_t>& expected, int width, int height) {
    ASSERT_EQ(got.size(), expected.size());
    if (fnv1a(got) == fnv1a(expected)) return;
    size_t first = 0;
    while (first < got.size() && got[first] == expected[first]) ++first;
    const std::string got_path = name + ".got.png";
    const std::string exp_path = name + ".expected.png";
    png_write_argb(got_path.c_str(), to_argb(v, got).data(), width, height, width);
    png_write_argb(exp_path.c_str(), to_argb(v, expected).data(), width, height, width);
    ADD_FAILURE() << name << ": picture differs (hash " << std::hex << fnv1a(got) << " vs "
                  << fnv1a(expected) << std::dec << "), first at x=" << first % width
                  << " y=" << first / width << ": got " << int(got[first]) << ", expected "
                  << int(expected[first]) << "; wrote " << got_path << " and " << exp_path;
}

// Puts the renderer's module settings back to what the program uses.
inline void reset_renderer() {
    gvdp_set_ws_extra(0);
    gvdp_set_ws_canvas(0);
    gvdp_set_ws_bar_black(0);
    gvdp_set_bgdiag(0);
    gvdp_set_unlimited_sprites(0);
    gvdp_set_host_palette(nullptr, 0);
    gvdp_set_ext_tiles(nullptr);
    gvdp_set_ext_colors(nullptr, nullptr, 0);
    gvdp_set_sprite_patterns_bank(0, nullptr, 0, nullptr);
    gvdp_set_sprite_patterns_bank(1, nullptr, 0, nullptr);
    gvdp_set_host_sprites(nullptr, nullptr);
}

}  // namespace scene
