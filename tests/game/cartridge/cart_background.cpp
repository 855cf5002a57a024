// Subsystem 9, the background extras: the frames of the animation every
// level has at tile $0687 (a list that walks frames 0, 1, 2, 1) and the 8
// tiles the level loop cycles into tile $7F7. Level 2's header row turns on
// the screen-fixed dots (cart_level.cpp), so the loop head seeds, erases,
// redraws and draws them.
#include "brmk_layout.h"
#include "cart_data.h"

namespace fixturecart {

void lay_background(bench::Case& c) {
    // The shake's offsets: entry n, while a jolt's countdown holds n, a
    // small step up or down that grows with n (1 to 5 pixels).
    std::vector<uint8_t> shake;
    for (int n = 0; n < 40; ++n) shake.push_back(static_cast<uint8_t>((n & 1 ? 1 : -1) * (n / 8 + 1)));
    bytes(c, brmk::shake_offset_table, shake);
    bytes(c, brmk::fixed_anim_frames, {0, 1, 2, 1, 0xFF});
    std::vector<uint8_t> frames;
    for (int f = 0; f < 3; ++f)
        for (int i = 0; i < 128; ++i) frames.push_back(static_cast<uint8_t>((i / 4 + f) % 4 == 0 ? 0x99 : 0x11 * (f + 1)));
    bytes(c, brmk::fixed_anim_tiles, frames);
    std::vector<uint8_t> cycling;
    for (int t = 0; t < 8; ++t)
        for (int i = 0; i < 32; ++i) cycling.push_back(static_cast<uint8_t>(i / 4 == t ? 0xDD : 0x00));
    bytes(c, brmk::cycling_tile_frames, cycling);
}

}  // namespace fixturecart
