// The wide level (flows/wide.script, slot 4): map node 4 and its level pair
// 10 and 11 (header row 5), layouts 9 and 10, palettes 16-19 and graphics
// set 4. Plane A is 2560 pixels wide, so the level's planes and its objects'
// window are streamed as the camera moves; plane B carries a row of marks
// that shows the scrolling.
#include "cart_wide.h"

#include "brmk_layout.h"
#include "level_fixture.h"

namespace fixturecart {

namespace {

using namespace wide;

constexpr uint32_t kArea = flow_area(kSlot);
constexpr uint32_t kLayoutA = kArea;
constexpr uint32_t kLayoutB = kArea + 0x0800;
constexpr uint32_t kPalettes = kArea + 0x1000;    // four lines
constexpr uint32_t kBlockData = kArea + 0x1100;   // graphics set 4: the chunk table
constexpr uint32_t kBlockTiles = kArea + 0x1200;  // four name-table words a block from block 24
constexpr uint32_t kBlockAttrs = kArea + 0x1300;  // the block collision table, blocks 0-31
constexpr uint32_t kArt = kArea + 0x1400;         // the art, packed

constexpr uint8_t kGraphicsSet = flow_graphics_set(kSlot);
constexpr uint8_t kLevelMusic = 3;

// Chunks: 0 a floor of two solid blocks, 1 a mark of two blocks that are
// not solid (plane B's).
constexpr uint16_t kFloorChunk = 0x0000;
constexpr uint16_t kMarkChunk = 0x0001;

std::vector<uint8_t> layout_a() {
    std::vector<levelfix::Row> rows(kRows);
    // The start point of level 10 (entry 0) just over the upper floor.
    rows[kUpperFloorY / 16 - 1].entries.push_back({0x1100, kStartX});
    rows[kMarkerRowY / 16].entries.push_back({0x0410, kMarkerX});
    for (uint16_t x : kPiecePlaceholderX) rows[kPiecePlaceholderY / 16].entries.push_back({0x1200, x});
    for (uint16_t x = 0; x < kWidth; x += 0x0020) {
        if (x < kUpperFloorEnd) rows[kUpperFloorY / 16].entries.push_back({kFloorChunk, x});
        if (x < kLowerFloorEnd) rows[kLowerFloorY / 16].entries.push_back({kFloorChunk, x});
    }
    return levelfix::stored_layout(kGraphicsSet, kWidth, rows);
}

}  // namespace

void lay_wide(bench::Case& c) {
    // Header row 5 (levels 10 and 11): layouts 9 and 10, palettes 16-19, no
    // camera path, no background scroll mode, the level's music.
    bytes(c, kLayoutA, layout_a());
    // Plane B: rows of marks.
    bytes(c, kLayoutB, marks_layout(kGraphicsSet, kWidth, kRows, kMarkChunk));
    lay_flow_level(c, kSlot, {0, 0, 0, 0, 0, 0x00, kLevelMusic}, kLayoutA, kLayoutB, kPalettes,
                   {palette({0x222, 0x00C, 0x0A0, 0x0CE, 0xC60, 0x888, 0xE80, 0x80E, 0x0EE, 0x4A4, 0xA4A, 0x44A,
                            0xAA4, 0x666, 0xEEE}),
                   palette({0x0A6, 0x08C, 0x0E0, 0xE00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xEEE}),
                   palette({0x624, 0x846, 0xA68, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xEE0}),
                   palette({0x468, 0x68A, 0x8AC, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0EE})});

    // Graphics set 4: chunk 0 of the solid blocks 24 and 25, chunk 1 of the
    // blocks 26 and 27 (drawn only); its art.
    lay_graphics_set(c, kGraphicsSet, kBlockData, kBlockAttrs, kArt, kBlockTiles);
    bytes(c, kBlockData, {0, 0, 0, 0, 0x00, 0x02, 0x00, 10, 0x00, 16,  //
                          2, 1, 0x40, 24, 0x40, 25,                     // chunk 0: [24 25]
                          2, 1, 0x00, 26, 0x00, 27});                   // chunk 1: [26 27]
    words(c, kBlockTiles, {0x0000, 0x0001, 0x0001, 0x0000, 0x0002, 0x0002, 0x0802, 0x0802, 0x2000, 0x2001, 0x2001,
                           0x2000, 0x2002, 0x2802, 0x2002, 0x2802});
    std::vector<uint8_t> faces(32 * brmk::block_entry_size, 0);
    for (size_t b = 24; b < 26; ++b)
        for (size_t face = 0; face < 4; ++face) faces[b * brmk::block_entry_size + 2 * face] = 0x0F;
    bytes(c, kBlockAttrs, faces);
    packed(c, kArt, patterned_art());

    // The slot's list: command 3 runs the command list after it (the
    // output kinds count only inside a command list). There, commands 1
    // (put in) and 2 (take out) name a cell by its X and Y; the command
    // word's low byte is the output kind, the word after it the new layout
    // word (a piece number, $200 its upside-down form). A zero word ends a
    // list.
    const uint16_t y = kPiecePlaceholderY, x0 = kPiecePlaceholderX[0], x1 = kPiecePlaceholderX[1],
                   x2 = kPiecePlaceholderX[2];
    constexpr uint32_t kCommands = kPieceList + 8;
    std::vector<uint16_t> outer = {0x0300, static_cast<uint16_t>(kCommands >> 16), static_cast<uint16_t>(kCommands),
                                   0x0000};
    for (uint16_t kind : {1, 3, 4, 5, 6, 7, 8})
        outer.insert(outer.end(), {static_cast<uint16_t>(0x0100 | kind), 0x0000, x0, y, 0x0200, 0x0000, x0, y});
    outer.insert(outer.end(), {0x0100, 0x0200, x1, y, 0x0200, 0x0000, x1, y, 0x0100, 0x0100, x1, y, 0x0100, 0x0300,
                               x2, y});
    // Then command 6 starts another periodic slot with the data below (one
    // step, 10 frames on, an empty list) and command 7 reprograms the
    // running slot with the other data and ends the step (its list's
    // command 4 would jump to a routine of the program, the lone return at
    // $0B2122).
    constexpr uint32_t kOtherSlot = kPieceList + 0x100, kReprogram = kOtherSlot + 0x10;
    // The inner list runs on the slot's own list pointer, so the slot's
    // list goes on after the inner list's zero word: a second zero word
    // ends it.
    outer.insert(outer.end(), {0x0600, static_cast<uint16_t>(kOtherSlot >> 16), static_cast<uint16_t>(kOtherSlot), 10,
                               0x0700, static_cast<uint16_t>(kReprogram >> 16), static_cast<uint16_t>(kReprogram),
                               0x0000, 0x0000});
    words(c, kOtherSlot, {0x0001, 10, 0x0000});
    words(c, kReprogram, {0x0001, 5, 0x0400, 0x000B, 0x2122});
    bytes(c, kPieceList, be_words(outer));
}

}  // namespace fixturecart
