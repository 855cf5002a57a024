// Subsystem 21, the presentation screens: the logo screen's animation (a
// band of diagonal stripes in five colours that moves one cell a picture,
// 104 pictures packed into one stream), its tile set (tile 0 clear, tiles
// 1-5 one colour each, tile 5 the dim background of every other cell) and
// its palette; the intro script of the presentation player (a picture of
// 12 x 6 tiles dissolved in, a line of text typed under it, a pause), the
// player's palettes, dissolve masks and keep table; the raster screen's text,
// glyph records, span masks, sampling steps, bands and palettes.
#include <cmath>

#include "brmk_layout.h"
#include "cart_data.h"
#include "cart_frontend_c.h"
#include "dissolve_tables.h"
#include "packed_block.h"

namespace fixturecart {

namespace {

// The closing screen (after the game over): its palette line 0, its
// movers' 24 tiles (four frames of a 16 x 16 ring that grows and shrinks,
// then eight more), the movers' frame attributes (palette line 0, tiles 1,
// 5, 9 and 13) and their 74 homes on a ring of radius 80 around the
// screen's middle (a mover's top-left pixel lies 16 left of and above its
// position).
void lay_closing(bench::Case& c) {
    bytes(c, brmk::closing_palette, be_words(palette({0xEEE, 0x0CE, 0x08C, 0x046})));
    std::vector<uint8_t> tiles;
    for (int f = 0; f < 6; ++f) {
        const int r = 3 + (f < 4 ? f : 6 - f);
        const std::vector<uint8_t> t = sprite_tiles(2, 2, [r](int x, int y) {
            const int d2 = (2 * x - 15) * (2 * x - 15) + (2 * y - 15) * (2 * y - 15);
            return static_cast<uint8_t>(d2 <= 4 * r * r && d2 >= 4 * (r - 2) * (r - 2) ? 1 + r % 3 : 0);
        });
        tiles.insert(tiles.end(), t.begin(), t.end());
    }
    bytes(c, brmk::closing_sprite_tiles, tiles);
    words(c, brmk::mover_frame_attrs, {0x0001, 0x0005, 0x0009, 0x000D});
    std::vector<uint16_t> homes;
    for (int i = 0; i < 74; ++i) {
        const double a = 2 * M_PI * i / 74;
        homes.push_back(static_cast<uint16_t>(176 + std::lround(80 * std::cos(a))));
        homes.push_back(static_cast<uint16_t>(128 + std::lround(80 * std::sin(a))));
    }
    bytes(c, brmk::mover_home_table, be_words(homes));
    // The shared picture it shows on plane B (the password entry screen
    // shows it too), on palette line 3: tile 0 empty, tile 1 a frame of
    // colour 1, tile 2 a checker of colours 2 and 3; its name table a band
    // of checkers across the middle rows inside a frame of tile 1.
    std::vector<uint8_t> art(32, 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; x += 2) {
            const bool edge = y == 0 || y == 7;
            art.push_back(static_cast<uint8_t>(edge || x == 0 ? 0x11 : x == 6 ? 0x01 : 0x00));
        }
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; x += 2) art.push_back(static_cast<uint8_t>((x / 2 + y) % 2 ? 0x23 : 0x32));
    packed(c, brmk::shared_picture_packed, art);
    std::vector<uint16_t> names;
    for (int r = 0; r < 28; ++r)
        for (int col = 0; col < 40; ++col) {
            const bool frame = r == 0 || r == 27 || col == 0 || col == 39;
            names.push_back(static_cast<uint16_t>(frame ? 1 : (r >= 11 && r <= 16) ? 2 : 0));
        }
    bytes(c, brmk::shared_picture_names, be_words(names));
}

// A presentation command: opcode and 24-bit operand.
uint32_t command(uint8_t op, uint32_t operand = 0) { return static_cast<uint32_t>(op) << 24 | (operand & 0xFFFFFF); }

// The intro: the picture at column 14, row 6, then "THE TIDE RISES" typed
// at column 13, row 16 and a pause of 90 frames. Its picture is a frame of
// colour 1 around diagonal bands of colours 2-6 (palette line 1).
void lay_intro(bench::Case& c) {
    const uint32_t base = area(21);
    const uint32_t header = base, text_at = base + 0x10, tiles_at = base + 0x40;
    constexpr int kWide = 12, kHigh = 6;
    std::vector<uint8_t> tiles;
    for (int ty = 0; ty < kHigh; ++ty)
        for (int tx = 0; tx < kWide; ++tx)
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; x += 2) {
                    auto colour = [&](int px) {
                        const int gx = tx * 8 + px, gy = ty * 8 + y;
                        if (gx < 2 || gy < 2 || gx >= kWide * 8 - 2 || gy >= kHigh * 8 - 2) return 1;
                        return 2 + (gx + gy) / 6 % 5;
                    };
                    tiles.push_back(static_cast<uint8_t>(colour(x) << 4 | colour(x + 1)));
                }
    bytes(c, tiles_at, packtest::encode(tiles));
    bytes(c, header, {static_cast<uint8_t>(tiles_at >> 24), static_cast<uint8_t>(tiles_at >> 16),
                      static_cast<uint8_t>(tiles_at >> 8), static_cast<uint8_t>(tiles_at), kWide, kHigh, 14, 6});
    text(c, text_at, "THE TIDE RISES");
    longs(c, brmk::intro_script,
          {command(1, header), command(6, 13 << 16 | 16), command(3, text_at), command(5, 90), command(0)});
    // Line 0 the font's colour 15, line 1 the picture's.
    bytes(c, brmk::script_text_palette, be_words(palette({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0EE})));
    bytes(c, brmk::script_picture_palette, be_words(palette({0xEEE, 0x00E, 0x0AE, 0x0E0, 0xE80, 0xE0E})));
    bytes(c, brmk::script_line2_palette, be_words(palette({})));
    bytes(c, brmk::script_line3_palette, be_words(palette({})));
    bytes(c, brmk::dissolve_masks, dissolvefix::masks());
    bytes(c, brmk::dissolve_keep_table, dissolvefix::keep_table());
}

// The raster screen: two lines of text ("BRINEMARK", "TIDEREACH") in the
// fixture's letters drawn twice as wide and 18 rows high, centred, then the
// end; spans with their last column included, steps of three ring rows a
// row at the top of the area down to one at the bottom; plane A's cells in
// dark blue with the text's pixels clear,
// white stars, two bands of plane B in the picture's palette.
void lay_raster(bench::Case& c) {
    const std::string lines[] = {"BRINEMARK", "TIDEREACH"};
    constexpr uint8_t kWidth = 14;
    std::vector<uint8_t> script;
    for (const std::string& line : lines) {
        script.push_back(0x02);
        script.push_back(static_cast<uint8_t>((256 - kWidth * line.size()) / 2));
        // The second line also sets line_aux (command $03), which nothing
        // reads.
        if (&line == &lines[1]) script.insert(script.end(), {0x03, frontend_c::kRasterAux});
        script.insert(script.end(), line.begin(), line.end());
        script.push_back(0x01);
    }
    script.push_back(0x00);
    bytes(c, brmk::raster_screen_params, script);

    std::vector<uint8_t> table(4 * 128, 0), records;
    const uint32_t records_at = area(21) + 0x1200;
    for (const std::string& line : lines)
        for (char ch : line) {
            const uint32_t slot = 4u * static_cast<uint32_t>(ch - 0x20);
            if (table[slot + 1] != 0) continue;
            const uint32_t at = records_at + static_cast<uint32_t>(records.size());
            for (int i = 0; i < 4; ++i) table[slot + static_cast<uint32_t>(i)] = static_cast<uint8_t>(at >> (24 - 8 * i));
            const std::array<uint8_t, 7> rows = glyph(ch);
            records.push_back(kWidth);
            for (int r = 0; r < 18; ++r) {
                const uint8_t bits = rows[static_cast<size_t>(r * 7 / 18)];
                std::vector<uint8_t> pairs;
                for (int x = 0; x < 5;) {
                    if (!(bits >> (4 - x) & 1)) {
                        ++x;
                        continue;
                    }
                    const int from = x;
                    while (x < 5 && (bits >> (4 - x) & 1)) ++x;
                    pairs.push_back(static_cast<uint8_t>(2 * from));
                    pairs.push_back(static_cast<uint8_t>(2 * x - 1));
                }
                records.push_back(static_cast<uint8_t>(pairs.size() / 2));
                records.insert(records.end(), pairs.begin(), pairs.end());
            }
        }
    bytes(c, brmk::glyph_table, table);
    bytes(c, records_at, records);

    std::vector<uint16_t> masks;
    for (int k = 0; k < 16; ++k) masks.push_back(static_cast<uint16_t>(0xFFFF >> k));
    for (int k = 0; k < 16; ++k) masks.push_back(static_cast<uint16_t>(0xFFFF << (15 - k)));
    bytes(c, brmk::span_left_masks, be_words(masks));
    std::vector<uint16_t> steps;
    for (int i = 0; i < 80; ++i) steps.push_back(static_cast<uint16_t>(64 * (i < 20 ? 3 : i < 50 ? 2 : 1)));
    bytes(c, brmk::ring_step_table, be_words(steps));
    bytes(c, brmk::raster_band_words, be_words({0x4001, 0x4001, 0x8000}));
    bytes(c, brmk::raster_extra_tiles, std::vector<uint8_t>(320, 0));
    bytes(c, brmk::raster_palette_0, be_words(palette({0x420})));
    bytes(c, brmk::raster_palette_1, be_words(palette({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x888, 0xAAA, 0xCCC, 0xEEE})));
    bytes(c, brmk::raster_palette_2, be_words(palette({0x0E0, 0xE80, 0x00E})));
}

}  // namespace

void lay_present(bench::Case& c) {
    // The blank line a text page prints into each row that leaves the
    // picture at the top: a screen's width of spaces.
    text(c, brmk::menu_blank_line, std::string(40, ' '));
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
    lay_intro(c);
    lay_raster(c);
    lay_closing(c);
}

}  // namespace fixturecart
