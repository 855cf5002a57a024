// The ending flow's data (slot 6): the three endings' presentation scripts
// and messages, the text-page screen (its tiles, font, plane maps, palettes
// and page script of two pages), the end picture (its art, name table,
// palette and its two messages) and the positions of the node records that
// the start choices 112-114 test before they go to the endings. The blocks the game
// finds through its own tables' long pointers (texts, the picture
// descriptor) lie in the slot's area.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "brmk_layout.h"
#include "cart_data.h"

namespace fixturecart {

namespace {

constexpr int kSlot = 6;

// An 8 x 8 tile of one colour, or of two in a checker.
std::vector<uint8_t> tile(uint8_t a, uint8_t b) {
    std::vector<uint8_t> t;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; x += 2) {
            const uint8_t l = ((x + y) & 2) ? b : a, r = ((x + 1 + y) & 2) ? b : a;
            t.push_back(static_cast<uint8_t>(l << 4 | r));
        }
    return t;
}

// The one-cell font of the text pages: tile 0 blank, then a tile for each
// character the fixture draws (the 5 x 7 glyph in colour 15), and the
// name-word table of characters 32-90.
constexpr int kFontTiles = 51;
void lay_page_font(bench::Case& c) {
    std::vector<uint8_t> tiles(32, 0);
    std::vector<uint16_t> table(59, 0);
    uint16_t next = 1;
    for (int ch = 32; ch <= 90 && next < kFontTiles; ++ch) {
        const std::array<uint8_t, 7> g = glyph(static_cast<char>(ch));
        bool drawn = false;
        for (uint8_t r : g) drawn = drawn || r != 0;
        if (!drawn) continue;
        for (int y = 0; y < 8; ++y) {
            const uint8_t bits = y < 7 ? g[static_cast<size_t>(y)] : 0;
            uint32_t row = 0;
            for (int x = 0; x < 5; ++x)
                if (bits & (0x10 >> x)) row |= 0xFu << (4 * (6 - x));
            for (int i = 3; i >= 0; --i) tiles.push_back(static_cast<uint8_t>(row >> (8 * i)));
        }
        table[static_cast<size_t>(ch - 32)] = next++;
    }
    tiles.resize(816 * 2, 0);
    bytes(c, brmk::page_font_tiles, tiles);
    bytes(c, brmk::page_font_table, be_words(table));
}

// A picture of block letters: `word` in tile `on` over tile `off`, `cols`
// x `rows` cells, the letters from (left, top), a cell a pixel.
std::vector<uint16_t> letters(int cols, int rows, int left, int top, const std::string& word, uint16_t on,
                              uint16_t off) {
    std::vector<uint16_t> names(static_cast<size_t>(cols * rows), off);
    for (size_t l = 0; l < word.size(); ++l) {
        const std::array<uint8_t, 7> g = glyph(word[l]);
        for (int r = 0; r < 7; ++r)
            for (int x = 0; x < 5; ++x)
                if (g[static_cast<size_t>(r)] & (0x10 >> x)) {
                    const int col = left + static_cast<int>(l) * 6 + x, row = top + r;
                    if (col < cols && row < rows) names[static_cast<size_t>(row * cols + col)] = on;
                }
    }
    return names;
}

}  // namespace

void lay_ending(bench::Case& c) {
    const uint32_t base = flow_area(kSlot);

    // The node records that the start choices 112-114 name (records
    // 111-113): a position each, so that the game start goes on to the
    // endings.
    for (uint32_t n = 111; n <= 113; ++n) words(c, brmk::map_node_table + 14 * n + 4, {0x0100, 0x0080});

    // The long ending's presentation script: the cursor placed, a text typed
    // (two lines), a sound, a wait, a palette for line 1, the second
    // palette command, the text rows blanked from the cursor down, another
    // text at a new place, a wait, the picture and text cleared, and the end.
    const uint32_t story_a = base, story_b = base + 0x40, story_palette = base + 0x80;
    text(c, story_a, std::string("THE TIDE IS MET") + '\r' + "AT LAST");
    text(c, story_b, "THE SHORE IS QUIET");
    bytes(c, story_palette, be_words(palette({0x222, 0x444, 0x666, 0x888})));
    longs(c, brmk::ending1_script,
          {0x06040003, 0x03000000 | story_a, 0x09000036, 0x05000014, 0x02000000 | story_palette, 0x07000000,
           0x08000000, 0x0604000A, 0x03000000 | story_b, 0x0500001E, 0x04000000, 0x05000004, 0x00000000});

    // The two short endings' scripts: a line typed and a wait; and the
    // messages the endings show when a level's end starts them.
    const uint32_t short_a = base + 0xA0, short_b = base + 0xC0;
    text(c, short_a, "THE TIDE GOES OUT");
    text(c, short_b, "THE TIDE TURNS");
    longs(c, brmk::ending2_script, {0x06040006, 0x03000000 | short_a, 0x05000028, 0x00000000});
    longs(c, brmk::ending3_script, {0x06040006, 0x03000000 | short_b, 0x05000028, 0x00000000});
    text(c, brmk::ending1_message, std::string{8, 10, 24, 4, 0, 1, 0, 0} + "ALL IS FOUND");
    text(c, brmk::ending1_message_hidden, std::string{8, 10, 24, 4, 0, 1, 0, 0} + "ALL IS FOUND AGAIN");
    text(c, brmk::ending2_message, std::string{8, 10, 24, 4, 0, 1, 0, 0} + "SOME IS LOST");
    text(c, brmk::ending3_message, std::string{8, 10, 24, 4, 0, 1, 0, 0} + "NEARLY ALL");

    // The prize-table entry of this flow's level pair (levels 14-15):
    // threshold 0 and the prize start bonus 2 (prize 8); its icon, a ring in
    // colour 15 over its 2 x 2 cells, tiles column by column.
    words(c, brmk::prize_table + 4 * 7, {0, 0xFFF8});
    std::vector<uint8_t> icon(128, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const int d = (2 * x - 15) * (2 * x - 15) + (2 * y - 15) * (2 * y - 15);
            if (d < 100 || d > 196) continue;
            const size_t tile = static_cast<size_t>((x / 8) * 2 + y / 8);
            icon[tile * 32 + static_cast<size_t>((y % 8) * 4 + (x % 8) / 2)] |= x % 2 ? 0x0F : 0xF0;
        }
    bytes(c, brmk::prize_icon_bonus_2, icon);

    // The text pages: tiles 1-7 of the screen's block (the map words count
    // from 0): the background's fill and edge, the box's fill and frame, the
    // title picture's letters ("TR") and ground, the decoration.
    std::vector<uint8_t> page_tiles;
    for (const auto& t : {tile(1, 1), tile(2, 2), tile(3, 3), tile(4, 4), tile(5, 5), tile(6, 1), tile(7, 4)})
        page_tiles.insert(page_tiles.end(), t.begin(), t.end());
    page_tiles.resize(2848 * 2, 0);
    bytes(c, brmk::page_tiles, page_tiles);
    lay_page_font(c);
    words(c, brmk::page_bg_edge, {1});
    words(c, brmk::page_bg_fill, {0});
    words(c, brmk::page_box_tab, {3, 3});
    words(c, brmk::page_box_tab_foot, {3});
    words(c, brmk::page_box_top, {3, 3, 3});
    words(c, brmk::page_box_body, {3, 2, 3});
    words(c, brmk::page_box_bottom, {3, 3, 3});
    std::vector<uint16_t> decoration(28);
    for (size_t i = 0; i < decoration.size(); ++i) decoration[i] = (i % 2) ? 6 : 2;
    bytes(c, brmk::decoration_map, be_words(decoration));
    bytes(c, brmk::title_picture_map, be_words(letters(14, 18, 1, 5, "TR", 4, 5)));
    // Line 3 of the title, of the pages (one at random) and the fade-out's
    // target; line 1 of the pages.
    bytes(c, brmk::title_palette,
          be_words(palette({0x200, 0x400, 0x0AE, 0x0CE, 0x0EE, 0x402, 0x0E0, 0, 0, 0, 0, 0, 0, 0, 0xEEE})));
    std::vector<uint8_t> pages;
    for (uint16_t tint : {0x200, 0x020, 0x002, 0x220}) {
        const std::vector<uint8_t> p = be_words(
            palette({tint, static_cast<uint16_t>(tint * 2), 0x444, 0x0CE, 0x0EE, 0x402, 0x0E0, 0, 0, 0, 0, 0, 0, 0, 0xEEE}));
        pages.insert(pages.end(), p.begin(), p.end());
    }
    bytes(c, brmk::page_palettes, pages);
    bytes(c, brmk::page_fade_palette, std::vector<uint8_t>(32, 0));
    bytes(c, brmk::page_palette_1, be_words(palette({0x0EE})));
    // Two pages: the picture (the rising walker's script, a frame every 8
    // updates), their texts placed in their boxes, and the end record.
    const uint32_t picture = base + 0x100, text_a = base + 0x110, text_b = base + 0x160;
    bytes(c, picture, {static_cast<uint8_t>(kRisingWalkerScript >> 8), static_cast<uint8_t>(kRisingWalkerScript), 8});
    text(c, text_a, std::string{static_cast<char>(0xFF), 16, 6} + "THE SEA GOES" + static_cast<char>(0xFE) +
                        "BACK TO SLEEP");
    text(c, text_b, std::string{static_cast<char>(0xFF), 16, 6} + "FAREWELL");
    longs(c, brmk::text_page_script + 12, {picture, text_a});
    bytes(c, brmk::text_page_script + 20, {18, 8, 0, 0});
    longs(c, brmk::text_page_script + 24, {picture, text_b});
    bytes(c, brmk::text_page_script + 32, {10, 3, 0xFC, 6});
    longs(c, brmk::text_page_script + 36, {0});

    // The end picture: "END" in blocks over the sea, and its messages
    // (framed, their waits timing out).
    std::vector<uint8_t> art(32, 0);
    for (const auto& t : {tile(1, 1), tile(2, 3), tile(4, 4)}) art.insert(art.end(), t.begin(), t.end());
    packed(c, brmk::end_picture_art, art);
    std::vector<uint16_t> names = letters(40, 28, 11, 4, "END", 2, 0);
    for (int row = 20; row < 28; ++row)
        for (int col = 0; col < 40; ++col) names[static_cast<size_t>(row * 40 + col)] = 1;
    bytes(c, brmk::end_picture_names, be_words(names));
    bytes(c, brmk::end_picture_palette, be_words(palette({0x840, 0x0AE, 0x0EE, 0xEEE})));
    text(c, brmk::end_message_usual, std::string{8, 10, 24, 4, 0, 1, 0, 0} + "WELL DONE");
    // The alternative message in two pages: the text code $F0 waits for a
    // press at the end of the first and erases it.
    text(c, brmk::end_message_alt,
         std::string{8, 10, 24, 4, 0, 1, 0, 0} + "THE TIDE" + static_cast<char>(0xF0) + "IS YOURS");
}

}  // namespace fixturecart
