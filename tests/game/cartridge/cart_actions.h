// What the flow of the player's actions (flows/actions.script, slot 3)
// shares between its data (cart_actions.cpp) and its checks
// (flows/actions.cpp): its level, the floors of its layout and the objects
// placed on them.
#pragma once

#include <cstdint>

#include "cart_data.h"

namespace fixturecart::actions {

constexpr int kSlot = 3;
constexpr uint16_t kNode = flow_node(kSlot);
constexpr uint16_t kLevel = flow_level(kSlot);

// The level: 32 cells (512 pixels) wide; every floor a row of solid ground
// whose top is the floor's Y, the player standing on it at that Y.
constexpr uint16_t kWidth = 0x0200;
constexpr int kRows = 14;
constexpr uint16_t kGroundY = 0x00C0;  // row 12's top

}  // namespace fixturecart::actions
