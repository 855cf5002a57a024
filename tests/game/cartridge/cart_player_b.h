// What the flow of the second record and the protection-level turns
// (flows/player_b.script, slot 2's area) shares between its data
// (cart_player_b.cpp) and its checks (flows/player_b.cpp). The flow plays on
// the actions flow's level 8 (cart_actions.h), whose placeholder cells of
// row 11 its lists fill, then on the life flow's level 6.
#pragma once

#include <cstdint>

#include "cart_actions.h"
#include "cart_data.h"

namespace fixturecart::player_b {

// Each list one command 1 (place a kind-8 object into a placeholder cell of
// row 11) and the end, 16 bytes apart in slot 2's area: the pushing item
// (contact kind 12), the follower pickup (15), three harmful objects (17)
// and the second character's station (19).
constexpr uint32_t kLists = flow_area(2) + 0x7000;
constexpr uint16_t kPushingCellX = actions::kWalkCellX[0];
constexpr uint16_t kFollowerCellX = actions::kWalkCellX[1];
constexpr uint16_t kHarmCellX[] = {actions::kHeldCellX[0], actions::kHeldCellX[1], actions::kHeldCellX[2]};
constexpr uint16_t kArrivalX = actions::kArrivalCellX;
constexpr uint32_t kPushingList = kLists;
constexpr uint32_t kFollowerList = kLists + 0x10;
constexpr uint32_t kHarmLists = kLists + 0x20;
constexpr uint32_t kStationList = kLists + 0x50;

}  // namespace fixturecart::player_b
