// The tile-object level (flows/tiles.script, slot 5): map node 5 and its
// level pair 12 and 13 (header row 6), layout 11 for layer A, palettes
// 20-23 and graphics set 5. The header names no layout for layer B (its
// byte +1 is 0): the level is a tile-object level, whose layer B shows the
// tile object instead of a layout. The level start-up loads layout 0 for
// layer B all the same: an empty layout here.
#include "brmk_layout.h"
#include "cart_data.h"
#include "level_fixture.h"

namespace fixturecart {

namespace {

constexpr int kSlot = 5;
constexpr uint16_t kWidth = 0x0200;
constexpr int kRows = 14;
constexpr uint32_t kArea = flow_area(kSlot);
constexpr uint32_t kLayoutA = kArea;
constexpr uint32_t kLayoutNone = kArea + 0x0400;
constexpr uint32_t kPalettes = kArea + 0x0800;
constexpr uint32_t kBlockData = kArea + 0x0900;
constexpr uint32_t kBlockTiles = kArea + 0x0A00;
constexpr uint32_t kBlockAttrs = kArea + 0x0B00;
constexpr uint32_t kArt = kArea + 0x0C00;
constexpr uint8_t kGraphicsSet = flow_graphics_set(kSlot);
constexpr uint8_t kLevelMusic = 3;

std::vector<uint8_t> art() {
    std::vector<uint8_t> a;
    const uint8_t fills[6][2] = {{0x11, 0x13}, {0x32, 0x23}, {0x33, 0x31}, {0x44, 0x14}, {0x55, 0x15}, {0x66, 0x16}};
    for (const auto& f : fills)
        for (int row = 0; row < 8; ++row)
            for (int i = 0; i < 4; ++i) a.push_back(f[(row + i) & 1]);
    a.insert(a.end(), 32, 0);
    return a;
}

// Layer A: the start point over a floor on row 12 across the level, and
// a restart marker (layout word $0410) in the same row, 48 pixels right of
// it.
std::vector<uint8_t> layout_a() {
    std::vector<levelfix::Row> rows(kRows);
    rows[11].entries.push_back({0x1100, 0x0030});
    rows[11].entries.push_back({0x0410, 0x0060});
    for (uint16_t x = 0; x < kWidth; x += 0x0020) rows[12].entries.push_back({0x0000, x});
    return levelfix::stored_layout(kGraphicsSet, kWidth, rows);
}

}  // namespace

void lay_tiles(bench::Case& c) {
    // Header row 6 (levels 12 and 13): layout 11 for layer A and none for
    // layer B, palettes 20-23, no camera path, no background scroll mode.
    const uint8_t layout = flow_layout(kSlot), palette0 = flow_palette(kSlot);
    bytes(c, brmk::level_header_rows + 13 * uint32_t{kSlot + 1},
          {layout, 0, palette0, static_cast<uint8_t>(palette0 + 1), static_cast<uint8_t>(palette0 + 2),
           static_cast<uint8_t>(palette0 + 3), 0, 0, 0, 0, 0, 0x00, kLevelMusic});
    longs(c, brmk::layout_addresses + 4 * uint32_t{layout}, {kLayoutA});
    bytes(c, kLayoutA, layout_a());
    longs(c, brmk::layout_addresses, {kLayoutNone});
    bytes(c, kLayoutNone, levelfix::stored_layout(kGraphicsSet, kWidth, std::vector<levelfix::Row>(kRows)));
    longs(c, brmk::level_palette_table + 4 * uint32_t{palette0},
          {kPalettes, kPalettes + 32, kPalettes + 64, kPalettes + 96});
    std::vector<uint16_t> lines;
    for (const auto& p : {palette({0x222, 0x00C, 0x0A0, 0x0CE, 0xC60, 0x888, 0xE80, 0x80E, 0x0EE, 0x4A4, 0xA4A, 0x44A,
                                   0xAA4, 0x666, 0xEEE}),
                          palette({0x06E, 0x0AE, 0x0E6, 0xE60, 0x6E0, 0xE0E, 0, 0, 0, 0, 0, 0, 0, 0, 0xEEE}),
                          palette({0x246, 0x468, 0x68A, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xEE0}),
                          palette({0x8A8, 0xACA, 0xCEC, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0EE})})
        lines.insert(lines.end(), p.begin(), p.end());
    bytes(c, kPalettes, be_words(lines));

    // Graphics set 5: chunk 0 of the solid blocks 24 and 25; its art.
    lay_graphics_set(c, kGraphicsSet, kBlockData, kBlockAttrs, kArt, kBlockTiles);
    bytes(c, kBlockData, {0, 0, 0, 0, 0x00, 0x01, 0x00, 8,  //
                          2, 1, 0x40, 24, 0x40, 25});       // chunk 0: [24 25]
    words(c, kBlockTiles, {0x0000, 0x0001, 0x0001, 0x0000, 0x0002, 0x0002, 0x0802, 0x0802});
    std::vector<uint8_t> faces(32 * brmk::block_entry_size, 0);
    for (size_t b = 24; b < 26; ++b)
        for (size_t face = 0; face < 4; ++face) faces[b * brmk::block_entry_size + 2 * face] = 0x0F;
    bytes(c, kBlockAttrs, faces);
    packed(c, kArt, art());
}

}  // namespace fixturecart
