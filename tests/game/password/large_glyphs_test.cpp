// The large glyphs on the routine bench: the recolouring, the cell
// placing, the characters, the whole keyboard and its redraw on their
// worked examples (case files); a full redraw over 16 frames' calls; and
// the three drawing workers against the floor over random sources, fill
// words, OR bytes, cells and codes.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"
#include "glyph_fixture.h"
#include "password_model.h"

namespace {

using benchtest::ram16;
using benchtest::ram32;
using namespace glyphfix;

constexpr uint32_t kCharacters = 0x0C21A6;
constexpr uint32_t kRedraw = 0x0C248A;
constexpr uint32_t kPlace = 0x0C255E;
constexpr uint32_t kRecolour = 0x0C260E;

constexpr uint32_t kSource = 0x1FF000;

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

// The workers against the floor from seeded random states: registers and
// work RAM (so the fill words and password_chars) at random, random bytes
// at kSource, in the font, the empty graphic and the page tables, and the
// data port's writes traced; `call` adds the calls.
void floor_agrees_over_seeds(const std::string& name, uint64_t seeds,
                             const std::function<void(bench::Case&, std::mt19937&)>& call) {
    for (uint64_t seed = 1; seed <= seeds; ++seed) {
        bench::Case c;
        c.name = name + " from random state " + std::to_string(seed);
        c.random_seed = seed;
        std::mt19937 rng(static_cast<uint32_t>(seed));
        c.piece_bytes(kSource, random_bytes(rng, 256));
        c.piece_bytes(brmk::large_glyph_font, random_bytes(rng, 32 * 128));
        c.piece_bytes(brmk::empty_glyph_graphic, random_bytes(rng, 128));
        c.piece_bytes(brmk::password_page_left_bits, random_bytes(rng, 8));
        c.trace.push_back({brmk::vdp_data_port, brmk::vdp_data_port + 8});
        call(c, rng);
        benchtest::expect_floor_agrees(c);
    }
}

TEST(LargeGlyphs, RecolouringAgreesWithTheFloor) {
    floor_agrees_over_seeds("recolouring", 6, [](bench::Case& c, std::mt19937&) {
        bench::Registers set;
        set.a[0] = kSource;
        c.call(kRecolour, set);
    });
}

TEST(LargeGlyphs, PlacingAgreesWithTheFloor) {
    floor_agrees_over_seeds("placing", 6, [](bench::Case& c, std::mt19937& rng) {
        bench::Registers set;
        set.a[1] = kSource + (rng() & 0xFE);
        c.call(kPlace, set);
        c.call(kPlace);
    });
}

TEST(LargeGlyphs, CharactersAgreeWithTheFloor) {
    floor_agrees_over_seeds("characters", 4, [](bench::Case& c, std::mt19937& rng) {
        std::vector<uint8_t> chars = random_bytes(rng, pwmodel::kChars);
        chars[3] = 0xFF;
        chars[4] = 0x80;
        c.patches.push_back({bench::Space::Ram, brmk::password_chars, chars});
        c.call(kCharacters);
    });
}

}  // namespace
