// The level loader and its helpers on the routine bench: the layer records
// (func_0BAFD8), the header (func_0BB07E), the layouts into RAM
// (func_0BB1F4, func_0BB212), the tileset (func_0BB23E, func_0BB246,
// func_0BB2F2), the camera script (func_0BB324), the routine entries
// (func_0BB37A), the post-scan (func_0BAEE4) and the loader (func_0BAA74),
// over the small fixture levels of level_fixture.h: the worked examples,
// two helpers against the floor, and a level loaded with the graphics scan
// and restarted.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"
#include "level_fixture.h"

namespace {

using namespace levelfix;
using bench::StandInKind;

constexpr uint32_t kPoke = 0x1FF000;     // a case's own code between calls
constexpr uint32_t kAction5 = 0x1FF100;  // the routine of cell action 5

// Sign-extends a RAM address the way the 68000 does when a word is loaded into an address
// register: $FFF89E becomes $FFFFF89E. The bus ignores the top byte, but register checks compare
// all 32 bits, so the expected value must have the same form as the register.
uint32_t sx(uint32_t ram_addr) { return 0xFFFF0000u | (ram_addr & 0xFFFF); }

TEST(LevelData, CaseFiles) {
    for (const auto& file : benchtest::case_files(BRMK_LEVEL_CASES, "level_data_")) benchtest::expect_case_file(file);
}

// ---------------------------------------------------------------------------
// The layer records and the header.

// Two layouts: A (tileset 7, two rows, 22 bytes) and B (tileset 9, one
// row, 16 bytes); layout_addresses 0 = B, 1 = A, 2 = B.
constexpr uint32_t kLayoutA = 0x1E0000;
constexpr uint32_t kLayoutB = 0x1E0100;
constexpr uint32_t kPalettes = 0x1E1000;

// Built on first use and kept for the whole run, so the returned reference stays valid. The 22
// bytes are 8 of header, two row offsets and the end offset (6 bytes), then two entries of 4
// bytes.
const std::vector<uint8_t>& layout_a() {
    static const auto v = stored_layout(7, 0x0140, {Row{{{0x0001, 0x0010}}}, Row{{{0x0002, 0x0020}}}});
    return v;
}
// One row makes 8 + 2 + 2 + 4 = 16 bytes. The tileset byte differs from layout A's so that a test
// can tell which of the two layouts it was taken from.
const std::vector<uint8_t>& layout_b() {
    static const auto v = stored_layout(9, 0x0100, {Row{{{0x0003, 0x0030}}}});
    return v;
}

using HeaderRow = std::vector<uint8_t>;  // 13 bytes
// Byte order of a row: layout index of layer A, of layer B, four palette indices, two scroll
// modes, three single-byte settings, the flag byte, the music byte. In the flag byte bit 0 is
// shadow/highlight, bit 2 picks the vertical acceleration and bit 3 asks for the camera script;
// $45 sets bits 0 and 2 and leaves bit 3 clear.
const HeaderRow kRow2 = {1, 2, 0, 1, 2, 3, 0x03, 0x05, 0x11, 0x22, 0x33, 0x45, 0x8A};  // levels 4, 5
// The flag byte $08 sets the camera script bit alone, and layout index 0 for layer B makes the
// background loop.
const HeaderRow kRow3 = {1, 0, 4, 5, 6, 7, 0x00, 0x01, 0x02, 0x03, 0x04, 0x08, 0x10};  // 6, 7: camera script
const HeaderRow kRow18 = {2, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0x00, 0x02};                 // 36, 37
const HeaderRow kRow37 = {2, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0x00, 0x03};                 // 74, 75
const HeaderRow kRow45 = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x01};                 // 90, 91

// Lays everything the header routine follows pointers to: both layouts, their address table, eight
// palette pointers 32 bytes apart, the rows and the camera script. The script table opens with
// offsets from its own start, 6, 12 and 18, each leading to a record of three words whose first
// word is the key. The key is the row number, so levels 6 and 7 match key 3.
void lay_header_fixture(bench::Case& c) {
    c.piece_bytes(kLayoutA, layout_a());
    c.piece_bytes(kLayoutB, layout_b());
    c.piece_bytes(brmk::layout_addresses, longs({kLayoutB, kLayoutA, kLayoutB}));
    std::vector<uint8_t> palettes;
    for (uint32_t k = 0; k < 8; ++k) put32(palettes, kPalettes + 32 * k);
    c.piece_bytes(brmk::level_palette_table, palettes);
    header_row(c, 2, kRow2);
    header_row(c, 3, kRow3);
    header_row(c, 18, kRow18);
    header_row(c, 37, kRow37);
    header_row(c, 45, kRow45);
    // Camera records for keys 3, 4, 5, all applying.
    c.piece_bytes(brmk::camera_script_table,
                  words({0x0006, 0x000C, 0x0012, 0x0003, 0x8044, 0x5555, 0x0004, 0x8055, 0x6666, 0x0005, 0x8066,
                         0x7777}));
}

TEST(LevelHeader, LayerRecordsStartWithTheirValues) {
    bench::Case c;
    c.name = "layer records";
    // The two records lie back to back, 46 bytes each ($FFF8CC - $FFF89E), so 92 bytes cover both.
    // The $A5 filler shows later which bytes the routine did not write.
    for (uint32_t i = 0; i < 92; i += 4) c.ram32(kLayerA + i, 0xA5A5A5A5);
    c.call(kLayerRecords);
    // A0 and A1 point at the records; every other register is kept.
    c.expect = {{"registers", {{"a0", sx(kLayerA)}, {"a1", sx(kLayerB)}}}};
    const bench::Result r = benchtest::expect_case(c);
    const auto& m = r.final;
    struct Field {
        uint32_t offset, width, a, b;
    };
    // Offset, width in bytes, then the value for layer A and for layer B. The last row holds VDP
    // commands that agree with the addresses at offset 20: a VRAM write to $C000 is $40000003 and
    // to $E000 is $60000003, since the low 14 address bits go in the upper word and the top two at
    // the bottom.
    const Field fields[] = {
        {0, 4, 0x00FF6E40, 0x00FFAE40}, {4, 2, 64, 32},          {6, 2, 16, 0},
        {8, 2, 19, 3},                  {10, 2, 0x1F80, 0x0F80}, {12, 2, 0x03F0, 0x01F0},
        {14, 2, 0x1F80, 0x0F80},        {16, 2, 0x2000, 0x1000}, {18, 1, 1, 1},
        {20, 2, 0xC000, 0xE000},        {26, 2, 0xFFFF, 0xFFFF}, {30, 4, 0, 0},
        {34, 4, 0x40000003, 0x60000003},
    };
    for (const Field& f : fields)
        for (uint32_t layer : {kLayerA, kLayerB}) {
            const uint32_t want = layer == kLayerA ? f.a : f.b;
            const uint32_t got = f.width == 4   ? ram32(m, layer + f.offset)
                                 : f.width == 2 ? ram16(m, layer + f.offset)
                                                : ram8(m, layer + f.offset);
            EXPECT_EQ(got, want) << (layer == kLayerA ? "layer A +" : "layer B +") << f.offset;
        }
    // Fields the initialisation leaves alone.
    for (uint32_t layer : {kLayerA, kLayerB}) {
        // These offsets fall in the gaps between the fields of the table above. The two longs at
        // 38 and 42 are the tail of the record, which ends at 46 where the next one starts.
        for (uint32_t off : {19u, 22u, 24u, 28u}) EXPECT_EQ(ram8(m, layer + off), 0xA5) << off;
        EXPECT_EQ(ram32(m, layer + 38), 0xA5A5A5A5u);
        EXPECT_EQ(ram32(m, layer + 42), 0xA5A5A5A5u);
    }
}

// Each case loads one level and compares every destination with the row byte it comes from. Two
// levels share a row, so the row number is the level divided by two: 4 and 5 both give row 2. The
// expected values are computed from the row itself, so a changed row constant carries through.
TEST(LevelHeader, RowsOfTheHeader) {
    const struct {
        const char* name;
        uint16_t level;
        uint16_t start_mode;
        const HeaderRow* row;
        // Must agree with the row pointer beside it and with half the level number; the expected
        // value of A2 is worked out from it.
        int row_number;
    } cases[] = {
        {"level 4, shadow/highlight, fast fall", 4, 0, &kRow2, 2},
        {"level 5 reads level 4's row; a continued start keeps the counters", 5, 1, &kRow2, 2},
        {"level 6, layer B index 0: looping background, planes swapped, camera script", 6, 0, &kRow3, 3},
        {"level 90, layer B index 0: nothing swapped", 90, 0, &kRow45, 45},
        {"level 36", 36, 0, &kRow18, 18},
        {"level 37", 37, 0, &kRow18, 18},
        {"level 74", 74, 0, &kRow37, 37},
    };
    for (const auto& k : cases) {
        const HeaderRow& row = *k.row;
        bench::Case c;
        c.name = k.name;
        lay_header_fixture(c);
        c.ram16(brmk::level_number, k.level).ram16(brmk::level_start_mode, k.start_mode);
        // Values the header clears, keeps or writes.
        c.ram8(brmk::progress_vars + 7, 0x5A).ram16(brmk::level_counters, 0x1111);
        c.ram16(brmk::level_counters + 2, 0x2222);
        c.ram8(brmk::sb_map_art_loaded, 0xFF).ram16(brmk::scroll_values, 0x1234).ram16(brmk::scroll_values + 2, 0x5678);
        c.ram8(brmk::scroll_values + 10, 0x12).ram32(brmk::camera_x, 0x01020304).ram32(brmk::camera_y, 0x05060708);
        c.ram8(brmk::scroll_variant, 0x77).ram8(brmk::sprite_attr_mode, 0x77).ram8(brmk::level_header_bytes + 1, 0x77);
        c.ram16(brmk::level_music, 0xFFFF).ram8(brmk::camera_smoothing, 0x99);
        // The layer records have to be set up first: the header fills in their layout pointers and
        // limits and, on a looping level, exchanges the name-table commands the first call put
        // there.
        c.call(kLayerRecords).call(kHeader);
        // Rows are 13 bytes apart with no padding, so their addresses alternate between odd and
        // even: row 2 is at $0CB8AF, row 3 at $0CB8BC. Words in a row cannot be read as words in
        // general, because the 68000 faults on an odd address.
        const uint32_t row_at = brmk::level_header_rows + 13u * static_cast<uint32_t>(k.row_number);
        c.expect = {{"calls",
                     {{{"clobbers", {"d0", "a0", "a1"}}},
                      {{"registers", {{"a2", row_at}}}, {"clobbers", {"d0", "d1", "a3", "a4", "a5"}}}}}};
        const bench::Result r = benchtest::expect_case(c);
        const auto& m = r.final;

        // Mirrors the layout address table of the fixture, where index 1 is layout A and indices 0
        // and 2 are both layout B. Index 0 therefore still copies a real layout for layer B.
        const auto& first = row[0] == 1 ? layout_a() : layout_b();
        const auto& second = row[1] == 1 ? layout_a() : layout_b();
        EXPECT_EQ(ram32(m, kLayerA + brmk::layout_ptr), 0xFFFF0000u) << k.name;
        // Layer B's layout follows layer A's without a gap. With layout A first it starts 22 bytes
        // in, at $FFFF0016; with layout B first, 16 bytes in, at $FFFF0010.
        EXPECT_EQ(ram32(m, kLayerB + brmk::layout_ptr), 0xFFFF0000u + first.size()) << k.name;
        for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(ram8(m, kLayoutArea + i), first[i]) << k.name;
        for (size_t i = 0; i < second.size(); ++i)
            EXPECT_EQ(ram8(m, kLayoutArea + first.size() + i), second[i]) << k.name;
        // The tileset number is byte 3 of layer A's layout; layer B's own byte has no say. With
        // layouts A and B in that order the result is 7, not 9.
        EXPECT_EQ(ram8(m, brmk::level_header_flag), first[3]) << k.name;
        EXPECT_EQ(ram16(m, kLayerA + brmk::limit_x), first[4] << 8 | first[5]) << k.name;
        EXPECT_EQ(ram16(m, kLayerA + brmk::limit_y), first[6] << 8 | first[7]) << k.name;
        EXPECT_EQ(ram16(m, kLayerB + brmk::limit_x), second[4] << 8 | second[5]) << k.name;
        EXPECT_EQ(ram16(m, kLayerB + brmk::limit_y), second[6] << 8 | second[7]) << k.name;
        // The row holds indices and RAM receives the pointers they select. Row 2 has 0, 1, 2, 3,
        // so its four pointers are $1E1000, $1E1020, $1E1040 and $1E1060.
        for (uint32_t p = 0; p < 4; ++p)
            EXPECT_EQ(ram32(m, brmk::level_palette_ptrs + 4 * p), kPalettes + 32u * row[2 + p]) << k.name;

        // Start mode 0 clears the progress byte and both counters; the case with mode 1 has to
        // find the values laid before the call.
        const bool fresh = k.start_mode == 0;
        EXPECT_EQ(ram8(m, brmk::progress_vars + 7), fresh ? 0 : 0x5A) << k.name;
        EXPECT_EQ(ram16(m, brmk::level_counters), fresh ? 0 : 0x1111) << k.name;
        EXPECT_EQ(ram16(m, brmk::level_counters + 2), fresh ? 0 : 0x2222) << k.name;

        EXPECT_EQ(ram32(m, brmk::y_accel), (row[11] & 4) ? 0x3800u : 0x6600u) << k.name;
        EXPECT_EQ(ram8(m, brmk::vdp_scroll_mode), row[6]) << k.name;
        EXPECT_EQ(ram8(m, brmk::bg_scroll_mode), row[7]) << k.name;
        EXPECT_EQ(ram8(m, brmk::level_view_params + 2), row[8]) << k.name;
        EXPECT_EQ(ram8(m, brmk::scroll_effect_flag), row[9]) << k.name;
        EXPECT_EQ(ram8(m, brmk::level_view_params), row[10]) << k.name;
        EXPECT_EQ(ram8(m, brmk::level_header_bytes), row[11]) << k.name;
        EXPECT_EQ(ram8(m, brmk::sprite_attr_mode), (row[11] & 1) ? 0xFF : 0) << k.name;
        // The music byte is widened to a word without its sign: $8A has to give $008A, not $FF8A.
        // The $FFFF laid beforehand would show a high byte left unwritten.
        EXPECT_EQ(ram16(m, brmk::level_music), row[12]) << k.name;
        // This flag depends on the level number and not on the row: level 37 uses the same row as
        // level 36 and gets 0.
        EXPECT_EQ(ram8(m, brmk::level_header_bytes + 1), k.level == 36 || k.level == 74 ? 0xFF : 0) << k.name;
        if (row[11] & 8) {
            // Key 3: the first record.
            EXPECT_EQ(ram8(m, brmk::camera_smoothing), 0x44) << k.name;
            // Key 3 leads to the record at table + 6: the key, then $8044 at + 8, whose low byte
            // $44 is the value checked above, then $5555 at + 10, where the stored pointer is left
            // for the next step.
            EXPECT_EQ(ram8(m, brmk::camera_smoothing + 1), 1) << k.name;
            EXPECT_EQ(ram32(m, brmk::camera_smoothing + 2), brmk::camera_script_table + 10) << k.name;
        } else {
            EXPECT_EQ(ram8(m, brmk::camera_smoothing), 0x99) << k.name << ": no camera script";
        }

        EXPECT_EQ(ram8(m, brmk::sb_map_art_loaded), 0) << k.name;
        EXPECT_EQ(ram32(m, brmk::scroll_values), 0u) << k.name;
        EXPECT_EQ(ram32(m, brmk::camera_x), 0u) << k.name;
        EXPECT_EQ(ram32(m, brmk::camera_y), 0u) << k.name;
        // Layer B index 0 marks a looping background. It also swaps the two planes, except on
        // level 90, which loops with its planes as they were.
        const bool looping = row[1] == 0;
        const bool swapped = looping && k.level != 90;
        EXPECT_EQ(ram8(m, brmk::level_loop_flags + 3), looping ? 0xFF : 0) << k.name;
        // Set on a looping level and otherwise not written at all, so the $12 laid before the call
        // survives. The scroll variant below differs: it is cleared when there is no swap.
        EXPECT_EQ(ram8(m, brmk::scroll_values + 10), looping ? 0xFF : 0x12) << k.name;
        EXPECT_EQ(ram8(m, brmk::scroll_variant), swapped ? 0xFF : 0) << k.name;
        // After a swap each layer carries the other's VRAM write command, so layer A draws to the
        // name table at $E000 and layer B to the one at $C000.
        EXPECT_EQ(ram32(m, kLayerA + brmk::layer_nt_command), swapped ? 0x60000003u : 0x40000003u) << k.name;
        EXPECT_EQ(ram32(m, kLayerB + brmk::layer_nt_command), swapped ? 0x40000003u : 0x60000003u) << k.name;
    }
}

// ---------------------------------------------------------------------------
// Layouts into RAM.

TEST(LevelLayouts, AnOddStoredLengthCopiesOneByteMore) {
    bench::Case c;
    // The limit at byte 6 is $0010, one row, so the end offset is the word at 8 + 2 x 1 = 10,
    // which holds 15. The copy goes by words until it reaches or passes the end: eight words, 16
    // bytes, with the $44 after the end taken along.
    c.name = "stored layout of 15 bytes";
    c.piece_bytes(0x1E0200,
                  {0x4D, 0x41, 0, 0, 0, 0, 0x00, 0x10, 0x00, 0x0C, 0x00, 0x0F, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66});
    // A marker directly behind the 16 copied bytes; a ninth word would overwrite it.
    c.ram32(0xFF0010, 0xEEEEEEEE);
    c.call(kOneLayout, [] {
        bench::Registers s;
        s.a[0] = 0x1E0200;
        s.a[1] = 0xFFFF0000;
        return s;
    }());
    // A2 is the end address, source + 15, while A0 stops at source + 16, one past it. D0 still
    // holds the odd length as stored, and A1 is where a following layout would go.
    c.expect = {{"registers", {{"d0", 15}, {"a0", 0x1E0210}, {"a1", 0xFFFF0010u}, {"a2", 0x1E020F}}}};
    const bench::Result r = benchtest::expect_case(c);
    const uint8_t copied[16] = {0x4D, 0x41, 0, 0, 0, 0, 0x00, 0x10, 0x00, 0x0C, 0x00, 0x0F, 0x11, 0x22, 0x33, 0x44};
    for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(ram8(r.final, 0xFF0000 + i), copied[i]) << i;
    EXPECT_EQ(ram8(r.final, 0xFF0010), 0xEE) << "nothing past the last word";
}

TEST(LevelLayouts, APackedLayerARoundsItsLengthUpToEven) {
    bench::Case c;
    c.name = "layer A packed (33 bytes), layer B stored";
    c.piece_bytes(0x1E0300, words({0x1234, 0x5678}));
    c.piece_bytes(kLayoutB, layout_b());
    c.ram32(kLayerA + brmk::layout_ptr, 0x1E0300).ram32(kLayerB + brmk::layout_ptr, kLayoutB);
    bench::Registers length;
    // The decompressor reports its length in D0. 33 is rounded up to 34 ($22), so that layer B's
    // layout begins on an even address and can be copied by words: it starts at $FFFF0022 and ends
    // at $FFFF0032, the final A1.
    length.d[0] = 33;
    c.stand_in(kDecompress, StandInKind::Registers, length);
    c.bypass.push_back(kDecompress);
    c.call(kLayouts);
    c.expect = {{"registers", {{"d0", 16}, {"a0", kLayoutB + 16}, {"a1", 0xFFFF0032u}, {"a2", kLayoutB + 16}}},
                {"journal",
                 {{{"at", kDecompress}, {"frame", 0}, {"registers", {{"a0", 0x1E0300}, {"a1", 0xFFFF0000u}}}}}}};
    const bench::Result r = benchtest::expect_case(c);
    EXPECT_EQ(ram32(r.final, kLayerA + brmk::layout_ptr), 0xFFFF0000u);
    EXPECT_EQ(ram32(r.final, kLayerB + brmk::layout_ptr), 0xFFFF0022u);
    for (size_t i = 0; i < layout_b().size(); ++i) EXPECT_EQ(ram8(r.final, 0xFF0022 + i), layout_b()[i]) << i;
}

// ---------------------------------------------------------------------------
// The tileset.

constexpr uint8_t kTilesetNumber = 3;
constexpr uint32_t kBlockData = 0x1E4000;
constexpr uint32_t kBlockTiles = 0x1E5000;
constexpr uint32_t kBlockAttrs = 0x1E5800;
constexpr uint32_t kPackedArt = 0x1E6000;

// Tile t of a fixture art: all zero when `zero`, else a single non-zero
// long (its place moves with t, so that every long of a tile is looked at).
std::vector<uint8_t> tile(int t, bool zero) {
    std::vector<uint8_t> v(32, 0);
    // Tile 0 has its one non-zero byte at 31, in the last long, and tile 7 at 3, in the first. A
    // search that skipped a long of the tile would take some tile for blank. The value t + 1 is
    // never 0 for the tiles used here.
    if (!zero) v[static_cast<size_t>(4 * (7 - t % 8) + 3)] = static_cast<uint8_t>(t + 1);
    return v;
}
// Pass -1 as zero_tile for an art without a blank tile.
std::vector<uint8_t> art(int tiles, int zero_tile) {
    std::vector<uint8_t> v;
    for (int t = 0; t < tiles; ++t) {
        const auto b = tile(t, t == zero_tile);
        v.insert(v.end(), b.begin(), b.end());
    }
    return v;
}

// The tables of pointers have 4 bytes a tileset and the table of art words 2, so tileset 3 is at +
// 12 and at + 6. In the block data the count is at byte 4 and the offsets after it are measured
// from the start of the data: $0C leads to the pair 3, 4.
void lay_tileset(bench::Case& c, uint16_t art_word) {
    const uint32_t i = 4u * kTilesetNumber;
    c.piece_bytes(brmk::tileset_block_data + i, longs({kBlockData}));
    c.piece_bytes(brmk::tileset_block_attrs + i, longs({kBlockAttrs}));
    c.piece_bytes(brmk::tileset_art + i, longs({kPackedArt}));
    c.piece_bytes(brmk::tileset_block_tiles + i, longs({kBlockTiles}));
    c.piece_bytes(brmk::tileset_art_words + 2u * kTilesetNumber, words({art_word}));
    // Three entries (3, 4), (200, 200), (0, 9) behind a count of 3.
    c.piece_bytes(kBlockData,
                  {0xDE, 0xAD, 0xBE, 0xEF, 0x00, 0x03, 0x00, 0x0C, 0x00, 0x0E, 0x00, 0x10, 3, 4, 200, 200, 0, 9});
    // Normally the header has put the tileset number here from layer A's layout; these tests call
    // the tileset routine alone and set it themselves.
    c.ram8(brmk::level_header_flag, kTilesetNumber);
}

TEST(LevelTileset, TablesArtAndTheBlankTile) {
    enum class Art { Packed, Kept, TooLong };
    // The tile count is the index of the first all-zero tile, and 0 also stands for none found.
    // Length 16 is less than one 32-byte tile, yet the search goes on into what RAM already holds
    // and stops at tile 2. $A602 is two bytes more than the $A600 between the art at $FF3E00 and
    // the block table at $FFE400, which brings the report call.
    const struct {
        const char* name;
        Art art;
        std::vector<uint8_t> art_bytes;  // packed, or already in RAM
        // $7777 has to be replaced by the length the decompressor returns. With art word 0 nothing
        // is unpacked and the old length, 96 bytes or three tiles, stays in force.
        uint16_t old_length;
        uint16_t length, tile_count;
    } cases[] = {
        {"first zero tile at 5", Art::Packed, art(8, 5), 0x7777, 256, 5},
        {"the first tile zero", Art::Packed, art(8, 0), 0x7777, 256, 0},
        {"no zero tile within the length", Art::Packed, art(4, -1), 0x7777, 128, 0},
        {"art word 0: the old length over the old contents", Art::Kept, art(3, 1), 96, 96, 1},
        {"length 16: the loop runs past it", Art::Packed, art(3, 2), 0x7777, 16, 2},
        {"longer than the buffer: the report call", Art::TooLong, art(4, 3), 0x7777, 0xA602, 3},
    };
    for (const auto& k : cases) {
        bench::Case c;
        c.name = k.name;
        lay_tileset(c, k.art == Art::Kept ? 0 : 0x0001);
        c.ram16(brmk::level_art_length, k.old_length);
        // The complete art is in RAM before the call, so the search has defined tiles to read even
        // where the decompressor brings fewer bytes or none.
        c.patches.push_back({bench::Space::Ram, kArt, k.art_bytes});
        if (k.art == Art::Packed) {
            // The copy decompressor brings `length` bytes; the rest of the
            // fixture's tiles are already in RAM.
            copy_decompressor(c);
            // In the packed cases the length must not exceed the art built for the case, or the
            // range runs past its end: 256 is 8 tiles, 128 is 4, and 16 is half of one.
            const std::vector<uint8_t> bytes(k.art_bytes.begin(), k.art_bytes.begin() + k.length);
            c.piece_bytes(kPackedArt, packed(bytes));
        } else {
            bench::Registers length;
            if (k.art == Art::TooLong) length.d[0] = 0xA602;
            c.stand_in(kDecompress, StandInKind::Registers, length);
            c.bypass.push_back(kDecompress);
        }
        c.call(kTileset);
        c.expect = {{"clobbers", {"d0", "d1", "d2", "d6", "d7", "a0", "a1", "a2", "a3"}}};
        const bench::Result r = benchtest::expect_case(c);
        const auto& m = r.final;
        EXPECT_EQ(ram16(m, brmk::level_art_tile_count), k.tile_count) << k.name;
        EXPECT_EQ(ram16(m, brmk::level_art_length), k.length) << k.name;
        EXPECT_EQ(ram16(m, brmk::level_art_word), k.art == Art::Kept ? 0 : 1) << k.name;
        EXPECT_EQ(ram32(m, brmk::routine_hook), k.art == Art::TooLong ? 0x0C5B52u : 0u) << k.name;
        EXPECT_EQ(ram32(m, brmk::block_tiles_ptr), kBlockTiles) << k.name;
        EXPECT_EQ(ram32(m, brmk::level_block_data_ptr), kBlockData) << k.name;
        EXPECT_EQ(ram32(m, brmk::block_table_ptr), kBlockAttrs) << k.name;
        const auto unpacks = calls_of(r, kDecompress);
        if (k.art == Art::Kept) {
            EXPECT_TRUE(unpacks.empty()) << k.name;
        } else {
            ASSERT_EQ(unpacks.size(), 1u) << k.name;
            EXPECT_EQ(unpacks[0].regs.A[0], kPackedArt) << k.name;
            // The art address arrives as $00FF3E00, not sign-extended to $FFFF3E00, so it is
            // compared without sx().
            EXPECT_EQ(unpacks[0].regs.A[1], kArt) << k.name;
        }
        // The block data sizes: 2 x 3 x 4, 2 x 200 x 200 = 80,000 kept to
        // 16 bits, 0.
        EXPECT_EQ(ram32(m, brmk::block_data_count), 0x0003000Cu) << k.name;
        EXPECT_EQ(ram16(m, brmk::block_data_sizes), 24) << k.name;
        EXPECT_EQ(ram16(m, brmk::block_data_sizes + 2), 80000 & 0xFFFF) << k.name;
        EXPECT_EQ(ram16(m, brmk::block_data_sizes + 4), 0) << k.name;
    }
}

// ---------------------------------------------------------------------------
// The post-scan of layer A.

void lay_layout_in_ram(bench::Case& c, const std::vector<uint8_t>& layout) {
    // Places the layout where the header would have copied it and points layer A at it, so that
    // the post-scan can be called by itself. The scan changes entries in this RAM copy.
    c.patches.push_back({bench::Space::Ram, kLayoutArea, layout});
    c.ram32(kLayerA + brmk::layout_ptr, 0xFFFF0000);
}

// Cell action 5 runs a routine that spoils the registers the post-scan
// does not keep around it.
void lay_action5(bench::Case& c) {
    // The table has a long for each action, so action 5 is at + 20. The entry word $1305 selects
    // it: its low byte is the action number.
    c.piece_bytes(brmk::cell_action_table + 20, longs({kAction5}));
    c.piece_asm(kAction5,
                "        moveq   #-1,d0\n        moveq   #-1,d1\n        moveq   #-1,d2\n        moveq   #-1,d3\n"
                "        moveq   #-1,d4\n        moveq   #-1,d5\n        movea.l d0,a4\n        movea.l d0,a5\n"
                "        addq.b  #1,(0xFFF000).l\n        rts\n");
    c.stand_in(kAction5, StandInKind::Floor);
}

TEST(LevelPostScan, EntriesOfAFixtureLayout) {
    bench::Case c;
    c.name = "post-scan";
    // The family is the entries with high byte $08 and a low byte of $25 to $28 once bit 7 is
    // masked off. They are renumbered from 37 ($25) in reading order, across rows. $1102 is the
    // start position and $1305 runs action 5. The next row places near misses, $8827, $0829 and
    // $0925, among three more of the family.
    const Row second{{{0x0123, 0x0010}, {0x1102, 0x0040}, {0x1305, 0}, {0x0825, 0}, {0x08A6, 0}}};
    const Row third{{{0x8827, 0}, {0x0827, 0}, {0x0828, 0}, {0x0825, 0}, {0x0829, 0}, {0x0925, 0}}};
    const auto layout = stored_layout(0, 0, {Row{}, Row{}, second, third, Row{}});
    lay_layout_in_ram(c, layout);
    lay_action5(c);
    c.stand_in(kStartPosition, StandInKind::Return);
    c.bypass.push_back(kStartPosition);
    // The distance for the camera step is the limit less the upper bound less 208: 1024 - 256 -
    // 208 = 560.
    c.ram16(kLayerA + brmk::limit_y, 0x0400).ram16(brmk::camera_limits + 2, 0x0100);
    c.ram16(brmk::shared_params + 32, 37);
    c.call(kPostScan);
    // A3 and A6 are not in the list, so the post-scan has to return them as they came, even though
    // the action routine spoils most of the others.
    c.expect = {{"clobbers", {"d0", "d1", "d2", "d3", "d4", "d5", "d6", "d7", "a0", "a1", "a2", "a4", "a5"}}};
    const bench::Result r = benchtest::expect_case(c);
    const auto& m = r.final;

    const auto starts = calls_of(r, kStartPosition);
    ASSERT_EQ(starts.size(), 1u);
    // The start position routine gets the entry word in D0, its X word in D1 and the row number in
    // D7, here row 2 with two empty rows above it.
    EXPECT_EQ(starts[0].regs.D[0] & 0xFFFF, 0x1102u);
    EXPECT_EQ(starts[0].regs.D[1] & 0xFFFF, 0x0040u);
    EXPECT_EQ(starts[0].regs.D[7], 2u);
    EXPECT_EQ(ram8(m, 0xFFF000), 1) << "the routine entry ran once";

    // Row 2's entries start at 8 + 2 x 6 = 20: entry i at 20 + 4i; row 3's
    // follow.
    const uint32_t row2 = kLayoutArea + 20, row3 = row2 + 20;
    EXPECT_EQ(ram16(m, row2 + 12), 0x0825) << "37";
    EXPECT_EQ(ram16(m, row2 + 16), 0x0826) << "38, bit 7 of the low byte dropped";
    EXPECT_EQ(ram16(m, row3 + 0), 0x8827) << "a spawned entry is not of the family";
    EXPECT_EQ(ram16(m, row3 + 4), 0x0827) << "39";
    EXPECT_EQ(ram16(m, row3 + 8), 0x0828) << "40";
    EXPECT_EQ(ram16(m, row3 + 12), 0x0829) << "41, the fifth";
    EXPECT_EQ(ram16(m, row3 + 16), 0x0829) << "not of the family";
    EXPECT_EQ(ram16(m, row3 + 20), 0x0925);
    // Five entries were renumbered, 37 to 41, so the counter ends on the next free number.
    EXPECT_EQ(ram16(m, brmk::renumber_counter), 42);
    EXPECT_EQ(ram32(m, brmk::routine_hook), 0x0C5B52u) << "the fifth makes the report call";

    EXPECT_EQ(ram16(m, brmk::camera_limits + 4), 32) << "16 x the first row with entries";
    EXPECT_EQ(ram8(m, brmk::level_intro_flag), 0xFF);
    EXPECT_EQ(ram16(m, brmk::camera_limits + 6), 8) << "D = $400 - $100 - 208 = 560";
}

TEST(LevelPostScan, FourEntriesMakeNoReportCall) {
    bench::Case c;
    c.name = "four of the family";
    // The entries already carry the numbers they would be given, so their words do not change. The
    // counter, 37 + 4 = 41, shows that all four were handled, and the hook stays 0 because the
    // report call comes with the fifth.
    lay_layout_in_ram(c, stored_layout(0, 0, {Row{{{0x0825, 0}, {0x0826, 0}, {0x0827, 0}, {0x0828, 0}}}}));
    c.call(kPostScan);
    const bench::Result r = benchtest::expect_case(c);
    EXPECT_EQ(ram16(r.final, kLayoutArea + 12 + 12), 0x0828);
    EXPECT_EQ(ram16(r.final, brmk::renumber_counter), 41);
    EXPECT_EQ(ram32(r.final, brmk::routine_hook), 0u);
}

TEST(LevelPostScan, CameraStepIntroFlagAndEmptyRows) {
    // D is limit_y - above - 208 in 16 bits: $FFD0 - $D0 gives $FF00 in the first case. The other
    // limits are written as sums so that D can be read off. For the intro flag the whole word must
    // be 37: $0125 has the low byte $25 and still gives 0.
    const struct {
        const char* name;
        bool empty;
        uint16_t limit_y, above, shared32;
        uint16_t first_row, step;
        uint8_t intro;
    } cases[] = {
        {"all rows empty, D = $FF00", true, 0xFFD0, 0, 36, 0xFF34, 214, 0},
        {"D = 600", false, 600 + 208 + 16, 16, 37, 16, 8, 0xFF},
        {"D = 601", false, 601 + 208 + 16, 16, 0, 16, 1, 0},
        {"D = 0", false, 208, 0, 0x0125, 16, 8, 0},
    };
    for (const auto& k : cases) {
        bench::Case c;
        c.name = k.name;
        if (k.empty) lay_layout_in_ram(c, stored_layout(0, 0, {Row{}, Row{}, Row{}}));
        else lay_layout_in_ram(c, stored_layout(0, 0, {Row{}, Row{{{0x0001, 0}}}}));
        // Markers that must be replaced in all four cases; the intro flag in particular has to be
        // cleared, not merely left unset.
        c.ram16(brmk::camera_limits + 4, 0x1234);
        c.ram16(kLayerA + brmk::limit_y, k.limit_y).ram16(brmk::camera_limits + 2, k.above);
        c.ram16(brmk::shared_params + 32, k.shared32).ram8(brmk::level_intro_flag, 0x77);
        c.call(kPostScan);
        const bench::Result r = benchtest::expect_case(c);
        EXPECT_EQ(ram16(r.final, brmk::camera_limits + 4), k.first_row) << k.name;
        EXPECT_EQ(ram16(r.final, brmk::camera_limits + 6), k.step) << k.name;
        EXPECT_EQ(ram8(r.final, brmk::level_intro_flag), k.intro) << k.name;
    }
}

// ---------------------------------------------------------------------------
// The loader with stand-ins for the scan.

uint32_t fixed_block_long(int i) {
    // The loader adds $0687 to both name-table words of a fixed block, and turns a negative long
    // into 0. $00010002 becomes $06880689 and 0 becomes $06870687, while $80000000 and $FFFF0000
    // become 0. One long addition will do, as no low word here carries into the high one.
    const uint32_t l = kFixedBlocks[i];
    return (l & 0x80000000u) ? 0 : l + 0x06870687u;
}


// Level 2 (row 1): layer A = layout A (tileset 7, whose art word is 0 and
// whose block data table is empty), layer B = layout B.
void lay_loader_fixture(bench::Case& c, uint8_t flags) {
    // Reuses the layouts and tables of the header tests, because the loader runs the header
    // itself. Level 2 reads row 1, which is added here with the flag byte the case asks for.
    lay_header_fixture(c);
    header_row(c, 1, {1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, flags, 0});
    c.ram16(brmk::level_number, 2);
    const uint32_t i = 4u * 7;
    c.piece_bytes(brmk::tileset_block_data + i, longs({kBlockData}));
    // Art word 0 keeps the tileset from unpacking anything, so a decompressor call in these cases
    // can come from the shadow art alone.
    c.piece_bytes(brmk::tileset_art_words + 2u * 7, words({0}));
    c.piece_bytes(kBlockData, words({0, 0, 0}));
    lay_fixed_blocks(c);
    std::vector<uint8_t> shadow;
    // The same bytes as shadow_tiles() must come out of this, since the test compares VRAM with
    // that.
    for (int i2 = 0; i2 < 1024; ++i2) shadow.push_back(static_cast<uint8_t>(i2 * 7 + 1));
    c.piece_bytes(brmk::shadow_art, packed(shadow));
    copy_decompressor(c);
}


// Counts two-byte writes of the given value, high byte first. The address is not looked at, so the
// case must trace the VDP control port and nothing else; a command written as one long is not
// counted.
int count_control_writes(const bench::Result& r, uint16_t word) {
    int n = 0;
    for (const bench::Write& w : r.writes)
        if (w.bytes.size() == 2 && (w.bytes[0] << 8 | w.bytes[1]) == word) ++n;
    return n;
}

TEST(LevelLoader, FirstStartsAndRestarts) {
    // The scan starts at tile 1, or at 33 when the 32 tiles of shadow art (1024 bytes) come first.
    // The tile after the last one used becomes the config value, and the expected offsets agree
    // with 4 x (config / 16 + 1): 100 gives 28, 33 gives 12, 1 gives 4. A restart keeps the 555
    // and 44 laid before it.
    const struct {
        const char* name;
        bool shadow, restart;
        bool scan_moves;  // the scan stand-in leaves D6 = 100, else D6 as it came
        uint16_t config, offset;
    } cases[] = {
        {"normal level, 99 tiles scanned", false, false, true, 100, 28},
        {"normal level, nothing scanned", false, false, false, 1, 4},
        {"shadow/highlight level", true, false, false, 33, 12},
        {"restart of a normal level", false, true, true, 555, 44},
        {"restart of a shadow/highlight level", true, true, true, 555, 44},
    };
    for (const auto& k : cases) {
        bench::Case c;
        c.name = k.name;
        lay_loader_fixture(c, k.shadow ? 0x01 : 0x00);
        bench::Registers moved;
        if (k.scan_moves) moved.d[6] = 100;
        c.stand_in(kScan, StandInKind::Registers, moved);
        c.bypass.push_back(kScan);
        // The running flag decides between the two paths: 0 is a first start with scan and
        // unpacking, $FF a restart that keeps the graphics already in memory.
        c.ram8(brmk::level_running_flag, k.restart ? 0xFF : 0);
        c.ram8(brmk::level_loop_flags, 0x11).ram8(brmk::level_loop_flags + 2, 0x11);
        c.ram8(brmk::scroll_effect_flag + 1, 0x11);
        c.ram16(brmk::sprite_tile_config, 555).ram16(brmk::sprite_tile_offset, 44);
        // Fillers over the block table and the chunk flags. A first start has to overwrite them, a
        // restart must leave them standing.
        for (uint32_t a = 0; a < 0x1000; a += 4) c.ram32(kBlockTable + a, 0x5A5A5A5A);
        for (uint32_t a = 0; a < 0x200; a += 4) c.ram32(kChunkFlags + a, 0x77777777);
        c.trace.push_back({brmk::vdp_ctrl_port, brmk::vdp_ctrl_port + 3});
        c.call(kLoader);
        // Register 12 is $81 normally and $89 with shadow/highlight, bit 3 being the difference.
        // Register 1 at $24 has bit 6 clear, so the loader returns with the display still off.
        c.expect = {{"vdp_registers", {{"1", 0x24}, {"12", k.shadow ? 0x89 : 0x81}}}};
        const bench::Result r = benchtest::expect_case(c);
        const auto& m = r.final;

        EXPECT_EQ(ram16(m, brmk::vdp_reg1_mirror), 0x8124) << k.name;
        // The two words exchange bit 15, the priority bit of a name-table word: on a
        // shadow/highlight level the first has it and the second does not, otherwise the reverse.
        // This holds for restarts as well.
        EXPECT_EQ(ram16(m, brmk::display_attr_word), k.shadow ? 0xFFFF : 0x7FFF) << k.name;
        EXPECT_EQ(ram16(m, brmk::plane_vram_base), k.shadow ? 0x7FFF : 0xFFFF) << k.name;
        // A control word for a register is $8000 + register x $100 + value, so $8C89 puts $89 in
        // register 12. It is sent on a restart too.
        EXPECT_EQ(count_control_writes(r, 0x8C89), k.shadow ? 1 : 0) << k.name;
        EXPECT_EQ(ram16(m, brmk::sprite_tile_config), k.config) << k.name;
        EXPECT_EQ(ram16(m, brmk::sprite_tile_offset), k.offset) << k.name;
        const uint8_t cleared = k.restart ? 0x11 : 0;
        EXPECT_EQ(ram8(m, brmk::level_loop_flags), cleared) << k.name;
        EXPECT_EQ(ram8(m, brmk::level_loop_flags + 2), cleared) << k.name;
        EXPECT_EQ(ram8(m, brmk::scroll_effect_flag + 1), cleared) << k.name;
        // Neither entry of layout A belongs to the renumbered family, so the counter stays at its
        // starting value of 37.
        EXPECT_EQ(ram16(m, brmk::renumber_counter), 37) << k.name << ": the post-scan ran";

        const auto scans = calls_of(r, kScan);
        const auto unpacks = calls_of(r, kDecompress);
        if (k.restart) {
            EXPECT_TRUE(scans.empty()) << k.name;
            EXPECT_TRUE(unpacks.empty()) << k.name;
            EXPECT_EQ(ram32(m, kBlockTable), 0x5A5A5A5Au) << k.name;
            EXPECT_EQ(ram32(m, kChunkFlags), 0x77777777u) << k.name;
            // VRAM tile 1 is still empty, so the shadow art was not sent again. The checks after
            // this block concern a first start.
            EXPECT_EQ(vram16(m, 0x0020), 0) << k.name;
            continue;
        }
        ASSERT_EQ(scans.size(), 2u) << k.name;
        const uint16_t first = k.shadow ? 33 : 1;
        EXPECT_EQ(scans[0].regs.A[0], sx(kLayerA)) << k.name;
        EXPECT_EQ(scans[1].regs.A[0], sx(kLayerB)) << k.name;
        EXPECT_EQ(scans[0].regs.D[6] & 0xFFFF, first) << k.name;
        // The next free tile passes from one scan to the other in D6: layer B's scan begins where
        // layer A's ended.
        EXPECT_EQ(scans[1].regs.D[6] & 0xFFFF, k.scan_moves ? 100u : first) << k.name;
        for (const auto& s : scans) {
            // The block table comes sign-extended and the tile map as a plain 24-bit address; both
            // forms reach the same RAM, but the registers differ.
            EXPECT_EQ(s.regs.A[3], sx(kBlockTable)) << k.name;
            EXPECT_EQ(s.regs.A[4], kTileMap) << k.name;
        }
        // The block table: the 24 fixed blocks, then $FFFF; the tile map all
        // $FF; no chunk loaded.
        for (int i = 0; i < 48; ++i)
            EXPECT_EQ(ram32(m, kBlockTable + 4u * i), fixed_block_long(i)) << k.name << " " << i;
        // 24 fixed blocks of 8 bytes end at $C0. From there to $1000 each block still reads $FFFF,
        // meaning not yet assigned.
        for (uint32_t a = 0xC0; a < 0x1000; a += 4)
            ASSERT_EQ(ram32(m, kBlockTable + a), 0xFFFFFFFFu) << k.name << " +" << a;
        // 3904 bytes is $F40, which fills the map from $FF2800 right up to the chunk flags at
        // $FF3740.
        for (uint32_t a = 0; a < 3904; a += 4) ASSERT_EQ(ram32(m, kTileMap + a), 0xFFFFFFFFu) << k.name << " +" << a;
        for (uint32_t a = 0; a < 512; a += 4) ASSERT_EQ(ram32(m, kChunkFlags + a), 0u) << k.name << " +" << a;
        EXPECT_EQ(ram8(m, kChunkFlags + 512), 0) << k.name;
        if (k.shadow) {
            ASSERT_EQ(unpacks.size(), 1u) << k.name;
            EXPECT_EQ(unpacks[0].regs.A[0], brmk::shadow_art) << k.name;
            const auto tiles = shadow_tiles();
            // The shadow art begins at VRAM $0020, tile 1, leaving tile 0 blank.
            for (uint32_t i = 0; i < tiles.size(); ++i) ASSERT_EQ(m.vram[0x20 + i], tiles[i]) << k.name << " " << i;
        } else {
            EXPECT_TRUE(unpacks.empty()) << k.name << ": the tileset has no art";
        }
    }
}

// ---------------------------------------------------------------------------
// Against the floor.

TEST(LevelLayouts, OneLayoutAgreesWithTheFloorOnRandomBlocks) {
    // A fixed seed makes the same blocks come up in each run, so a case that fails can be repeated
    // by its number.
    std::mt19937 rng(31);
    for (uint64_t seed = 1; seed <= 24; ++seed) {
        bench::Case c;
        c.name = "one layout from random state " + std::to_string(seed);
        c.random_seed = seed;
        const bool stored = seed % 3 != 0;
        std::vector<uint8_t> block(600);
        for (auto& b : block) b = static_cast<uint8_t>(rng());
        if (stored) {
            block[0] = 0x4D, block[1] = 0x41;
            const uint16_t rows = static_cast<uint16_t>(rng() % 8);
            // The row count is the limit divided by 16. The low four bits are random, so the
            // division has to drop them: $3A is three rows.
            const uint16_t h = static_cast<uint16_t>(rows << 4 | (rng() & 15));
            block[6] = static_cast<uint8_t>(h >> 8), block[7] = static_cast<uint8_t>(h);
            // The smallest length covers the header and all the offsets, 10 + 2 x rows. The
            // largest is 10 + 14 + 399 = 423, 424 when copied by words, which stays inside the 600
            // bytes.
            const uint16_t length = static_cast<uint16_t>(10 + 2 * rows + rng() % 400);
            block[8 + 2 * rows] = static_cast<uint8_t>(length >> 8), block[9 + 2 * rows] = static_cast<uint8_t>(length);
        } else {
            // Keeps the first word from being $4D41 by chance, so this block takes the packed
            // path. The random D0 then tries the rounding of the length with all 32 bits in play.
            block[0] = 0x12;
            bench::Registers length;
            length.d[0] = static_cast<uint32_t>(rng());
            c.stand_in(kDecompress, StandInKind::Registers, length);
            c.bypass.push_back(kDecompress);
        }
        c.piece_bytes(0x1E0400, block);
        bench::Registers in;
        in.a[0] = 0x1E0400;
        // An even destination from $FFFF0000 to $FFFF7FFE; the copy writes words, and an odd
        // address would fault.
        in.a[1] = 0xFFFF0000u + 2 * (rng() % 0x4000);
        c.call(kOneLayout, in);
        benchtest::expect_floor_agrees(c);
    }
}

TEST(LevelTileset, BlockSizesAgreeWithTheFloorOnRandomTables) {
    std::mt19937 rng(32);
    for (uint64_t seed = 1; seed <= 24; ++seed) {
        bench::Case c;
        c.name = "block sizes from random state " + std::to_string(seed);
        c.random_seed = seed;
        std::vector<uint8_t> table(1024);
        for (auto& b : table) b = static_cast<uint8_t>(rng());
        const uint16_t n = static_cast<uint16_t>(rng() % 60);
        table[4] = static_cast<uint8_t>(n >> 8), table[5] = static_cast<uint8_t>(n);
        for (uint16_t i = 0; i < n; ++i) {
            // The offsets start behind the offset list, at 6 + 2n, and reach at most 997, so both
            // size bytes lie inside the 1024-byte table. They may be odd, which makes the routine
            // fetch the pair as bytes.
            const uint16_t off = static_cast<uint16_t>(6 + 2 * n + rng() % (1000 - 2 * n - 8));
            table[6 + 2 * i] = static_cast<uint8_t>(off >> 8), table[7 + 2 * i] = static_cast<uint8_t>(off);
        }
        c.piece_bytes(0x1E0800, table);
        c.ram32(brmk::level_block_data_ptr, 0x1E0800);
        c.call(kBlockSizes);
        benchtest::expect_floor_agrees(c);
    }
}

// ---------------------------------------------------------------------------
// Flow: a shadow/highlight level of graphics set 1 loaded with the graphics
// scan, then restarted.

TEST(LevelLoaderFlow, AShadowLevelOfGraphicsSet1LoadedAndRestarted) {
    bench::Case c;
    c.name = "load, then restart";
    lay_flow_level(c);
    // Stands in for the game code that marks the level as running, which turns the second loader
    // call into a restart.
    c.piece_asm(kPoke, "        move.b  #0xFF,(level_running_flag).w\n        rts\n");
    c.trace.push_back({brmk::vdp_ctrl_port, brmk::vdp_ctrl_port + 3});
    c.call(kLoader);
    const bench::Result first = benchtest::expect_case(c);
    // The case is extended, not replaced: the second run does the first load again, then the poke
    // and the restart. Its journal and write counts therefore cover both loads.
    c.call(kPoke).call(kLoader);
    const bench::Result both = benchtest::expect_case(c);

    // Hand-computed: the shadow art takes tiles 1-32; the scan sends source
    // tiles 1, 2, 3, 4, 5 (chunk 0, layer A), 7, 0 (chunk 1 by pool-B type
    // 3) as VRAM tiles 33-39; source tile 6 is the blank one (VRAM 0).
    const uint8_t source_of[8] = {1, 2, 3, 4, 5, 7, 0, 0};  // VRAM tile 33 + i
    struct Block {
        int b;
        uint16_t w[4];
    };
    const Block blocks[] = {
        {24, {0x0021, 0x0022, 0x0821, 0x0023}},
        {25, {0x0022, 0x0024, 0x0000, 0x2025}},
        {26, {0x1026, 0x0027, 0x0027, 0x0021}},
        {27, {0x8024, 0x0025, 0x0025, 0x0026}},
        // Set 1: the adjustments 1-16 over blocks 317-320 after both scans.
        {317, {0x0024, 0x0025, 0x0026, 0x0027}},
        {318, {0x0004, 0x0005, 0x0006, 0x0007}},
        {319, {0x0008, 0x0009, 0x000A, 0x000B}},
        {320, {0x000C, 0x000D, 0x000E, 0x000F}},
    };
    // One set of expectations serves both results, because a restart has to leave tiles, blocks
    // and counts as the first start made them.
    for (const bench::Result* r : {&first, &both}) {
        const auto& m = r->final;
        const char* when = r == &first ? "first start" : "after the restart";
        for (const Block& b : blocks)
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(ram16(m, kBlockTable + 8u * b.b + 2u * k), b.w[k])
                    << when << ": block " << b.b << " word " << k;
        EXPECT_EQ(ram32(m, kBlockTable + 8 * 28), 0xFFFFFFFFu) << when;
        EXPECT_EQ(ram32(m, kBlockTable), 0u) << when << ": block 0, a negative fixed long";
        EXPECT_EQ(ram32(m, kBlockTable + 4), 0x06880689u) << when;
        EXPECT_EQ(ram32(m, kBlockTable + 8), 0x06870687u) << when;
        // The shadow art ends at tile 32 and seven scanned tiles follow, so 33 + 7 = 40 is the
        // next free one.
        EXPECT_EQ(ram16(m, brmk::sprite_tile_config), 40) << when;
        EXPECT_EQ(ram16(m, brmk::sprite_tile_offset), 12) << when;
        EXPECT_EQ(ram16(m, brmk::level_art_tile_count), 6) << when;
        EXPECT_EQ(ram8(m, brmk::level_header_flag), 1) << when;
        // Seven tiles were sent; the eighth entry of source_of is padding. VRAM tile 33 came from
        // source tile 1, so its bytes are 2 x $11 = $22.
        for (int i = 0; i < 7; ++i)
            for (int byte = 0; byte < 32; ++byte)
                ASSERT_EQ(m.vram[32 * (33 + i) + byte], (source_of[i] + 1) * 0x11) << when << ": VRAM tile " << 33 + i;
        for (int byte = 0; byte < 32; ++byte) ASSERT_EQ(m.vram[32 * 40 + byte], 0) << when << ": nothing past tile 39";
        const auto tiles = shadow_tiles();
        for (uint32_t i = 0; i < tiles.size(); ++i) ASSERT_EQ(m.vram[0x20 + i], tiles[i]) << when;
        EXPECT_EQ(ram8(m, brmk::sprite_attr_mode), 0xFF) << when;
        EXPECT_EQ(m.vdp_reg[12], 0x89) << when;
    }
    // Source tiles 0-7 in the tile map; chunks 0-4 loaded (the scan's RAM,
    // as the first start left it).
    const uint16_t map[8] = {39, 33, 34, 35, 36, 37, 0, 38};
    // The inverse of source_of: source tile 0 was sent last, as 39, and source tile 6, the blank
    // one, maps to VRAM tile 0 without being sent.
    for (int t = 0; t < 8; ++t) EXPECT_EQ(ram16(first.final, kTileMap + 2u * t), map[t]) << "source tile " << t;
    EXPECT_EQ(ram16(first.final, kTileMap + 16), 0xFFFF);
    for (int ch = 0; ch < 6; ++ch) EXPECT_EQ(ram8(first.final, kChunkFlags + ch), ch < 5 ? 0xFF : 0) << "chunk " << ch;

    // The restart: no scan, no unpacking, $8C89 written again, the post-scan
    // once more.
    if (!scan_is_built()) {
        EXPECT_EQ(calls_of(first, kScan).size(), 2u);
        EXPECT_EQ(calls_of(both, kScan).size(), 2u);
    }
    EXPECT_EQ(calls_of(first, kDecompress).size(), 2u) << "the shadow art and the tileset";
    EXPECT_EQ(calls_of(both, kDecompress).size(), 2u);
    EXPECT_EQ(count_control_writes(first, 0x8C89), 1);
    EXPECT_EQ(count_control_writes(both, 0x8C89), 2);
    const auto starts = calls_of(both, kStartPosition);
    // The post-scan runs on the restart as well, so the start position is asked for once a load,
    // with the same entry from row 0 both times.
    ASSERT_EQ(starts.size(), 2u);
    for (const auto& s : starts) {
        EXPECT_EQ(s.regs.D[0] & 0xFFFF, 0x1102u);
        EXPECT_EQ(s.regs.D[1] & 0xFFFF, 0x0030u);
        EXPECT_EQ(s.regs.D[7], 0u);
    }
    // The last loader call must leave the stack pointer where it found it.
    EXPECT_EQ(both.calls.back().a7_balance, 0);
}

}  // namespace
