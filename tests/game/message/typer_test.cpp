// The message typer on the routine bench: from a laid-out text area (a box
// of 20 cells a line, three lines, lines from its left), texts typed a byte
// a frame into plane A with the real cursor and glyph drawing; the cells,
// sounds and frames of characters, spaces, returns, the word wrap, a full
// page and the control codes; the wrap test and the line break against
// the floor; and the end of the text stood in as an arrival.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"

namespace {

using benchtest::big_endian_words;
using benchtest::ram16;
using benchtest::ram32;
using benchtest::ram8;
using bench::StandInKind;

constexpr uint32_t kTyper = 0x0A159A;
constexpr uint32_t kWrap = 0x0A17B4;
constexpr uint32_t kLineBreak = 0x0A17F6;
constexpr uint32_t kEndOfText = 0x0A1694;
constexpr uint32_t kEnd = 0x0A16A8;
constexpr uint32_t kPageWait = 0x0A1872;
constexpr uint32_t kSound = 0x1FD922;
constexpr uint32_t kWait = 0x0B6230;
constexpr uint32_t kEarlyWait = 0x0B6238;

constexpr uint32_t kText = 0x1FF800, kFont = 0x1FF400, kLanguage = 0x09BBE0;

// The text area: columns from $10 to $36 (20 cells), rows $180, $280,
// $380 ($480 is the third row from the box's bottom, $600).
constexpr uint16_t kLeft = 0x10, kRight = 0x36, kTop = 0x180;

// A font table whose entry i names tile $40 + i on top, $80 + i below.
std::vector<uint16_t> font() {
    std::vector<uint16_t> t(0x76, 0);
    for (uint16_t i = 0; i < 0x3B; ++i) {
        t[i] = static_cast<uint16_t>(0x40 + i);
        t[0x3B + i] = static_cast<uint16_t>(0x80 + i);
    }
    return t;
}

bench::Case typer_case(const std::string& name, const std::vector<uint8_t>& text, int frames = 60) {
    bench::Case c;
    c.name = name;
    c.piece_bytes(kText, text);
    c.piece_bytes(kFont, big_endian_words(font()));
    benchtest::pads_as_given(c);
    c.ram32(brmk::font_table_ptr, kFont);
    c.ram16(brmk::font_tall_flag, 1);
    c.ram16(brmk::font_tile_base, 0x780);
    c.ram16(brmk::text_attr, 0x8000);
    c.ram16(brmk::msg_box_left, 0x0C);
    c.ram16(brmk::msg_box_top, 0x100);
    c.ram16(brmk::msg_box_bottom, 0x600);
    c.ram16(brmk::msg_text_left, kLeft);
    c.ram16(brmk::msg_line_start, kLeft);
    c.ram16(brmk::msg_text_right, kRight);
    c.ram16(brmk::msg_line_cells, 20);
    c.ram16(brmk::msg_text_top, kTop);
    c.ram16(brmk::msg_cursor_col, kLeft);
    c.ram16(brmk::msg_cursor_row, kTop);
    c.ram8(brmk::msg_line_mode, 0xFF);
    c.ram8(brmk::msg_window_style, 1);
    c.ram16(brmk::music_current, 3);
    // The glyph cells left blank under a first cursor ($0780 pairs).
    std::vector<uint8_t> blank;
    for (int i = 0; i < 0x1000; i += 2) blank.insert(blank.end(), {0x07, 0x80});
    c.patches.push_back({bench::Space::Vram, 0xC000, blank});
    c.stand_in(kSound, StandInKind::Return);
    c.stand_in(kEndOfText, StandInKind::Arrive);
    c.bypass = {kSound, kEndOfText};
    bench::Registers set;
    set.a[0] = kText;
    c.call(kTyper, set);
    c.frame_limit = frames;
    c.expect = nlohmann::json::parse(R"({"end": "arrived"})");
    return c;
}

uint16_t cell(const bench::Memories& m, uint16_t col, uint16_t row) {
    const uint32_t a = 0xC000 + col + row;
    return static_cast<uint16_t>(m.vram[a] << 8 | m.vram[a + 1]);
}
uint16_t top_of(char ch) { return static_cast<uint16_t>(0x8000 | (0x780 + 0x40 + (ch - 0x20))); }
uint16_t bottom_of(char ch) { return static_cast<uint16_t>(0x8000 | (0x780 + 0x80 + (ch - 0x20))); }

std::vector<uint16_t> sounds(const bench::Result& r) {
    std::vector<uint16_t> s;
    for (const auto& j : r.journal)
        if (j.at == kSound) s.push_back(static_cast<uint16_t>(j.regs.D[0]));
    return s;
}

// The text typed along the first `n` cells of a row, as characters (the
// top cells' tile read back through the font's layout; '.' for a blank).
std::string row_text(const bench::Memories& m, uint16_t row, int n) {
    std::string s;
    for (int k = 0; k < n; ++k) {
        const uint16_t w = cell(m, static_cast<uint16_t>((kLeft + 2 * k) & 0x7E), row) & 0x7FF;
        s.push_back(w >= 0x7C0 && w < 0x800 ? static_cast<char>(w - 0x7C0 + 0x20) : '.');
    }
    return s;
}

TEST(MessageTyper, CharactersSoundsAndFontIndexing) {
    for (uint16_t music : {3, 9}) {
        bench::Case c = typer_case("AB under music " + std::to_string(music), {0x41, 0x42, 0x00});
        c.ram16(brmk::music_current, music);
        const bench::Result r = benchtest::expect_case(c);
        EXPECT_EQ(cell(r.final, kLeft, kTop), top_of('A'));
        EXPECT_EQ(cell(r.final, kLeft, kTop + 0x80), bottom_of('A'));
        EXPECT_EQ(cell(r.final, kLeft + 2, kTop), top_of('B'));
        EXPECT_EQ(sounds(r), (std::vector<uint16_t>(2, music >= 9 ? 2 : 0x3B)));
        EXPECT_EQ(ram16(r.final, brmk::msg_cursor_col), kLeft + 4);
        EXPECT_EQ(r.frames, 3) << "a byte a frame, the zero in the third";
    }
    // Font flag 0: the table indexed by bytes.
    bench::Case c = typer_case("byte-indexed font", {0x42, 0x00});
    c.ram16(brmk::font_tall_flag, 0);
    std::vector<uint8_t> t(0x100, 0);
    t[0x22] = 0x12;  // index 'B' - $20 = $22 as a byte offset: the word $12xx
    t[0x23] = 0x34;
    for (bench::Piece& piece : c.image)
        if (piece.at == kFont) piece.bytes = t;
    const bench::Result r = benchtest::expect_case(c);
    EXPECT_EQ(cell(r.final, kLeft, kTop), static_cast<uint16_t>(0x8000 | ((0x780 + 0x1234) & 0xFFFF)));
}

TEST(MessageTyper, SpacesReturnsAndTheWrap) {
    {
        // A leading space costs its frame and draws nothing; an inner one
        // draws glyph 0 without a sound.
        const bench::Result r = benchtest::expect_case(typer_case("spaces", {0x20, 0x41, 0x20, 0x42, 0x00}));
        EXPECT_EQ(row_text(r.final, kTop, 4), "A B.");
        EXPECT_EQ(sounds(r).size(), 2u);
        EXPECT_EQ(r.frames, 5);
    }
    {
        // Two returns give an empty line.
        const bench::Result r = benchtest::expect_case(typer_case("two returns", {0x41, 0x0D, 0x0D, 0x42, 0x00}));
        EXPECT_EQ(row_text(r.final, kTop, 2), "A.");
        EXPECT_EQ(row_text(r.final, kTop + 0x100, 1), ".");
        EXPECT_EQ(row_text(r.final, kTop + 0x200, 1), "B");
    }
    {
        // A 6-letter word with 4 cells left moves whole; a return right
        // after an automatic wrap is dropped.
        std::vector<uint8_t> t(15, 'X');
        t.insert(t.end(), {0x20, 'W', 'O', 'R', 'D', 'S', '!', 0x00});
        const bench::Result r = benchtest::expect_case(typer_case("wrap", t, 80));
        EXPECT_EQ(row_text(r.final, kTop, 20), "XXXXXXXXXXXXXXX ....");
        EXPECT_EQ(row_text(r.final, kTop + 0x100, 6), "WORDS!");
        std::vector<uint8_t> back(20, 'Y');
        back.insert(back.end(), {0x0D, 'Z', 0x00});
        const bench::Result b = benchtest::expect_case(typer_case("return after a wrap", back, 80));
        EXPECT_EQ(row_text(b.final, kTop + 0x100, 1), "Z") << "the return at the line's start dropped";
    }
    {
        // A 25-letter word with 4 cells left: each letter's test finds the
        // rest of the word longer than the cells left; while it is also
        // longer than a line the empty hook is called and the letter typed
        // (4 at the line's end, then 1 on the next line, the line ending
        // there), and once the rest fits a line (20 letters) it goes to the
        // next line whole.
        std::vector<uint8_t> t(15, 'X');
        t.push_back(0x20);
        t.insert(t.end(), 25, 'L');
        t.push_back(0x00);
        const bench::Result r = benchtest::expect_case(typer_case("long word", t, 80));
        EXPECT_EQ(row_text(r.final, kTop, 20), "XXXXXXXXXXXXXXX LLLL");
        EXPECT_EQ(row_text(r.final, kTop + 0x100, 2), "L.");
        EXPECT_EQ(row_text(r.final, kTop + 0x200, 20), std::string(20, 'L'));
        EXPECT_EQ(ram32(r.final, brmk::routine_hook), 0x0C5B52u);
    }
}

TEST(MessageTyper, AFullPageWaitsThenTypesAtTheTop) {
    // Three lines of 20 and one more character: the line break after the
    // third finds no room; the next character waits for the page wait and
    // erase, then goes to the first line.
    std::vector<uint8_t> t(60, 'P');
    t.push_back(0x0D);  // a return after a full page does not start the change
    t.push_back('Q');
    t.push_back(0x00);
    bench::Case c = typer_case("page", t, 140);
    c.piece_asm(kPageWait, "clr.b (msg_page_full).w\nrts");  // the wait, without its glide and buttons
    c.stand_in(kPageWait, StandInKind::Floor);
    c.bypass.push_back(kPageWait);
    const bench::Result r = benchtest::expect_case(c);
    int waits = 0, wait_frame = -1;
    for (const auto& j : r.journal)
        if (j.at == kPageWait) {
            ++waits;
            wait_frame = j.frame;
        }
    EXPECT_EQ(waits, 1);
    EXPECT_EQ(wait_frame, 61) << "with the Q (byte 62), not with the return";
    EXPECT_EQ(row_text(r.final, kTop, 2), "Q.");
    EXPECT_EQ(row_text(r.final, kTop + 0x200, 1), ".") << "the page erased";
    EXPECT_EQ(ram8(r.final, brmk::msg_page_full), 0);
}

TEST(MessageTyper, ControlCodes) {
    {
        // $FF $20 then A: attribute high byte $20; $FD 5 $FC 4 then B: cell 5,
        // row 4 of the box; $A5 a frame.
        const bench::Result r =
            benchtest::expect_case(typer_case("codes", {0xFF, 0x20, 0x41, 0xFD, 5, 0xFC, 4, 0x42, 0xA5, 0x00}));
        EXPECT_EQ(cell(r.final, kLeft, kTop), static_cast<uint16_t>(0x2000 | (0x780 + 0x40 + 0x21)));
        EXPECT_EQ(cell(r.final, 0x0C + 10, 0x100 + 4 * 0x80), static_cast<uint16_t>(0x2000 | (0x780 + 0x40 + 0x22)));
        EXPECT_EQ(r.frames, 7) << "a frame a code, a character or the end";
    }
    {
        // $FE $3B: 60 frames of pause and its own.
        const bench::Result quick = benchtest::expect_case(typer_case("no pause", {0x41, 0x00}));
        const bench::Result r = benchtest::expect_case(typer_case("pause", {0xFE, 0x3B, 0x41, 0x00}, 120));
        EXPECT_EQ(r.frames - quick.frames, 61);
    }
    {
        // $F8 with language 2: the text goes on at $09BBE0 + the second word.
        bench::Case c = typer_case("language", {0xF8, 0x00, 0x00, 0x00, 0x10, 0, 0, 0, 0, 0, 0, 'N', 0x00});
        c.ram8(brmk::language_index, 2);
        c.piece_bytes(kLanguage + 0x10, {'L', 'G', 0x00});
        const bench::Result r = benchtest::expect_case(c);
        EXPECT_EQ(row_text(r.final, kTop, 2), "LG");
    }
    {
        // $83 3 2: glyph 3 column-major at cell 3, row 2 of the box, effect
        // $40 and a wait of 11 frames; the cursor stays.
        bench::Case c = typer_case("glyph", {0x83, 3, 2, 0x00}, 40);
        c.ram16(brmk::password_glyph_attrs + 6, 0x2100);
        const bench::Result r = benchtest::expect_case(c);
        const uint16_t t = static_cast<uint16_t>((4 * 3 + 1) | 0x2100 | 0x8000);
        const uint16_t col = 0x0C + 6, row = 0x100 + 2 * 0x80;
        EXPECT_EQ(cell(r.final, col, row), t);
        EXPECT_EQ(cell(r.final, col, row + 0x80), t + 1);
        EXPECT_EQ(cell(r.final, col + 2, row), t + 2);
        EXPECT_EQ(cell(r.final, col + 2, row + 0x80), t + 3);
        EXPECT_EQ(sounds(r), (std::vector<uint16_t>{0x40}));
        EXPECT_EQ(r.frames, 1 + 11 + 1);
        EXPECT_EQ(ram16(r.final, brmk::msg_cursor_col), kLeft);
    }
}

// The glyph code keeps D0 whole (the typer's callees keep it), its upper
// word too, and comes back with A0 past its two parameters.
TEST(MessageTyper, GlyphKeepsD0Whole) {
    for (uint32_t d0 : {0x00000083u, 0x12340083u, 0xFFFF0083u}) {
        bench::Case c;
        c.name = "glyph with D0 = " + std::to_string(d0);
        c.piece_bytes(kText, {3, 2});
        c.ram16(brmk::msg_box_left, 0x0C).ram16(brmk::msg_box_top, 0x100);
        for (uint32_t at : {kSound, kEarlyWait}) {
            c.bypass.push_back(at);
            c.stand_in(at, StandInKind::Return);
        }
        bench::Registers set;
        set.d[0] = d0;
        set.a[0] = kText;
        set.a[6] = brmk::vdp_data_port;
        c.call(0x0A193A, set);
        const bench::Result r = benchtest::expect_case(c);
        EXPECT_EQ(r.calls[0].out.D[0], d0) << c.name;
        EXPECT_EQ(r.calls[0].out.A[0], kText + 2) << c.name;
    }
}

TEST(MessageTyper, StyleZeroPressEndsTheTyping) {
    bench::Case c = typer_case("press", std::vector<uint8_t>(30, 'K'), 60);
    c.ram8(brmk::msg_window_style, 0);
    c.stand_in(kEnd, StandInKind::Arrive);
    c.bypass.push_back(kEnd);
    c.pad_input = [](int f) { return std::array<uint16_t, 2>{static_cast<uint16_t>(f >= 5 ? 0x40 : 0), 0}; };
    c.expect = nlohmann::json::parse(R"({"end": "arrived", "arrived": "$0A16A8"})");
    const bench::Result r = benchtest::expect_case(c);
    EXPECT_EQ(row_text(r.final, kTop, 8).find('.'), 5u) << "five characters typed before the press was seen";
}

TEST(MessageTyper, WrapTestAndLineBreakAgreeWithTheFloor) {
    for (uint64_t seed = 1; seed <= 16; ++seed) {
        std::mt19937 rng(static_cast<uint32_t>(seed));
        bench::Case c;
        c.name = "wrap and break from seed " + std::to_string(seed);
        c.random_seed = seed;
        std::vector<uint8_t> text;
        for (int i = 0; i < 40; ++i) {
            const uint32_t k = rng() % 8;
            text.push_back(k == 0 ? 0x20 : k == 1 ? 0x0D : k == 2 ? static_cast<uint8_t>(0x80 + rng() % 0x80) : static_cast<uint8_t>('A' + rng() % 26));
        }
        text.push_back(0);
        c.piece_bytes(kText, text);
        c.ram16(brmk::msg_cursor_col, static_cast<uint16_t>(2 * (rng() % 64)));
        c.ram16(brmk::msg_text_right, static_cast<uint16_t>(2 * (rng() % 64)));
        c.ram16(brmk::msg_line_cells, static_cast<uint16_t>(rng() % 40));
        c.ram16(brmk::msg_cursor_row, static_cast<uint16_t>(0x80 * (rng() % 32)));
        c.ram16(brmk::msg_box_bottom, static_cast<uint16_t>(0x80 * (rng() % 32)));
        c.ram8(brmk::msg_line_mode, static_cast<uint8_t>(rng() % 3 == 0 ? 0xFF : rng() % 2));
        for (int k = 0; k < 6; ++k) {
            bench::Registers set;
            set.a[0] = kText + rng() % 30;
            c.call(k % 2 ? kLineBreak : kWrap, set);
        }
        benchtest::expect_floor_agrees(c);
    }
}

}  // namespace
