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

// The kind-8 objects the flow places, each from a placeholder cell of its
// own (kind 18) by a command list of script slot 0: a kind-8 object is
// placed 7 pixels right of and 16 below its cell, its 16 x 16 box over that
// point's left and top. The items the player takes standing lie in row 11,
// just over the ground; the two he takes from below, jumping, in row 9.
constexpr uint8_t kHeldWeaponType = 9;
constexpr uint8_t kFuelPackType = 10;
constexpr uint8_t kLiftPackType = 31;
constexpr uint8_t kFloatPackType = 32;
constexpr uint16_t kStandRowY = 0x00B0;  // row 11
constexpr uint16_t kJumpRowY = 0x0090;   // row 9
constexpr uint16_t kHeldWeaponCellX = 0x0040;
constexpr uint16_t kFuelPackCellX = 0x00C0;
constexpr uint16_t kLiftPackCellX = 0x0100;
constexpr uint16_t kFloatPackCellX = 0x0140;
// Four objects the player holds and lets go (contact kinds 6, 8, 11 and
// 16), in row 11, in the order he takes them.
constexpr uint8_t kHeldTypes[] = {6, 8, 11, 16};
constexpr uint16_t kHeldCellX[] = {0x0110, 0x0130, 0x0150, 0x0170};
// A pusher (kind 4, the first flow's type) on the ground left of the
// player, under the ledge of row 8 (Y 128) at X 16-79, placed from a cell
// of row 11 at X 48: the held weapon's shots, which fall from his hands,
// fly into it.
constexpr uint16_t kTargetCellX = 0x0030;
constexpr uint16_t kTargetRowY = kStandRowY;
// Pickups the player walks through without C, one list placing them all
// in row 11: the weapon items (contact kinds 21-25), which without the
// button stay where they are, and the plain deletion (18).
constexpr uint8_t kWalkTypes[] = {21, 22, 23, 24, 25, 18};
constexpr uint16_t kWalkCellX[] = {0x0060, 0x0070, 0x0080, 0x0090, 0x00A0, 0x00B0};
static_assert(sizeof kWalkTypes == sizeof kWalkCellX / sizeof kWalkCellX[0]);
// The second character's station (contact kind 19), in row 11.
constexpr uint16_t kArrivalCellX = 0x0180;
// The lists, each one command 1 (place the object into its cell) and the
// end: at kLists + 16 x n in the order above, the station's fifth, the
// held objects' after it, then the pusher's and the walk's.
constexpr uint32_t kLists = flow_area(kSlot) + 0x1100;
// The flow of more actions (flows/actions_more.script) on the same level:
// three lists of one command 1 each at kMoreLists + 16 x n, placing the
// long invulnerability (kInvulnerabilityType, contact kind 27) into the
// cell at kWalkCellX[0], the held piece of palette mode 3 (contact kind 3)
// into the one at kWalkCellX[1], and the pool-B entity of type kPoolBType
// into the lift pack's cell in row 9.
constexpr uint8_t kGreyPieceType = 3;
constexpr uint32_t kMoreLists = kLists + 0x0100;

// Then, from one more list at kMoreLists + 0x30, the objects the player
// walks through along the ground's row of cells, left to right: the points
// pickups (contact kinds 0 and 2), the level item (20), three pieces of the
// four-piece set (38-40), four held objects he passes without the button
// (7, 26, 28, 30) and, last, the follower pickup (15).
constexpr uint8_t kPassTypes[] = {0, 2, 20, 38, 39, 40, 7, 26, 28, 30, 15};
constexpr uint16_t kPassCellX[] = {kHeldWeaponCellX, kWalkCellX[2], kWalkCellX[3], kWalkCellX[4], kWalkCellX[5],
                                   kFuelPackCellX,   kHeldCellX[0], kHeldCellX[1], kHeldCellX[2], kHeldCellX[3],
                                   kArrivalCellX};
static_assert(sizeof kPassTypes == sizeof kPassCellX / sizeof kPassCellX[0]);
constexpr uint32_t kPassList = kMoreLists + 0x30;

// The flow of the script commands (flows/actions_c.script) on the same
// level: one list at kCommandList that fills the walk's first five cells
// of row 11 with objects of the kinds 5, 6 and 7 (the first flow's pusher
// type) and the never-drawn kinds 11 and 12, asks for a fill of the
// ground's first cell (no placeholder there), runs a routine of the
// program (kBareReturn, a bare return) and asks for a message
// (kCommandMessage, laid by the front-end data).
constexpr uint32_t kCommandList = flow_area(kSlot) + 0x1400;
constexpr uint32_t kBareReturn = 0x0C5B54;
constexpr uint32_t kCommandMessage = flow_area(7) + 0x1000;
// Then a list of one command 1 placing the harmful object (kind 8) into
// the cell at kHeldCellX[0].
constexpr uint32_t kHarmList = kCommandList + 0x60;

}  // namespace fixturecart::actions
