// Plane rendering: scroll modes, the window, row geometry, interlace, the
// extension tiles and the display switch. Expected pictures come from the
// test's own model of each scene (its tile patterns and name-table entries)
// and the priority rules, never from the renderer.
#include <gtest/gtest.h>

#include "vdp_scene.h"

using scene::Px;
using scene::Scene;

namespace {

// Many settings under test are set through calls that take no VDP argument, such as
// gvdp_set_ws_extra and gvdp_set_bgdiag, so they outlive the Scene of the test that made them.
// Resetting both before and after each test keeps a setting that one test leaves on from changing
// the next picture.
class VdpRender : public ::testing::Test {
protected:
    void SetUp() override { scene::reset_renderer(); }
    void TearDown() override { scene::reset_renderer(); }
};

// Plane priority without sprites: A high, B high, A, B, backdrop.
int planes_only(Px a, Px b, int backdrop) {
    // A transparent pixel never wins, even with its priority bit set, so each high test also asks
    // for opacity. An opaque low A over an opaque high B gives B; with both low, or both high, A
    // wins.
    if (a.opaque && a.high) return a.index;
    if (b.opaque && b.high) return b.index;
    if (a.opaque) return a.index;
    if (b.opaque) return b.index;
    return backdrop;
}

// Textured tiles 1-12, a left-half tile 20 and a checkered tile 21, with
// entries using every palette, both flips and priority.
void fill_planes(Scene& s) {
    for (int t = 1; t <= 12; ++t) s.textured_tile(t);
    // The transparent right half lets plane B or the backdrop show through inside a single cell,
    // which a fully opaque tile could not check.
    s.tile(20, [](int, int c) { return c < 4 ? 6 : 0; });
    s.tile(21, [](int r, int c) { return (r + c) & 1 ? 9 : 0; });
    for (int cy = 0; cy < 32; ++cy) {
        for (int cx = 0; cx < 64; ++cx) {
            // Tile numbers stay within the 1-12 filled above: cell (5, 1) gives 1 + 38 % 12 = 3.
            // The steps of 7 and 3 make neighbouring cells differ, so a scroll that is off by a
            // cell shows up.
            uint16_t eb = static_cast<uint16_t>(1 + (cx * 7 + cy * 3) % 12);
            eb |= static_cast<uint16_t>(((cx + cy) & 3) << 13);
            if (cx % 3 == 1) eb |= 0x0800;
            if (cy % 4 == 2) eb |= 0x1000;
            if ((cx + 2 * cy) % 5 == 0) eb |= 0x8000;
            // This must come last, because it clears the palette, flip and priority bits along
            // with the tile number. Cell (1, 3) is one such case.
            if ((cx * cy) % 7 == 3) eb = 0;
            s.set_b(cx, cy, eb);
            uint16_t ea = 0;
            // Rows with cy % 3 == 0 keep entry 0. Here even columns are flipped horizontally, so
            // their opaque half is on the right and meets the left half of the next odd column.
            // Every fourth column is high priority, to put plane A above high B cells too.
            if (cy % 3 == 1) ea = static_cast<uint16_t>(0x4000 | 20 | (cx % 2 == 0 ? 0x0800 : 0) |
                                                        (cx % 4 == 0 ? 0x8000 : 0));
            if (cy % 3 == 2) ea = static_cast<uint16_t>(0x6000 | 21 | 0x1000 | (cx % 2 ? 0x8000 : 0));
            s.set_a(cx, cy, ea);
        }
    }
}

struct HScrollCase {
    const char* name;
    uint8_t mode;  // register 11 bits 0-1
};

// WithParamInterface is added beside the fixture because VdpRender already derives from
// testing::Test; TestWithParam would bring in a second Test base.
class VdpHScroll : public VdpRender, public ::testing::WithParamInterface<HScrollCase> {};

TEST_P(VdpHScroll, PlaneAOverPlaneB) {
    const HScrollCase& c = GetParam();
    Scene s;
    fill_planes(s);
    s.v->reg[7] = 0x2A;
    // Writing the bare mode leaves bit 2 clear, so vertical scroll is for the whole plane and only
    // VSRAM entries 0 (plane A) and 1 (plane B) matter.
    s.v->reg[11] = c.mode;
    // The top six bits of a scroll word are not part of the value.
    for (int line = 0; line < 224; ++line)
        s.hscroll(line, static_cast<uint16_t>(0xFC00 | ((line * 3 + 7) & 0x3FF)),
                  static_cast<uint16_t>((0x3FF - line * 5) & 0x3FF));
    s.v->vsram[0] = 5;
    s.v->vsram[1] = 300;

    std::vector<uint8_t> expected(320 * 224);
    for (int y = 0; y < 224; ++y) {
        const int table_line = c.mode == 0 ? 0 : (c.mode == 2 ? y & ~7 : y);
        const int sa = (table_line * 3 + 7) & 0x3FF;
        const int sb = (0x3FF - table_line * 5) & 0x3FF;
        for (int x = 0; x < 320; ++x) {
            // Horizontal scroll is subtracted because a larger value moves the plane right, while
            // vertical scroll is added because it moves the plane up. The coordinates can be
            // negative or past the plane's edge, so plane_px has to accept both.
            const Px a = s.plane_px(s.a, x - sa, y + 5);
            const Px b = s.plane_px(s.b, x - sb, y + 300);
            expected[y * 320 + x] = static_cast<uint8_t>(planes_only(a, b, 0x2A));
        }
    }
    scene::expect_picture(std::string("planes_hscroll_") + c.name, s.v.get(),
                          scene::render(s.v.get(), 224, 320), expected, 320, 224);
}

INSTANTIATE_TEST_SUITE_P(Modes, VdpHScroll,
                         ::testing::Values(HScrollCase{"whole", 0}, HScrollCase{"line1", 1},
                                           HScrollCase{"cell", 2}, HScrollCase{"line", 3}),
                         [](const auto& info) { return std::string(info.param.name); });

struct WindowCase {
    const char* name;
    uint8_t r17, r18;
    // The expected window area, written out by hand for each case instead of being decoded from
    // r17 and r18. The lambdas must stay captureless to convert to this plain function pointer.
    bool (*inside)(int x, int y);
};

class VdpWindow : public VdpRender, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(VdpWindow, ReplacesPlaneAWithoutScrolling) {
    const WindowCase& c = GetParam();
    Scene s;
    for (int t = 1; t <= 12; ++t) s.textured_tile(t);
    for (int t = 30; t < 36; ++t) s.textured_tile(t);
    for (int cy = 0; cy < 32; ++cy) {
        for (int cx = 0; cx < 64; ++cx) {
            // Plane A uses palette 1 with tiles 1-12 and the window palette 2 with tiles 30-35, so
            // a pixel taken from the wrong plane has a different index.
            s.set_a(cx, cy, static_cast<uint16_t>(0x2000 | (1 + (cx + cy * 5) % 12)));
            s.set_win(cx, cy, static_cast<uint16_t>(0x4000 | (30 + (cx + cy) % 6) |
                                                    (cx % 2 ? 0x0800 : 0)));
        }
    }
    s.v->reg[7] = 5;
    s.v->reg[17] = c.r17;
    s.v->reg[18] = c.r18;
    // Plane A is moved by 13 pixels and 9 lines, neither a multiple of 8. The expected window
    // pixels use plain x and y, so any scroll leaking into the window breaks the picture.
    s.hscroll(0, 13, 0);
    s.v->vsram[0] = 9;

    std::vector<uint8_t> expected(320 * 224);
    for (int y = 0; y < 224; ++y)
        for (int x = 0; x < 320; ++x)
            expected[y * 320 + x] = static_cast<uint8_t>(
                c.inside(x, y) ? s.plane_px(s.win, x, y).index : s.plane_px(s.a, x - 13, y + 9).index);
    scene::expect_picture(std::string("window_") + c.name, s.v.get(),
                          scene::render(s.v.get(), 224, 320), expected, 320, 224);
}

// Bit 7 picks the right or bottom side, and the low five bits count units of 16 pixels in r17 and
// 8 lines in r18. So 0x85 in r17 starts at 5 x 16 = 80, and 0x05 in r18 ends at 5 x 8 = 40. With
// both set the window is the union of the two areas. 0x9F starts at 496, beyond the 320-pixel
// line, so nothing is covered.
INSTANTIATE_TEST_SUITE_P(
    Positions, VdpWindow,
    ::testing::Values(
        WindowCase{"right_of_80", 0x85, 0x00, [](int x, int) { return x >= 80; }},
        WindowCase{"top_40_lines", 0x00, 0x05, [](int, int y) { return y < 40; }},
        WindowCase{"left_and_bottom", 0x05, 0x85, [](int x, int y) { return x < 80 || y >= 40; }},
        WindowCase{"none", 0x00, 0x00, [](int, int) { return false; }},
        WindowCase{"right_beyond_screen", 0x9F, 0x00, [](int, int) { return false; }}),
    [](const auto& info) { return std::string(info.param.name); });

struct ColumnCase {
    const char* name;
    uint8_t r12;
    // Must agree with the mode that r12 selects, since it is both the row stride of the expected
    // picture and the width passed to render.
    int width;
};

class VdpColumnScroll : public VdpRender, public ::testing::WithParamInterface<ColumnCase> {};

// Two-cell vertical scrolling: screen column x >> 4 takes VSRAM pair x >> 4,
// so in 320-pixel mode columns 304-319 use entries 38 and 39.
TEST_P(VdpColumnScroll, EachTwoCellColumnHasItsOwnPair) {
    const ColumnCase& c = GetParam();
    Scene s;
    fill_planes(s);
    s.v->reg[12] = c.r12;
    s.v->reg[11] = 0x04;
    s.v->reg[7] = 0x11;
    s.hscroll(0, 5, 11);  // fine scroll splits tiles across column edges
    // Even entries belong to plane A and odd ones to plane B. The last pair is then overwritten
    // with 200 and 77, well away from the 471 and 484 in entries 36 and 37, so that the check on
    // the last column can tell the pairs apart.
    for (int i = 0; i < 40; ++i) s.v->vsram[i] = static_cast<uint16_t>((i * 13 + 3) & 0x3FF);
    s.v->vsram[38] = 200;
    s.v->vsram[39] = 77;

    std::vector<uint8_t> expected(static_cast<size_t>(c.width * 224));
    for (int y = 0; y < 224; ++y) {
        for (int x = 0; x < c.width; ++x) {
            const int col = x >> 4;
            const Px a = s.plane_px(s.a, x - 5, y + s.v->vsram[col * 2]);
            const Px b = s.plane_px(s.b, x - 11, y + s.v->vsram[col * 2 + 1]);
            expected[y * c.width + x] = static_cast<uint8_t>(planes_only(a, b, 0x11));
        }
    }
    scene::expect_picture(std::string("column_vscroll_") + c.name, s.v.get(),
                          scene::render(s.v.get(), 224, c.width), expected, c.width, 224);
    // The 256-pixel mode ends at column 15 and never reaches entries 38 and 39.
    if (c.width == 320) {
        // The last column really differs from what pair 36/37 would give.
        const std::vector<uint8_t> got = scene::render(s.v.get(), 224, 320);
        int differs = 0;
        for (int y = 0; y < 224; ++y)
            for (int x = 304; x < 320; ++x)
                differs += got[y * 320 + x] !=
                           planes_only(s.plane_px(s.a, x - 5, y + s.v->vsram[36]),
                                       s.plane_px(s.b, x - 11, y + s.v->vsram[37]), 0x11);
        // One differing pixel is enough: it shows that the picture comparison above would notice
        // the last column reusing the pair before it.
        EXPECT_GT(differs, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, VdpColumnScroll,
                         ::testing::Values(ColumnCase{"h40", 0x81, 320}, ColumnCase{"h32", 0x00, 256}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VdpRender, DisabledDisplayIsBackdropAndLeavesSpriteFlags) {
    Scene s;
    fill_planes(s);
    // Bit 6, the display enable, is clear here; the 0x44 written later differs only in that bit.
    s.v->reg[1] = 0x04;
    s.v->reg[7] = 0x23;
    // 22 sprites on line 0 would overflow if they were evaluated.
    s.solid_tile(40, 3);
    // Each sprite links to the next and the last links to 0, which ends the list. They are one
    // cell each, 22 x 8 = 176 pixels in total, so the overflow comes from the number of sprites
    // and not from the pixels on the line.
    for (int i = 0; i < 22; ++i) s.sprite(i, 128, 1, 1, i + 1 < 22 ? i + 1 : 0, 40, 130 + i * 8);
    uint8_t row[kGvdpMaxRow];
    ASSERT_EQ(gvdp_render_scanline(s.v.get(), 0, row), 320);
    for (int x = 0; x < 320; ++x) ASSERT_EQ(row[x], 0x23) << x;
    gvdp_evaluate_scanline(s.v.get(), 0);
    EXPECT_EQ(s.v->sprite_overflow, 0);
    // Enabled, the same table does overflow.
    s.v->reg[1] = 0x44;
    // This is the control for the check above: without it, a sprite table that could never
    // overflow would pass as well.
    gvdp_evaluate_scanline(s.v.get(), 0);
    EXPECT_EQ(s.v->sprite_overflow, 1);
}

TEST_F(VdpRender, RowGeometryBarsAndExtraPixels) {
    Scene s;
    fill_planes(s);
    s.v->reg[7] = 0x0C;
    s.hscroll(0, 3, 21);
    // The canvas is wider than the content on purpose: 320 + 2 x 16 = 352, which leaves (400 -
    // 352) / 2 = 24 pixels of bar on each side.
    gvdp_set_ws_extra(16);
    gvdp_set_ws_canvas(400);
    EXPECT_EQ(gvdp_active_width(s.v.get()), 400);
    uint8_t row[kGvdpMaxRow];
    ASSERT_EQ(gvdp_render_scanline(s.v.get(), 7, row), 400);
    // Content is 352 positions (16 extra on each side) centred: bars of 24.
    for (int p = 0; p < 24; ++p) EXPECT_EQ(row[p], 0x0C);
    for (int p = 376; p < 400; ++p) EXPECT_EQ(row[p], 0x0C);
    for (int p = 24; p < 376; ++p) {
        // Screen x = 0 lies after the 24-pixel bar and the 16 extra pixels, so x runs from -16 to
        // 335 and the planes must carry on past both screen edges.
        const int x = p - 40;
        ASSERT_EQ(row[p], planes_only(s.plane_px(s.a, x - 3, 7), s.plane_px(s.b, x - 21, 7), 0x0C))
            << "x=" << x;
    }
    gvdp_set_ws_bar_black(1);
    gvdp_render_scanline(s.v.get(), 7, row);
    EXPECT_EQ(row[0], kGvdpBlackIndex);
    EXPECT_EQ(row[399], kGvdpBlackIndex);
    // Extra pixels are clamped (96 in 320-pixel mode) and the canvas to 512.
    gvdp_set_ws_extra(500);
    gvdp_set_ws_canvas(9999);
    EXPECT_EQ(gvdp_active_width(s.v.get()), 512);
    // With canvas 0 the width is that of the content alone, 320 + 2 x 96 = 512, which happens to
    // equal the clamped canvas.
    gvdp_set_ws_canvas(0);
    EXPECT_EQ(gvdp_active_width(s.v.get()), 512);
    // The extra pixels are not set again here, so the request for 500 has to be clamped against
    // the current mode rather than once when it was set.
    s.v->reg[12] = 0;
    EXPECT_EQ(gvdp_active_width(s.v.get()), 512);  // 256 + 2 x 128
    gvdp_set_ws_extra(0);
    EXPECT_EQ(gvdp_active_width(s.v.get()), 256);
}

// Double-resolution interlace: rows 0-447, 16-row cells of 64 bytes, and
// the scroll table indexed by row >> 1.
TEST_F(VdpRender, DoubleResolutionInterlace) {
    Scene s;
    s.v->reg[12] = 0x87;
    s.v->reg[11] = 0x03;
    // Tiles of 16 rows: colour by row and column.
    auto colour = [](int t, int r, int c) { return 1 + (t * 7 + r * 5 + c) % 15; };
    // Each byte holds two pixels, the left one in the high four bits, so a row takes 4 bytes and a
    // 16-row tile 64.
    for (int t = 1; t <= 4; ++t)
        for (int r = 0; r < 16; ++r)
            for (int c = 0; c < 8; c += 2)
                s.v->vram[t * 64 + r * 4 + c / 2] =
                    static_cast<uint8_t>(colour(t, r, c) << 4 | colour(t, r, c + 1));
    // The patterns were written straight into the VRAM array, so the renderer has to be told that
    // it changed.
    gvdp_vram_changed();
    for (int cy = 0; cy < 32; ++cy)
        for (int cx = 0; cx < 64; ++cx)
            s.set_b(cx, cy, static_cast<uint16_t>((1 + (cx + cy) % 4) | (cy % 2 ? 0x1000 : 0)));
    for (int line = 0; line < 224; ++line) s.hscroll(line, 0, static_cast<uint16_t>(line));
    s.v->vsram[1] = 20;

    std::vector<uint8_t> expected(320 * 448);
    for (int y = 0; y < 448; ++y) {
        const int py = (y + 20) & 511;  // 32 cells of 16 rows
        for (int x = 0; x < 320; ++x) {
            const int px = (x - (y >> 1)) & 511;
            const uint16_t en = s.b[py >> 4][px >> 3];
            int r = py & 15;
            if (en & 0x1000) r = 15 - r;
            expected[y * 320 + x] = static_cast<uint8_t>(colour(en & 0x7FF, r, px & 7));
        }
    }
    scene::expect_picture("interlace", s.v.get(), scene::render(s.v.get(), 448, 320), expected, 320,
                          448);
}

// Extension tiles: a palette-0 tile with mark n draws host colour
// 193 + 16 (n - 1) + colour; other palettes are untouched.
TEST_F(VdpRender, ExtensionTilesUseHostColours) {
    Scene s;
    s.textured_tile(5);
    // The same tile alternates between palette 0 and palette 1, so one row shows both the marked
    // colours and the entries the mark must leave alone.
    for (int cx = 0; cx < 64; ++cx) s.set_b(cx, 0, static_cast<uint16_t>(cx % 2 ? 0x2005 : 0x0005));
    uint8_t marks[2048] = {};
    marks[5] = 2;
    gvdp_set_ext_tiles(marks);
    EXPECT_EQ(gvdp_ext_active(), 1);
    EXPECT_EQ(gvdp_ext_line(5), 2);
    // There is one mark for each of the 2048 tile numbers; an index just past the end reads as
    // unmarked.
    EXPECT_EQ(gvdp_ext_line(2048), 0);
    uint8_t row[kGvdpMaxRow];
    gvdp_render_scanline(s.v.get(), 3, row);
    for (int x = 0; x < 320; ++x) {
        const int colour = s.pat[5][3 * 8 + (x & 7)];
        // Mark 2 adds one step of 16 to the host base. Colour 4 becomes 193 + 16 + 4 = 213 in an
        // even column and the ordinary 16 + 4 = 20 in an odd one.
        const int want = (x >> 3) % 2 ? 16 + colour : kGvdpHostBase + 16 + colour;
        ASSERT_EQ(row[x], want) << x;
    }
    // The colour tables switch at the split row; bottom defaults to top.
    uint16_t top[48], bottom[48];
    for (int i = 0; i < 48; ++i) {
        top[i] = static_cast<uint16_t>(i);
        bottom[i] = static_cast<uint16_t>(0x100 + i);
    }
    gvdp_set_ext_colors(top, bottom, 100);
    EXPECT_EQ(gvdp_ext_color(99, 2, 3), 19);
    EXPECT_EQ(gvdp_ext_color(100, 2, 3), 0x113);
    EXPECT_EQ(gvdp_ext_color(100, 4, 3), 0);
    EXPECT_EQ(gvdp_ext_color(100, 1, 16), 0);
    gvdp_set_ext_colors(top, nullptr, 100);
    EXPECT_EQ(gvdp_ext_color(150, 3, 15), 47);
}

TEST_F(VdpRender, HostPaletteAndPatternBankRules) {
    uint32_t colours[63];
    for (int i = 0; i < 63; ++i) colours[i] = 0xFF000100u + static_cast<uint32_t>(i);
    EXPECT_EQ(gvdp_host_palette(), nullptr);
    // The limit is 63 entries. The array holds no 64th, so the call must refuse the count before
    // reading the colours, and a refusal leaves no palette set.
    EXPECT_EQ(gvdp_set_host_palette(colours, 64), 0);
    EXPECT_EQ(gvdp_host_palette(), nullptr);
    EXPECT_EQ(gvdp_set_host_palette(colours, 3), 1);
    ASSERT_NE(gvdp_host_palette(), nullptr);
    EXPECT_EQ(gvdp_host_palette()[2], 0xFF000102u);
    // Entries past the three supplied are filled with opaque black.
    EXPECT_EQ(gvdp_host_palette()[3], 0xFF000000u);
    gvdp_set_host_sprites(nullptr, nullptr);  // also resets the host palette
    EXPECT_EQ(gvdp_host_palette(), nullptr);

    uint8_t patterns[64] = {};
    const uint8_t marks[2] = {1, 3};
    // Sizes must be a non-zero multiple of the 32-byte tile: 0 and 40 are refused, while 64 makes
    // two tiles, each with its own mark.
    EXPECT_EQ(gvdp_set_sprite_patterns(patterns, 0, marks), 0);
    EXPECT_EQ(gvdp_set_sprite_patterns(patterns, 40, marks), 0);
    EXPECT_EQ(gvdp_set_sprite_patterns(patterns, 64, marks), 1);
    int bytes = 0;
    EXPECT_NE(gvdp_sprite_patterns(0x80, &bytes), nullptr);
    EXPECT_EQ(bytes, 64);
    EXPECT_EQ(gvdp_sprite_patterns(0x00, &bytes), nullptr);  // bit 7 clear: VRAM
    EXPECT_EQ(gvdp_sprite_patterns(0xC0, &bytes), nullptr);  // bank 1 is empty
    EXPECT_EQ(gvdp_sprite_pattern_line(0x80, 1), 3);
    // Tile 2 is past the end of the two-tile bank, so it has no mark.
    EXPECT_EQ(gvdp_sprite_pattern_line(0x80, 2), 0);
    EXPECT_EQ(gvdp_set_sprite_patterns_bank(2, patterns, 64, marks), 0);
    // A null pointer with size 0 empties the bank and counts as success, unlike size 0 with a real
    // pointer.
    EXPECT_EQ(gvdp_set_sprite_patterns(nullptr, 0, nullptr), 1);
    EXPECT_EQ(gvdp_sprite_patterns(0x80, &bytes), nullptr);
}

// The plane-B wrap diagnostic: scroll B from the table's first line, and
// plane B's column 0 marked as (index & $3F) | $40.
TEST_F(VdpRender, PlaneBWrapDiagnostic) {
    Scene s;
    fill_planes(s);
    s.v->reg[11] = 0x03;
    s.hscroll(0, 0, 100);
    s.hscroll(9, 0, 250);
    gvdp_set_bgdiag(1);
    uint8_t row[kGvdpMaxRow];
    gvdp_render_scanline(s.v.get(), 9, row);
    for (int x = 0; x < 320; ++x) {
        int want = planes_only(s.plane_px(s.a, x, 9), s.plane_px(s.b, x - 100, 9), 0);
        // Only x = 100 meets plane B's column 0 here. The mark goes on the final index, whichever
        // plane won the pixel, so 0x2B would become 0x6B.
        if (((x - 100) & 511) == 0) want = (want & 0x3F) | 0x40;
        ASSERT_EQ(row[x], want) << x;
    }
}

}  // namespace
