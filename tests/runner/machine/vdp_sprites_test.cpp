// Sprites: link order, per-line limits and overflow, X = 0 masking,
// collision, priorities against the planes, shadow/highlight, and the host
// hooks. Each expected picture is painted by the test from the sprites it
// placed, with the rule for which of them a line shows.
#include <gtest/gtest.h>

#include <functional>

#include "vdp_scene.h"

using scene::Px;
using scene::Scene;

namespace {

class VdpSprites : public ::testing::Test {
protected:
    void SetUp() override { scene::reset_renderer(); }
    void TearDown() override { scene::reset_renderer(); }
};

// The test's picture of the sprite layers: first painter wins a position;
// operators mark without drawing.
struct SpriteModel {
    int w, h;
    std::vector<int> idx;
    std::vector<uint8_t> op, hi, shadow, hilite;
    SpriteModel(int width, int height)
        : w(width), h(height), idx(width * height), op(width * height), hi(width * height),
          shadow(width * height), hilite(width * height) {}

    // Paints a sprite whose top-left screen pixel is (x, y), `pw` x `ph`
    // pixels, colour(sx, sy) per pixel, on the lines `shown` accepts.
    void paint(int x, int y, int pw, int ph, int palette, bool high, bool sh_mode,
               const std::function<int(int, int)>& colour,
               const std::function<bool(int)>& shown = [](int) { return true; }) {
        for (int sy = 0; sy < ph; ++sy) {
            const int ly = y + sy;
            if (ly < 0 || ly >= h || !shown(ly)) continue;
            for (int sx = 0; sx < pw; ++sx) {
                const int lx = x + sx;
                if (lx < 0 || lx >= w) continue;
                const int c = colour(sx, sy);
                const size_t p = static_cast<size_t>(ly * w + lx);
                if (c == 0 || op[p]) continue;
                if (sh_mode && palette == 3 && c >= 14) {
                    (c == 14 ? hilite : shadow)[p] = 1;
                    continue;
                }
                op[p] = 1;
                hi[p] = high;
                idx[p] = palette * 16 + c;
            }
        }
    }
};

// Priority and shadow/highlight, as a person would apply them to one pixel.
int compose(const SpriteModel& m, size_t p, Px a, Px b, int backdrop, bool sh_mode) {
    int idx;
    bool high = true;
    if (m.op[p] && m.hi[p]) idx = m.idx[p];
    else if (a.opaque && a.high) idx = a.index;
    else if (b.opaque && b.high) idx = b.index;
    else {
        high = false;
        if (m.op[p]) idx = m.idx[p];
        else if (a.opaque) idx = a.index;
        else if (b.opaque) idx = b.index;
        else idx = backdrop;
    }
    if (!sh_mode) return idx;
    const bool s = m.shadow[p], h = m.hilite[p];
    if (high) return s && !h ? idx + 64 : (h && !s ? idx + 128 : idx);
    return h ? idx : idx + 64;
}

// A frame with nothing but sprites over the backdrop.
std::vector<uint8_t> sprites_only(const SpriteModel& m, int backdrop) {
    std::vector<uint8_t> out(m.idx.size());
    for (size_t p = 0; p < out.size(); ++p) out[p] = static_cast<uint8_t>(m.op[p] ? m.idx[p] : backdrop);
    return out;
}

// Solid tiles $40 + c of colour c.
void solid_tiles(Scene& s) {
    for (int c = 1; c < 16; ++c) s.solid_tile(0x40 + c, c);
}

auto solid(int c) {
    return [c](int, int) { return c; };
}

uint16_t attr(int palette, int tile, bool high = false, bool hflip = false, bool vflip = false) {
    return static_cast<uint16_t>((high ? 0x8000 : 0) | palette << 13 | (vflip ? 0x1000 : 0) |
                                 (hflip ? 0x0800 : 0) | tile);
}

// 80 sprites in a shuffled link order: the first 21 in link order share
// lines 16-23, the other 59 stand five to a band lower down. The 21st on the
// shared lines is dropped and sets the overflow flag; the 80th in link order
// is still visited.
TEST_F(VdpSprites, EightySpritesTwentyFirstOnALineOverflows) {
    Scene s;
    solid_tiles(s);
    s.v->reg[7] = 0x30;
    int order[80];
    for (int k = 0; k < 80; ++k) order[k] = (k * 37) % 80;
    struct Placed {
        int x, y, palette, colour;
    } placed[80];
    for (int k = 0; k < 80; ++k) {
        Placed& p = placed[k];
        if (k < 21) {
            p.x = 8 + k * 12;
            p.y = 16;
        } else {
            p.x = 20 + ((k - 21) % 5) * 50;
            p.y = 40 + ((k - 21) / 5) * 15;
        }
        p.palette = k % 4;
        p.colour = 1 + k % 15;
        s.sprite(order[k], p.y + 128, 1, 1, k + 1 < 80 ? order[k + 1] : 0,
                 attr(p.palette, 0x40 + p.colour), p.x + 128);
    }
    SpriteModel m(320, 224);
    for (int k = 0; k < 80; ++k)
        if (k != 20) m.paint(placed[k].x, placed[k].y, 8, 8, placed[k].palette, false, false,
                             solid(placed[k].colour));

    EXPECT_EQ(s.v->sprite_overflow, 0);
    scene::expect_picture("sprites_80_overflow", s.v.get(), scene::render(s.v.get(), 224, 320),
                          sprites_only(m, 0x30), 320, 224);
    EXPECT_EQ(s.v->sprite_overflow, 1);
    EXPECT_EQ(s.v->sprite_collision, 0);

    // Lines with at most 20 sprites leave the flag alone.
    s.v->sprite_overflow = 0;
    for (int y = 24; y < 224; ++y) gvdp_evaluate_scanline(s.v.get(), y);
    EXPECT_EQ(s.v->sprite_overflow, 0);
    gvdp_evaluate_scanline(s.v.get(), 16);
    EXPECT_EQ(s.v->sprite_overflow, 1);

    // Unlimited sprites: all 21 shown, no overflow.
    gvdp_set_unlimited_sprites(1);
    EXPECT_EQ(gvdp_unlimited_sprites(), 1);
    s.v->sprite_overflow = 0;
    m.paint(placed[20].x, placed[20].y, 8, 8, placed[20].palette, false, false,
            solid(placed[20].colour));
    scene::expect_picture("sprites_80_unlimited", s.v.get(), scene::render(s.v.get(), 224, 320),
                          sprites_only(m, 0x30), 320, 224);
    EXPECT_EQ(s.v->sprite_overflow, 0);
}

TEST_F(VdpSprites, SeventeenthOnALineOverflowsIn256PixelMode) {
    Scene s;
    solid_tiles(s);
    s.v->reg[12] = 0x00;
    for (int i = 0; i < 17; ++i) s.sprite(i, 128 + 3, 1, 1, i + 1 < 17 ? i + 1 : 0, attr(1, 0x45), 128 + i * 14);
    uint8_t row[kGvdpMaxRow];
    ASSERT_EQ(gvdp_render_scanline(s.v.get(), 5, row), 256);
    for (int x = 0; x < 256; ++x) {
        const bool in_sprite = x % 14 < 8 && x / 14 < 16;
        ASSERT_EQ(row[x], in_sprite ? 0x15 : 0) << x;
    }
    EXPECT_EQ(s.v->sprite_overflow, 1);
}

// The pixel budget is the row width: the sprite that exhausts it is drawn
// whole, sets the overflow flag and ends the line. The same line drawn again
// in a 384-wide row (32 positions of bars on each side) has room for all
// eleven.
TEST_F(VdpSprites, PixelBudgetEndsTheLine) {
    Scene s;
    solid_tiles(s);
    for (int t = 0; t < 4; ++t) s.solid_tile(0x60 + t, 9);
    for (int i = 0; i < 11; ++i)
        s.sprite(i, 128, 4, 1, i + 1 < 11 ? i + 1 : 0, attr(2, 0x60), 128 + i * 29);
    uint8_t row[kGvdpMaxRow];
    gvdp_render_scanline(s.v.get(), 0, row);
    for (int x = 0; x < 320; ++x) ASSERT_EQ(row[x], x < 9 * 29 + 32 ? 0x29 : 0) << x;
    EXPECT_EQ(s.v->sprite_overflow, 1);
    EXPECT_EQ(s.v->sprite_collision, 1);  // the overlaps

    s.v->sprite_overflow = 0;
    gvdp_set_ws_canvas(384);
    ASSERT_EQ(gvdp_render_scanline(s.v.get(), 0, row), 384);
    for (int x = 0; x < 320; ++x) ASSERT_EQ(row[32 + x], 0x29) << x;
    EXPECT_EQ(s.v->sprite_overflow, 0);
}

// Cells run down each column first; flips mirror the whole sprite; sprites
// are clipped at every edge of the screen.
TEST_F(VdpSprites, MultiCellLayoutFlipsAndClipping) {
    Scene s;
    for (int t = 0x100; t < 0x106; ++t) s.textured_tile(t);
    struct Case {
        int x, y, palette;
        bool hflip, vflip;
    } cases[] = {{20, 30, 0, false, false}, {80, 30, 1, true, false}, {140, 30, 2, false, true},
                 {200, 30, 3, true, true},  {-10, 100, 1, false, false}, {310, 100, 2, true, false},
                 {60, -5, 0, false, true},  {100, 216, 3, false, false}};
    const int n = static_cast<int>(std::size(cases));
    SpriteModel m(320, 224);
    for (int i = 0; i < n; ++i) {
        const Case& c = cases[i];
        s.sprite(i, c.y + 128, 3, 2, i + 1 < n ? i + 1 : 0, attr(c.palette, 0x100, false, c.hflip, c.vflip),
                 c.x + 128);
        m.paint(c.x, c.y, 24, 16, c.palette, false, false, [&](int sx, int sy) {
            const int fx = c.hflip ? 23 - sx : sx;
            const int fy = c.vflip ? 15 - sy : sy;
            const int tile = 0x100 + (fx >> 3) * 2 + (fy >> 3);
            return int(s.pat[tile][(fy & 7) * 8 + (fx & 7)]);
        });
    }
    scene::expect_picture("sprites_layout", s.v.get(), scene::render(s.v.get(), 224, 320),
                          sprites_only(m, 0), 320, 224);
}

// A sprite at X = 0 that is not the first on a line hides every later sprite
// on that line; as the first sprite on a line it hides nothing.
TEST_F(VdpSprites, XZeroMasking) {
    Scene s;
    solid_tiles(s);
    s.v->reg[7] = 2;
    // Link order 0..5. Sprite 1 (X = 0) covers lines 52-59.
    s.sprite(0, 128 + 50, 1, 1, 1, attr(0, 0x43), 128 + 100);  // lines 50-57
    s.sprite(1, 128 + 52, 1, 1, 2, attr(0, 0x44), 0);          // masking sprite
    s.sprite(2, 128 + 50, 1, 1, 3, attr(1, 0x45), 128 + 150);  // lines 50-57
    s.sprite(3, 128 + 56, 1, 1, 4, attr(1, 0x46), 128 + 200);  // lines 56-63
    s.sprite(4, 128 + 100, 1, 1, 5, attr(2, 0x47), 0);         // first on lines 100-107
    s.sprite(5, 128 + 100, 1, 1, 0, attr(2, 0x48), 128 + 60);  // lines 100-107
    SpriteModel m(320, 224);
    const auto masked = [](int line) { return !(line >= 52 && line <= 57); };
    m.paint(100, 50, 8, 8, 0, false, false, solid(3));
    m.paint(150, 50, 8, 8, 1, false, false, solid(5), masked);
    m.paint(200, 56, 8, 8, 1, false, false, solid(6), masked);
    m.paint(60, 100, 8, 8, 2, false, false, solid(8));
    scene::expect_picture("sprites_x0_mask", s.v.get(), scene::render(s.v.get(), 224, 320),
                          sprites_only(m, 2), 320, 224);
    EXPECT_EQ(s.v->sprite_overflow, 0);
}

// Sprite entries whose X and Y words have their high bits set: the VDP keeps
// 9 bits of X, and 9 bits of Y (10 in the double-resolution interlace, whose
// Y counts rows of the doubled picture from 256). X = $FF70 stands at $170,
// screen x 240; Y = $027C stands at $07C, four lines above the screen, or at
// $27C, row 380 of the doubled picture; Y = $0370 is below the screen either
// way. In link order on the same lines: the sprite at X = $FF70, one whose
// left half it overlaps (collision, the first keeps the pixels), one at X =
// $FE00 (X = 0, not the line's first: it masks the rest of its lines), one
// masked on those lines and shown on the lines below them, and the one at Y
// = $0370. Drawn the plain way and, where the host can, the wide way.
TEST_F(VdpSprites, PositionsWrapAtTheBitsTheVdpKeeps) {
    struct Mode {
        const char* name;
        uint8_t reg12;
        int rows;         // of the picture
        int cell_height;  // rows of a sprite cell
        int top;          // the row Y = $027C stands at
    };
    const Mode modes[] = {
        {"no interlace", 0x81, 224, 8, -4},
        {"interlace", 0x83, 224, 8, -4},
        {"double-resolution interlace", 0x87, 448, 16, 380},
    };
    struct Entry {
        uint16_t y, x;
        int w_cells, h_cells, colour;
    };
    const Entry entries[] = {
        {0x027C, 0xFF70, 2, 2, 3},  // screen x 240
        {0x027C, 0x0178, 2, 1, 7},  // x 248: its left half under the first
        {0x027C, 0xFE00, 1, 1, 4},  // X = 0: masks
        {0x027C, 0x0100, 1, 2, 5},  // x 128: masked where the X = 0 sprite lies
        {0x0370, 0x00A0, 1, 1, 6},  // below the picture
    };
    const int n = static_cast<int>(std::size(entries));
    for (const Mode& mode : modes) {
        for (int wide : {0, 1}) {
            if (gvdp_set_wide_rows(wide) != wide) continue;  // no AVX2: the plain way only
            SCOPED_TRACE(std::string(mode.name) + (wide ? ", wide" : ", plain"));
            Scene s;
            s.v->reg[12] = mode.reg12;
            s.v->reg[7] = 2;
            const uint32_t pattern_bytes = 4u * static_cast<uint32_t>(mode.cell_height);
            for (int k = 0; k < n; ++k) {
                const Entry& e = entries[k];
                const int first = 0x100 + 0x10 * k;
                std::memset(&s.v->vram[first * pattern_bytes], e.colour * 0x11,
                            pattern_bytes * static_cast<uint32_t>(e.w_cells * e.h_cells));
                s.sprite(k, e.y, e.w_cells, e.h_cells, k + 1 < n ? k + 1 : 0, attr(0, first), e.x);
            }
            const int ch = mode.cell_height;
            SpriteModel m(320, mode.rows);
            const auto below_the_mask = [&](int line) { return line >= mode.top + ch; };
            m.paint(240, mode.top, 16, 2 * ch, 0, false, false, solid(3));
            m.paint(248, mode.top, 16, ch, 0, false, false, solid(7));
            m.paint(128, mode.top, 8, 2 * ch, 0, false, false, solid(5), below_the_mask);
            scene::expect_picture(std::string("sprites_wrap_") + std::to_string(mode.reg12), s.v.get(),
                                  scene::render(s.v.get(), mode.rows, 320), sprites_only(m, 2), 320, mode.rows);
            EXPECT_EQ(s.v->sprite_collision, 1);
            EXPECT_EQ(s.v->sprite_overflow, 0);
        }
    }
    gvdp_set_wide_rows(1);
}

TEST_F(VdpSprites, CollisionKeepsTheEarlierSprite) {
    Scene s;
    solid_tiles(s);
    s.sprite(0, 128 + 20, 1, 1, 1, attr(0, 0x43), 128 + 50);
    s.sprite(1, 128 + 24, 1, 1, 0, attr(1, 0x47), 128 + 54);
    SpriteModel m(320, 224);
    m.paint(50, 20, 8, 8, 0, false, false, solid(3));
    m.paint(54, 24, 8, 8, 1, false, false, solid(7));
    scene::expect_picture("sprites_collision", s.v.get(), scene::render(s.v.get(), 224, 320),
                          sprites_only(m, 0), 320, 224);
    EXPECT_EQ(s.v->sprite_collision, 1);

    // Overlapping boxes whose opaque pixels do not meet are no collision.
    Scene t;
    solid_tiles(t);
    t.tile(0x20, [](int, int c) { return c < 4 ? 3 : 0; });
    t.sprite(0, 128 + 20, 1, 1, 1, attr(0, 0x20), 128 + 50);
    t.sprite(1, 128 + 20, 1, 1, 0, attr(1, 0x47), 128 + 54);
    scene::render(t.v.get(), 224, 320);
    EXPECT_EQ(t.v->sprite_collision, 0);
}

// Plane layers under and over sprites, by priority.
void priority_planes(Scene& s) {
    for (int t = 1; t <= 12; ++t) s.textured_tile(t);
    s.tile(20, [](int r, int c) { return (r + c) % 3 ? 6 : 0; });
    for (int cy = 0; cy < 32; ++cy) {
        for (int cx = 0; cx < 64; ++cx) {
            const bool b_high = cx >= 10 && cx < 20;
            s.set_b(cx, cy, static_cast<uint16_t>((b_high ? 0x8000 : 0) | 0x2000 | (1 + (cx + cy) % 12)));
            const bool a_high = cy >= 10 && cy < 15;
            s.set_a(cx, cy, static_cast<uint16_t>((a_high ? 0x8000 : 0) | 0x4000 | 20));
        }
    }
}

TEST_F(VdpSprites, HighPriorityTilesOverSprites) {
    Scene s;
    solid_tiles(s);
    priority_planes(s);
    for (int t = 0; t < 16; ++t) s.solid_tile(0x80 + t, 11);
    for (int t = 0; t < 16; ++t) s.solid_tile(0x90 + t, 13);
    s.sprite(0, 128 + 60, 4, 4, 1, attr(3, 0x80), 128 + 60);         // low, over B high columns
    s.sprite(1, 128 + 70, 4, 4, 2, attr(0, 0x90, true), 128 + 140);  // high, over A high rows
    s.sprite(2, 128 + 150, 4, 4, 0, attr(3, 0x80), 128 + 150);       // low, over nothing high
    SpriteModel m(320, 224);
    m.paint(60, 60, 32, 32, 3, false, false, solid(11));
    m.paint(140, 70, 32, 32, 0, true, false, solid(13));
    m.paint(150, 150, 32, 32, 3, false, false, solid(11));
    std::vector<uint8_t> expected(320 * 224);
    for (int y = 0; y < 224; ++y)
        for (int x = 0; x < 320; ++x) {
            const size_t p = static_cast<size_t>(y * 320 + x);
            expected[p] = static_cast<uint8_t>(compose(m, p, s.plane_px(s.a, x, y), s.plane_px(s.b, x, y), 0, false));
        }
    scene::expect_picture("sprites_priority", s.v.get(), scene::render(s.v.get(), 224, 320), expected,
                          320, 224);
}

// Shadow/highlight scene: plane B high on the left half, low on the right,
// transparent on lines 160-191 (backdrop); operators alone and overlapping,
// normal sprites over operators, and an operator that lands on a drawn
// pixel (a collision, not an operator).
void shadow_scene(Scene& s, SpriteModel& m) {
    solid_tiles(s);
    for (int t = 1; t <= 12; ++t) s.textured_tile(t);
    for (int cy = 0; cy < 32; ++cy)
        for (int cx = 0; cx < 64; ++cx) {
            uint16_t e = static_cast<uint16_t>(0x2000 | (1 + (cx * 3 + cy) % 12) | (cx < 20 ? 0x8000 : 0));
            if (cy >= 20 && cy < 24) e = 0;
            s.set_b(cx, cy, e);
        }
    for (int c = 1; c < 16; ++c)
        for (int k = 0; k < 16; ++k) s.solid_tile(0x100 + c * 16 + k, c);
    s.v->reg[12] = 0x89;
    s.v->reg[7] = 0x07;
    struct Spr {
        int x, y, palette, colour;
        bool high;
    } list[] = {
        {20, 20, 1, 5, false},    // normal, low
        {140, 40, 3, 15, false},  // shadow operator across the priority edge
        {150, 60, 3, 14, false},  // highlight operator overlapping it
        {100, 165, 3, 14, false}, // highlight over backdrop
        {200, 165, 3, 15, false}, // shadow over backdrop
        {130, 30, 2, 4, true},    // high sprite over the shadow operator
        {170, 50, 1, 9, false},   // low sprite over both operators
        {20, 100, 2, 3, true},    // high sprite ...
        {30, 110, 3, 15, false},  // ... then a shadow operator onto its pixels
        {250, 120, 3, 13, false}, // palette 3 colour 13 is an ordinary colour
    };
    const int n = static_cast<int>(std::size(list));
    for (int i = 0; i < n; ++i) {
        const Spr& p = list[i];
        s.sprite(i, p.y + 128, 4, 4, i + 1 < n ? i + 1 : 0, attr(p.palette, 0x100 + p.colour * 16, p.high),
                 p.x + 128);
        m.paint(p.x, p.y, 32, 32, p.palette, p.high, true, solid(p.colour));
    }
}

TEST_F(VdpSprites, ShadowHighlight) {
    Scene s;
    SpriteModel m(320, 224);
    shadow_scene(s, m);
    std::vector<uint8_t> expected(320 * 224);
    for (int y = 0; y < 224; ++y)
        for (int x = 0; x < 320; ++x) {
            const size_t p = static_cast<size_t>(y * 320 + x);
            expected[p] = static_cast<uint8_t>(
                compose(m, p, s.plane_px(s.a, x, y), s.plane_px(s.b, x, y), 0x07, true));
        }
    scene::expect_picture("shadow_highlight", s.v.get(), scene::render(s.v.get(), 224, 320), expected,
                          320, 224);
    EXPECT_EQ(s.v->sprite_collision, 1);

    // Spot checks of the rules on single pixels.
    const std::vector<uint8_t> got = scene::render(s.v.get(), 224, 320);
    const auto at = [&](int x, int y) { return int(got[static_cast<size_t>(y * 320 + x)]); };
    EXPECT_EQ(at(5, 170), 0x07 + 64);          // backdrop: shadowed
    EXPECT_EQ(at(105, 170), 0x07);             // backdrop under highlight: normal
    EXPECT_EQ(at(205, 170), 0x07 + 64);        // backdrop under shadow: shadowed
    EXPECT_EQ(at(250, 125), 3 * 16 + 13 + 64);  // colour 13 drawn, low: shadowed
    // Without the mode, palette 3 colours 14 and 15 are ordinary sprite pixels.
    s.v->reg[12] = 0x81;
    uint8_t row[kGvdpMaxRow];
    gvdp_render_scanline(s.v.get(), 170, row);
    EXPECT_EQ(row[105], 3 * 16 + 14);
    EXPECT_EQ(row[205], 3 * 16 + 15);
}

// The capture path records the same layers and composes the same row.
TEST_F(VdpSprites, CaptureComposesLikeRender) {
    Scene s;
    SpriteModel m(320, 224);
    shadow_scene(s, m);
    auto row = std::make_unique<GVDPRasterRow>();
    uint8_t direct[kGvdpMaxRow], composed[kGvdpMaxRow];
    for (int y = 0; y < 224; ++y) {
        ASSERT_EQ(gvdp_capture_scanline(s.v.get(), y, row.get()), 1);
        ASSERT_EQ(gvdp_compose_captured(row.get(), composed), 320);
        gvdp_render_scanline(s.v.get(), y, direct);
        ASSERT_EQ(0, std::memcmp(direct, composed, 320)) << "row " << y;
    }
    EXPECT_EQ(gvdp_capture_scanline(s.v.get(), 480, row.get()), 0);
    EXPECT_EQ(gvdp_capture_scanline(nullptr, 0, row.get()), 0);
    row->count = 400;
    EXPECT_EQ(gvdp_compose_captured(row.get(), composed), 0);
    gvdp_set_bgdiag(1);
    const uint8_t marks[2048] = {1};
    gvdp_set_ext_tiles(marks);
    EXPECT_EQ(gvdp_capture_scanline(s.v.get(), 0, row.get()), 0);  // extensions active
}

void draw_host_pixel(void* user, const GVDPSpriteLayer* layer) {
    *static_cast<int*>(user) += 1;
    const int p = layer->offset + 10;
    layer->opaque[p] = 1;
    layer->index[p] = 0x2B;
    layer->high[p] = 1;
}

TEST_F(VdpSprites, HostHooks) {
    Scene s;
    int calls = 0;
    gvdp_set_host_sprites(draw_host_pixel, &calls);
    uint8_t row[kGvdpMaxRow];
    gvdp_render_scanline(s.v.get(), 4, row);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(row[10], 0x2B);
    EXPECT_EQ(row[11], 0);
    gvdp_set_host_sprites(nullptr, nullptr);

    // A sprite with size bit 7 takes its patterns (and marks) from the bank.
    uint8_t patterns[64];
    for (int i = 0; i < 64; ++i) patterns[i] = 0x5A;
    const uint8_t marks[2] = {0, 3};
    ASSERT_EQ(gvdp_set_sprite_patterns(patterns, 64, marks), 1);
    s.sprite(0, 128, 1, 1, 1, attr(0, 0), 128);          // tile 0 of the bank: no mark
    s.sprite(1, 128, 1, 1, 0, attr(0, 1), 128 + 16);     // tile 1: mark 3
    s.v->vram[scene::kSprites + 2] |= 0x80;
    s.v->vram[scene::kSprites + 8 + 2] |= 0x80;
    gvdp_vram_changed();
    gvdp_render_scanline(s.v.get(), 0, row);
    EXPECT_EQ(row[0], 5);
    EXPECT_EQ(row[1], 10);
    EXPECT_EQ(row[16], kGvdpHostBase + 32 + 5);
    EXPECT_EQ(row[17], kGvdpHostBase + 32 + 10);
}

// Changes to the sprite table between rows show on the next row.
TEST_F(VdpSprites, TableChangesBetweenRowsTakeHold) {
    Scene s;
    solid_tiles(s);
    s.sprite(0, 128, 1, 4, 1, attr(0, 0x43), 128 + 10);
    s.sprite(1, 128, 1, 4, 0, attr(1, 0x45), 128 + 40);
    uint8_t row[kGvdpMaxRow];
    gvdp_render_scanline(s.v.get(), 0, row);
    EXPECT_EQ(row[10], 0x03);
    EXPECT_EQ(row[40], 0x15);
    s.v->vram[scene::kSprites + 3] = 0;  // end the list after sprite 0
    gvdp_vram_changed();
    gvdp_render_scanline(s.v.get(), 1, row);
    EXPECT_EQ(row[10], 0x03);
    EXPECT_EQ(row[40], 0);
    s.sprite(0, 128 + 20, 1, 1, 1, attr(0, 0x43), 128 + 10);  // moved below, linked again
    gvdp_render_scanline(s.v.get(), 2, row);
    EXPECT_EQ(row[10], 0);
    EXPECT_EQ(row[40], 0x15);
    s.v->reg[5] = 0x59;  // another table base: all zero, sprite 0 at Y = 0
    gvdp_render_scanline(s.v.get(), 3, row);
    EXPECT_EQ(row[40], 0);
}

// The same through each way the VDP itself writes VRAM: the data port and
// the three DMA kinds. Each ends the sprite list after sprite 0 between rows
// 0 and 1; row 1 must equal the row drawn afresh from a copy of the VDP.
struct PortWrite {
    const char* name;
    bool dma;
    uint8_t increment;
    uint8_t reg21, reg22, reg23;  // DMA source and kind
    uint16_t address;
    bool data_word;  // a data-port word follows the command
};

// Sprite 0's size and link word: 1 x 4 cells, no link.
constexpr uint16_t kSizeNoLink = 0x0300;

const PortWrite kPortWrites[] = {
    {"data port", false, 2, 0, 0, 0, scene::kSprites + 2, true},
    {"DMA fill", true, 1, 0, 0, 0x80, scene::kSprites + 2, true},
    {"DMA copy", true, 1, 0x00, 0x80, 0xC0, scene::kSprites + 3, false},  // from $8000, which holds 0
    {"68000 DMA", true, 2, 0, 0, 0x00, scene::kSprites + 2, false},
};

void vdp_reg(GVDP* v, int index, uint8_t value) {
    gvdp_write_control(v, static_cast<uint16_t>(0x8000 | index << 8 | value));
}

void port_write(GVDP* v, const PortWrite& w) {
    v->bus_read = [](void*, uint32_t) { return kSizeNoLink; };  // what the 68000 DMA reads
    vdp_reg(v, 15, w.increment);
    if (w.dma) {
        vdp_reg(v, 1, 0x54);
        vdp_reg(v, 19, 1);
        vdp_reg(v, 20, 0);
        vdp_reg(v, 21, w.reg21);
        vdp_reg(v, 22, w.reg22);
        vdp_reg(v, 23, w.reg23);
    }
    // The command words for a VRAM write (CD5 set for DMA) at the address.
    const uint8_t code = CODE_VRAM_WRITE | (w.dma ? 0x20 : 0);
    gvdp_write_control(v, static_cast<uint16_t>((code & 3) << 14 | (w.address & 0x3FFF)));
    gvdp_write_control(v, static_cast<uint16_t>((code & 0x3C) << 2 | w.address >> 14));
    if (w.data_word) gvdp_write_data(v, kSizeNoLink);
    v->bus_read = nullptr;
    gvdp_consume_68k_stall(v);
}

TEST_F(VdpSprites, TableWritesThroughThePortsTakeHoldOnTheNextRow) {
    for (const PortWrite& w : kPortWrites) {
        Scene s;
        solid_tiles(s);
        s.sprite(0, 128, 1, 4, 1, attr(0, 0x43), 128 + 10);
        s.sprite(1, 128, 1, 4, 0, attr(1, 0x45), 128 + 40);
        uint8_t row[kGvdpMaxRow];
        gvdp_render_scanline(s.v.get(), 0, row);
        ASSERT_EQ(row[40], 0x15) << w.name;
        port_write(s.v.get(), w);
        ASSERT_EQ(s.v->vram[scene::kSprites + 3], 0) << w.name;
        gvdp_render_scanline(s.v.get(), 1, row);
        EXPECT_EQ(row[10], 0x03) << w.name;
        EXPECT_EQ(row[40], 0) << w.name;
        auto fresh = std::make_unique<GVDP>(*s.v);
        uint8_t expected[kGvdpMaxRow];
        gvdp_render_scanline(fresh.get(), 1, expected);
        EXPECT_EQ(0, std::memcmp(row, expected, 320)) << w.name;
    }
}

}  // namespace
