// Subsystem 4, the game system services: the palette tables and the two
// colour fragments of the palette modes, the joypad's direction table, the
// sine service's quarter wave, the velocity tables of the 32 directions,
// the number and hex digit tables, and the font.
#include <cmath>

#include "brmk_layout.h"
#include "cart_data.h"
#include "packed_block.h"
#include "quarter_wave.h"

namespace fixturecart {

namespace {

// Entry d has exactly d one bits among bits 7-1, spread over the fade's
// seven steps.
const std::vector<uint8_t> kFadeSteps = {0x00, 0x10, 0x44, 0x54, 0xAA, 0xBA, 0xEE, 0xFE};

// The colour fragments: the grey level into all three components (mode 3),
// and halved first (mode $FF, the dimmed palette of a lost life); then on
// with the loop of the grey-level routine.
const char* const kGreyFragment = R"(
        mulu.w  #0x111,d0
        move.w  d0,(a0)+
        dbf     d7,.-0x2E                  | on with the loop of func_0B6CB0 ($0B6CB2)
        rts
)";
const char* const kDimFragment = R"(
        lsr.w   #1,d0
        andi.w  #0xE,d0
        mulu.w  #0x111,d0
        move.w  d0,(a0)+
        dbf     d7,.-0x68                  | on with the loop of func_0B6CB0 ($0B6CB2)
        rts
)";

// Up with down, or left with right, cancel each other.
std::vector<uint8_t> direction_table() {
    std::vector<uint8_t> t;
    for (uint8_t i = 0; i < 16; ++i) {
        uint8_t d = i;
        if ((d & 3) == 3) d &= static_cast<uint8_t>(~3);
        if ((d & 12) == 12) d &= static_cast<uint8_t>(~12);
        t.push_back(d);
    }
    return t;
}

// The font: tile 0 blank, then an upper and a lower tile for each glyph,
// the 5 x 7 glyph doubled in height in colour 15 on a cell of 8 x 16.
constexpr int kFirstChar = 32;
constexpr int kChars = 59;  // 32-90

void tile_row(std::vector<uint8_t>& tiles, uint8_t bits) {
    uint32_t row = 0;
    for (int x = 0; x < 5; ++x)
        if (bits & (0x10 >> x)) row |= 0xFu << (4 * (6 - x));
    for (int i = 3; i >= 0; --i) tiles.push_back(static_cast<uint8_t>(row >> (8 * i)));
}

void lay_font(bench::Case& c) {
    std::vector<uint8_t> tiles(32, 0);
    std::vector<uint16_t> upper(kChars, 0), lower(kChars, 0);
    uint16_t next = 1;
    for (int i = 0; i < kChars; ++i) {
        const std::array<uint8_t, 7> g = glyph(static_cast<char>(kFirstChar + i));
        bool drawn = false;
        for (uint8_t r : g) drawn = drawn || r != 0;
        if (!drawn) continue;
        // Cell rows 1-14 carry glyph rows 0-6, two each.
        uint8_t rows[16] = {};
        for (int r = 0; r < 7; ++r) rows[1 + 2 * r] = rows[2 + 2 * r] = g[static_cast<size_t>(r)];
        for (int y = 0; y < 16; ++y) tile_row(tiles, rows[y]);
        upper[static_cast<size_t>(i)] = next;
        lower[static_cast<size_t>(i)] = static_cast<uint16_t>(next + 1);
        next = static_cast<uint16_t>(next + 2);
    }
    // The packed font, its room up to the name table padded with zeros:
    // a text byte below 32 indexes the words before the table, the name
    // word 0 (the font's first tile).
    const std::vector<uint8_t> font = packtest::encode(tiles);
    bytes(c, brmk::font_packed, font);
    bytes(c, brmk::font_packed + static_cast<uint32_t>(font.size()),
          std::vector<uint8_t>(brmk::font_name_table - brmk::font_packed - font.size(), 0));
    std::vector<uint16_t> table = upper;
    table.insert(table.end(), lower.begin(), lower.end());
    bytes(c, brmk::font_name_table, be_words(table));
}

}  // namespace

void lay_system(bench::Case& c) {
    bytes(c, brmk::fade_step_table, kFadeSteps);
    bytes(c, brmk::fade_out_palette, std::vector<uint8_t>(32, 0));
    // The lines the player's flash cycles through: white, grey, white, red.
    const uint32_t flash = area(4);
    const std::vector<uint16_t> lines[4] = {std::vector<uint16_t>(16, 0x0EEE), std::vector<uint16_t>(16, 0x0888),
                                            std::vector<uint16_t>(16, 0x0EEE), std::vector<uint16_t>(16, 0x000E)};
    std::vector<uint8_t> flash_bytes;
    for (const auto& l : lines) {
        const std::vector<uint8_t> b = be_words(l);
        flash_bytes.insert(flash_bytes.end(), b.begin(), b.end());
    }
    bytes(c, flash, flash_bytes);
    longs(c, brmk::palette_flash_table, {flash, flash + 32, flash + 64, flash + 96});
    code(c, brmk::grey_fragment_mode3, kGreyFragment);
    code(c, brmk::grey_fragment_mode_ff, kDimFragment);

    bytes(c, brmk::pad_direction_remap, direction_table());
    // The sine service's quarter wave, peaking at about one pixel a frame
    // per unit of the multiplier.
    gametest::lay_quarter_wave(c, 32767.0);
    longs(c, brmk::decimal_power_table, {100000000, 10000000, 1000000, 100000, 10000, 1000, 100, 10, 1, 0});
    const std::string digits = "0123456789ABCDEF";
    bytes(c, brmk::hex_digit_table, std::vector<uint8_t>(digits.begin(), digits.end()));
    lay_font(c);
    // The velocity tables: direction d's byte offset into a speed's table
    // of nine longs, |sin| of 0-8 steps of 1/32 turn; speed level s moves
    // s / 2 pixels a frame (16.16).
    std::vector<uint8_t> offsets;
    for (int d = 0; d < 32; ++d) {
        const int k = d % 16;
        offsets.push_back(static_cast<uint8_t>(4 * (k <= 8 ? k : 16 - k)));
    }
    bytes(c, brmk::velocity_direction_bytes, offsets);
    std::vector<uint16_t> table_offsets;
    for (uint16_t s = 0; s < 15; ++s) table_offsets.push_back(static_cast<uint16_t>(30 + 36 * s));
    std::vector<uint8_t> tables = be_words(table_offsets);
    for (int s = 1; s <= 15; ++s)
        for (int k = 0; k <= 8; ++k) {
            const auto v = static_cast<uint32_t>(std::lround(s / 2.0 * std::sin(k * M_PI / 16) * 65536));
            for (int shift = 24; shift >= 0; shift -= 8) tables.push_back(static_cast<uint8_t>(v >> shift));
        }
    bytes(c, brmk::velocity_speed_tables, tables);
    // The per-cell-row scroll mode's VDP commands: a VRAM write at the
    // first line of each cell row in the horizontal scroll table ($BC00,
    // four bytes a line).
    std::vector<uint8_t> commands;
    for (uint32_t row = 0; row < 32; ++row) {
        const uint32_t at = 0xBC00 + 32 * row;
        const uint32_t command = 0x40000000u | (at & 0x3FFF) << 16 | at >> 14;
        for (int i = 3; i >= 0; --i) commands.push_back(static_cast<uint8_t>(command >> (8 * i)));
    }
    bytes(c, brmk::hscroll_cell_commands, commands);
}

}  // namespace fixturecart
