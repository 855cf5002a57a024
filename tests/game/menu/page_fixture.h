// What the menu pages' tests share on the routine bench: the data a page
// needs (palettes, the fade steps, the pad remap, the number service's
// powers of ten; the font loads and the music stood in, the wipe a frame
// wait), the page records, and a stand-in for the text printer that logs
// each print (frame, attribute, cursor, string) so that a page's prints
// can be read back.
#pragma once

#include <cstdint>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"

namespace menufixture {

using benchtest::big_endian_words;
using benchtest::ram16;
using benchtest::ram32;
using bench::StandInKind;

constexpr uint32_t kPrinter = 0x0B60B0;
constexpr uint32_t kWipe = 0x0BC2DC;
constexpr uint32_t kMusic = 0x1FD83C;
constexpr uint32_t kLogPtr = 0xFF0EFC, kLog = 0xFF0F00;

// A work-RAM address as the game's long moves write it (sign-extended).
constexpr uint32_t sx(uint32_t ram) { return 0xFF000000u | ram; }

// The number service's powers of ten, 10^8 down to 1, then 0.
inline void lay_powers(bench::Case& c) {
    std::vector<uint8_t> b;
    for (uint32_t p : {100000000u, 10000000u, 1000000u, 100000u, 10000u, 1000u, 100u, 10u, 1u, 0u})
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(p >> (24 - 8 * i)));
    c.piece_bytes(brmk::decimal_power_table, b);
}

struct Print {
    uint16_t frame, attr, column, row;
    uint32_t text;
};

// The printer's stand-in: a log entry of 12 bytes a print.
inline void log_prints(bench::Case& c) {
    c.piece_asm(kPrinter,
                "movea.l (0xFF0EFC).l,a0\n"
                "move.w (frame_counter).w,(a0)+\n"
                "move.w (text_attr).w,(a0)+\n"
                "move.l (text_cursor).w,(a0)+\n"
                "move.l (text_ptr).w,(a0)+\n"
                "move.l a0,(0xFF0EFC).l\n"
                "rts");
    c.bypass.push_back(kPrinter);
    c.stand_in(kPrinter, StandInKind::Floor);
    c.ram32(kLogPtr, kLog);
}

inline std::vector<Print> prints_of(const bench::Memories& m) {
    std::vector<Print> out;
    for (uint32_t a = kLog; a < ram32(m, kLogPtr); a += 12)
        out.push_back({ram16(m, a), ram16(m, a + 2), ram16(m, a + 4), ram16(m, a + 6), ram32(m, a + 8)});
    return out;
}

inline std::vector<uint8_t> record(int16_t delay, uint16_t attr, uint16_t column, uint16_t row, uint32_t item) {
    const std::vector<uint16_t> w = {static_cast<uint16_t>(delay), attr, column, row, static_cast<uint16_t>(item >> 16),
                                     static_cast<uint16_t>(item)};
    return big_endian_words(w);
}

// The data a page needs: palettes, the fade steps, the pad remap, the
// font loads and the music stood in, the wipe a frame wait.
inline void lay_screen(bench::Case& c) {
    std::vector<uint16_t> colours(16);
    for (int i = 0; i < 16; ++i) colours[static_cast<size_t>(i)] = static_cast<uint16_t>((i * 0x0222) & 0x0EEE);
    for (uint32_t at : {brmk::fade_out_palette, brmk::flash_palette}) c.piece_bytes(at, big_endian_words(colours));
    c.piece_bytes(brmk::fade_step_table, {0x00, 0x10, 0x44, 0x54, 0xAA, 0xBA, 0xEE, 0xFE});
    benchtest::pads_as_given(c);
    lay_powers(c);
    for (uint32_t at : {0x0B5A64u, 0x0B5A6Au, kMusic}) {
        c.stand_in(at, StandInKind::Return);
        c.bypass.push_back(at);
    }
    c.piece_asm(kWipe, "jsr (0x0B61C0).l\nrts");
    c.bypass.push_back(kWipe);
    c.stand_in(kWipe, StandInKind::Floor);
}

}  // namespace menufixture
