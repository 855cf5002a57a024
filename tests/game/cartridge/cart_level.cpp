// Subsystem 7, the level flow: the header rows of map mode (row 0) and of
// level 2 (row 1), their two layer layouts, the level palettes, graphics
// set 0 (tiles, blocks, chunks), the fixed blocks, the common art and
// tiles every level loads, the fixed sprites and the animated-tile lists.
// Map mode and the level share the layouts and the graphics set.
#include <algorithm>

#include "brmk_layout.h"
#include "cart_data.h"
#include "level_fixture.h"

namespace fixturecart {

namespace {

constexpr uint32_t kArea = area(7);
constexpr uint32_t kLayoutA = kArea;
constexpr uint32_t kLayoutB = kArea + 0x200;
constexpr uint32_t kPalettes = kArea + 0x400;    // four lines
constexpr uint32_t kBlockData = kArea + 0x500;   // graphics set 0: the chunk table
constexpr uint32_t kBlockTiles = kArea + 0x600;  // its blocks' name-table words from block 24
constexpr uint32_t kBlockAttrs = kArea + 0x1800;  // its block collision table, blocks 0-27
constexpr uint32_t kArt = kArea + 0x700;         // its art, packed
constexpr uint32_t kAnimatedTiles = kArea + 0x900;

constexpr uint8_t kGraphicsSet = 0;
constexpr uint8_t kLevelMusic = 3;
constexpr uint8_t kMapMusic = 1;

// The art: six patterned tiles, then an empty one (the blank source tile).
std::vector<uint8_t> art() {
    std::vector<uint8_t> a;
    const uint8_t fills[6][2] = {{0x11, 0x12}, {0x22, 0x23}, {0x33, 0x31}, {0x44, 0x45}, {0x55, 0x56}, {0x66, 0x61}};
    for (const auto& f : fills)
        for (int row = 0; row < 8; ++row)
            for (int i = 0; i < 4; ++i) a.push_back(f[(row + i) & 1]);
    a.insert(a.end(), 32, 0);
    return a;
}

// A layer 32 blocks wide and 14 rows high: ground chunks on its last two
// rows (solid: the player lands on row 12's top, Y 192); in layer A a few
// solid ledges above, a placeholder among them, three more in the ground
// row and, at the end of the ground, the periodic cell (cart_scripts.cpp).
std::vector<uint8_t> layout(uint8_t graphics_set, bool ledges) {
    static_assert(kPlaceholderY / 16 == 9, "the placeholder sits among the ledges of row 9");
    static_assert(kGroundRowY / 16 == 12, "the objects' placeholders lie in the ground row");
    static_assert(kLeaperCellY / 16 == 10, "the leaper's placeholder lies in row 10");
    static_assert(kPickupCellY / 16 == 11, "the pickup's placeholder lies just over the ground row");
    std::vector<levelfix::Row> rows(14);
    if (ledges) {
        rows[6].entries = {{0x0002, 0x0080}};
        rows[9].entries = {{kPlaceholderCellWord, kContentBlockCellX}, {0x0002, 0x0100},
                           {kPlaceholderCellWord, kPlaceholderX}, {0x0002, 0x0180}};
        // Start marker 1 at (64 + 8, 10 x 16 + 16): the start point of the
        // odd level of the pair; level 2 starts at entry 0.
        // The leaper's cell: it hides 48 pixels below, still inside the
        // level.
        rows[10].entries = {{0x1101, 0x0040}, {kPlaceholderCellWord, kLeaperCellX}};
        // The later pickups' cells, the health pickup's and the station's,
        // over the ground
        // row where the player stands, in the order of X.
        for (uint16_t x : kLatePickupCellX) rows[11].entries.push_back({kPlaceholderCellWord, x});
        rows[11].entries.push_back({kPlaceholderCellWord, kStationCellX});
        std::sort(rows[11].entries.begin(), rows[11].entries.end(),
                  [](const auto& a, const auto& b) { return a.second < b.second; });
    }
    for (uint16_t x = 0; x < 0x0200; x += 0x0020) {
        rows[12].entries.push_back({0x0000, x});
        rows[13].entries.push_back({0x0001, x});
        // The objects' placeholders in the ground row, in the order of X.
        for (uint16_t cell : {kPacerCellX, kGunnerCellX, kLeftPusherCellX, kRightPusherCellX, kRisingWalkerCellX,
                              kChargerCellX, kClosingWalkerCellX, kChaserCellX})
            if (ledges && cell > x && cell < x + 0x0020) rows[12].entries.push_back({kPlaceholderCellWord, cell});
    }
    if (ledges) rows[12].entries.push_back({kPeriodicCellWord, 0x01F0});
    return levelfix::stored_layout(graphics_set, 0x0200, rows);
}

}  // namespace

void lay_level(bench::Case& c) {
    // Row 0 (map mode) and row 1 (levels 2 and 3): layouts 1 and 2,
    // palettes 0-3, music; the levels have a camera path (flags bit 3,
    // cart_camera.cpp), the screen-fixed background dots (byte 9,
    // cart_background.cpp) and background scroll mode 2 (byte 7: the
    // background's block rows at four speeds, its rows shown by the
    // layout's vertical range).
    bytes(c, brmk::level_header_rows, {1, 2, 0, 1, 2, 3, 0, 0, 0, 0, 0, 0, kMapMusic});
    bytes(c, brmk::level_header_rows + 13, {1, 2, 0, 1, 2, 3, 0, 2, 0, 1, 0, 0x08, kLevelMusic});
    // The rows of the nodes no flow plays (rows 21-111, for nodes 20-110):
    // the game start reads the flag byte (+11) of every cleared node's row.
    // All zero, but the row of the map's closed node, whose bit 6 closes it
    // once it is cleared.
    constexpr uint32_t kFirstUnplayedRow = 21, kRows = 112;
    std::vector<uint8_t> unplayed(13 * (kRows - kFirstUnplayedRow), 0);
    unplayed[13 * (kMapClosedNode + 1 - kFirstUnplayedRow) + 11] = 0x40;
    bytes(c, brmk::level_header_rows + 13 * kFirstUnplayedRow, unplayed);
    longs(c, brmk::layout_addresses + 4, {kLayoutA, kLayoutB});
    bytes(c, kLayoutA, layout(kGraphicsSet, true));
    bytes(c, kLayoutB, layout(kGraphicsSet, false));
    longs(c, brmk::level_palette_table, {kPalettes, kPalettes + 32, kPalettes + 64, kPalettes + 96});
    std::vector<uint16_t> lines;
    // Line 0 also colours the status bar: 1 its rims, 2 full health, 3 and
    // 5 the two characters, 4 a marked slot, 6 its edges, 14 the icons'
    // ground, 15 the font.
    for (const auto& p : {palette({0x222, 0x00C, 0x0A0, 0x0CE, 0xC60, 0x888, 0xE80, 0x80E, 0x0EE, 0x4A4, 0xA4A, 0x44A,
                                   0xAA4, 0x666, 0xEEE}),
                          palette({0x00E, 0x0EE, 0x0E0, 0xE00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xEEE}),
                          palette({0x420, 0x640, 0x860, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xEE0}),
                          palette({0x888, 0xAAA, 0xCCC, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0EE})})
        lines.insert(lines.end(), p.begin(), p.end());
    bytes(c, kPalettes, be_words(lines));

    // Graphics set 0: chunks 0-2 of blocks 24-27, solid (bit 14 of the
    // block word, which the level map's cells keep), its art.
    longs(c, brmk::tileset_block_data, {kBlockData});
    longs(c, brmk::tileset_block_attrs, {kBlockAttrs});
    longs(c, brmk::tileset_art, {kArt});
    longs(c, brmk::tileset_block_tiles, {kBlockTiles});
    words(c, brmk::tileset_art_words, {1});
    // Chunks 0-2 of the levels, then the slopes flow's pieces (cart_data.h).
    static_assert(slopes::kEdgePiece == 3 && slopes::kCornerPiece == 8, "the slopes flow's pieces follow chunks 0-2");
    bytes(c, kBlockData,
          piece_table({{0x4018, 0x4019}, {0x401A, 0x401A}, {0x401B, 0x4018}, {slopes::kEdgeCell}, {slopes::kHurtCell},
                       {slopes::kHurtWallCell, slopes::kHurtWallCell}, {slopes::kRampCell}, {slopes::kPlainCell},
                       {slopes::kCornerCell}},
                      false));
    // Blocks 24-30: the edge block in the second palette, the ramp and the
    // corner block in the fourth.
    words(c, kBlockTiles, {0x0000, 0x0001, 0x0001, 0x0000, 0x0002, 0x0002, 0x0802, 0x0802,
                           0x2003, 0x2004, 0x2004, 0x2003, 0x0005, 0x0006, 0x0005, 0x0006,
                           0x4003, 0x4004, 0x4004, 0x4003, 0x6005, 0x6005, 0x6005, 0x6005,
                           0x6003, 0x6003, 0x6003, 0x6003});
    // Blocks 24-27 are full flat blocks: each face at offset 15 with shape
    // 0 (flat, cart_collision.cpp), so a floor lies on the cell's top row.
    // Block 29's top is the ramp's shape, block 30's four faces the corner
    // shape. Block 28 has bit 5 in every face
    // and the offsets that put the feet on its faces: its underside (31),
    // its left face (17: one pixel left of the cell) and its right face
    // (32: the first column right of it).
    std::vector<uint8_t> faces(31 * brmk::block_entry_size, 0);
    for (size_t b = 24; b < 31; ++b)
        for (size_t face = 0; face < 4; ++face) faces[b * brmk::block_entry_size + 2 * face] = 0x0F;
    const uint8_t edge_offsets[4] = {0x0F, 0x1F, 0x11, 0x20};
    for (size_t face = 0; face < 4; ++face) {
        faces[slopes::kEdgeBlock * brmk::block_entry_size + 2 * face] = edge_offsets[face];
        faces[slopes::kEdgeBlock * brmk::block_entry_size + 2 * face + 1] = 0x20;
    }
    faces[slopes::kRampBlock * brmk::block_entry_size + 1] = slopes::kRampShape;
    for (size_t face = 0; face < 4; ++face)
        faces[slopes::kCornerBlock * brmk::block_entry_size + 2 * face + 1] = slopes::kCornerShape;
    bytes(c, kBlockAttrs, faces);
    packed(c, kArt, art());
    std::vector<uint8_t> fixed;
    for (uint32_t l : levelfix::kFixedBlocks) levelfix::put32(fixed, l);
    bytes(c, brmk::fixed_block_words, fixed);

    // What every level loads: the common art (16 tiles from tile $0687),
    // 40 tiles at $DB00, two at $BF80 and one at $B700.
    std::vector<uint8_t> common;
    for (int t = 0; t < 16; ++t) common.insert(common.end(), 32, static_cast<uint8_t>(0x11 * (1 + t % 6)));
    packed(c, brmk::common_art, common);
    std::vector<uint8_t> tiles;
    for (int i = 0; i < 1280; ++i) tiles.push_back(static_cast<uint8_t>((i / 32) % 3 == 0 ? 0x00 : 0x77));
    bytes(c, brmk::common_tiles, tiles);
    bytes(c, brmk::level_tiles_bf80, std::vector<uint8_t>(128, 0xEE));
    bytes(c, brmk::shared_tile_b700, std::vector<uint8_t>(32, 0xFF));

    // The fixed sprites: five hidden entries in a level (the fifth is the
    // status bar's gauge, tiles $07ED), one in map mode; each list ends with
    // a negative word.
    words(c, brmk::fixed_sprites_level, {0x0000, 0x0001, 0x8000, 0x0080, 0x0000, 0x0002, 0x8000, 0x0080,
                                         0x0000, 0x0003, 0x8000, 0x0080, 0x0000, 0x0004, 0x8000, 0x0080,
                                         0x0000, 0x0505, 0x87ED, 0x01A0, 0x8000});
    words(c, brmk::fixed_sprites_map, {0x0000, 0x0001, 0x8000, 0x0080, 0x8000});
    // No animated tiles in any graphics set: every set's entry names the
    // one empty list.
    for (uint32_t set = 0; set < kGraphicsSets; ++set) longs(c, brmk::animated_tile_lists + 4 * set, {kAnimatedTiles});
    words(c, kAnimatedTiles, {0xFFFF});

    // The pause's opening sprite (2 x 2 cells, shown with its mirror image):
    // a bar of colour 15, the left half of a pause sign.
    std::vector<uint8_t> bar;
    for (int tile = 0; tile < 4; ++tile)
        for (int row = 0; row < 8; ++row) {
            const int y = 8 * (tile & 1) + row;
            const bool on = tile < 2 && y >= 2 && y <= 13;
            for (uint8_t b : {0x00, on ? 0x0F : 0x00, on ? 0xFF : 0x00, 0x00}) bar.push_back(b);
        }
    bytes(c, brmk::pause_sprite_picture, bar);
}

}  // namespace fixturecart
