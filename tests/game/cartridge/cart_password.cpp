// Subsystem 20, the password: the nibble table that the compressor and the
// expander read (the codec tests' values); the large glyphs (a 32-glyph
// font of the fixture's letters drawn twice their size, the empty
// position's ring), the page colours and the characters' attribute words;
// and the level's leaving message, which shows the password: a title and
// the 22 glyphs in two rows of 11.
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

}  // namespace

void lay_password(bench::Case& c) {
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

    // The leaving message: left 2, top 4, 36 x 10 cells (the plane under
    // it saved in work_buffer below the composed level-end question), no
    // graphic, style 1, text selector 0; the title, then character k at
    // column 2 + 3k (k < 11) of row 4 and the rest on row 7.
    std::string leave = {2, 4, 36, 10, 0, 1, 0, 0};
    leave += "YOUR PASSWORD";
    for (int k = 0; k < 22; ++k) {
        leave += static_cast<char>(0x80 + k);
        leave += static_cast<char>(2 + 3 * (k % 11));
        leave += static_cast<char>(k < 11 ? 4 : 7);
    }
    text(c, brmk::level_leave_message, leave);
}

}  // namespace fixturecart
