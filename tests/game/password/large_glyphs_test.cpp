// The large glyphs on the routine bench: the recolouring, the cell
// placing, the characters, the whole keyboard and its redraw on their
// worked examples (case files); a full redraw over 16 frames' calls; the
// three drawing workers against the floor over random sources, fill words,
// OR bytes, cells and codes; the password display (its glyphs and
// attribute words, twice, the registers kept, the area rewritten, nothing
// else touched); and a password message in the window placing two of its
// glyphs.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"
#include "password_model.h"

namespace {

using benchtest::ram16;
using benchtest::ram32;
using benchtest::ram8;
using bench::StandInKind;

constexpr uint32_t kDisplay = 0x0C147E;
constexpr uint32_t kCharacters = 0x0C21A6;
constexpr uint32_t kRedraw = 0x0C248A;
constexpr uint32_t kPlace = 0x0C255E;
constexpr uint32_t kRecolour = 0x0C260E;
constexpr uint32_t kBuild = 0x0C2B30;

constexpr uint32_t kSource = 0x1FF000;
constexpr std::array<uint32_t, 3> kFrameWaits = {0x0B61C0, 0x0B6230, 0x0B6238};
constexpr uint32_t kAreaEnd = 0xFF406E;  // the screens' area ends before

std::vector<uint8_t> random_bytes(std::mt19937& rng, size_t n) {
    std::vector<uint8_t> b(n);
    for (auto& x : b) x = static_cast<uint8_t>(rng());
    return b;
}

uint16_t vram16(const bench::Memories& m, uint32_t a) {
    return static_cast<uint16_t>(m.vram[a & 0xFFFF] << 8 | m.vram[(a + 1) & 0xFFFF]);
}

// The glyph data of the fixtures: a font whose glyph n holds every shade
// in both pixels (so the fill and the OR bytes all show), an empty graphic
// with zero, low and high pixels, the page bytes and the attribute words.
std::vector<uint8_t> fixture_font() {
    std::vector<uint8_t> f(32 * 128);
    for (size_t i = 0; i < f.size(); ++i) f[i] = static_cast<uint8_t>((i * 37 + i / 128 * 11) & 0xFF);
    return f;
}
std::vector<uint8_t> fixture_empty() {
    std::vector<uint8_t> e(128);
    for (size_t i = 0; i < e.size(); ++i) e[i] = static_cast<uint8_t>(i % 5 == 0 ? 0x00 : i % 5 == 1 ? 0xF0 : i * 29);
    return e;
}
constexpr std::array<uint8_t, 4> kLeftBits = {0x00, 0x20, 0x40, 0x61};
constexpr std::array<uint8_t, 4> kRightBits = {0x00, 0x02, 0x14, 0x06};
const std::vector<uint16_t> kTextAttrs = {0x0000, 0x2000, 0x4000, 0x6000, 0x0100, 0x0200, 0x0300, 0xE000};

void lay_glyph_data(bench::Case& c) {
    c.piece_bytes(brmk::large_glyph_font, fixture_font());
    c.piece_bytes(brmk::empty_glyph_graphic, fixture_empty());
    c.piece_bytes(brmk::password_page_left_bits, {kLeftBits.begin(), kLeftBits.end()});
    c.piece_bytes(brmk::password_page_right_bits, {kRightBits.begin(), kRightBits.end()});
    c.piece_bytes(brmk::password_page_text_attrs, benchtest::big_endian_words(kTextAttrs));
}

// What one character looks like in VRAM with the display screen's fills:
// each source byte's two pixels, shade 0 taking the fill byte, the rest
// OR the page byte (font), or kept whole (empty graphic).
std::vector<uint8_t> expected_glyph(uint8_t code) {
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

TEST(LargeGlyphs, WorkedExamples) {
    for (const auto& file : benchtest::case_files(BRMK_PASSWORD_CASES, "glyph_")) benchtest::expect_case_file(file);
}

// A page change's redraw from its start: 16 calls of two glyphs each, then
// nothing; the pointers end past the cell list, the font and the keyboard.
TEST(LargeGlyphs, FullRedrawEndsPastTheKeyboard) {
    bench::Case c;
    lay_glyph_data(c);
    c.ram16(brmk::password_redraw_count, 32)
        .ram32(brmk::password_redraw_cells, brmk::keyboard_positions)
        .ram32(brmk::password_redraw_source, brmk::large_glyph_font)
        .ram32(brmk::password_redraw_vram, 0x0B20)
        .ram8(brmk::password_keyboard_page, 3);
    for (int i = 0; i < 17; ++i) c.call(kRedraw);
    const bench::Result r = bench::run(c);
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_EQ(ram16(r.final, brmk::password_redraw_count), 0);
    EXPECT_EQ(ram32(r.final, brmk::password_redraw_cells), 0x0C2EE6u);
    EXPECT_EQ(ram32(r.final, brmk::password_redraw_source), 0x030760u);
    EXPECT_EQ(ram16(r.final, brmk::password_redraw_vram + 2), 0x1B20);
    // The 17th call found nothing to do and kept every register.
    const bench::CallResult& last = r.calls.back();
    for (int i = 0; i < 8; ++i) EXPECT_EQ(last.out.D[i], last.in.D[i]) << "d" << i;
    for (int i = 0; i < 8; ++i) EXPECT_EQ(last.out.A[i], last.in.A[i]) << "a" << i;
}

bench::Case random_case(const std::string& name, uint64_t seed) {
    bench::Case c;
    c.name = name + " from random state " + std::to_string(seed);
    c.random_seed = seed;
    std::mt19937 rng(static_cast<uint32_t>(seed));
    c.piece_bytes(kSource, random_bytes(rng, 256));
    c.piece_bytes(brmk::large_glyph_font, random_bytes(rng, 32 * 128));
    c.piece_bytes(brmk::empty_glyph_graphic, random_bytes(rng, 128));
    c.piece_bytes(brmk::password_page_left_bits, random_bytes(rng, 8));
    c.trace.push_back({brmk::vdp_data_port, brmk::vdp_data_port + 8});
    return c;
}

TEST(LargeGlyphs, RecolouringAgreesWithTheFloor) {
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        bench::Case c = random_case("recolouring", seed);
        bench::Registers set;
        set.a[0] = kSource;
        c.call(kRecolour, set);
        benchtest::expect_floor_agrees(c);
    }
}

TEST(LargeGlyphs, PlacingAgreesWithTheFloor) {
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        bench::Case c = random_case("placing", seed);
        bench::Registers set;
        set.a[1] = kSource + static_cast<uint32_t>(seed * 2);
        c.call(kPlace, set);
        c.call(kPlace);
        benchtest::expect_floor_agrees(c);
    }
}

TEST(LargeGlyphs, CharactersAgreeWithTheFloor) {
    for (uint64_t seed = 1; seed <= 4; ++seed) {
        bench::Case c = random_case("characters", seed);
        std::mt19937 rng(static_cast<uint32_t>(seed * 7));
        std::vector<uint8_t> chars = random_bytes(rng, pwmodel::kChars);
        chars[3] = 0xFF;
        chars[4] = 0x80;
        c.patches.push_back({bench::Space::Ram, brmk::password_chars, chars});
        c.call(kCharacters);
        benchtest::expect_floor_agrees(c);
    }
}

// The display screen with the builder stood in for: the password it would
// build (12 characters, 10 empty positions) lies in password_chars.
constexpr std::array<uint8_t, pwmodel::kChars> kShown = {0x00, 0x1F, 0x21, 0x3E, 0x45, 0x5A, 0x60, 0x7F, 0x0C,
                                                          0x33, 0x52, 0x71, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                          0xFF, 0xFF, 0xFF, 0xFF};

bench::Case display_case(int runs) {
    bench::Case c;
    c.name = "password display";
    lay_glyph_data(c);
    c.patches.push_back({bench::Space::Ram, brmk::password_chars, {kShown.begin(), kShown.end()}});
    c.patches.push_back({bench::Space::Ram, brmk::password_screen_record,
                         std::vector<uint8_t>(kAreaEnd + 2 - brmk::password_screen_record, 0xA5)});
    c.patches.push_back({bench::Space::Vram, 0, std::vector<uint8_t>(0x10000, 0x5C)});
    c.stand_in(kBuild, StandInKind::Return);
    c.bypass.push_back(kBuild);
    // The frame waits answer here, so that a call of one shows.
    for (uint32_t wait : kFrameWaits) {
        c.stand_in(wait, StandInKind::Return);
        c.bypass.push_back(wait);
    }
    bench::Registers regs;
    for (int i = 0; i < 8; ++i) regs.d[static_cast<size_t>(i)] = 0x01234567u * static_cast<uint32_t>(i + 3);
    for (int i = 0; i < 6; ++i) regs.a[static_cast<size_t>(i)] = 0xFF2000u + 0x111u * static_cast<uint32_t>(i);
    for (int i = 0; i < runs; ++i) c.call(kDisplay, i == 0 ? regs : bench::Registers{});
    return c;
}

TEST(PasswordDisplay, GlyphsAttributesAndRegisters) {
    const bench::Result r = bench::run(display_case(1));
    ASSERT_TRUE(r.error.empty()) << r.error;
    const bench::CallResult& call = r.calls.back();
    ASSERT_TRUE(call.returned);
    EXPECT_EQ(call.a7_balance, 0);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(call.out.D[i], call.in.D[i]) << "d" << i;
    for (int i = 0; i < 7; ++i) EXPECT_EQ(call.out.A[i], call.in.A[i]) << "a" << i;
    ASSERT_EQ(r.journal.size(), 1u);
    EXPECT_EQ(r.journal[0].at, kBuild) << "the password built once, no frame waited for";

    int empty = 0;
    for (int k = 0; k < pwmodel::kChars; ++k) {
        const uint8_t code = kShown[static_cast<size_t>(k)];
        const std::vector<uint8_t> want = expected_glyph(code);
        const uint32_t at = 0x0020 + 128u * static_cast<uint32_t>(k);
        EXPECT_EQ(std::vector<uint8_t>(r.final.vram.begin() + at, r.final.vram.begin() + at + 128), want)
            << "glyph " << k;
        const uint16_t attr = ram16(r.final, brmk::password_glyph_attrs + 2u * static_cast<uint32_t>(k));
        EXPECT_EQ(attr, kTextAttrs[code >> 5]) << "attribute word " << k;
        if (code & 0x80) {
            ++empty;
            EXPECT_EQ(attr, kTextAttrs[7]);
        }
    }
    EXPECT_EQ(empty, 10);
    // Nothing else in VRAM, no colour.
    for (uint32_t a = 0; a < 0x10000; ++a) {
        if (a < 0x0020 || a >= 0x0B20) {
            ASSERT_EQ(r.final.vram[a], 0x5C) << "VRAM $" << std::hex << a;
        }
    }
    for (uint16_t w : r.final.cram) EXPECT_EQ(w, 0);

    // The whole area rewritten: zero but for the two fill words.
    for (uint32_t a = brmk::password_screen_record; a < kAreaEnd; ++a) {
        const uint8_t want = a == brmk::password_glyph_fill ? 0x80 : a == brmk::password_glyph_fill + 1 ? 0x08
                             : a == brmk::password_empty_fill ? 0xE0 : a == brmk::password_empty_fill + 1 ? 0x0E : 0;
        ASSERT_EQ(ram8(r.final, a), want) << "RAM $" << std::hex << a;
    }
    EXPECT_EQ(ram8(r.final, kAreaEnd), 0xA5) << "the area's end";
}

TEST(PasswordDisplay, ShownTwiceGivesTheSameTilesAndWords) {
    const bench::Result once = bench::run(display_case(1));
    const bench::Result twice = bench::run(display_case(2));
    ASSERT_TRUE(once.error.empty() && twice.error.empty());
    EXPECT_EQ(once.final.vram, twice.final.vram);
    EXPECT_EQ(std::vector<uint8_t>(once.final.ram.begin() + (brmk::password_glyph_attrs & 0xFFFF),
                                   once.final.ram.begin() + (brmk::password_glyph_attrs & 0xFFFF) + 44),
              std::vector<uint8_t>(twice.final.ram.begin() + (brmk::password_glyph_attrs & 0xFFFF),
                                   twice.final.ram.begin() + (brmk::password_glyph_attrs & 0xFFFF) + 44));
}

TEST(PasswordDisplay, AgreesWithTheFloor) {
    bench::Case c = display_case(1);
    c.bypass.clear();
    c.stand_ins.clear();  // the builder and the waits run as they are
    c.piece_bytes(brmk::password_nibble_table, {pwmodel::kFixtureTable.begin(), pwmodel::kFixtureTable.end()});
    c.floor_bypass = {0x0C1590, kBuild, kCharacters, 0x0C15BE, kRecolour};
    benchtest::expect_floor_agrees(c);
}

// A password message in the window: the text phase of the level's leave
// message runs the display once (its own code, in the floor) before the
// typing, then the text places characters 0 and 21 as 2 x 2 blocks of
// their tiles with their attribute words and high priority.
TEST(PasswordDisplay, MessageWindowPlacesTheGlyphs) {
    constexpr uint32_t kText = 0x0A148A;
    constexpr uint32_t kEndOfText = 0x0A1694;
    constexpr uint32_t kSound = 0x1FD922;
    constexpr uint32_t kPlayMusic = 0x1FD83C;
    bench::Case c;
    lay_glyph_data(c);
    c.piece_bytes(brmk::password_nibble_table, {pwmodel::kFixtureTable.begin(), pwmodel::kFixtureTable.end()});
    c.ram8(brmk::level_flag_table + 5, 0x80).ram16(brmk::level_number, 6).ram16(brmk::player_record_a + brmk::player_lives, 3);
    c.piece_bytes(brmk::level_leave_message, {0, 0, 0, 0, 0, 1, 0, 0, 0x80, 3, 2, 0x95, 7, 2, 0x00});
    benchtest::pads_as_given(c);
    c.ram32(brmk::sequence_pointer, brmk::level_leave_message);
    c.ram8(brmk::music_fade_active, 0x01);
    c.ram16(brmk::font_tall_flag, 1);
    c.ram16(brmk::text_attr, 0x8000);
    c.ram16(brmk::msg_box_left, 0x0C);
    c.ram16(brmk::msg_box_top, 0x100);
    c.ram16(brmk::msg_box_bottom, 0x600);
    c.ram16(brmk::msg_text_left, 0x10);
    c.ram16(brmk::msg_line_start, 0x10);
    c.ram16(brmk::msg_text_right, 0x36);
    c.ram16(brmk::msg_line_cells, 20);
    c.ram16(brmk::msg_text_top, 0x180);
    c.ram16(brmk::msg_cursor_col, 0x10);
    c.ram16(brmk::msg_cursor_row, 0x180);
    c.ram8(brmk::msg_line_mode, 0xFF);
    c.ram8(brmk::msg_window_style, 1);
    c.stand_in(kDisplay, StandInKind::Floor);
    c.stand_in(kSound, StandInKind::Return);
    c.stand_in(kPlayMusic, StandInKind::Return);
    c.stand_in(kEndOfText, StandInKind::Arrive);
    c.bypass = {kDisplay, kSound, kPlayMusic, kEndOfText};
    bench::Registers text;
    text.a[0] = brmk::level_leave_message + 7;
    c.call(kText, text);
    c.frame_limit = 120;
    const bench::Result r = bench::run(c);
    ASSERT_TRUE(r.error.empty()) << r.error;
    ASSERT_EQ(r.end, bench::End::Arrived);

    std::vector<uint32_t> order;
    for (const auto& e : r.journal)
        if (e.at == kDisplay || e.at == kSound) order.push_back(e.at);
    EXPECT_EQ(order, (std::vector<uint32_t>{kDisplay, kSound, kSound})) << "the display once, before the text";

    struct Placed {
        int k;
        uint32_t col, row;
    };
    for (const Placed& p : {Placed{0, 0x0C + 6, 0x100 + 0x100}, Placed{21, 0x0C + 14, 0x100 + 0x100}}) {
        const uint16_t attr = ram16(r.final, brmk::password_glyph_attrs + 2u * static_cast<uint32_t>(p.k));
        EXPECT_EQ(attr, kTextAttrs[ram8(r.final, brmk::password_chars + static_cast<uint32_t>(p.k)) >> 5]);
        const uint16_t t = static_cast<uint16_t>((4 * p.k + 1) | attr | 0x8000);
        const uint32_t at = 0xC000 + p.col + p.row;
        EXPECT_EQ(vram16(r.final, at), t) << "character " << p.k;
        EXPECT_EQ(vram16(r.final, at + 0x80), t + 1) << "character " << p.k;
        EXPECT_EQ(vram16(r.final, at + 2), t + 2) << "character " << p.k;
        EXPECT_EQ(vram16(r.final, at + 0x82), t + 3) << "character " << p.k;
        const std::vector<uint8_t> want = expected_glyph(ram8(r.final, brmk::password_chars + static_cast<uint32_t>(p.k)));
        const uint32_t g = 0x0020 + 128u * static_cast<uint32_t>(p.k);
        EXPECT_EQ(std::vector<uint8_t>(r.final.vram.begin() + g, r.final.vram.begin() + g + 128), want);
    }
}

}  // namespace
