// The player's life (flow `life`, slot 2): what hurts him in level 2 and
// the lists that a script slot runs to place it there.
//
// A harmful charger (kind 4): the watch-and-charge walker's routine and
// looks, with the contact flags that make it touch the player (the third
// flag byte's bit 7) and hurt him on a side contact (its bit 6). It charges
// through him, turns once it has run past him and charges back, so it hits
// him again as soon as his invulnerability after a hit has run out.
//
// The lists place, from the placeholder cells of level 2's layout: the
// charger from the charger's cell of the ground row; the harmful object
// (kind 8, contact kind 17) and the invulnerability (contact kind 27) from
// the health pickup's cell of row 11, just over the ground under the
// player put 8 pixels right of it.
#include <algorithm>

#include "brmk_layout.h"
#include "cart_data.h"
#include "level_fixture.h"

namespace fixturecart {

namespace {

constexpr int kSlot = 2;
static_assert(kHarmfulChargerType == flow_kind4_type(kSlot), "the slot's first kind-4 type");
static_assert(kLifeChargerList == flow_area(kSlot), "the slot's area");
constexpr uint32_t kDescriptor = flow_objects(kSlot);
constexpr uint32_t kRecords = kDescriptor + 0x40;
constexpr uint32_t kCharger = 0x0AB40C;     // the watch-and-charge walker's routine
constexpr uint8_t kLayout = flow_layout(kSlot);
constexpr uint32_t kLayoutA = flow_area(kSlot) + 0x1000;
constexpr uint16_t kPitX = 0x01C0;

}  // namespace

void lay_life(bench::Case& c) {
    // The slot's level pair (6 and 7, header row 3): level 2's layer B
    // layout, palettes and graphics set, its background scroll mode and
    // music, but without the line effect of the background dots (whose
    // frame wait gives up at line 209) and without a camera path; its own
    // layer A layout (the slot's first): level 2's ground (solid chunks on
    // rows 12 and 13, the player landing on Y 192) with a pit at X 448-479,
    // through which a player falls out of the level's bottom, the
    // placeholder cells of row 11 and the charger's placeholder in the
    // ground row.
    bytes(c, brmk::level_header_rows + 13 * 3, {kLayout, 2, 0, 1, 2, 3, 0, 2, 0, 0, 0, 0x00, 3});
    longs(c, brmk::layout_addresses + 4 * uint32_t{kLayout}, {kLayoutA});
    std::vector<levelfix::Row> rows(14);
    for (uint16_t x : kLatePickupCellX) rows[11].entries.push_back({kPlaceholderCellWord, x});
    std::sort(rows[11].entries.begin(), rows[11].entries.end(),
              [](const auto& a, const auto& b) { return a.second < b.second; });
    for (uint16_t x = 0; x < 0x0200; x += 0x0020) {
        if (x == kPitX) continue;
        rows[12].entries.push_back({0x0000, x});
        rows[13].entries.push_back({0x0001, x});
        if (kChargerCellX > x && kChargerCellX < x + 0x0020) rows[12].entries.push_back({kPlaceholderCellWord, kChargerCellX});
    }
    bytes(c, kLayoutA, levelfix::stored_layout(0, 0x0200, rows));
    // The descriptor: the charger's routine in slot 0 (slots 1-3 return at
    // once), its looks, 16 x 16, kept when the pool is full; the flags
    // turn it in the screen's edge bands (first byte, bit 2), keep it out
    // of the airborne branch (second byte, bit 1) and make it a harmful
    // contact (third byte, bits 7 and 6).
    Kind4Type t{kCharger, kRecords, 0x0402C000};
    t.records_b = true;
    std::vector<uint8_t> d = kind4_descriptor(t);
    d.resize(64, 0);
    bytes(c, kDescriptor, d);
    // Its looks: 0 watching, 1 walking (as watching), 2 charging.
    words(c, kRecords, {kChargerWatchScript, 0x0801, kChargerWatchScript, 0x0801, kChargerChargeScript, 0x0301});
    words(c, brmk::type_descriptor_table + 2 * uint32_t{kHarmfulChargerType},
          {static_cast<uint16_t>(kDescriptor - brmk::type_descriptor_table)});

    // The lists.
    words(c, kLifeChargerList, {0x0100, static_cast<uint16_t>(0x0400 | kHarmfulChargerType), kChargerCellX,
                                kGroundRowY, 0x0000});
    uint32_t at = kLifeHarmfulLists;
    for (uint16_t x : kLatePickupCellX) {
        words(c, at, {0x0100, static_cast<uint16_t>(0x0800 | kHarmfulType), x, kPickupCellY, 0x0000});
        at += 0x10;
    }
    words(c, kLifeInvulnerabilityList,
          {0x0100, static_cast<uint16_t>(0x0800 | kInvulnerabilityType), kPickupCellX, kPickupCellY, 0x0000});
    words(c, kLifeExtraLifeList,
          {0x0100, static_cast<uint16_t>(0x0800 | kExtraLifeType), kLatePickupCellX[4], kPickupCellY, 0x0000});
}

}  // namespace fixturecart
