// Subsystem 6, the front end: the title's logo (block letters from the
// fixture's glyphs), its palettes, the three entries' labels and the title's
// tables of actions, highlight attributes and label routines, and the star
// field's colours.
#include "brmk_layout.h"
#include "cart_data.h"

namespace fixturecart {

namespace {

// The logo's three tiles: empty, a block of colours 1 and 2, its shadow.
std::vector<uint8_t> logo_tiles() {
    std::vector<uint8_t> t(32, 0);
    for (int row = 0; row < 8; ++row)
        for (int i = 0; i < 4; ++i) t.push_back(row == 7 || i == 3 ? 0x22 : 0x11);
    for (int row = 0; row < 8; ++row)
        for (int i = 0; i < 4; ++i) t.push_back(0x33);
    return t;
}

// 32 x 13 name-table entries: "BRMK" in block letters, a tile a pixel, each
// block with its shadow below and to the right (entries are tile numbers
// from the picture's first tile).
std::vector<uint16_t> logo_names() {
    constexpr int kCols = 32, kRows = 13, kLeft = 4, kTop = 3;
    std::vector<uint16_t> names(kCols * kRows, 0);
    const std::string word = "BRMK";
    for (size_t l = 0; l < word.size(); ++l) {
        const std::array<uint8_t, 7> g = glyph(word[l]);
        for (int r = 0; r < 7; ++r)
            for (int x = 0; x < 5; ++x) {
                if (!(g[static_cast<size_t>(r)] & (0x10 >> x))) continue;
                const int col = kLeft + static_cast<int>(l) * 6 + x, row = kTop + r;
                names[static_cast<size_t>(row * kCols + col)] = 1;
                uint16_t& shade = names[static_cast<size_t>((row + 1) * kCols + col + 1)];
                if (shade == 0) shade = 2;
            }
    }
    return names;
}

}  // namespace

void lay_front_end(bench::Case& c) {
    packed(c, brmk::title_tiles_packed, logo_tiles());
    bytes(c, brmk::title_logo_names, be_words(logo_names()));
    // Line 3 (the logo, from the title's 60th frame), then lines 1, 2 and 0;
    // colour 15 is the font's.
    bytes(c, brmk::front_palette_a, be_words(palette({0x04E, 0x028, 0x014, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0EE})));
    bytes(c, brmk::front_palette_b, be_words(palette({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0EE})));
    bytes(c, brmk::front_palette_c, be_words(palette({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xEE0})));
    bytes(c, brmk::front_palette_d, be_words(palette({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xEEE})));
    text(c, brmk::title_label_new_game, "PLAY");
    text(c, brmk::title_label_options, "OPTIONS");
    text(c, brmk::title_label_password, "PASSKEY");
    // The notice line of the hidden option, and its two second parts by
    // the region.
    text(c, brmk::title_notice_text, "OPTION A");
    text(c, brmk::title_notice_region, " JP");
    text(c, brmk::title_notice_other, " US");
    longs(c, brmk::title_actions, {0x09F846, 0x09F86C, 0x09F89A});
    words(c, brmk::title_highlight_attrs, {0xA000, 0xC000, 0xE000});
    longs(c, brmk::title_label_routines, {0x09F9D4, 0x09F9EA, 0x09FA00});
    // The star field's dots in the font's colour 15 of line 0: two pixels
    // wide in layers 0 and 2, one pixel in the others.
    bytes(c, brmk::star_field_params, {0xFF, 0xF0, 0xFF, 0xF0, 0xF0});
}

}  // namespace fixturecart
