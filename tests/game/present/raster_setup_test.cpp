// The raster screen's set-up on the routine bench: the scale table against
// its closed form, the pattern tiles, the star field against a replay of
// its random draws, the planes' bands and picture, the display set-up and
// the fade-in, the work-RAM preparations, the floor comparisons, and the
// set-up's steps run in order on a small fixture.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"
#include "packed_block.h"

namespace {

using benchtest::big_endian_words;
using benchtest::ram16;
using benchtest::ram8;

// The routine entry points the tests call, except kScaleEnd, which is a work-RAM address: the
// first byte past the scale table, 256 bytes after row 0's start at $FF9580.
constexpr uint32_t kStars = 0x0C3040;
constexpr uint32_t kPictureTiles = 0x0C30DE;
constexpr uint32_t kPatterns = 0x0C3124;
constexpr uint32_t kRingColumn = 0x0C318E;
constexpr uint32_t kPlanes = 0x0C31A6;
constexpr uint32_t kImageClear = 0x0C3224;
constexpr uint32_t kScaleTable = 0x0C3238;
constexpr uint32_t kFadeIn = 0x0C3284;
constexpr uint32_t kDisplay = 0x0C32BC;
constexpr uint32_t kScaleEnd = 0xFF9680;

// Joins two bytes high first, the console's byte order. Both indices are masked to 16 bits, so a
// read at $FFFF takes its low byte from $0000 instead of running off the 64 KB.
uint16_t vram16(const bench::Memories& m, uint32_t a) {
    return static_cast<uint16_t>(m.vram[a & 0xFFFF] << 8 | m.vram[(a + 1) & 0xFFFF]);
}

// floor(128 + (i - 128) x (65536 - 384 r) / 65536).
uint8_t scale(int r, int i) {
    // Row 0 has factor 65536 and gives back i itself; each further row shrinks the distance from
    // 128 by 384/65536.
    const int64_t num = static_cast<int64_t>(i - 128) * (65536 - 384 * r);
    // C++ division truncates toward zero, so a negative numerator is negated, rounded up and
    // negated again to get the floor. Row 79, column 0: -128 x 35200 = -4505600, which floors to
    // -69 and gives 59; plain division would give -68 and 60.
    const int64_t q = num >= 0 ? num / 65536 : -((-num + 65535) / 65536);
    return static_cast<uint8_t>(128 + q);
}

TEST(RasterSetUp, Cases) {
    for (const auto& file : benchtest::case_files(BRMK_PRESENT_CASES, "raster_")) benchtest::expect_case_file(file);
}

TEST(RasterSetUp, ScaleTableIsTheClosedFormAndStaysInItsArea) {
    bench::Case c;
    c.name = "scale table";
    // Sixteen marker bytes on each side of the table; they must still read $A5 afterwards, which
    // shows a write that runs over either end.
    c.patches.push_back({bench::Space::Ram, brmk::scale_table - 16, std::vector<uint8_t>(16, 0xA5)});
    c.patches.push_back({bench::Space::Ram, kScaleEnd, std::vector<uint8_t>(16, 0xA5)});
    c.call(kScaleTable);
    c.expect = nlohmann::json::parse(R"({"clobbers": ["d0", "d1", "d6", "d7", "a0"]})");
    const bench::Result r = benchtest::expect_case(c);
    // Rows lie downward in memory: row 0 is at $FF9580 and each next row 256 bytes lower, so row
    // 79 is at $FF4680.
    for (int row = 0; row < 80; ++row)
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ(ram8(r.final, 0xFF9580 - 256u * static_cast<uint32_t>(row) + static_cast<uint32_t>(i)), scale(row, i))
                << "row " << row << ", column " << i;
    for (uint32_t k = 0; k < 16; ++k) {
        EXPECT_EQ(ram8(r.final, brmk::scale_table - 16 + k), 0xA5);
        EXPECT_EQ(ram8(r.final, kScaleEnd + k), 0xA5);
    }
}

TEST(RasterSetUp, PatternTilesSpellTheirComplementAndTheTenTilesFollow) {
    bench::Case c;
    c.name = "pattern tiles";
    std::vector<uint8_t> extra(320);
    for (size_t i = 0; i < extra.size(); ++i) extra[i] = static_cast<uint8_t>(i * 13 + 7);
    c.piece_bytes(brmk::raster_extra_tiles, extra);
    // Register 15 is the VDP's address auto-increment. It starts at 1, not the 2 that consecutive
    // words need, so the routine cannot lean on a value left by its caller.
    c.vdp_registers = {{15, 1}};
    c.call(kPatterns);
    c.expect = nlohmann::json::parse(R"({"clobbers": ["d0", "d1", "d2", "a0"]})");
    const bench::Result r = benchtest::expect_case(c);
    const bench::Memories& m = r.final;
    for (int t = 0; t < 256; ++t) {
        uint32_t row = 0;
        // Spreads the eight bits of 255 - t into eight 4-bit pixels, high bit leftmost, each of
        // colour 0 or 1. Tile $0F has complement $F0 and so the row $11110000.
        for (int bit = 7; bit >= 0; --bit) row = row << 4 | (((255 - t) >> bit) & 1);
        for (int y = 0; y < 8; ++y) {
            const uint32_t a = static_cast<uint32_t>(32 * t + 4 * y);
            // A tile row is four bytes, read as two words. All eight rows of a tile must hold the
            // same pattern.
            ASSERT_EQ(static_cast<uint32_t>(vram16(m, a)) << 16 | vram16(m, a + 2), row) << "tile " << t << ", row " << y;
        }
    }
    EXPECT_EQ(vram16(m, 0), 0x1111) << "tile 0 solid colour 1";
    EXPECT_EQ(vram16(m, 32 * 255), 0) << "tile 255 empty";
    // 256 tiles of 32 bytes end at $2000, and the 320 extra bytes fill the ten tiles from there to
    // $2140. The byte after them must be zero.
    EXPECT_EQ(std::vector<uint8_t>(m.vram.begin() + 0x2000, m.vram.begin() + 0x2140), extra);
    EXPECT_EQ(m.vram[0x2140], 0);
}

// The random word in [low, high) of the game's range draw, from the word
// seed: s := s x $4E35 (a zero seed taken as 3), low + high word mod width.
uint16_t draw(uint16_t& seed, uint16_t low, uint16_t high) {
    // The product fits 32 bits for any seed; its low word becomes the next seed and its high word
    // picks the value. From seed 3 the product is $EA9F, with high word 0, so the first draw
    // returns low. The caller must keep high above low, or the modulus is zero.
    const uint32_t p = static_cast<uint32_t>(seed ? seed : 3) * 0x4E35u;
    seed = static_cast<uint16_t>(p);
    return static_cast<uint16_t>(low + (p >> 16) % static_cast<uint16_t>(high - low));
}

TEST(RasterSetUp, StarFieldIsTheSameEveryRunAndFollowsTheDraws) {
    // The two runs differ only in the seed word left in RAM beforehand. Equal sprite tables
    // therefore show that the routine starts from its own seed.
    auto run = [](uint16_t seed_before) {
        bench::Case c;
        c.name = "stars";
        c.ram16(brmk::random_seed, seed_before);
        c.call(kStars);
        c.trace = {{0xC00000, 0xC00007}};
        return benchtest::expect_case(c);
    };
    const bench::Result a = run(0x1234), b = run(0xBEEF);
    const std::vector<uint8_t> sat(a.final.vram.begin() + 0xB800, a.final.vram.begin() + 0xBA80);
    EXPECT_EQ(sat, std::vector<uint8_t>(b.final.vram.begin() + 0xB800, b.final.vram.begin() + 0xBA80));
    // The replay starts at 3 and must end on the seed the routine left in RAM, so an extra or
    // missing draw shows up even if the sprites match.
    uint16_t seed = 3;
    bool tile_4 = false;
    for (uint32_t n = 0; n < 80; ++n) {
        // The order x, y, tile matters, since each draw advances the shared seed; the declarators
        // are evaluated left to right. Star 0 gets x = 128, y = 128 + 18349 % 208 = 173 and tile
        // 384 % 5 = 4.
        const uint16_t x = draw(seed, 128, 448), y = draw(seed, 128, 336), tile = draw(seed, 0, 5);
        tile_4 |= tile == 4;
        // A sprite entry is four words: y, size with link, tile attributes, x. Positions carry the
        // hardware's offset of 128, so the draws cover 320 pixels across and 208 lines down.
        const uint32_t e = 0xB800 + 8 * n;
        SCOPED_TRACE("entry " + std::to_string(n));
        EXPECT_EQ(vram16(a.final, e), y);
        EXPECT_EQ(vram16(a.final, e + 2), n + 1) << "one cell, the link";
        EXPECT_EQ(vram16(a.final, e + 4), 0x2000 | (0x5E0 + tile));
        EXPECT_EQ(vram16(a.final, e + 6), x);
    }
    EXPECT_TRUE(tile_4) << "a draw of 4 names tile $5E4";
    EXPECT_EQ(ram16(a.final, brmk::random_seed), seed);
    // The star tiles: a top-left pixel of colour 15 - k, the rest 0; tile
    // $5E4 not written.
    for (uint32_t k = 0; k < 4; ++k)
        for (uint32_t i = 0; i < 32; ++i)
            ASSERT_EQ(a.final.vram[0xBC00 + 32 * k + i], i == 0 ? static_cast<uint8_t>((15 - k) << 4) : 0) << k << " " << i;
}

// A VRAM patterned with $5A where the planes' writes show.
bench::Case planes_case(const std::string& name, const std::vector<uint16_t>& bands) {
    // The caller puts the end word in bands itself; the tests use $8000 and $FFFF for it.
    bench::Case c;
    c.name = name;
    c.piece_bytes(brmk::raster_band_words, big_endian_words(bands));
    std::vector<uint16_t> names;
    // Entry 0 is 5 rather than 0, so the first picture cell differs from the cells around it and a
    // shifted copy is caught.
    for (int i = 0; i < 13 * 32; ++i) names.push_back(static_cast<uint16_t>(i == 0 ? 5 : i * 3));
    c.piece_bytes(brmk::title_logo_names, big_endian_words(names));
    c.patches.push_back({bench::Space::Vram, 0xC000, std::vector<uint8_t>(0x4000, 0x5A)});
    c.vdp_registers = {{15, 1}};
    c.call(kPlanes);
    c.expect = nlohmann::json::parse(R"({"clobbers": ["d0", "d1", "d2", "d7", "a0"]})");
    return c;
}

TEST(RasterSetUp, PlanesWriteBandsThenEmptyTilesThroughE3FFAndThePicture) {
    {
        const bench::Result r = benchtest::expect_case(planes_case("three bands", {0x1101, 0x2202, 0x3303, 0x8000}));
        const bench::Memories& m = r.final;
        // Each band word fills one 32-cell row of 64 bytes, starting at row 16 of the plane at
        // $C000. The three bands are multiples of $1101, so row n must hold $1101 x (n + 1).
        for (uint32_t a = 0xC400; a < 0xC4C0; a += 2) ASSERT_EQ(vram16(m, a), 0x1101 + 0x1101 * ((a - 0xC400) / 64)) << std::hex << a;
        // The fill names tile 255, the empty pattern tile, from the row after the last band up to
        // $E3FF; from $E400 on the cells are zero.
        for (uint32_t a = 0xC4C0; a < 0xE400; a += 2) ASSERT_EQ(vram16(m, a), 0x00FF) << std::hex << a;
        for (uint32_t a = 0xE400; a < 0x10000; a += 2) ASSERT_EQ(vram16(m, a), 0) << std::hex << a;
        EXPECT_EQ(vram16(m, 0xC000), 0x5A5A) << "row 0 untouched";
        EXPECT_EQ(vram16(m, 0xC040), 0xC3C5) << "picture word $0005 at row 1";
        EXPECT_EQ(vram16(m, 0xC042), 0xC3C3);
        EXPECT_EQ(vram16(m, 0xC040 + 64 * 12 + 62), static_cast<uint16_t>((415 * 3 + 0x3C0) | 0xC000)) << "row 13's last";
        EXPECT_EQ(vram16(m, 0xC380), 0x5A5A) << "row 14 untouched";
    }
    {
        // With the end word first there are no band rows, so the empty-tile fill must begin at
        // $C400 itself.
        const bench::Result r = benchtest::expect_case(planes_case("no band", {0xFFFF}));
        for (uint32_t a = 0xC400; a < 0xE400; a += 2) ASSERT_EQ(vram16(r.final, a), 0x00FF) << std::hex << a;
        EXPECT_EQ(vram16(r.final, 0xE400), 0);
    }
}

TEST(RasterSetUp, DisplaySetUpFillsAllButTheLastAddressAndWritesTheLayout) {
    bench::Case c;
    c.name = "display set-up";
    c.patches.push_back({bench::Space::Vram, 0xFFF0, std::vector<uint8_t>(16, 0x77)});
    c.patches.push_back({bench::Space::Vram, 0x0000, std::vector<uint8_t>(16, 0x77)});
    // The bytes make the scroll words $0123 and $0234. The routine must clear the second and leave
    // the first as it was.
    c.patches.push_back({bench::Space::Vsram, 0, {0x01, 0x23, 0x02, 0x34}});
    // Register 1 starts with its DMA enable bit, $10, clear. Both registers must hold these same
    // values at the end, whatever the fill needs in between.
    c.vdp_registers = {{1, 0x64}, {7, 0x2A}};
    c.trace = {{brmk::vdp_ctrl_port, brmk::vdp_ctrl_port + 3}};
    c.call(kDisplay);
    c.expect = nlohmann::json::parse(R"({"clobbers": ["d0", "d1", "d2", "d3", "d4"]})");
    const bench::Result r = benchtest::expect_case(c);
    const bench::Memories& m = r.final;
    std::vector<uint16_t> words;
    // Keeps the word writes whose top three bits are 100, the form of a VDP register command:
    // $8238 sets register 2 to $38. Address commands and longer writes drop out.
    for (const auto& w : r.writes)
        if (w.bytes.size() == 2 && (w.bytes[0] & 0xE0) == 0x80) words.push_back(static_cast<uint16_t>(w.bytes[0] << 8 | w.bytes[1]));
    const std::vector<uint16_t> order = {0x8238, 0x8406, 0x9030, 0x8B00, 0x8C00, 0x8D28, 0x8330, 0x855C, 0x9100, 0x9200};
    ASSERT_GE(words.size(), order.size());
    // Only the last ten register commands are compared, so others may come before them. They place
    // plane A at $E000, plane B at $C000 and the sprite table at $B800, with planes 32 cells wide
    // and 128 high. The size assertion above keeps the start iterator inside the vector.
    EXPECT_EQ(std::vector<uint16_t>(words.end() - static_cast<long>(order.size()), words.end()), order);
    EXPECT_EQ(m.vdp_reg[1], 0x64);
    EXPECT_EQ(m.vdp_reg[7], 0x2A);
    EXPECT_EQ(m.vsram[1], 0);
    EXPECT_EQ(m.vsram[0], 0x123);
    // The fill service addresses destination + 1 with the length less 2:
    // the console model's fill covers VRAM $0000-$FFFD and $FFFF, leaving
    // $FFFE.
    for (uint32_t a = 0; a < 0xFFFE; ++a) ASSERT_EQ(m.vram[a], 0) << std::hex << a;
    EXPECT_EQ(m.vram[0xFFFE], 0x77);
    EXPECT_EQ(m.vram[0xFFFF], 0);
}

TEST(RasterSetUp, FadeInEndsOnTheScreensPalettes) {
    bench::Case c;
    c.name = "fade-in";
    std::vector<uint16_t> p;
    // The mask $0EEE keeps the three significant bits of each colour component, so the values can
    // be compared directly with what CRAM holds.
    for (int i = 0; i < 48; ++i) p.push_back(static_cast<uint16_t>((i * 0x222 + 0x24) & 0x0EEE));
    c.piece_bytes(brmk::raster_palette_0, big_endian_words(p));
    std::vector<uint16_t> out(16);
    for (int i = 0; i < 16; ++i) out[static_cast<size_t>(i)] = static_cast<uint16_t>(i * 0x0102 & 0x0EEE);
    c.piece_bytes(brmk::fade_out_palette, big_endian_words(out));
    c.piece_bytes(brmk::fade_step_table, {0x00, 0x10, 0x44, 0x54, 0xAA, 0xBA, 0xEE, 0xFE});
    c.call(kFadeIn);
    c.frame_limit = 40;
    const bench::Result r = benchtest::expect_case(c);
    for (int i = 0; i < 48; ++i) EXPECT_EQ(r.final.cram[static_cast<size_t>(i)], p[static_cast<size_t>(i)]) << "colour " << i;
    // The fourth palette line comes from the fade-out palette, not from the 48 colours that fill
    // the first three lines.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(r.final.cram[static_cast<size_t>(48 + i)], out[static_cast<size_t>(i)]) << "colour " << 48 + i;
    EXPECT_EQ(ram8(r.final, brmk::palette_fade_count), 0);
}

TEST(RasterSetUp, ScaleTablePatternsPlanesAndStarsAgreeWithTheFloor) {
    for (uint64_t seed = 1; seed <= 4; ++seed) {
        for (uint32_t at : {kScaleTable, kPatterns, kPlanes, kStars, kRingColumn, kImageClear}) {
            bench::Case c;
            c.name = "routine " + std::to_string(at) + ", seed " + std::to_string(seed);
            c.random_seed = seed;
            std::vector<uint16_t> bands;
            // Each seed also changes the list length, from 2 to 8 bands. The largest word is
            // $1777, so no band has the top bit set and the list ends only at the $8000 added
            // after the loop.
            for (uint64_t b = 0; b < seed * 2; ++b) bands.push_back(static_cast<uint16_t>(0x1000 + b * 0x111));
            bands.push_back(0x8000);
            c.piece_bytes(brmk::raster_band_words, big_endian_words(bands));
            c.trace = {{0xC00000, 0xC00007}};
            c.call(at);
            benchtest::expect_floor_agrees(c);
        }
    }
}

TEST(RasterSetUp, TheStepsInOrderLeaveTheScreensLayout) {
    // The display set-up, the graphics, the RAM preparations, the fade-in
    // and the scale table, as the screen runs them.
    bench::Case c;
    c.name = "set-up steps";
    // $3400 bytes are 416 tiles, one for each of the picture's 13 x 32 cells, and reach from $7800
    // to $AC00 in VRAM.
    std::vector<uint8_t> picture(0x3400);
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<uint8_t>(i / 32 + i % 7);
    c.piece_bytes(brmk::title_tiles_packed, packtest::encode(picture));
    c.piece_bytes(brmk::raster_band_words, big_endian_words({0x4101, 0x4102, 0x8000}));
    c.piece_bytes(brmk::title_logo_names, big_endian_words(std::vector<uint16_t>(13 * 32, 1)));
    c.piece_bytes(brmk::raster_extra_tiles, std::vector<uint8_t>(320, 0x99));
    c.piece_bytes(brmk::fade_step_table, {0x00, 0x10, 0x44, 0x54, 0xAA, 0xBA, 0xEE, 0xFE});
    c.patches.push_back({bench::Space::Ram, brmk::text_ring, std::vector<uint8_t>(0x4680, 0x3C)});
    // All of VRAM starts as $5A, so the zeros and tiles checked below must have been written by
    // the steps.
    c.patches.push_back({bench::Space::Vram, 0, std::vector<uint8_t>(0x10000, 0x5A)});
    // The order matters: the display set-up clears VRAM and would wipe any graphics loaded before
    // it, and the scale table comes last because it overwrites RAM the earlier steps work in.
    for (uint32_t at : {kDisplay, kPictureTiles, kStars, kPatterns, kRingColumn, kPlanes, kImageClear, kFadeIn, kScaleTable})
        c.call(at);
    c.frame_limit = 80;
    const bench::Result r = benchtest::expect_case(c);
    const bench::Memories& m = r.final;
    EXPECT_EQ(vram16(m, 0x0000), 0x1111) << "pattern tile 0";
    EXPECT_EQ(m.vram[0x2000], 0x99) << "the ten tiles";
    EXPECT_EQ(std::vector<uint8_t>(m.vram.begin() + 0x7800, m.vram.begin() + 0xAC00), picture) << "the picture tiles";
    EXPECT_EQ(vram16(m, 0xB800 + 8 * 79 + 2), 80) << "the last star's link";
    EXPECT_EQ(m.vram[0xBC00], 0xF0) << "the first star tile";
    EXPECT_EQ(vram16(m, 0xC040), 0xC3C1) << "the picture on plane B";
    EXPECT_EQ(vram16(m, 0xC400), 0x4101) << "the first band";
    EXPECT_EQ(vram16(m, 0xE3FE), 0x00FF) << "the fill through plane A's row 15";
    EXPECT_EQ(vram16(m, 0xE400), 0) << "plane A below";
    // Only the first byte of each 64-byte ring row is set to $FF, for 162 rows; the byte checked
    // next, in column 1 of row 20, must keep its $3C.
    for (uint32_t k = 0; k < 162; ++k) ASSERT_EQ(ram8(m, brmk::text_ring + 64 * k), 0xFF) << "ring row " << k;
    EXPECT_EQ(ram8(m, brmk::text_ring + 64 * 20 + 1), 0x3C) << "the rest of the ring kept (past the star image)";
    // The clear must reach right up to the scale table's first byte; the table's own bytes are
    // checked in the last loop.
    for (uint32_t a = brmk::plane_a_image; a < brmk::scale_table; ++a) ASSERT_EQ(ram8(m, a), 0) << std::hex << a;
    EXPECT_EQ(ram8(m, 0xFF9580 + 255), 255) << "scale row 0";
    // 127 x 35200 / 65536 is 68.2, floored to 68, and 128 + 68 = 196.
    EXPECT_EQ(ram8(m, 0xFF4680 + 255), 196) << "scale row 79";
    // The table built last, over the unpacked picture, the palette shadow
    // and the DMA queue that the steps before it used: all of it stands.
    for (int row = 0; row < 80; ++row)
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ(ram8(m, 0xFF9580 - 256u * static_cast<uint32_t>(row) + static_cast<uint32_t>(i)), scale(row, i))
                << "row " << row << ", column " << i;
}

}  // namespace
