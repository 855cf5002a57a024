// Screen colour models: names, table endpoints, the level snapping of frame
// mapping and its edge cases.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "color_lut.h"

namespace {

TEST(ColorLut, NamesAreExactAndCaseSensitive) {
    const struct {
        const char* name;
        ScreenKind kind;
    } known[] = {{"raw", SCREEN_RAW},
                 {"crt", SCREEN_CRT},
                 {"trinitron", SCREEN_TRINITRON},
                 {"composite", SCREEN_COMPOSITE},
                 {"linear", SCREEN_LINEAR}};
    for (const auto& k : known) {
        // 99 is none of the kinds listed above, so a lookup that reported success without storing
        // a kind would fail the next comparison.
        ScreenKind out = static_cast<ScreenKind>(99);
        EXPECT_TRUE(screen_kind_from_name(k.name, &out)) << k.name;
        EXPECT_EQ(out, k.kind) << k.name;
    }
    for (const char* bad : {"CRT", "Raw", "crt ", "", "lcd", "trinitron2"}) {
        // A refused name must leave the caller's value as it was. Another case, a trailing space
        // and a longer name that begins with a known one are all refused.
        ScreenKind out = SCREEN_LINEAR;
        EXPECT_FALSE(screen_kind_from_name(bad, &out)) << bad;
        EXPECT_EQ(out, SCREEN_LINEAR) << bad;
    }
    // A null name counts as unknown, and again the result is left alone.
    ScreenKind out = SCREEN_CRT;
    EXPECT_FALSE(screen_kind_from_name(nullptr, &out));
    EXPECT_EQ(out, SCREEN_CRT);
}

// Entry 0 has all channels at level 0 and entry 511, which is 7 | 7 << 3 | 7 << 6, has them at
// level 7, so the pair is a model's black and white. Raw and linear share both ends; here the
// passthrough flag tells them apart.
TEST(ColorLut, TableEndpoints) {
    const struct {
        ScreenKind kind;
        uint32_t first, last;
        bool passthrough;
    } cases[] = {{SCREEN_RAW, 0xFF000000u, 0xFFFFFFFFu, true},
                 {SCREEN_CRT, 0xFF191919u, 0xFFF9F9F9u, false},
                 {SCREEN_TRINITRON, 0xFF121212u, 0xFFFFFFFFu, false},
                 {SCREEN_COMPOSITE, 0xFF272727u, 0xFFF6F6F6u, false},
                 {SCREEN_LINEAR, 0xFF000000u, 0xFFFFFFFFu, false}};
    for (const auto& c : cases) {
        ColorLut lut{};
        color_lut_build(&lut, c.kind, -1.0);
        EXPECT_EQ(lut.table[0], c.first) << c.kind;
        EXPECT_EQ(lut.table[511], c.last) << c.kind;
        EXPECT_EQ(lut.passthrough, c.passthrough) << c.kind;
    }
}

// Raw entries follow blue << 6 | green << 3 | red through the eight levels.
TEST(ColorLut, RawIndexOrder) {
    ColorLut lut{};
    color_lut_build(&lut, SCREEN_RAW, -1.0);
    EXPECT_EQ(lut.table[1], 0xFF310000u);         // red level 1 = 49
    EXPECT_EQ(lut.table[2 << 3], 0xFF005700u);    // green level 2 = 87
    EXPECT_EQ(lut.table[7 << 6], 0xFF0000FFu);    // blue level 7
    // Index 413 mixes three different levels, so swapped fields would show: red 5 gives 0xAE,
    // green 3 gives 0x77 and blue 6 gives 0xCE.
    EXPECT_EQ(lut.table[5 | 3 << 3 | 6 << 6], 0xFFAE77CEu);
}

// Darkening raises the gamma, so mid levels fall; it is clamped to 0..1.
TEST(ColorLut, DarkenAddsToGamma) {
    ColorLut base{}, dark{}, darker{}, clamped{};
    color_lut_build(&base, SCREEN_CRT, -1.0);
    color_lut_build(&dark, SCREEN_CRT, 0.5);
    color_lut_build(&darker, SCREEN_CRT, 1.0);
    color_lut_build(&clamped, SCREEN_CRT, 7.0);
    // Level 3 in each channel, index 219. A middle level is needed because the black entry does
    // not move with darkening, as the last check shows.
    const int grey = 3 | 3 << 3 | 3 << 6;
    EXPECT_LT(dark.table[grey] & 0xFF, base.table[grey] & 0xFF);
    EXPECT_LT(darker.table[grey] & 0xFF, dark.table[grey] & 0xFF);
    EXPECT_EQ(0, std::memcmp(darker.table, clamped.table, sizeof darker.table));
    EXPECT_EQ(base.table[0], dark.table[0]);
}

TEST(ColorLut, MatrixHelpers) {
    const Primaries srgb{{0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}, {0.3127, 0.329}};
    // A row's sum is the matrix applied to red = green = blue = 1, so the rows give white's X, Y
    // and Z. With Y scaled to 1, X is x / y = 0.3127 / 0.329, about 0.9505.
    const Mat3 m = rgb_to_xyz(srgb);
    // White maps to the D65 white point with Y = 1; red's Y is ~0.2126.
    EXPECT_NEAR(m.m[1][0] + m.m[1][1] + m.m[1][2], 1.0, 1e-12);
    EXPECT_NEAR(m.m[0][0] + m.m[0][1] + m.m[0][2], 0.3127 / 0.329, 1e-12);
    EXPECT_NEAR(m.m[1][0], 0.2126, 1e-3);
    const Mat3 inv = mat_inverse(m);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            double sum = 0;
            for (int k = 0; k < 3; ++k) sum += m.m[r][k] * inv.m[k][c];
            EXPECT_NEAR(sum, r == c ? 1.0 : 0.0, 1e-12);
        }
}

// Each channel snaps to the nearest level, ties to the lower; alpha is
// ignored; the stride is honoured.
TEST(ColorLut, MapFrameSnapsToLevels) {
    ColorLut lut{};
    // Each entry holds its own index, so a mapped pixel tells directly which entry was chosen.
    for (int i = 0; i < 512; ++i) lut.table[i] = static_cast<uint32_t>(i);
    lut.passthrough = false;
    const struct {
        uint32_t in;
        uint32_t index;
    } cases[] = {
        {0x00BE0000u, 5},                    // red 190: halfway 174/206 -> level 5
        {0x00006700u, 2 << 3},               // green 103: halfway 87/119 -> level 2
        {0x000000BFu, 6 << 6},               // blue 191: nearer 206
        {0xFF828282u, 3 | 3 << 3 | 3 << 6}, // shadow/highlight 130 -> 119
        {0x12FFFFFFu, 511},
        {0x00181818u, 0},                    // 24: nearer 0 than 49
        {0x00191919u, 1 | 1 << 3 | 1 << 6},  // 25: nearer 49
    };
    const int n = static_cast<int>(std::size(cases));
    // Rows are two pixels apart but only one is mapped, so odd positions are padding, and the
    // destination's filler there must survive.
    std::vector<uint32_t> src(static_cast<size_t>(n * 2), 0xDEADBEEFu), dst(src.size(), 0x55555555u);
    for (int i = 0; i < n; ++i) src[static_cast<size_t>(i * 2)] = cases[i].in;
    color_lut_map_frame(&lut, src.data(), dst.data(), 1, n, 2);
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(dst[static_cast<size_t>(i * 2)], cases[i].index) << i;
        EXPECT_EQ(dst[static_cast<size_t>(i * 2 + 1)], 0x55555555u) << i;  // outside the width
    }
    std::vector<uint32_t> untouched(dst);
    // A zero width, a zero height or a negative width is an empty frame and leaves the destination
    // as it was.
    color_lut_map_frame(&lut, src.data(), dst.data(), 0, n, 2);
    color_lut_map_frame(&lut, src.data(), dst.data(), 1, 0, 2);
    color_lut_map_frame(&lut, src.data(), dst.data(), -3, n, 2);
    EXPECT_EQ(dst, untouched);
}

}  // namespace
