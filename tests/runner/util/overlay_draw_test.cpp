// The drawing kit against a plain per-pixel model: every shape is drawn into
// a buffer with guard words on both sides and compared with the picture the
// model expects, pixel for pixel, so clipping at each edge and corner shows.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <vector>

#include "overlay_draw.h"

namespace {

constexpr uint32_t kBack = 0xFF000000;
constexpr uint32_t kInk = 0xFF12AB34;
constexpr uint32_t kGuard = 0xDEADBEEF;
constexpr int kGuardWords = 64;

// A W x H buffer with guard words before and after it.
struct Canvas {
    int w, h;
    std::vector<uint32_t> mem;
    Canvas(int width, int height) : w(width), h(height), mem(kGuardWords * 2 + width * height, kBack) {
        std::fill(mem.begin(), mem.begin() + kGuardWords, kGuard);
        std::fill(mem.end() - kGuardWords, mem.end(), kGuard);
    }
    uint32_t* px() { return mem.data() + kGuardWords; }
    uint32_t at(int x, int y) const { return mem[kGuardWords + y * w + x]; }
    bool guards_intact() const {
        for (int i = 0; i < kGuardWords; ++i) {
            if (mem[i] != kGuard || mem[mem.size() - 1 - i] != kGuard) return false;
        }
        return true;
    }
};

// Compares every pixel with the model's answer; reports the first few misses.
void expect_picture(const Canvas& c, const std::function<bool(int, int)>& inked, const std::string& what) {
    EXPECT_TRUE(c.guards_intact()) << what << ": wrote outside the buffer";
    int misses = 0;
    for (int y = 0; y < c.h; ++y) {
        for (int x = 0; x < c.w; ++x) {
            const uint32_t want = inked(x, y) ? kInk : kBack;
            if (c.at(x, y) != want && ++misses <= 3) {
                ADD_FAILURE() << what << ": pixel (" << x << ", " << y << ") is " << std::hex << c.at(x, y)
                              << ", expected " << want;
            }
        }
    }
}

struct RectCase {
    const char* name;
    int x, y, w, h;
};

// Rectangles inside, across each edge and corner, around the whole buffer,
// wholly outside, empty, and at the ends of the int range.
const RectCase kRects[] = {
    {"inside", 3, 2, 5, 4},
    {"across left", -3, 4, 6, 3},
    {"across right", 17, 4, 8, 3},
    {"across top", 5, -2, 4, 5},
    {"across bottom", 5, 10, 4, 9},
    {"top-left corner", -4, -4, 6, 6},
    {"top-right corner", 18, -1, 9, 3},
    {"bottom-left corner", -1, 11, 3, 9},
    {"bottom-right corner", 19, 11, 3, 3},
    {"around everything", -10, -10, 50, 50},
    {"left of buffer", -9, 3, 9, 4},
    {"right of buffer", 20, 3, 4, 4},
    {"above buffer", 2, -6, 4, 6},
    {"below buffer", 2, 12, 4, 4},
    {"zero width", 4, 4, 0, 4},
    {"negative height", 4, 4, 3, -2},
    {"one pixel", 0, 0, 1, 1},
    {"huge size", 2, 3, INT_MAX, INT_MAX},
    {"far negative", INT_MIN, INT_MIN, INT_MAX, INT_MAX},
    {"far positive", INT_MAX, INT_MAX, INT_MAX, INT_MAX},
};

constexpr int kW = 20;
constexpr int kH = 12;

bool in_rect(int px, int py, const RectCase& r) {
    const int64_t x0 = r.x, y0 = r.y, x1 = x0 + r.w, y1 = y0 + r.h;
    return px >= x0 && px < x1 && py >= y0 && py < y1;
}

TEST(OverlayDraw, FillRectClipsAtEveryEdge) {
    for (const RectCase& r : kRects) {
        Canvas c(kW, kH);
        gen_ovl_fill_rect(c.px(), kW, kH, r.x, r.y, r.w, r.h, kInk);
        expect_picture(c, [&](int x, int y) { return in_rect(x, y, r); }, r.name);
    }
}

TEST(OverlayDraw, StrokeRectDrawsOnlyTheOutlineAndClips) {
    for (const RectCase& r : kRects) {
        Canvas c(kW, kH);
        gen_ovl_stroke_rect(c.px(), kW, kH, r.x, r.y, r.w, r.h, kInk);
        expect_picture(c, [&](int x, int y) {
            if (!in_rect(x, y, r)) return false;
            const int64_t right = int64_t{r.x} + r.w - 1, bottom = int64_t{r.y} + r.h - 1;
            return x == r.x || x == right || y == r.y || y == bottom;
        }, r.name);
    }
}

TEST(OverlayDraw, NothingIsDrawnIntoAnEmptyOrMissingBuffer) {
    Canvas c(kW, kH);
    gen_ovl_fill_rect(c.px(), 0, kH, 0, 0, 5, 5, kInk);
    gen_ovl_fill_rect(c.px(), kW, -1, 0, 0, 5, 5, kInk);
    gen_ovl_fill_rect(nullptr, kW, kH, 0, 0, 5, 5, kInk);
    gen_ovl_draw_text(nullptr, kW, kH, 0, 0, "A", kInk, 1);
    gen_ovl_draw_text(c.px(), kW, kH, 0, 0, nullptr, kInk, 1);
    gen_ovl_draw_char(c.px(), kW, kH, 0, 0, 'A', kInk, 0);
    expect_picture(c, [](int, int) { return false; }, "empty");
}

// Glyph rows of a few characters as the font defines them.
TEST(OverlayDraw, FontGlyphsAndCharacterMapping) {
    const struct {
        int code;
        uint8_t rows[8];
    } glyphs[] = {
        {' ', {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {'!', {0x18, 0x3C, 0x3C, 0x18, 0x18, 0x00, 0x18, 0x00}},
        {'0', {0x3E, 0x63, 0x73, 0x7B, 0x6F, 0x67, 0x3E, 0x00}},
        {'?', {0x1E, 0x33, 0x30, 0x18, 0x0C, 0x00, 0x0C, 0x00}},
        {'A', {0x0C, 0x1E, 0x33, 0x33, 0x3F, 0x33, 0x33, 0x00}},
        {'Q', {0x1E, 0x33, 0x33, 0x33, 0x3B, 0x1E, 0x38, 0x00}},
        {'Z', {0x7F, 0x63, 0x31, 0x18, 0x4C, 0x66, 0x7F, 0x00}},
    };
    for (const auto& g : glyphs) {
        const uint8_t* rows = gen_ovl_glyph(g.code);
        for (int j = 0; j < 8; ++j) EXPECT_EQ(rows[j], g.rows[j]) << "code " << g.code << " row " << j;
    }
    // Lower case is drawn with the capitals; everything else outside
    // space..'Z' as '?'.
    EXPECT_EQ(gen_ovl_glyph('q'), gen_ovl_glyph('Q'));
    EXPECT_EQ(gen_ovl_glyph('a'), gen_ovl_glyph('A'));
    EXPECT_EQ(gen_ovl_glyph('z'), gen_ovl_glyph('Z'));
    for (int code : std::initializer_list<int>{0, 10, 31, '[', '`', '{', '~', 127, 128, 200, 255, -1}) {
        EXPECT_EQ(gen_ovl_glyph(code), gen_ovl_glyph('?')) << "code " << code;
    }
}

// The model of text: pixel (x, y) is inked when the glyph cell that covers it
// has the bit set; glyphs are 8 x scale apart.
bool text_pixel(int x, int y, int ox, int oy, const std::string& text, int scale) {
    const int64_t dx = int64_t{x} - ox, dy = int64_t{y} - oy;
    if (dx < 0 || dy < 0 || dy >= 8 * scale) return false;
    const int64_t index = dx / (8 * scale);
    if (index >= static_cast<int64_t>(text.size())) return false;
    const int col = static_cast<int>(dx % (8 * scale)) / scale;
    const int row = static_cast<int>(dy) / scale;
    return (gen_ovl_glyph(static_cast<unsigned char>(text[index]))[row] >> col) & 1;
}

TEST(OverlayDraw, TextClipsAtEveryEdgeAndLeavesTheBackground) {
    const struct {
        const char* name;
        int x, y, scale;
        const char* text;
    } cases[] = {
        {"inside", 2, 2, 1, "AB"},
        {"across left", -5, 2, 1, "HI!"},
        {"across right", 14, 1, 1, "WM"},
        {"across top", 1, -4, 1, "#%"},
        {"across bottom", 1, 7, 1, "@0"},
        {"scaled across corner", -3, -5, 2, "Kq"},
        {"scaled bottom-right", 9, 5, 3, "8"},
        {"lower case and unknown", 0, 2, 1, "x[\x80"},
        {"far left", INT_MIN + 5, 0, 1, "ABCDEFG"},
        {"wholly right", 20, 0, 2, "ABC"},
    };
    for (const auto& t : cases) {
        Canvas c(kW, kH);
        gen_ovl_draw_text(c.px(), kW, kH, t.x, t.y, t.text, kInk, t.scale);
        expect_picture(c, [&](int x, int y) { return text_pixel(x, y, t.x, t.y, t.text, t.scale); }, t.name);
    }
}

TEST(OverlayDraw, TextIsTransparentBetweenStrokes) {
    Canvas c(kW, kH);
    gen_ovl_fill_rect(c.px(), kW, kH, 0, 0, kW, kH, 0xFF0000FF);
    gen_ovl_draw_char(c.px(), kW, kH, 0, 0, 'A', kInk, 1);
    // Row 0 of 'A' is 0x0C: columns 2 and 3 only.
    EXPECT_EQ(c.at(0, 0), 0xFF0000FFu);
    EXPECT_EQ(c.at(2, 0), kInk);
    EXPECT_EQ(c.at(3, 0), kInk);
    EXPECT_EQ(c.at(4, 0), 0xFF0000FFu);
    EXPECT_EQ(c.at(0, 7), 0xFF0000FFu);  // the empty bottom row
}

}  // namespace
