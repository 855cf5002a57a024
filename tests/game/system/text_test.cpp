// The text printer func_0B60B0, the font load func_0B5A64 / func_0B5A6A, the
// colour replacement func_0B6DEE and the plane-size code func_0B59D0 on the
// routine bench: the case files (a fixture name table laid at
// font_name_table, strings in work RAM), the font load with a fixture font
// block and a stand-in for the immediate DMA, the translation against the
// floor, and a flow of font load and printing with a pause.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "bench_gtest.h"
#include "brmk_layout.h"
#include "packed_block.h"

namespace {

constexpr uint32_t kPrint = 0x0B60B0;
constexpr uint32_t kFontKeep = 0x0B5A64;
constexpr uint32_t kFontClear14 = 0x0B5A6A;
constexpr uint32_t kImmediateDma = 0x0B5E08;
constexpr uint32_t kString = 0xFF0100;

// The immediate DMA's stand-in: the same transfer through the data port (D3
// words from D0 to the VRAM address in D1), run in the floor.
constexpr const char* kDmaStandIn = R"(
        move.w  d1,d4
        rol.w   #2,d4
        swap    d1
        move.w  d4,d1
        andi.l  #0x3FFF0003,d1
        ori.l   #0x40000000,d1
        move.l  d1,4(a6)
        movea.l d0,a0
        move.w  d3,d4
        subq.w  #1,d4
next:   move.w  (a0)+,(a6)
        dbf     d4,next
        rts
)";

// Name-table fixture: entry i (code 32 + i) is $0010 + i, its lower half
// $0100 + i.
std::vector<uint8_t> name_table() {
    std::vector<uint8_t> v;
    for (int i = 0; i < 118; ++i) {
        const uint16_t w = static_cast<uint16_t>(i < 59 ? 0x0010 + i : 0x0100 + i - 59);
        v.push_back(static_cast<uint8_t>(w >> 8));
        v.push_back(static_cast<uint8_t>(w));
    }
    return v;
}

// Four tiles of 4-bit pixels with colour 14 here and there.
std::vector<uint8_t> font_tiles() {
    std::mt19937 rng(14);
    std::vector<uint8_t> v(128);
    for (uint8_t& b : v) {
        const uint8_t hi = rng() % 3 == 0 ? 0xE : rng() % 16, lo = rng() % 3 == 0 ? 0xE : rng() % 16;
        b = static_cast<uint8_t>(hi << 4 | lo);
    }
    return v;
}

std::vector<uint8_t> without_colour_14(std::vector<uint8_t> v) {
    for (uint8_t& b : v) {
        if ((b >> 4) == 0xE) b &= 0x0F;
        if ((b & 0xF) == 0xE) b &= 0xF0;
    }
    return v;
}

// A font load with the fixture font and the DMA's stand-in.
bench::Case font_case(const std::string& name, uint32_t entry) {
    bench::Case c;
    c.name = name;
    c.piece_bytes(brmk::font_packed, packtest::encode(font_tiles()));
    c.piece_bytes(brmk::font_name_table, name_table());
    c.piece_asm(kImmediateDma, kDmaStandIn);
    c.bypass.push_back(kImmediateDma);
    c.stand_in(kImmediateDma, bench::StandInKind::Floor);
    c.ram16(brmk::shared_params, 0x1234);  // whatever the caller left there
    c.call(entry);
    return c;
}

std::vector<uint8_t> vram(const bench::Result& r, uint32_t at, size_t n) {
    return {r.final.vram.begin() + at, r.final.vram.begin() + at + n};
}

uint16_t ram16(const bench::Result& r, uint32_t addr) {
    return static_cast<uint16_t>(r.final.ram[addr & 0xFFFF] << 8 | r.final.ram[(addr + 1) & 0xFFFF]);
}

TEST(TextPrinter, Cases) {
    for (const auto& file : benchtest::case_files(BRMK_SYSTEM_CASES, "text_")) benchtest::expect_case_file(file);
}

TEST(FontLoad, Cases) {
    for (const auto& file : benchtest::case_files(BRMK_SYSTEM_CASES, "font_")) benchtest::expect_case_file(file);
}

// func_0B5A64 keeps colour 14, func_0B5A6A makes it 0; both send the
// unpacked tiles to VRAM $F000 with one immediate DMA and make the font
// current (two cells high, tiles from $780, the cartridge's name table).
TEST(FontLoad, TilesLandFromF000WithOrWithoutColour14) {
    const std::vector<uint8_t> tiles = font_tiles();
    for (const auto& [entry, want] : {std::pair{kFontKeep, tiles}, std::pair{kFontClear14, without_colour_14(tiles)}}) {
        const std::string name = entry == kFontKeep ? "font load keeping colour 14" : "font load clearing colour 14";
        const bench::Result r = benchtest::expect_case(font_case(name, entry));
        EXPECT_EQ(vram(r, 0xF000, want.size()), want) << name;
        EXPECT_EQ(ram16(r, brmk::font_tall_flag), 1) << name;
        EXPECT_EQ(ram16(r, brmk::font_tile_base), 0x780) << name;
        EXPECT_EQ(ram16(r, brmk::font_table_ptr), 0x0011) << name;
        EXPECT_EQ(ram16(r, brmk::font_table_ptr + 2), 0x0D8A) << name;
        // The shared_params word: cleared, or the replacement's first
        // pattern (the colour 14) over the high byte the entry set.
        EXPECT_EQ(ram16(r, brmk::shared_params), entry == kFontKeep ? 0 : 14) << name;
        ASSERT_EQ(r.journal.size(), 1u) << name;
        const M68KState& dma = r.journal[0].regs;
        EXPECT_EQ(dma.D[0] & 0xFFFFFF, 0xFFAE40u) << name;
        EXPECT_EQ(dma.D[1] & 0xFFFF, 0xF000u) << name;
        EXPECT_EQ(dma.D[2], 0x40000080u) << name;
        EXPECT_EQ(dma.D[3] & 0xFFFF, tiles.size() / 2) << name;
    }
}

// The same with the game's own immediate DMA: the tiles arrive by DMA.
TEST(FontLoad, TilesArriveByTheGamesTransfer) {
    bench::Case c;
    c.name = "font load with the game's transfer";
    c.piece_bytes(brmk::font_packed, packtest::encode(font_tiles()));
    c.call(kFontClear14);
    const bench::Result r = benchtest::expect_case(c);
    const std::vector<uint8_t> want = without_colour_14(font_tiles());
    EXPECT_EQ(vram(r, 0xF000, want.size()), want);
    EXPECT_EQ(vram(r, 0xF000 + want.size(), 2), (std::vector<uint8_t>{0, 0}));
}

TEST(TextPrinter, TranslationAgreesWithTheFloor) {
    // Every control code, with the flat and the tall font, from seeded random
    // start states (the cursor, attribute and plane drawn at random too).
    const std::vector<uint8_t> text = {'A', 'B', 13,   'C', 8,   8,    0xFD, 60, 'D', 'E', 'F',  'G', 'H', 0xFC, 31,
                                       'I', 13,  'J',  0x90, 'K', 0xFF, 0x20, 'L', 0xF8, 0x00, 0x04, 0xFF, 0xF0,
                                       0,   0,   0,    0,   0,    0,    'M', 0xFE, 0, 'N', 0};
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        std::mt19937 rng(static_cast<uint32_t>(seed));
        bench::Case c;
        c.name = "printing from random state " + std::to_string(seed);
        c.random_seed = seed;
        c.piece_bytes(brmk::font_name_table, name_table());
        c.piece_bytes(0x09BBD0, {'P', 'Q', 13, 'R', 0});
        c.patches.push_back({bench::Space::Ram, kString, text});
        c.ram32(brmk::text_ptr, kString).ram32(brmk::font_table_ptr, brmk::font_name_table);
        c.ram16(brmk::font_tall_flag, seed % 2).ram16(brmk::font_tile_base, rng() & 0x7FF);
        c.ram16(brmk::text_attr, rng() & 0xF800).ram16(brmk::text_plane_base, (rng() & 7) * 0x2000);
        c.ram16(brmk::text_cursor, rng() % 64).ram16(brmk::text_cursor + 2, rng() % 32);
        c.ram8(brmk::language_index, static_cast<uint8_t>(seed % 3));
        c.call(kPrint);
        benchtest::expect_floor_agrees(c);
    }
}

TEST(FontLoad, TranslationAgreesWithTheFloor) {
    for (uint64_t seed = 1; seed <= 4; ++seed) {
        bench::Case c = font_case("font load from random state " + std::to_string(seed), seed % 2 ? kFontKeep : kFontClear14);
        c.random_seed = seed;
        benchtest::expect_floor_agrees(c);
    }
    for (uint64_t seed = 1; seed <= 10; ++seed) {
        std::mt19937 rng(static_cast<uint32_t>(seed));
        bench::Case c;
        c.name = "colour replacement and plane-size code from random state " + std::to_string(seed);
        c.random_seed = seed;
        bench::Registers r;
        r.a[0] = 0xFF2000;
        r.a[1] = 0xFF2000 + 2 + 2 * (rng() % 300);
        r.d[0] = rng() % 16;
        r.d[1] = rng() % 16;
        c.call(0x0B6DEE, r);
        bench::Registers p;
        p.d[1] = rng() & 0xC0 ? (rng() % 2 ? 32 : 64) : rng();
        c.call(0x0B59D0, p);
        benchtest::expect_floor_agrees(c);
    }
}

// The font load, then a string with a pause of two blanks in its middle:
// the characters before the pause reach VRAM before both blanks, the rest
// after them; the cursor ends after the last character.
TEST(TextFlow, FontLoadThenPrintingWithAPause) {
    bench::Case c = font_case("font load, then printing with a pause", kFontClear14);
    c.patches.push_back({bench::Space::Ram, kString, {'A', 'B', 0xFE, 1, 'C', 0}});
    c.ram32(brmk::text_ptr, kString).ram16(brmk::text_plane_base, 0xC000).ram16(brmk::frame_counter, 0);
    c.call(kPrint);
    c.trace.push_back({0xC00000, 0xC00001});                              // the data port
    c.trace.push_back({brmk::frame_counter, brmk::frame_counter + 1});
    const bench::Result r = benchtest::expect_case(c);
    // After the font's transfer (its 64 data words), the printer's data
    // words (the tall font: lower half first) and the frame counter's
    // writes, in order.
    std::vector<std::string> seen;
    size_t tile_words = font_tiles().size() / 2;
    for (const bench::Write& w : r.writes) {
        const unsigned v = static_cast<unsigned>(w.bytes[0] << 8 | w.bytes[1]);
        if (w.at == 0xC00000 && tile_words > 0) {
            --tile_words;
            continue;
        }
        char buf[32];
        if (w.at == 0xC00000) std::snprintf(buf, sizeof buf, "vram %04X", v);
        else std::snprintf(buf, sizeof buf, "frame %u", v);
        seen.push_back(buf);
    }
    const std::vector<std::string> want = {"vram 08A1", "vram 07B1", "vram 08A2", "vram 07B2", "frame 1",
                                           "frame 2",   "vram 08A3", "vram 07B3"};
    EXPECT_EQ(seen, want);
    EXPECT_EQ(ram16(r, brmk::frame_counter), 2);
    EXPECT_EQ(ram16(r, brmk::text_cursor), 3);
    EXPECT_EQ(ram16(r, brmk::text_cursor + 2), 0);
}

}  // namespace
