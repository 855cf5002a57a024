// Subsystem 19, the message window: the templates of the two composed
// messages (the pause's level-end question, which the window's set-up has
// composed when the level asks it, and the map message), the map message's
// alternative last segment and distance texts, and the complete texts of
// the six languages; the messages the game opens at its first-time
// pickups, abilities, level starts and level ends; the window's frame
// tiles, which its openings and closings draw; the text cursor's tiles; the
// menu engine's pages, palettes and star colours; the status page's lines,
// texts, prize and icon.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "brmk_layout.h"
#include "cart_data.h"
#include "cart_frontend_c.h"

namespace fixturecart {

namespace {

// A template's text segment: its bytes and the end marker.
void segment(std::vector<uint8_t>& out, const std::string& s) {
    out.insert(out.end(), s.begin(), s.end());
    out.push_back(brmk::msg_text_marker);
}

// A count-prefixed text.
void counted(std::vector<uint8_t>& out, const std::string& s) {
    out.push_back(static_cast<uint8_t>(s.size()));
    out.insert(out.end(), s.begin(), s.end());
}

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

// The status page: its six number lines (labels at column 4, delay 0,
// palette line 1), the text of a line that earns nothing, the prize caption;
// the flash palette of its items and of the tally; the prize table's entry
// of the level pair of levels 2 and 3, threshold 0 and prize 0 (a life),
// and that prize's icon: a diamond in colour 15 over the 2 x 2 cells,
// tiles column by column.
void lay_status_page(bench::Case& c) {
    std::vector<uint8_t> page = {0, 0};
    const uint16_t rows[] = {7, 10, 13, 16, 19, 23};
    for (uint8_t item = 1; item <= 6; ++item) {
        const std::vector<uint8_t> r = be_words({0, 0xA000, 4, rows[item - 1], 0, item});
        page.insert(page.end(), r.begin(), r.end());
    }
    page.insert(page.end(), {0xFF, 0xFF});
    bytes(c, brmk::menu_page_status, page);
    text(c, brmk::status_label_1, "FINDS");
    text(c, brmk::status_label_2, "ENERGY");
    text(c, brmk::status_label_3, "KEYS");
    text(c, brmk::status_label_4, "ITEMS");
    text(c, brmk::status_label_5, "TOTAL");
    text(c, brmk::status_label_6, "SCORE");
    text(c, brmk::no_award_text, "NONE");
    text(c, brmk::prize_caption_text, "PRIZE");
    bytes(c, brmk::flash_palette, be_words(std::vector<uint16_t>(16, 0xEEE)));
    words(c, brmk::prize_table + 4, {0, 0xFFF0});
    std::vector<uint8_t> icon(128, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            if (std::abs(2 * x - 15) + std::abs(2 * y - 15) > 15) continue;
            const size_t tile = static_cast<size_t>((x / 8) * 2 + y / 8);
            icon[tile * 32 + static_cast<size_t>((y % 8) * 4 + (x % 8) / 2)] |= x % 2 ? 0x0F : 0xF0;
        }
    bytes(c, brmk::prize_icon_lives, icon);
}

// The messages the game's own code opens by their addresses (the level's
// pickups and abilities, the level's opening and its end), each its header
// (left, top, width, height, graphic, style, graphic layout) and text
// selector 0, then its text: one line, shorter than the box's text line (a
// character typed into the line's last cell breaks the line, which in a box
// 4 rows high puts the cursor below the box). Style 0 is skipped with the
// messages option on, the others are always shown; graphic 1 beside the
// text needs a box of at least 10 x 10, above the text one of at least
// 10 x 13. (The other pickups' messages are laid with the contacts flow's
// level, the password's with the password screens, the endings' with the
// closing screens.)
struct Message {
    uint32_t at;
    uint8_t left, top, width, height, graphic, style, layout;
    const char* text;
};
const Message kMessages[] = {
    {brmk::carrier_message, 5, 8, 28, 10, 1, 1, 1, "HOLD THE CARRIER"},
    {brmk::fuel_pack_message, 10, 6, 20, 14, 1, 0, 0, "A FUEL PACK"},
    {brmk::lift_pack_message, 8, 10, 24, 4, 0, 0, 0, "THE LIFT PACK RISES"},
    {brmk::shield_message_a, 8, 10, 24, 4, 0, 0, 0, "A SHIELD OF SHELL"},
    {brmk::shield_message_b, 8, 12, 24, 4, 0, 1, 0, "THE SHELL GUARDS"},
    {brmk::capacity_message, 8, 10, 24, 4, 0, 0, 0, "MORE HEALTH ROOM"},
    {brmk::station_message, 6, 9, 28, 6, 0, 1, 0, "NO ONE CAN COME YET"},
    {brmk::fuel_empty_message, 8, 10, 24, 4, 0, 0, 0, "THE FUEL IS GONE"},
    {brmk::follower_message, 8, 10, 24, 4, 0, 0, 0, "A FRIEND FOLLOWS"},
    {brmk::level_item_message, 8, 10, 24, 4, 0, 1, 0, "THE LEVEL KEY"},
    {brmk::four_set_message, 8, 10, 24, 4, 0, 0, 0, "ONE PIECE OF FOUR"},
    {brmk::extra_life_message, 8, 10, 24, 4, 0, 1, 0, "ONE MORE LIFE"},
    {brmk::first_catch_message, 8, 10, 24, 4, 0, 1, 0, "NOW YOU CAN CATCH"},
    {brmk::collect_message_123, 8, 10, 24, 4, 0, 0, 0, "A BIG CATCH"},
    {brmk::collect_message_121, 8, 10, 24, 4, 0, 0, 0, "A SMALL CATCH"},
    {brmk::release_message, 8, 10, 24, 4, 0, 0, 0, "LET IT GO"},
    {brmk::level_end_message_a, 6, 9, 28, 6, 0, 1, 0, "THE REEF IS SAFE"},
    {brmk::level_end_message_b, 6, 9, 28, 6, 0, 1, 0, "CALM WATERS AHEAD"},
    {brmk::level_end_message_c, 6, 9, 28, 6, 0, 1, 0, "THE TIDE GOES OUT"},
    {brmk::opening_message_header, 6, 10, 28, 6, 0, 1, 0, "THE CURRENT IS STRONG"},
    {brmk::opening_message_level46, 6, 10, 28, 6, 0, 1, 0, "THE LAST DEEP"},
};

}  // namespace

void lay_message(bench::Case& c) {
    for (const Message& m : kMessages)
        text(c, m.at, std::string{static_cast<char>(m.left), static_cast<char>(m.top), static_cast<char>(m.width),
                                  static_cast<char>(m.height), static_cast<char>(m.graphic),
                                  static_cast<char>(m.style), static_cast<char>(m.layout), 0} +
                          m.text);

    // Left 5, top 8, 30 x 12 cells (a row lower and two shorter without
    // the extra line, still tall enough for the graphic beside the text),
    // graphic 1 beside the text, framed (style 1, not skippable),
    // end-action byte 0; the question, the extra line that the level's
    // start entry asks for, the answers.
    std::vector<uint8_t> pause = {5, 8, 30, 12, 1, 1, 1, 0};
    segment(pause, "LEAVE THE LEVEL?");
    segment(pause, "YOUR FINDS ARE KEPT");
    text(c, brmk::pause_message, std::string(pause.begin(), pause.end()) + "YES   NO");

    // Left 2, top 4, 36 x 18, no graphic, style 0: a title, six labels (the
    // fourth's first two bytes, like the last segment's, take no column),
    // the last segment.
    std::vector<uint8_t> map = {2, 4, 36, 18, 0, 0, 0, 0};
    segment(map, "PROGRESS");
    segment(map, "LEVELS CLEARED");
    segment(map, "KEYS");
    segment(map, "CROWNS");
    segment(map, std::string("\x0F\x02") + "RELICS");
    segment(map, "SHELLS");
    segment(map, "PEARLS");
    text(c, brmk::map_message, std::string(map.begin(), map.end()) + "\x0F\x01" "TO THE REEF");
    text(c, brmk::map_message_alt_tail, "\x0F\x01" "IN THE DEEP");

    // Sixteen distance classes (68 pixels each), four texts.
    const char* const distances[] = {"HERE", "NEAR", "FAR", "VERY FAR"};
    std::vector<uint8_t> table, texts;
    std::vector<uint16_t> at;
    for (const char* d : distances) {
        at.push_back(static_cast<uint16_t>(32 + texts.size()));
        counted(texts, d);
    }
    for (int k = 0; k < 16; ++k) {
        const uint16_t off = at[static_cast<size_t>(k < 3 ? k : 3)];
        table.push_back(static_cast<uint8_t>(off >> 8));
        table.push_back(static_cast<uint8_t>(off));
    }
    table.insert(table.end(), texts.begin(), texts.end());
    bytes(c, brmk::distance_text_table, table);

    // One complete text per language, 8 bytes each.
    std::vector<uint8_t> complete;
    for (const char* t : {"ALL", "TOUT", "ALLE", "TUTTI", "TODO", "ALLT"}) {
        std::vector<uint8_t> e;
        counted(e, t);
        e.resize(8, 0);
        complete.insert(complete.end(), e.begin(), e.end());
    }
    bytes(c, brmk::complete_text_table, complete);
    // The level's frame: tiles $7E8 (top left), $7E7 (top right), $7E6
    // (bottom left), $7E5 (bottom right), $7E4 (top edge), $7E3 (left edge),
    // $7E2 (right edge), $7E1 (bottom edge), lines through the middle.
    std::vector<uint8_t> tiles;
    for (const auto& t : {frame_tile(3, 3, 7, 3, 3, 7), frame_tile(3, 0, 4, 4, 3, 7), frame_tile(4, 3, 7, 3, 0, 4),
                          frame_tile(4, 0, 4, 4, 0, 4), frame_tile(3, 0, 7, 0, 1, 0), frame_tile(0, 1, 0, 3, 0, 7),
                          frame_tile(0, 1, 0, 4, 0, 7), frame_tile(4, 0, 7, 0, 1, 0)})
        tiles.insert(tiles.end(), t.begin(), t.end());
    bytes(c, brmk::msg_frame_tiles, tiles);
    // Map mode's frame, the same.
    bytes(c, brmk::msg_frame_tiles + 0x100, tiles);

    // The window's graphic 1 (the table's other entries point at it too):
    // a disc in colour 15 with a ring in colour 1 on the background colour
    // 14, stored by tile columns. The mask index: a pixel checker while the
    // amplitude is 2-12, every other pixel row of it kept from 13 on, none
    // at amplitude 1, which the settled picture is masked by.
    const uint32_t graphic = area(19) + 0x100;
    std::vector<uint8_t> picture(1152);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            const int r2 = (2 * x - 47) * (2 * x - 47) + (2 * y - 47) * (2 * y - 47);
            const uint8_t colour = r2 < 30 * 30 ? 15 : r2 < 40 * 40 ? 1 : 14;
            picture[static_cast<size_t>(192 * (x / 8) + 4 * y + (x % 8) / 2)] |=
                static_cast<uint8_t>(x % 2 ? colour : colour << 4);
        }
    bytes(c, graphic, picture);
    std::vector<uint8_t> graphics;
    for (int n = 0; n < 9; ++n)
        for (int k = 0; k < 4; ++k) graphics.push_back(static_cast<uint8_t>(graphic >> (24 - 8 * k)));
    bytes(c, brmk::msg_graphic_table, graphics);
    std::vector<uint8_t> index(26, 0x20);
    index[0] = index[1] = 0x80;
    for (int a = 2; a <= 12; ++a) index[static_cast<size_t>(a)] = 0x00;
    bytes(c, brmk::msg_graphic_mask_index, index);
    std::vector<uint8_t> masks;
    for (int row = 0; row < 16; ++row)
        for (int k = 0; k < 4; ++k)
            masks.push_back(row < 8 ? (row % 2 ? 0x0F : 0xF0) : (row % 2 ? 0x00 : 0xF0));
    bytes(c, brmk::msg_graphic_masks, masks);

    // The text cursor, tiles $5DD (upper half) and $5DE (lower half): a
    // block in colour 15, columns 1-6, from the upper tile's row 4 to the
    // lower tile's row 3; then 64 bytes that nothing reads with the main
    // font.
    std::vector<uint8_t> cursor(128, 0);
    for (int row = 4; row < 12; ++row)
        for (int x = 1; x <= 6; ++x) cursor[static_cast<size_t>(row * 4 + x / 2)] |= x % 2 ? 0x0F : 0xF0;
    bytes(c, brmk::msg_cursor_art, cursor);

    // The menu engine's pages: the start-up page a prompt (palette line 2)
    // and one title (delay 0, palette line 1, centred row 12) and its end,
    // the level-start page only its end, without a prompt; the status page
    // (above); the scrolling text one line and its end; the pages' palettes
    // (blues and greys, colour 15 the font's) and the stars' colours. The
    // start-up page's prompt waits for the page to be complete (prompt mode
    // negative): a flow that holds A through the page ends it on that frame,
    // before the prompt shows.
    const uint32_t line = area(19), title = area(19) + 0x40;
    text(c, title, "TIDEREACH");
    namespace fc = frontend_c;
    text(c, fc::kStartUpPrompt, "PRESS A");
    bytes(c, brmk::menu_page_start_up,
          be_words({0x8000, fc::kPromptAttr, fc::kPromptColumn, fc::kPromptRow,
                    static_cast<uint16_t>(fc::kStartUpPrompt >> 16), static_cast<uint16_t>(fc::kStartUpPrompt),  //
                    0, 0x2000, 15, 12, static_cast<uint16_t>(title >> 16), static_cast<uint16_t>(title), 0xFFFF}));
    bytes(c, brmk::menu_page_level, {0, 0, 0xFF, 0xFF});
    lay_status_page(c);
    text(c, line, "THE TIDE TURNS");
    bytes(c, brmk::menu_page_scroll, {0, 0, 0x20, 0x00, static_cast<uint8_t>(line >> 24), static_cast<uint8_t>(line >> 16),
                                      static_cast<uint8_t>(line >> 8), static_cast<uint8_t>(line), 0xFF, 0xFF});
    bytes(c, brmk::menu_palette_1,
          be_words(palette({0x400, 0x600, 0x800, 0xA00, 0xC00, 0xE00, 0xEEE, 0, 0, 0, 0, 0, 0, 0, 0xE84})));
    bytes(c, brmk::menu_palette_2,
          be_words(palette({0x222, 0x444, 0x666, 0x888, 0xAAA, 0xCCC, 0xEEE, 0, 0, 0, 0, 0, 0, 0, 0xCCC})));
    bytes(c, brmk::menu_palette_3,
          be_words(palette({0x420, 0x640, 0x860, 0xA80, 0xCA0, 0xEC0, 0xEEE, 0, 0, 0, 0, 0, 0, 0, 0xEC0})));
    bytes(c, brmk::menu_palette_4,
          be_words(palette({0x044, 0x066, 0x088, 0x0AA, 0x0CC, 0x0EE, 0xEEE, 0, 0, 0, 0, 0, 0, 0, 0x0CC})));
    bytes(c, brmk::star_colour_table, {0x11, 0x22, 0x33, 0x44, 0x55});
}

}  // namespace fixturecart
