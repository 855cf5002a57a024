// Subsystem 19, the message window: the header of the pause's level-end
// question (the window's set-up reads it through the composer's stub, which
// copies it into the composed message's buffer) and of the map message,
// and the window's frame tiles, which its openings and closings draw.
#include <cstdint>
#include <vector>

#include "brmk_layout.h"
#include "cart_data.h"

namespace fixturecart {

namespace {

// One frame tile in colour 15: a line along row `row` from column `from`
// to `to`, and one down column `col` from row `top` to `bottom` (either
// left out with from > to or top > bottom).
std::vector<uint8_t> frame_tile(int row, int from, int to, int col, int top, int bottom) {
    std::vector<uint8_t> tile(32, 0);
    auto set = [&tile](int x, int y) { tile[static_cast<size_t>(y * 4 + x / 2)] |= x % 2 ? 0x0F : 0xF0; };
    for (int x = from; x <= to; ++x) set(x, row);
    for (int y = top; y <= bottom; ++y) set(col, y);
    return tile;
}

}  // namespace

void lay_message(bench::Case& c) {
    // Left 8, top 8, 24 x 6 cells, no graphic, framed (style 1, not
    // skippable), end-action byte 0.
    bytes(c, brmk::pause_message, {8, 8, 24, 6, 0, 1, 0, 0});
    // Left 4, top 4, 32 x 10, no graphic, style 0.
    bytes(c, brmk::map_message, {4, 4, 32, 10, 0, 0, 0, 0});
    // The level's frame: tiles $7E8 (top left), $7E7 (top right), $7E6
    // (bottom left), $7E5 (bottom right), $7E4 (top edge), $7E3 (left edge),
    // $7E2 (right edge), $7E1 (bottom edge), lines through the middle.
    std::vector<uint8_t> tiles;
    for (const auto& t : {frame_tile(3, 3, 7, 3, 3, 7), frame_tile(3, 0, 4, 4, 3, 7), frame_tile(4, 3, 7, 3, 0, 4),
                          frame_tile(4, 0, 4, 4, 0, 4), frame_tile(3, 0, 7, 0, 1, 0), frame_tile(0, 1, 0, 3, 0, 7),
                          frame_tile(0, 1, 0, 4, 0, 7), frame_tile(4, 0, 7, 0, 1, 0)})
        tiles.insert(tiles.end(), t.begin(), t.end());
    bytes(c, brmk::msg_frame_tiles, tiles);
}

}  // namespace fixturecart
