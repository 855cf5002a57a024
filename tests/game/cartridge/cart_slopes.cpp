// The slopes flow (slot 17's room): level 40 (header row 20), one screen
// row of level 2's ground 1024 pixels wide on graphics set 0, with the
// blocks and pieces of cart_data.h's slopes namespace: a ramp with the
// arena's roller on it, and platforms over the ground on which the player
// goes round block edges onto walls and ceilings:
// - a ledge ending in an edge block over a hurting cell (its face met on
//   the wall going down);
// - a wall three cells high with a hurting cell in it (met climbing);
// - an edge block beside a hurting cell (its underside met on the ceiling,
//   twice);
// - a loop of six edge blocks, round whose end the player goes onto its
//   underside;
// - a corner block, round which the probes turn from one into the next
//   until their passes for the frame are spent.
// Also the facing that goes with each quarter of an object's surface
// direction, which only the ramp gives a value other than 0; and the list
// that places the families' hovering flapper over the ramp, whose probe
// finds the ramp's sloping floor and starts its flap.
#include <algorithm>

#include "brmk_layout.h"
#include "cart_data.h"
#include "level_fixture.h"

namespace fixturecart {

namespace {

using namespace slopes;

// Past the contacts flow's layouts and palettes in the slot's area.
constexpr uint32_t kLayoutA = flow_area(17) + 0x3000;
constexpr uint16_t kWidth = 0x0400;


std::vector<uint8_t> layout() {
    std::vector<levelfix::Row> rows(14);
    for (uint16_t x = 0; x < kWidth; x += 0x0020) {
        rows[12].entries.push_back({0x0000, x});
        rows[13].entries.push_back({0x0001, x});
    }
    // The start point on the ground.
    rows[11].entries.push_back({0x1100, 0x0028});
    // The ramp down to the ground from a step two cells high, two cells
    // long, the roller over it.
    for (size_t r : {10, 11}) rows[r].entries.push_back({0x0000, 0x00E0});
    rows[10].entries.push_back({kRampPiece, 0x0100});
    rows[11].entries.push_back({kCellPiece, 0x0100});
    rows[11].entries.push_back({kRampPiece, 0x0110});
    rows[8].entries.push_back({kind4(kArenaRollerType), 0x0110});
    // The ledge: two plain cells and an edge block over a hurting cell.
    rows[8].entries.push_back({0x0000, 0x0180});
    rows[8].entries.push_back({kEdgePiece, 0x01A0});
    rows[9].entries.push_back({kHurtPiece, 0x01A0});
    // The wall: plain cells in rows 8, 9 and 11, the hurting one in row 10.
    for (int r : {8, 9, 11}) rows[static_cast<size_t>(r)].entries.push_back({kCellPiece, 0x0240});
    rows[10].entries.push_back({kHurtPiece, 0x0240});
    // The ceiling: a hurting cell left of an edge block.
    rows[8].entries.push_back({kHurtPiece, 0x02C0});
    rows[8].entries.push_back({kEdgePiece, 0x02D0});
    // The loop: six edge blocks.
    for (uint16_t x = 0x0320; x < 0x0380; x += 0x0010) rows[8].entries.push_back({kEdgePiece, x});
    // A corner block alone over the ground, left of the ramp.
    rows[8].entries.push_back({kCornerPiece, 0x0060});
    // The placeholder the flapper's list fills, over the ramp.
    rows[kFlapperRowY / 16].entries.push_back({kPlaceholderCellWord, kFlapperCellX});
    for (auto& r : rows)
        std::stable_sort(r.entries.begin(), r.entries.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
    return levelfix::stored_layout(0, kWidth, rows);
}

}  // namespace

void lay_slopes(bench::Case& c) {
    // Header row 20 (levels 40 and 41): layout 39 for layer A, level 2's
    // layer B and palettes, the background's rows as in level 2, no camera
    // path, the level's music.
    bytes(c, brmk::level_header_rows + 13 * uint32_t{kLevel / 2}, {kLayout, 2, 0, 1, 2, 3, 0, 2, 0, 0, 0, 0x00, 3});
    longs(c, brmk::layout_addresses + 4 * uint32_t{kLayout}, {kLayoutA});
    bytes(c, kLayoutA, layout());
    // The facing of a roller that the surface's quarter drives: right on
    // the ramp's (directions 0-29, down toward +X), left on the next, as
    // the turn goes on.
    bytes(c, brmk::facing_quarter_table, {0x00, 0xFF, 0xFF, 0x00});
    // The flapper's list: one command 1 (the families' hovering flapper
    // into the placeholder over the ramp) and the end.
    words(c, kFlapperList,
          {0x0100, kind4(kHoveringFlapperType), kFlapperCellX, kFlapperRowY, 0x0000});
}

}  // namespace fixturecart
