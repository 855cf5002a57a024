// What the password tests share: the fixture's glyph data and key tables (a font in which
// every shade shows in both pixels, an empty graphic with zero, low and
// high pixels, page bytes and attribute words), laid into a case, how a
// character looks in VRAM with the display screen's fill colours, and the
// two ways a neighbour is stood in for (returning at once, or a piece of
// 68000 code of the test's own run in the floor).
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"

namespace glyphfix {

inline std::vector<uint8_t> random_bytes(std::mt19937& rng, size_t n) {
    std::vector<uint8_t> b(n);
    for (auto& x : b) x = static_cast<uint8_t>(rng());
    return b;
}

// The routine at `at` returns at once, journalled, even where it is built.
inline void returns(bench::Case& c, uint32_t at) {
    c.stand_in(at, bench::StandInKind::Return);
    c.bypass.push_back(at);
}

// The routine at `at` runs `source` in the floor instead, journalled.
inline void floor_piece(bench::Case& c, uint32_t at, std::string source) {
    c.piece_asm(at, std::move(source));
    c.stand_in(at, bench::StandInKind::Floor);
    c.bypass.push_back(at);
}

// Runs `source` as the test's own routine at $1FF000 in the floor (its
// calls reach the translated routines and the case's stand-ins) and returns
// the result; a run that could not be set up or did not return is a
// failure.
constexpr uint32_t kDriver = 0x1FF000;
inline bench::Result run_driver(bench::Case c, std::string source) {
    floor_piece(c, kDriver, std::move(source));
    c.call(kDriver);
    bench::Result r = bench::run(c);
    EXPECT_TRUE(r.error.empty()) << r.error;
    EXPECT_TRUE(r.error.empty() && !r.calls.empty() && r.calls.back().returned) << "the driver did not return";
    return r;
}

inline std::vector<uint8_t> fixture_font() {
    std::vector<uint8_t> f(32 * 128);
    for (size_t i = 0; i < f.size(); ++i) f[i] = static_cast<uint8_t>((i * 37 + i / 128 * 11) & 0xFF);
    return f;
}
inline std::vector<uint8_t> fixture_empty() {
    std::vector<uint8_t> e(128);
    for (size_t i = 0; i < e.size(); ++i) e[i] = static_cast<uint8_t>(i % 5 == 0 ? 0x00 : i % 5 == 1 ? 0xF0 : i * 29);
    return e;
}
constexpr std::array<uint8_t, 4> kLeftBits = {0x00, 0x20, 0x40, 0x61};
constexpr std::array<uint8_t, 4> kRightBits = {0x00, 0x02, 0x14, 0x06};
inline const std::vector<uint16_t> kTextAttrs = {0x0000, 0x2000, 0x4000, 0x6000, 0x0100, 0x0200, 0x0300, 0xE000};

inline void lay_glyph_data(bench::Case& c) {
    c.piece_bytes(brmk::large_glyph_font, fixture_font());
    c.piece_bytes(brmk::empty_glyph_graphic, fixture_empty());
    c.piece_bytes(brmk::password_page_left_bits, {kLeftBits.begin(), kLeftBits.end()});
    c.piece_bytes(brmk::password_page_right_bits, {kRightBits.begin(), kRightBits.end()});
    c.piece_bytes(brmk::password_page_text_attrs, benchtest::big_endian_words(kTextAttrs));
}

// What one character looks like in VRAM with the display screen's fills:
// each source byte's two pixels, shade 0 taking the fill byte, the rest
// OR the page byte (font), or kept whole (empty graphic).
inline std::vector<uint8_t> expected_glyph(uint8_t code) {
    std::vector<uint8_t> out(128);
    if (code & 0x80) {
        const std::vector<uint8_t> e = fixture_empty();
        for (size_t i = 0; i < 128; ++i) {
            const uint8_t l = (e[i] & 0xF0) ? (e[i] & 0xF0) : 0xE0;
            const uint8_t r = (e[i] & 0x0F) ? (e[i] & 0x0F) : 0x0E;
            out[i] = static_cast<uint8_t>(l | r);
        }
        return out;
    }
    const std::vector<uint8_t> f = fixture_font();
    const int page = (code >> 5) & 3;
    for (size_t i = 0; i < 128; ++i) {
        const uint8_t s = f[(code & 0x1F) * 128u + i];
        const uint8_t l = (s & 0x70) ? static_cast<uint8_t>((s & 0x70) | kLeftBits[page]) : 0x80;
        const uint8_t r = (s & 0x07) ? static_cast<uint8_t>((s & 0x07) | kRightBits[page]) : 0x08;
        out[i] = static_cast<uint8_t>(l | r);
    }
    return out;
}

// The keys' cartridge tables, as the case files lay them: glyph g's key at
// column 7 - g mod 8, row 3 - g / 8; slot i at X 28 + 24 (i mod 11),
// Y 176 + 24 (i / 11) unless other slot positions are given; the labels on
// the six working bottom-row keys. With `named` false every record names
// the cell (9, 9), off the grid.
inline int slot_x(int i) { return 28 + 24 * (i % 11); }
inline int slot_y(int i) { return 176 + 24 * (i / 11); }
inline const std::vector<uint8_t> kDirections = {0xFE, 0xFF, 0x01, 0x02, 0xFD, 0x03};

inline void lay_key_tables(bench::Case& c, bool named = true, std::vector<uint16_t> slots = {}) {
    std::vector<uint8_t> keys, labels = {0, 4, 1, 4, 3, 4, 4, 4, 5, 4, 7, 4};
    for (int g = 0; g < 32; ++g) {
        keys.push_back(static_cast<uint8_t>(named ? 7 - g % 8 : 9));
        keys.push_back(static_cast<uint8_t>(named ? 3 - g / 8 : 9));
    }
    if (slots.empty()) {
        for (int i = 0; i < 22; ++i) {
            slots.push_back(static_cast<uint16_t>(slot_y(i)));
            slots.push_back(static_cast<uint16_t>(slot_x(i)));
        }
    }
    c.piece_bytes(brmk::keyboard_positions, keys);
    c.piece_bytes(brmk::key_label_positions, labels);
    c.piece_bytes(brmk::password_slot_positions, benchtest::big_endian_words(slots));
    c.piece_bytes(brmk::password_glyph_attr_table, benchtest::big_endian_words({0x6000, 0x4000, 0x2000, 0x0800}));
    c.piece_bytes(brmk::picked_glyph_colours, {0x10, 0x01, 0x20, 0x02, 0x30, 0x03, 0x40, 0x04});
    c.piece_bytes(brmk::burst_direction_table, kDirections);
}

}  // namespace glyphfix
