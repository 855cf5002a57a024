// Subsystem 21, the presentation screens: the logo screen's animation (a
// band of diagonal stripes in five colours that moves one cell a picture,
// 104 pictures packed into one stream), its tile set (tile 0 clear, tiles
// 1-5 one colour each, tile 5 the dim background of every other cell) and
// its palette.
#include "brmk_layout.h"
#include "cart_data.h"
#include "packed_block.h"

namespace fixturecart {

void lay_present(bench::Case& c) {
    std::vector<uint16_t> cells;
    for (int p = 0; p < 104; ++p)
        for (int r = 0; r < 28; ++r)
            for (int col = 0; col < 22; ++col) cells.push_back(static_cast<uint16_t>(1 + (r + col + p) / 3 % 5));
    const std::vector<uint8_t> anim = be_words(cells);
    bytes(c, brmk::logo_anim_packed, packtest::encode(anim, {6, 9, 11, 13}));

    std::vector<uint8_t> tiles;
    for (int t = 0; t < 6; ++t)
        for (int i = 0; i < 32; ++i) tiles.push_back(static_cast<uint8_t>(t << 4 | t));
    packed(c, brmk::logo_tiles_packed, tiles);
    bytes(c, brmk::logo_palette, be_words(palette({0x00E, 0x0E0, 0xE00, 0x0EE, 0x222})));
}

}  // namespace fixturecart
