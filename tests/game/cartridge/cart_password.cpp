// Subsystem 20, the password: the nibble table that the compressor and the
// expander read (the codec tests' values); the large glyphs (a 32-glyph
// font of the fixture's letters drawn twice their size, the empty
// position's ring), the page colours and the characters' attribute words;
// the level's leaving message, which shows the password: a title and the
// 22 glyphs in two rows of 11; and the entry screen's tables and pictures.
#include <array>
#include <string>
#include <vector>

#include "brmk_layout.h"
#include "cart_data.h"
#include "password_model.h"

namespace fixturecart {

namespace {

// The font's 32 characters, in glyph order.
constexpr char kFontChars[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";

// A 16 x 16 glyph as the game keeps it: four tiles column-major, two pixels
// a byte. `pixel(x, y)` gives each pixel's 4-bit value.
template <typename Pixel>
std::vector<uint8_t> large_glyph(Pixel pixel) {
    std::vector<uint8_t> g(128, 0);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const int tile = (x / 8) * 2 + y / 8;
            const size_t at = static_cast<size_t>(tile * 32 + (y % 8) * 4 + (x % 8) / 2);
            g[at] |= static_cast<uint8_t>(x % 2 ? pixel(x, y) : pixel(x, y) << 4);
        }
    }
    return g;
}


// The entry screen's tables and pictures: the keyboard in glyph order
// (glyph n at column n mod 8, row n / 8), the six action keys' labels
// (their letters doubled like the font), two rows of 11 slots under the
// keyboard, the cursor's steps (one key a press of a direction), the
// characters' sprite attributes (the text's palette lines), the wave, the
// moving things' pictures in colours of palette line 2 and the sparkle's
// in line 3, with line 3 itself (the shared picture behind the screen).
void lay_entry_screen(bench::Case& c) {
    std::vector<uint8_t> keys;
    for (int n = 0; n < 32; ++n) {
        keys.push_back(static_cast<uint8_t>(n % 8));
        keys.push_back(static_cast<uint8_t>(n / 8));
    }
    bytes(c, brmk::keyboard_positions, keys);
    bytes(c, brmk::key_label_positions, {0, 4, 1, 4, 3, 4, 4, 4, 5, 4, 7, 4});
    std::vector<uint8_t> labels;
    for (char ch : std::string("LRECXK")) {
        const std::array<uint8_t, 7> rows = glyph(ch);
        const std::vector<uint8_t> g = large_glyph([&rows](int x, int y) {
            const int gx = (x - 3) / 2, gy = (y - 1) / 2;
            const bool on = x >= 3 && y >= 1 && gx < 5 && gy < 7 && (rows[static_cast<size_t>(gy)] >> (4 - gx) & 1);
            return on ? 1 : 0;
        });
        labels.insert(labels.end(), g.begin(), g.end());
    }
    bytes(c, brmk::key_label_tiles, labels);
    std::vector<uint16_t> slots;
    for (int i = 0; i < 22; ++i) {
        slots.push_back(static_cast<uint16_t>(160 + 28 * (i / 11)));
        slots.push_back(static_cast<uint16_t>(28 + 24 * (i % 11)));
    }
    bytes(c, brmk::password_slot_positions, be_words(slots));
    std::vector<uint8_t> steps;
    for (int held = 0; held < 16; ++held) {
        const int dx = (held & 8 ? 32 : 0) - (held & 4 ? 32 : 0), dy = (held & 2 ? 24 : 0) - (held & 1 ? 24 : 0);
        steps.push_back(static_cast<uint8_t>(dx));
        steps.push_back(static_cast<uint8_t>(dy));
    }
    bytes(c, brmk::password_direction_table, steps);
    words(c, brmk::password_glyph_attr_table, {0x2000, 0x4000, 0x2000, 0x4000});
    bytes(c, brmk::picked_glyph_colours, {0x00, 0x00, 0x40, 0x04, 0x80, 0x08, 0xC0, 0x0C});
    bytes(c, brmk::burst_direction_table, {0xFE, 0xFF, 0x01, 0x02, 0xFD, 0x03});
    for (uint32_t at : {brmk::redraw_page_colours, brmk::keyboard_page_colours})
        bytes(c, at, {0x00, 0x00, 0x20, 0x00, 0x40, 0x04, 0x40, 0x00, 0x80, 0x08, 0x20, 0x00, 0xC0, 0x0C, 0x40, 0x00});
    words(c, brmk::password_page_sprite_attrs, {0x2000, 0x4000, 0x2000, 0x4000, 0x2000, 0x2000, 0x2000, 0x2000});
    std::vector<uint8_t> wave;
    for (int k = 0; k < 32; ++k) wave.push_back(static_cast<uint8_t>(k < 16 ? k / 4 - 2 : 1 - (k - 16) / 4));
    bytes(c, brmk::wave_offset_table, wave);

    // The cursor: a frame around a 32 x 24 key; the slot marker: a small
    // arrow pointing down; the companion: a round figure, its feet by the
    // frame number; the effect: a ring that grows; the sparkle: a cross that
    // grows and shrinks, ended by a blank tile.
    bytes(c, brmk::password_cursor_tiles, sprite_tiles(4, 4, [](int x, int y) {
              return static_cast<uint8_t>((y < 26 && x < 34 && (x < 2 || x >= 30 || y < 2 || y >= 24)) ? 1 : 0);
          }));
    bytes(c, brmk::password_marker_tiles, sprite_tiles(2, 2, [](int x, int y) {
              const int half = (12 - y) / 2;
              return static_cast<uint8_t>(y >= 4 && y < 12 && x >= 8 - half && x < 8 + half ? 2 : 0);
          }));
    std::vector<uint8_t> frames;
    for (int f = 0; f < 7; ++f) {
        const std::vector<uint8_t> t = sprite_tiles(3, 3, [f](int x, int y) {
            const int dx = 2 * x - 23, dy = 2 * y - 17, d = dx * dx + dy * dy;
            if (d <= 196) return static_cast<uint8_t>(d <= 36 ? 4 : 3);
            const bool foot = y >= 18 && y < 24 && ((x >= 5 + (f % 4) && x < 9 + (f % 4)) || (x >= 15 - (f % 4) && x < 19 - (f % 4)));
            return static_cast<uint8_t>(foot ? 5 : 0);
        });
        frames.insert(frames.end(), t.begin(), t.end());
    }
    bytes(c, brmk::password_companion_frames, frames);
    words(c, brmk::password_companion_effect_list, {0x0000, 0x0080, 0x0100, 0x8000});
    std::vector<uint8_t> effect;
    for (int r = 2; r <= 6; r += 2) {
        const std::vector<uint8_t> t = sprite_tiles(2, 2, [r](int x, int y) {
            const int dx = 2 * x - 15, dy = 2 * y - 15, d = dx * dx + dy * dy;
            return static_cast<uint8_t>(d <= 4 * r * r && d > 4 * (r - 1) * (r - 1) ? 6 : 0);
        });
        effect.insert(effect.end(), t.begin(), t.end());
    }
    bytes(c, brmk::password_companion_effect_tiles, effect);
    std::vector<uint8_t> sparkle;
    for (int size : {1, 2, 3, 2, 1}) {
        const std::vector<uint8_t> t = sprite_tiles(1, 1, [size](int x, int y) {
            return static_cast<uint8_t>((x == 3 && y >= 3 - size && y <= 3 + size) || (y == 3 && x >= 3 - size && x <= 3 + size) ? 15 : 0);
        });
        sparkle.insert(sparkle.end(), t.begin(), t.end());
    }
    bytes(c, brmk::sparkle_tiles, sparkle);
    bytes(c, brmk::sparkle_frame_offsets, {0x00, 0x20, 0x40, 0x60, 0x80, 0xFF});
    std::vector<uint16_t> places;
    for (int r = 0; r < 23; ++r) {
        places.push_back(static_cast<uint16_t>(16 + (r * 53) % 288));  // X
        places.push_back(static_cast<uint16_t>(8 + (r * 37) % 200));   // Y
    }
    bytes(c, brmk::sparkle_positions, be_words(places));
    bytes(c, brmk::script_story_palette, std::vector<uint8_t>(32, 0));  // the blank sparkle tile
    bytes(c, brmk::shared_picture_palette_2,
          be_words(palette({0x024, 0x046, 0x068, 0x08A, 0x0AC, 0, 0, 0, 0, 0, 0, 0, 0, 0x444, 0xEEE})));
    bytes(c, brmk::shared_picture_palette_3,
          be_words(palette({0x222, 0x444, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xEEE})));
}

}  // namespace

void lay_password(bench::Case& c) {
    lay_entry_screen(c);
    bytes(c, brmk::password_nibble_table, {pwmodel::kFixtureTable.begin(), pwmodel::kFixtureTable.end()});

    // Each letter's 5 x 7 pixels doubled, from (3, 1): shade 2 inside, shade
    // 1 along its right and lower edge, background elsewhere.
    std::vector<uint8_t> font;
    for (char ch : std::string(kFontChars)) {
        const std::array<uint8_t, 7> rows = glyph(ch);
        auto on = [&rows](int x, int y) {
            const int gx = (x - 3) / 2, gy = (y - 1) / 2;
            return x >= 3 && y >= 1 && gx < 5 && gy < 7 && (rows[static_cast<size_t>(gy)] >> (4 - gx) & 1);
        };
        const std::vector<uint8_t> g = large_glyph([&on](int x, int y) {
            if (on(x, y)) return 2;
            return on(x - 1, y) || on(x, y - 1) ? 1 : 0;
        });
        font.insert(font.end(), g.begin(), g.end());
    }
    bytes(c, brmk::large_glyph_font, font);
    // The empty position: a small ring in colour 15, with colour 9 inside.
    bytes(c, brmk::empty_glyph_graphic, large_glyph([](int x, int y) {
              const int dx = 2 * x - 15, dy = 2 * y - 15, d = dx * dx + dy * dy;
              return d <= 36 ? 9 : d <= 64 ? 15 : 0;
          }));
    // The pages' OR bytes (shades 1 and 2 become colours 1-2, 5-6, 9-10,
    // 13-14 of their palette line) and the attribute words by code bits 7-5:
    // pages 0 and 2 and the empty positions on line 1, pages 1 and 3 on
    // line 2, the two lines the password message sets from the shared
    // picture's palettes 0 and 1 (line 0 is the text's).
    bytes(c, brmk::password_page_left_bits, {0x00, 0x40, 0x80, 0xC0});
    bytes(c, brmk::password_page_right_bits, {0x00, 0x04, 0x08, 0x0C});
    words(c, brmk::password_page_text_attrs, {0x2000, 0x4000, 0x2000, 0x4000, 0x2000, 0x2000, 0x2000, 0x2000});
    // Colour 8 behind every character dark blue; page 0 white, page 2
    // yellow, the empty position a white ring (15) around dark yellow (9)
    // on grey (14) (line 1); page 1 green, page 3 magenta (line 2); the
    // darker colour for shade 1.
    bytes(c, brmk::shared_picture_palette_0,
          be_words(palette({0x888, 0xEEE, 0, 0, 0, 0, 0, 0x600, 0x088, 0x0EE, 0, 0, 0, 0x444, 0xEEE})));
    bytes(c, brmk::shared_picture_palette_1,
          be_words(palette({0, 0, 0, 0, 0x080, 0x0E0, 0, 0x600, 0, 0, 0, 0, 0x808, 0xE0E})));

    // The two password messages: left 2, 36 x 10 cells (the plane under
    // them saved in work_buffer below the composed level-end question), no
    // graphic, style 1, text selector 0; the title, then character k at
    // column 2 + 3k (k < 11) of row 4 and the rest on row 7. The leaving
    // message at top 4, the other one at top 6.
    const auto password = [&c](uint32_t at, char top, const std::string& title) {
        std::string m = std::string{2, top, 36, 10, 0, 1, 0, 0} + title;
        for (int k = 0; k < 22; ++k) {
            m += static_cast<char>(0x80 + k);
            m += static_cast<char>(2 + 3 * (k % 11));
            m += static_cast<char>(k < 11 ? 4 : 7);
        }
        text(c, at, m);
    };
    password(brmk::level_leave_message, 4, "YOUR PASSWORD");
    password(brmk::password_message, 6, "THE PASSKEY");

    // The entry screen's rejection: left 8, top 10, 24 x 4 cells, no
    // graphic, style 1, text selector 0.
    text(c, brmk::password_rejected_message, std::string{8, 10, 24, 4, 0, 1, 0, 0} + "WRONG PASSKEY");
}

}  // namespace fixturecart
