// What the wide level's flow (flows/wide.script, slot 4) shares between its
// data (cart_wide.cpp) and its checks (flows/wide.cpp): the level, its two
// floors, the pit and the restart marker.
#pragma once

#include <cstdint>

#include "cart_data.h"

namespace fixturecart::wide {

constexpr int kSlot = 4;
constexpr uint16_t kNode = flow_node(kSlot);
constexpr uint16_t kLevel = flow_level(kSlot);

// The level: 160 cells (2560 pixels) wide and 48 rows high, so that its
// plane A is streamed (wider than 1024 pixels) rather than held whole. The
// player starts on the upper floor (row 12's top, Y 192) at its left end;
// the upper floor ends at X 1600, where he drops to the lower floor (row
// 40's top, Y 640), which runs under it from X 0 to X 2304; beyond it the
// level has no floor, and a player there falls out of the level.
constexpr uint16_t kWidth = 0x0A00;
constexpr int kRows = 48;
constexpr uint16_t kStartX = 0x0020;
constexpr uint16_t kUpperFloorY = 0x00C0;
constexpr uint16_t kUpperFloorEnd = 0x0640;
constexpr uint16_t kLowerFloorY = 0x0280;
constexpr uint16_t kLowerFloorEnd = 0x0900;
// The level's one restart marker (layout word $0410) on the lower floor's
// row at X 96: far enough from where the player walks before the pit that
// no object is ever placed from it.
constexpr uint16_t kMarkerX = 0x0060;
constexpr uint16_t kMarkerRowY = 0x0270;

// Three placeholder cells (layout word $1200) in row 36, over the lower
// floor where the player stands after his walk back left, and the script
// list that fills and empties them (cart_wide.cpp; flows/wide.script arms
// a periodic slot with it, at $12E000): piece 0 put into the first and taken out again
// with each output kind that reveals a whole piece in its own pattern; into
// the second the piece
// upside down, then a piece number past the set's count; into the third
// another such number upside down.
constexpr uint16_t kPiecePlaceholderY = 0x0240;
constexpr uint16_t kPiecePlaceholderX[3] = {0x0440, 0x0480, 0x04C0};
constexpr uint32_t kPieceList = flow_area(kSlot) + 0x2000;
static_assert(kPieceList == 0x12E000, "flows/wide.script names the list's address");

}  // namespace fixturecart::wide
