// Subsystem 16, the effects: the rows of effect_kind_table for the kinds
// the health slots spawn (4 and 5), a diamond of 16 x 16 each in the area,
// drawn in palette 1 with priority. The kinds' handlers are not built:
// their stubs (cart_not_built.cpp) draw the effect fixed on the screen for
// its lifetime and then end it. The kinds 0 and 1 of the background's
// effect cells, whose places and times follow the frame counter (which
// the product's translated and interpreted runs leave different), are
// ended at once by theirs.
#include <functional>

#include "brmk_layout.h"
#include "cart_data.h"

namespace fixturecart {

namespace {

// The tiles of a sprite `cells_w` x `cells_h` cells in the VDP's order
// (column by column), 4 bits a pixel, from the colour of each pixel.
std::vector<uint8_t> sprite_tiles(int cells_w, int cells_h, const std::function<uint8_t(int x, int y)>& colour) {
    std::vector<uint8_t> out;
    for (int cx = 0; cx < cells_w; ++cx)
        for (int cy = 0; cy < cells_h; ++cy)
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; x += 2)
                    out.push_back(static_cast<uint8_t>(colour(8 * cx + x, 8 * cy + y) << 4 |
                                                       colour(8 * cx + x + 1, 8 * cy + y)));
    return out;
}

int dist(int a, int b) { return a > b ? a - b : b - a; }

}  // namespace

void lay_effects(bench::Case& c) {
    const uint32_t base = area(16);
    // A diamond, white edged (kind 5) or the other way (kind 4).
    const uint32_t diamond = base, diamond_b = base + 0x80;
    for (const auto& [at, edge, fill] : {std::tuple{diamond, 15, 4}, std::tuple{diamond_b, 4, 15}})
        bytes(c, at, sprite_tiles(2, 2, [edge = edge, fill = fill](int x, int y) {
                  const int d = dist(2 * x, 15) + dist(2 * y, 15);
                  return static_cast<uint8_t>(d > 15 ? 0 : d > 11 ? edge : fill);
              }));
    // Rows: attribute high byte, size code (cells - 1 across and down), the
    // bucket word (a store of the record into bucket 2), the first frame.
    const auto row = [&c](int kind, uint8_t size, uint32_t frame) {
        bytes(c, brmk::effect_kind_table + 8 * static_cast<uint32_t>(kind),
              {0xA0, size, 0x34, 0xC8, static_cast<uint8_t>(frame >> 24), static_cast<uint8_t>(frame >> 16),
               static_cast<uint8_t>(frame >> 8), static_cast<uint8_t>(frame)});
    };
    row(4, 0x11, diamond_b);
    row(5, 0x11, diamond);
}

}  // namespace fixturecart
