// The third front-end flow's data (flows/frontend_c.script, slot 7): the
// sample that the sound test's effect 69 plays (its row in cart_sound.cpp),
// and level 14 (header row 7, which slot 6's flow leaves unlaid; slot 7's own
// pair is another flow's): 512 pixels wide and 768 high, its start point at
// the top and its floor at the bottom, graphics set 7 with a piece of 2 x 2
// cells, and a layer B of 512 x 512 pixels in the line-scroll mode, shown in
// bands by the background's scroll mode 2. The script list that puts the
// piece into the placeholder over the floor, revealed by the spiral.
#include "cart_frontend_c.h"

#include "brmk_layout.h"
#include "level_fixture.h"

namespace fixturecart {

namespace {

using namespace frontend_c;

constexpr uint32_t kLayoutA = kArea;
constexpr uint32_t kLayoutB = kArea + 0x0800;
constexpr uint32_t kPalettes = kArea + 0x1000;    // four lines
constexpr uint32_t kBlockData = kArea + 0x1100;   // graphics set 7: the piece table
constexpr uint32_t kBlockTiles = kArea + 0x1200;  // four name-table words a block from block 24
constexpr uint32_t kBlockAttrs = kArea + 0x1300;  // the block collision table, blocks 0-31
constexpr uint32_t kArt = kArea + 0x1400;         // the art, packed

constexpr uint8_t kLevelMusic = 3;

// Pieces: 0 a floor of two solid blocks, 1 a mark of two blocks that are
// not solid (layer B's), 2 the square piece of blocks 28-31.
constexpr uint16_t kFloorPiece = 0x0000;
constexpr uint16_t kMarkPiece = 0x0001;

std::vector<uint8_t> layout_a() {
    std::vector<levelfix::Row> rows(kRows);
    rows[kStartY / 16].entries.push_back({0x1100, kStartX});
    rows[kPieceY / 16].entries.push_back({0x1200, kPieceX});
    // The square piece once near the top right, so that the level's start
    // loads its tiles (the graphics scan loads only what the layouts name).
    rows[4].entries.push_back({kSquarePiece, kWidth - 0x40});
    for (uint16_t x = 0; x < kWidth; x += 0x0020) rows[kFloorY / 16].entries.push_back({kFloorPiece, x});
    return levelfix::stored_layout(kGraphicsSet, kWidth, rows);
}

}  // namespace

void lay_frontend_c(bench::Case& c) {
    // Header row 7 (levels 14 and 15): horizontal scroll by lines (byte 6),
    // background scroll mode 2 (byte 7), layer B in the line-scroll mode
    // (byte 10 negative), the level's music.
    bytes(c, kLayoutA, layout_a());
    bytes(c, kLayoutB, marks_layout(kGraphicsSet, kWidth, 32, kMarkPiece));
    lay_flow_level(c, kLevelSlot, {3, 2, 0, 0, 0x80, 0x00, kLevelMusic}, kLayoutA, kLayoutB, kPalettes,
                   {palette({0x222, 0x00C, 0x0A0, 0x0CE, 0xC60, 0x888, 0xE80, 0x80E, 0x0EE, 0x4A4, 0xA4A, 0x44A,
                            0xAA4, 0x666, 0xEEE}),
                    palette({0x0A6, 0x08C, 0x0E0, 0xE00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xEEE}),
                    palette({0x624, 0x846, 0xA68, 0x0CE, 0x08A, 0xE0E, 0, 0, 0, 0, 0, 0, 0, 0, 0xEE0}),
                    palette({0x468, 0x68A, 0x8AC, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0EE})});

    // Graphics set 7: piece 0 of the solid blocks 24 and 25, piece 1 of the
    // blocks 26 and 27 (drawn only), piece 2 of the blocks 28-31 (drawn
    // only, in palette line 2); its art.
    lay_graphics_set(c, kGraphicsSet, kBlockData, kBlockAttrs, kArt, kBlockTiles);
    bytes(c, kBlockData, {0, 0, 0, 0, 0x00, 0x03, 0x00, 12, 0x00, 18, 0x00, 24,  //
                          2, 1, 0x40, 24, 0x40, 25,                               // piece 0: [24 25]
                          2, 1, 0x00, 26, 0x00, 27,                               // piece 1: [26 27]
                          2, 2, 0x00, 28, 0x00, 29, 0x00, 30, 0x00, 31});         // piece 2: [28 29 / 30 31]
    words(c, kBlockTiles, {0x0000, 0x0001, 0x0001, 0x0000, 0x0002, 0x0002, 0x0802, 0x0802,  //
                           0x2000, 0x2001, 0x2001, 0x2000, 0x2002, 0x2802, 0x2002, 0x2802,  //
                           0x4003, 0x4004, 0x4005, 0x4005, 0x4004, 0x4003, 0x4005, 0x4005,  //
                           0x4005, 0x4005, 0x4003, 0x4004, 0x4005, 0x4005, 0x4004, 0x4003});
    std::vector<uint8_t> faces(32 * brmk::block_entry_size, 0);
    for (size_t b = 24; b < 26; ++b)
        for (size_t face = 0; face < 4; ++face) faces[b * brmk::block_entry_size + 2 * face] = 0x0F;
    bytes(c, kBlockAttrs, faces);
    packed(c, kArt, patterned_art());

    // The periodic slot's list: command 3 runs the inner list that follows
    // it, whose command 1 puts piece 2 into the placeholder with output kind
    // 1 (the spiral; the piece is square and two cells wide); the slot's
    // list goes on after the inner list's zero word, and its own zero word
    // ends it.
    constexpr uint32_t kInner = kPieceList + 6;
    words(c, kPieceList, {0x0300, static_cast<uint16_t>(kInner >> 16), static_cast<uint16_t>(kInner), 0x0101,
                          kSquarePiece, kPieceX, kPieceY, 0x0000, 0x0000});

    // The sample of effect 69: 768 bytes of a slow saw wave.
    std::vector<uint8_t> sample;
    for (int i = 0; i < 768; ++i) sample.push_back(static_cast<uint8_t>(0x80 + (i % 64) * 2 - 64));
    bytes(c, kSample, sample);
}

}  // namespace fixturecart
