// What the kind-8 flow (flows/kind8.script, slot 11's room) shares between
// its data (cart_kind8.cpp) and its checks (flows/kind8.cpp). It plays on
// the actions flow's level 8 (cart_actions.h), chosen on the map as the
// actions_c flow does, and places its objects with command lists of script
// slot 0 into the level's placeholder cells.
#pragma once

#include <cstdint>

#include "cart_actions.h"
#include "cart_data.h"

namespace fixturecart::kind8 {

// A kind-8 type of its own, the lander: the last whose row lies before the
// level header rows, so that its bytes 13-15 are the first three bytes of
// header row 0 (1, 2, 0: the impact effects on, kept and counted out of
// range, no push); its contact kind lies past the contact dispatch's 58, and
// its objects take no part in contacts. The type's routine gives its object
// the map collision that no kind-8 object has from its spawn (every one of
// them takes the one shared flag long), takes it out of the contacts, and
// makes one that moves sideways a bouncing object (its behaviour byte's
// bit 0): a lander thrown straight stops where it lands, one thrown
// sideways bounces with its impact effects until the bounce dies out; one
// resting from its bounce goes into the hands of a player who comes within
// 16 pixels (state 9, carried).
constexpr uint8_t kLanderType = 58;
static_assert(kLanderType <= kLastKind8Type, "the kind-8 script has an entry for it");

// The kind-9 type that hands it out, thrown with the striker's motion (the
// layout word's type byte has bit 7 set): the slot's third kind-9 type.
constexpr uint8_t kBlockType = flow_kind9_type(11) + 2;

// The room of slot 11's area that the pools flow leaves: the type's
// routine, its place check, the lists.
constexpr uint32_t kArea = flow_area(11) + 0x6000;
constexpr uint32_t kLanderRoutine = kArea;
constexpr uint32_t kLanderCheck = kArea + 0x40;
// Script slot 0's lists: two blocks into the placeholder cells of row 9
// (the lift pack's and the float pack's); then a lander asked for in a
// placeholder cell of row 11, which its place check refuses while two
// landers live.
constexpr uint32_t kBlockList = kArea + 0x100;
constexpr uint32_t kRefusedList = kArea + 0x120;
constexpr uint16_t kStraightBlockX = actions::kLiftPackCellX;
constexpr uint16_t kSidewaysBlockX = actions::kFloatPackCellX;
constexpr uint16_t kRefusedCellX = actions::kWalkCellX[0];

}  // namespace fixturecart::kind8
