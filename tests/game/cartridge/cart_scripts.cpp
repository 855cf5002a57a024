// Subsystem 9, the level scripts: layer A's layout of the level holds a
// periodic cell (kind 19, action 1; cart_level.cpp places it). While the
// level starts, the layout decoder hands the action's step data to the
// periodic slot start, which takes slot 0. The graphics set-up that follows
// clears the work RAM the slots lie in, as it does in the game, so the slot
// never steps; the per-frame test of the trigger records and the slots run
// over free records every frame. (Triggers come only from the object
// layout's placement, which is not built yet.)
//
// The flow's script arms a slot by hand late in the level (flow.script)
// with the piece list below. Its command 3 runs the inner list that
// follows it, inside which the commands' parameters count: command 1 with
// output kind 2 puts piece 0 into the layout's placeholder (the script
// output writes it into level_map and reveals its visible cells as
// anti-diagonals, a group of one cell each), command 2 with the new word 0
// takes it out again (sounds 56 and 61, the cells queued empty) and leaves
// the placeholder; level_map ends as it was. The slot's list goes on after
// the inner list's zero word: command 1 with the pool-B word of
// cart_pool_b.cpp's type stores it in the placeholder and spawns the
// entity at the placeholder's place, without a layout slot; the next zero
// word ends the list.
//
// Late in the flow, in the level's third visit, the script arms the slot
// again with the objects' list: three commands 1 that fill the ground
// row's placeholders (cart_level.cpp) with the walking gunner, the rising
// walker and the watch-and-charge walker (cart_data.h); the object system
// places each at once from its cell. Two later lists place the later
// objects and the health pickup under the player; at the end of the flow
// one list for each of the later pickups places it from its own cell.
#include "brmk_layout.h"
#include "cart_data.h"

namespace fixturecart {

namespace {

constexpr uint32_t kStepData = area(9) + 0x1000;
constexpr uint32_t kOtherStepData = kStepData + 0x10;
constexpr uint32_t kPieceList = kStepData + 0x100;   // flow.script arms a slot with it
constexpr uint32_t kObjectList = kStepData + 0x200;  // and later with this one
constexpr uint32_t kLaterObjectList = kObjectList + 0x40;  // then with this one
constexpr uint32_t kPickupList = kLaterObjectList + 0x40;   // and with this one
// Last, one list for each of the later pickups, 16 bytes apart.
constexpr uint32_t kLatePickupLists = kPickupList + 0x10;
// Then the station's.
constexpr uint32_t kStationList = kLatePickupLists + 0x10 * sizeof kLatePickupTypes;
// Then the two harmful objects of the level's second visit.
constexpr uint32_t kHarmfulLists = kStationList + 0x10;

}  // namespace

void lay_scripts(bench::Case& c) {
    // Action 1: step data, bit 31 set. Its list would reprogram the slot
    // with the other data, whose list switches back: an endless slot whose
    // period alternates between 30 and 45 frames.
    longs(c, brmk::cell_action_table + 4 * (kPeriodicCellWord & 0xFF), {0x80000000u | kStepData});
    words(c, kStepData, {0x0000, 30, 0x0700, static_cast<uint16_t>(kOtherStepData >> 16),
                         static_cast<uint16_t>(kOtherStepData), 0x0000});
    words(c, kOtherStepData, {0x0000, 45, 0x0700, static_cast<uint16_t>(kStepData >> 16),
                              static_cast<uint16_t>(kStepData), 0x0000});
    constexpr uint32_t kInnerList = kPieceList + 6;
    words(c, kPieceList, {0x0300, static_cast<uint16_t>(kInnerList >> 16), static_cast<uint16_t>(kInnerList), 0x0102,
                          0x0000, kPlaceholderX, kPlaceholderY, 0x0200, 0x0000, kPlaceholderX, kPlaceholderY, 0x0000,
                          0x0100, static_cast<uint16_t>(0x0A00 | kPoolBType), kPlaceholderX, kPlaceholderY, 0x0000});
    words(c, kObjectList, {0x0100, static_cast<uint16_t>(0x0400 | kGunnerType), kGunnerCellX, kGroundRowY, 0x0100,
                           static_cast<uint16_t>(0x0400 | kRisingWalkerType), kRisingWalkerCellX, kGroundRowY + 8,
                           0x0100, static_cast<uint16_t>(0x0400 | kChargerType), kChargerCellX, kGroundRowY, 0x0000});
    words(c, kLaterObjectList, {0x0100, static_cast<uint16_t>(0x0400 | kPacerType), kPacerCellX, kGroundRowY, 0x0100,
                                static_cast<uint16_t>(0x0400 | kClosingWalkerType), kClosingWalkerCellX, kGroundRowY,
                                0x0100, static_cast<uint16_t>(0x0400 | kChaserType), kChaserCellX, kGroundRowY,
                                0x0100, static_cast<uint16_t>(0x0400 | kPusherType), kLeftPusherCellX, kGroundRowY,
                                0x0100, static_cast<uint16_t>(0x0400 | kPusherType), kRightPusherCellX, kGroundRowY,
                                0x0000});
    words(c, kPickupList, {0x0100, static_cast<uint16_t>(0x0800 | kPickupType), kPickupCellX, kPickupCellY, 0x0000});
    static_assert(kLatePickupLists == 0x1D3290, "flow.script names the lists' addresses");
    for (size_t i = 0; i < sizeof kLatePickupTypes; ++i)
        words(c, kLatePickupLists + 0x10 * static_cast<uint32_t>(i),
              {0x0100, static_cast<uint16_t>(0x0800 | kLatePickupTypes[i]), kLatePickupCellX[i], kPickupCellY, 0x0000});
    static_assert(kStationList == 0x1D3310, "flow.script names the list's address");
    words(c, kStationList, {0x0100, static_cast<uint16_t>(0x0800 | kStationType), kStationCellX, kPickupCellY, 0x0000});
    // The two harmful objects (kind 8, contact kind 17) of the second
    // visit, from the cells of row 11 at X 56 and X 72.
    static_assert(kHarmfulLists == 0x1D3320, "flow.script names the lists' addresses");
    words(c, kHarmfulLists, {0x0100, static_cast<uint16_t>(0x0800 | kHarmfulType), kLatePickupCellX[6], kPickupCellY,
                             0x0000});
    words(c, kHarmfulLists + 0x10, {0x0100, static_cast<uint16_t>(0x0800 | kHarmfulType), kLatePickupCellX[5],
                                    kPickupCellY, 0x0000});
}

}  // namespace fixturecart
