// Subsystem 7, the level's status bar: its art, the fixed cells of its
// layout tables and label, the health slots' pictures, the character
// pictures by lives, the icon pictures and the small tables the per-frame
// update reads.
#include "brmk_layout.h"
#include "cart_data.h"

namespace fixturecart {

namespace {

constexpr uint32_t kArea = area(7) + 0xA00;
constexpr uint32_t kCharacterPictures = kArea;         // 8 pictures of 192 bytes
constexpr uint32_t kIconPicture = kArea + 0x600;       // one picture of 128 bytes for every icon
constexpr uint32_t kProgressTiles = kArea + 0x680;     // four tiles of 32 bytes
// The progress tile's first two sources as the program's own bytes make
// them (below).
constexpr uint32_t kProgramNamedTiles[] = {0x020176, 0x02A460};

// Name-table words of the bar (priority, palette 0).
constexpr uint16_t kPriority = 0x8000;
// The art at $02C4E0 lands on tiles $594-$5A3: a full slot ($594-$597, 2 x
// 2), its marked ($598-$59B) and empty ($59C-$59F) forms, then the bar's
// edge ($5A0-$5A3).
constexpr uint16_t kFullSlot = 0x594, kMarkedSlot = 0x598, kEmptySlot = 0x59C, kEdge = 0x5A0;
// The art at $02C6E0 on $5A4-$5AB; the two character pictures on $5AC-$5B1
// and $5B2-$5B7 (3 x 2 tiles each).
constexpr uint16_t kMainPicture = 0x5AC, kOtherPicture = 0x5B2;

std::vector<uint8_t> tiles_of(const std::vector<std::pair<uint8_t, uint8_t>>& fills) {
    std::vector<uint8_t> t;
    for (const auto& [a, b] : fills)
        for (int row = 0; row < 8; ++row)
            for (int i = 0; i < 4; ++i) t.push_back((row == 0 || row == 7) ? b : a);
    return t;
}

// A slot's picture: its four cells (2 x 2 tiles from `tile`) at column
// 8 + 2 x slot, rows 0 and 1.
void slot(std::vector<uint16_t>& v, uint16_t tile, int s) {
    const uint16_t offset = static_cast<uint16_t>(2 * (8 + 2 * s));
    const uint16_t cells[4] = {offset, static_cast<uint16_t>(offset + 2), static_cast<uint16_t>(offset + 128),
                               static_cast<uint16_t>(offset + 130)};
    for (int i = 0; i < 4; ++i) {
        v.push_back(static_cast<uint16_t>(kPriority | (tile + i)));
        v.push_back(cells[i]);
    }
}

std::vector<uint16_t> slot_table(uint16_t tile) {
    std::vector<uint16_t> v;
    for (int s = 0; s < 5; ++s) slot(v, tile, s);
    return v;
}

// Twelve (name-table word, offset) entries: a 3 x 2 picture's cells from
// `column`, then 3 x 2 cells of the bar's edge from `edge`.
std::vector<uint16_t> layout(uint16_t first_tile, int column, int edge) {
    std::vector<uint16_t> v;
    for (int r = 0; r < 2; ++r)
        for (int x = 0; x < 3; ++x) {
            v.push_back(static_cast<uint16_t>(kPriority | (first_tile + 3 * r + x)));
            v.push_back(static_cast<uint16_t>(128 * r + 2 * (column + x)));
        }
    for (int r = 0; r < 2; ++r)
        for (int x = 0; x < 3; ++x) {
            v.push_back(static_cast<uint16_t>(kPriority | (kEdge + 2 * r + x % 2)));
            v.push_back(static_cast<uint16_t>(128 * r + 2 * (edge + x)));
        }
    return v;
}

}  // namespace

void lay_status_bar(bench::Case& c) {
    bytes(c, brmk::status_bar_art_1, tiles_of({{0x22, 0x11}, {0x22, 0x11}, {0x22, 0x11}, {0x22, 0x11},
                                               {0x44, 0x11}, {0x44, 0x11}, {0x44, 0x11}, {0x44, 0x11},
                                               {0x00, 0x11}, {0x00, 0x11}, {0x00, 0x11}, {0x00, 0x11},
                                               {0x66, 0x11}, {0x66, 0x00}, {0x66, 0x11}, {0x66, 0x00}}));
    bytes(c, brmk::status_bar_art_2, tiles_of({{0x55, 0x55}, {0x55, 0x66}, {0x66, 0x55}, {0x66, 0x66},
                                               {0x77, 0x55}, {0x55, 0x77}, {0x77, 0x77}, {0x55, 0x00}}));
    bytes(c, brmk::status_bar_art_3, tiles_of({{0x88, 0x11}, {0x88, 0x22}, {0x88, 0x33}, {0x88, 0x44}}));
    bytes(c, brmk::status_bar_art_4, tiles_of({{0x99, 0x11}, {0x99, 0x22}, {0x99, 0x33}, {0x99, 0x44}}));
    bytes(c, brmk::hud_layout_table, be_words(layout(kMainPicture, 0, 19)));
    bytes(c, brmk::hud_extra_layout_table, be_words(layout(kOtherPicture, 22, 41)));
    text(c, brmk::hud_label_text, "HP");

    std::vector<uint16_t> slots;
    for (uint16_t t : {kFullSlot, kMarkedSlot, kEmptySlot, kFullSlot, kMarkedSlot, kEmptySlot}) {
        const std::vector<uint16_t> table = slot_table(t);
        slots.insert(slots.end(), table.begin(), table.end());
    }
    bytes(c, brmk::health_slot_pictures, be_words(slots));
    std::vector<uint16_t> low;
    slot(low, kMarkedSlot, 0);
    bytes(c, brmk::low_health_picture, be_words(low));

    // The character pictures by lives (0-3), the main character's (colour
    // 3) and the second's (colour 5): six tiles each, grey with no lives.
    std::vector<uint8_t> pictures;
    for (int character = 0; character < 2; ++character)
        for (int lives = 0; lives < 4; ++lives) {
            const uint8_t colour = lives == 0 ? 6 : character == 0 ? 3 : 5;
            pictures.insert(pictures.end(), 192, static_cast<uint8_t>(0x11 * colour));
        }
    bytes(c, kCharacterPictures, pictures);
    std::vector<uint32_t> entries;
    for (uint32_t i = 0; i < 8; ++i) entries.push_back(kCharacterPictures + 192 * i);
    longs(c, brmk::character_picture_table, {entries[0], entries[1], entries[2], entries[3], entries[4], entries[5],
                                              entries[6], entries[7]});

    // One picture serves every icon kind and value, the level item and the
    // gauge; its corners are transparent.
    std::vector<uint8_t> icon;
    for (int t = 0; t < 4; ++t)
        for (int row = 0; row < 8; ++row)
            for (int i = 0; i < 4; ++i) icon.push_back((row == 0 && i == 0) ? 0x0A : 0xAB);
    bytes(c, kIconPicture, icon);
    bytes(c, brmk::level_item_picture, icon);
    bytes(c, brmk::gauge_picture, icon);
    std::vector<uint8_t> kinds, values;
    for (int i = 0; i < 20; ++i)
        for (int b = 3; b >= 0; --b) kinds.push_back(static_cast<uint8_t>(kIconPicture >> (8 * b)));
    for (int i = 0; i < 17; ++i)
        for (int b = 3; b >= 0; --b) values.push_back(static_cast<uint8_t>(kIconPicture >> (8 * b)));
    bytes(c, brmk::icon_kind_pictures, kinds);
    bytes(c, brmk::icon_value_pictures, values);
    bytes(c, brmk::protect_icon_kinds, {1, 2, 3, 4});
    // The progress tile's sources: the middle six bytes of the table are the
    // program's own (the never-called routine at $0BBAF4 is made of them),
    // so the first source is $xxxx0176 and the second $0002A460; the first
    // word and the last two sources are the fixture's.
    bytes(c, kProgressTiles, tiles_of({{0x56, 0x65}, {0x78, 0x87}}));
    words(c, brmk::progress_tile_sources, {0x0002});
    longs(c, brmk::progress_tile_sources + 8, {kProgressTiles, kProgressTiles + 32});
    // The tiles the first two sources name, the same halves.
    bytes(c, kProgramNamedTiles[0], tiles_of({{0x56, 0x65}}));
    bytes(c, kProgramNamedTiles[1], tiles_of({{0x78, 0x87}}));
}

}  // namespace fixturecart
