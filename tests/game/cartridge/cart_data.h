// What the fixture cartridge's data files share: where each subsystem's own
// blocks go, and the builders of its pieces.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "routine_bench.h"

namespace fixturecart {

// Blocks that the game reaches only through a pointer of the cartridge's
// own tables (a palette, a layout, a bank header) live in the fixture's
// area, 8 KiB per subsystem from $1C0000; no routine or table of the game
// lies there.
constexpr uint32_t kAreaBase = 0x1C0000;
constexpr uint32_t kAreaSize = 0x2000;
constexpr uint32_t area(int subsystem) { return kAreaBase + kAreaSize * static_cast<uint32_t>(subsystem); }

// The layout word of the level's periodic cell (kind 19, action 1):
// cart_level.cpp places it in layer A's layout, cart_scripts.cpp lays its
// action's step data.
constexpr uint16_t kPeriodicCellWord = 0x1301;

// A placeholder cell of layer A's layout (kind 18) that the scripts fill
// and empty again: cart_level.cpp places it at kPlaceholderX in the row of
// kPlaceholderY, cart_scripts.cpp lays the list that changes it.
constexpr uint16_t kPlaceholderCellWord = 0x1200;
constexpr uint16_t kPlaceholderX = 0x0140;
constexpr uint16_t kPlaceholderY = 0x0090;
// The pool-B type the script slot places there afterwards (cart_pool_b.cpp).
constexpr uint16_t kPoolBType = 5;

// Ordinary objects (kind 4) that a script slot late in the flow places
// into three more placeholder cells of layer A's layout, on the ground row
// (cart_level.cpp places the cells, cart_scripts.cpp lays the list): a
// walking gunner, a rising walker and a watch-and-charge walker; the
// gunner's shots are the type its code fires. cart_objects.cpp lays their
// type descriptors and animation records, cart_sprites.cpp the animation
// scripts those name (offsets from anim_bank) with their display lists and
// sprite tiles, cart_behaviours.cpp the charger's step table.
constexpr uint8_t kGunnerType = 0x10;
constexpr uint8_t kRisingWalkerType = 0x11;
constexpr uint8_t kChargerType = 0x12;
constexpr uint8_t kShotType = 0x1E;
// The object the fuel pack's use spawns (kind 4, a type of fixed number).
constexpr uint8_t kFuelPackUseType = 0x09;
constexpr uint16_t kGunnerCellX = 0x0058;
constexpr uint16_t kRisingWalkerCellX = 0x00E8;
constexpr uint16_t kChargerCellX = 0x0118;
constexpr uint16_t kGroundRowY = 0x00C0;
// Two more placed later by a second list of the same slot, once the
// other three have been shown: a pacing shooter (the steps of its pose
// table that let it fire, cart_families_c.cpp, come after the few it
// passes through here) and a closing-in walker
// that walks at the player. They use the rising walker's script. The
// shooter's type is one that the jumpers flow's slot (13) gives over: type
// $13 is the grab arm, the type the arm-launching jumper's own code spawns.
constexpr uint8_t kPacerType = 0x47;
constexpr uint8_t kClosingWalkerType = 0x14;
constexpr uint16_t kPacerCellX = 0x0028;
constexpr uint16_t kClosingWalkerCellX = 0x0138;
// With them, in the same list, a homing chaser that curves toward the
// player in 32 directions (the rising walker's script again).
constexpr uint8_t kChaserType = 0x15;
constexpr uint16_t kChaserCellX = 0x0178;
// And two of a type that turns apart from what it overlaps, on neighbouring
// cells: 24 pixels wide, 16 apart, so their boxes overlap. Each walks a
// pixel a frame with the plain floor mover (its start speed aims it at the
// player, to the right) and runs the push-apart pass as its common
// routine: the left one turns left, the right one keeps on to the right,
// and they walk apart.
constexpr uint8_t kPusherType = 0x16;
constexpr uint16_t kLeftPusherCellX = 0x0068;
constexpr uint16_t kRightPusherCellX = 0x0078;
// And last a health pickup (kind 8, contact kind 5) on a placeholder cell of
// row 11 at the standing player's X: a kind-8 object is placed 7 pixels
// right of and 16 below its cell (X 175, Y 192), and its update places its
// 16 x 16 box over that point's left and top (X 167, Y 176), where it
// overlaps his contact box, so he picks it up in its first update
// (cart_level.cpp places the cell, cart_objects.cpp lays its kind-8 row
// and the kind-8 flags).
constexpr uint8_t kPickupType = 5;
constexpr uint16_t kPickupCellX = 0x00A8;
constexpr uint16_t kPickupCellY = 0x00B0;
// Later, one after another, pickups of other
// contact kinds (each type its own contact kind, a row of kind8_type_table
// like the health pickup's): the big points (50000), the extra life, the
// counted item (50 points), a single piece and a piece of the four-piece
// set (progress bytes), the bonus (1000000 points), the pushing item and
// the fuel refill.
constexpr uint8_t kPointsPickupType = 1;
constexpr uint8_t kExtraLifeType = 4;
constexpr uint8_t kCountedItemType = 29;
constexpr uint8_t kSinglePieceType = 43;
constexpr uint8_t kSetPieceType = 37;
constexpr uint8_t kBonusType = 35;
constexpr uint8_t kPushingItemType = 12;
constexpr uint8_t kFuelRefillType = 34;
constexpr uint8_t kLatePickupTypes[] = {kPointsPickupType, kExtraLifeType, kCountedItemType, kSinglePieceType,
                                        kSetPieceType,     kBonusType,     kPushingItemType, kFuelRefillType};
// A command 1 places an object only into a cell that holds a placeholder,
// and the cell keeps the pickup's word once it is taken: the first of
// them comes from the health pickup's cell, each of the others from a
// placeholder cell of its own in row 11, 16 pixels further left each, the
// player put 8 pixels right of the cell; the last one's cell lies where
// the pushing item's push leaves him.
constexpr uint16_t kLatePickupCellX[] = {kPickupCellX, 0x0088, 0x0078, 0x0068, 0x0058, 0x0048, 0x0038, 0x0130};
static_assert(sizeof kLatePickupCellX / sizeof kLatePickupCellX[0] == sizeof kLatePickupTypes);
// After the behaviours' four, the second character's station (contact
// kind 19) from a placeholder cell of its own in row 11, right of them,
// the player put 8 pixels right of it: its first-time message marked as
// shown (a write), it leaves everything as it is and stays in play,
// drawn through the kind-8 script at its type's entry.
constexpr uint8_t kStationType = 19;
// The highest kind-8 type in play (the kind-8 flow's lander, cart_kind8.h):
// the kind-8 animation script has an entry up to it.
constexpr uint8_t kLastKind8Type = 58;
constexpr uint16_t kStationCellX = 0x01A0;
// In the last level visit a list of the behaviours' own (cart_behaviours.cpp)
// places four more kind-4 objects on placeholder cells, the player put
// at X 340 between them: a pouncer (X 240, 100 pixels off: alert, out of its
// jump's reach), a slider (X 288) that coasts toward him to a stop, a leaper
// (from a placeholder cell of its own in row 10, X 304, Y 160, 36 pixels
// off) that hides 48 pixels lower, in the ground, and leaps straight up
// beside him, and a hovering chaser (X 384, 44 pixels off) that flies to
// the point 48 pixels above his head and hangs there. cart_objects.cpp lays
// their descriptors; all use the rising walker's script.
constexpr uint8_t kHoverChaserType = 0x17;
constexpr uint8_t kLeaperType = 0x18;
constexpr uint8_t kSliderType = 0x19;
constexpr uint8_t kPouncerType = 0x1A;
constexpr uint16_t kBehaviourPlayerX = 340;
constexpr uint16_t kPouncerCellX = kRisingWalkerCellX;
constexpr uint16_t kSliderCellX = kChargerCellX;
constexpr uint16_t kLeaperCellX = 0x0128;
constexpr uint16_t kLeaperCellY = 0x00A0;
constexpr uint16_t kHoverChaserCellX = kChaserCellX;
// The scripts, as offsets from anim_bank: the gunner's walk (two frames),
// its stand and its aim, the rising walker's walk (two frames), the shot,
// the charger's watch (four frames: a blink on the last) and its charge.
constexpr uint16_t kGunnerWalkScript = 0x1000;
constexpr uint16_t kGunnerStandScript = 0x1040;
constexpr uint16_t kGunnerAimScript = 0x1080;
constexpr uint16_t kRisingWalkerScript = 0x10C0;
constexpr uint16_t kShotScript = 0x1100;
constexpr uint16_t kChargerWatchScript = 0x1140;
constexpr uint16_t kChargerChargeScript = 0x1180;

// Kind-9 blocks (cart_blocks.cpp): a hidden type that a script slot late
// in the flow places into the placeholder cell, and the visible type it
// becomes when struck, whose content word starts the extending row
// (action 4).
constexpr uint8_t kHiddenBlockType = 0x20;
constexpr uint8_t kRowBlockType = 0x21;
constexpr uint16_t kRowStartContent = 0xFC00;
// A second pair placed later into a placeholder cell of its own in row 9
// (cart_level.cpp): its visible type's content is the health pickup.
constexpr uint8_t kHiddenContentBlockType = 0x22;
constexpr uint8_t kContentBlockType = 0x23;
constexpr uint16_t kContentBlockCellX = 0x00C0;

// The player's life (flow `life`, slot 2, cart_life.cpp): a harmful charger
// (kind 4) that a script slot places from the charger's cell, and kind-8
// objects that hurt (contact kind 17) or make him invulnerable for long
// (contact kind 27), each placed by a list of its own from one of the
// placeholder cells of row 11 (kLatePickupCellX), over the player put 8
// pixels right of it.
constexpr uint8_t kHarmfulChargerType = 0x28;
constexpr uint8_t kHarmfulType = 17;
constexpr uint8_t kInvulnerabilityType = 27;
constexpr uint32_t kLifeChargerList = 0x11C000;
// The harmful object's lists, one per cell of kLatePickupCellX, 16 bytes
// apart, then the invulnerability's, from the first of those cells.
constexpr uint32_t kLifeHarmfulLists = kLifeChargerList + 0x10;
constexpr uint32_t kLifeInvulnerabilityList = kLifeHarmfulLists + 0x10 * sizeof kLatePickupCellX / sizeof kLatePickupCellX[0];
// And the extra life's (kind 8, contact kind 4), from the cell at X 88.
constexpr uint32_t kLifeExtraLifeList = kLifeInvulnerabilityList + 0x10;
// Pool-B types of fixed numbers, rows of cart_pool_b.cpp's shared list, one
// of each motion type the type table has room for (the pools flow places
// them): each type's motion type, the type 0 a chain of parts; type 17
// circles only while it is ridden, type 6 bobs.
constexpr uint8_t kPoolBMotionTypes[][2] = {{0, 3},   {1, 1},   {2, 2},   {3, 4},   {4, 5},   {6, 6},
                                             {7, 7},   {8, 8},   {9, 9},   {10, 10}, {11, 11}, {12, 12},
                                             {13, 13}, {14, 14}, {15, 15}, {16, 16}, {18, 48}, {19, 17},
                                             {20, 18}, {21, 19}, {22, 20}, {23, 21}};
constexpr uint8_t kRiddenPoolBType = 17;
constexpr uint8_t kBobbingPoolBType = 6;
// A kind-8 type of a fixed number (its contact kind, 14: an object held
// with the action button, else left alone) in cart_objects.cpp's shared
// list: the pools flow's resting object, which rests and bobs and, kind 26,
// is finished by a bare return. The held object (8) and the weapon item (9)
// that the kind-9 actions hand out are rows of that list too.
constexpr uint8_t kRestingType = 14;

// The pools flow's kind-9 action blocks (cart_pools.cpp): sixteen types from
// $50, past the ending types the game names, visible from the start, each
// content word an action.
constexpr uint8_t kActionBlockTypes = 0x50;
constexpr int kActionBlocks = 16;
// The last one's layout type has bit 7 set: its content leaves with the
// striker's motion.
constexpr int kThrowingBlock = 15;
constexpr uint16_t kActionBlockX = 0x0040;
static_assert(kActionBlockTypes + kActionBlocks <= 0x80, "kind-9 types within the type table");

// ---------------------------------------------------------------------------
// The flows' slots (README.md, "Where a flow's data goes"). The first flow,
// main, uses the subsystems' areas above, map node 0 and level 2; every
// later flow takes one slot, 1 to kFlowSlots, and lays its data in a file
// of its own (cart_<flow>.cpp) with what its slot gives it.
constexpr int kFlowSlots = 18;
// 32 KiB of the image for the blocks the game finds through a long pointer:
// slots 1-11 below $16C000, slots 12 on from $188000, past the sound banks.
constexpr uint32_t flow_area(int slot) {
    return slot <= 11 ? 0x114000 + 0x8000 * static_cast<uint32_t>(slot - 1)
                      : 0x188000 + 0x8000 * static_cast<uint32_t>(slot - 12);
}
// 1 KiB within a signed word of both type_descriptor_table and anim_bank:
// type descriptors, animation records and animation scripts. Slots 1-10
// lie below the descriptor table; slots 12-15 after the level trigger
// lists and the patroller's scripts; slots 11, 16 and 17 after the level
// header rows' room; slot 18's block is the $2B8 bytes left before the end
// of the program's free room.
constexpr uint32_t flow_objects(int slot) {
    if (slot <= 10) return 0x0C7100 + 0x400 * static_cast<uint32_t>(slot - 1);
    if (slot == 11) return 0x0CD000;
    if (slot <= 15) return 0x0CC000 + 0x400 * static_cast<uint32_t>(slot - 12);
    return 0x0CD400 + 0x400 * static_cast<uint32_t>(slot - 16);
}
constexpr uint32_t flow_objects_size(int slot) { return slot == 18 ? 0x0CDEB8 - flow_objects(18) : 0x400; }
// The map node, the pair of levels it starts (the node's level first; its
// header row is slot + 1), the two layer layouts, the four level palettes
// and the graphics set. The tileset tables hold sets 0-10 only: slots 11
// on name the set of another flow (or the first flow's set 0) in their
// header row. Slots 12 on have no map node: their flows choose their level
// for the scene.
constexpr uint16_t flow_node(int slot) { return static_cast<uint16_t>(slot); }
constexpr uint16_t flow_level(int slot) { return static_cast<uint16_t>(2 * slot + 2); }
constexpr uint8_t flow_layout(int slot) { return static_cast<uint8_t>(2 * slot + 1); }      // and the next
constexpr uint8_t flow_palette(int slot) { return static_cast<uint8_t>(4 * slot); }        // and the next three
constexpr uint8_t flow_graphics_set(int slot) { return static_cast<uint8_t>(slot); }
constexpr int kGraphicsSets = 11;
// Ordinary object (kind 4) types and three kind-9 block types. Slots 1-11
// take eight kind-4 types from $20 on; slots 12 on take the runs that the
// earlier slots' flows left unused (flow_kind4_count of them).
constexpr uint8_t flow_kind4_type(int slot) {
    constexpr uint8_t later[] = {0x38, 0x40, 0x30, 0x61, 0x29, 0x20, 0x50};
    return slot <= 11 ? static_cast<uint8_t>(0x20 + 8 * (slot - 1)) : later[slot - 12];
}
constexpr int flow_kind4_count(int slot) {
    constexpr int later[] = {8, 8, 8, 7, 7, 5, 6};
    return slot <= 11 ? 8 : later[slot - 12];
}
constexpr uint8_t flow_kind9_type(int slot) {
    return slot <= 11 ? static_cast<uint8_t>(0x24 + 3 * (slot - 1)) : static_cast<uint8_t>(0x60 + 3 * (slot - 12));
}
static_assert(flow_area(11) + 0x8000 <= 0x180000, "the first slots' areas end before the sound driver's image");
static_assert(flow_area(kFlowSlots) + 0x8000 <= 0x1C0000, "the later slots' areas end before the subsystems' areas");
static_assert(flow_objects(10) + 0x400 <= 0x0C9B10, "the flows' first object blocks end before the descriptor table");
static_assert(flow_objects(12) >= 0x0CBF80 && flow_objects(15) + 0x400 <= 0x0CD000,
              "slots 12-15's object blocks lie past the patroller's scripts and before slot 11's");
static_assert(flow_objects(kFlowSlots) + flow_objects_size(kFlowSlots) <= 0x0CDEB8,
              "the later object blocks end within the program's free room");
static_assert(0x0CDEB8 - 0x0C9B10 <= 0x8000 && 0x0CDEB8 - 0x0C5EB8 <= 0x8000,
              "the object blocks lie within a signed word of type_descriptor_table and anim_bank");
static_assert(flow_layout(kFlowSlots) + 2 <= 0x100 && flow_palette(kFlowSlots) + 4 <= 0x100, "byte-sized numbers");
static_assert(flow_kind4_type(11) + 8 <= 0x78, "kind-4 types below the fixture's descriptors in the table");
static_assert(flow_kind9_type(11) + 3 <= 0x48, "kind-9 types below the end types the game names");
static_assert(flow_kind9_type(kFlowSlots) + 3 <= 0x80, "the later kind-9 types past the pools flow's action blocks");

// The map (cart_map.cpp, the map flow's slot): node 0 and three more level
// nodes on the corners of a square, joined by paths 80 pixels long: node 1
// (the map flow's) right of node 0, node 5 (the tile-object level's) below
// it, node 4 (the wide level's) below node 1 and right of node 5.
constexpr int kMapSlot = 1;
constexpr uint16_t kMapNodeRight = flow_node(1);
constexpr uint16_t kMapNodeCorner = flow_node(4);
constexpr uint16_t kMapNodeBelow = flow_node(5);
constexpr uint16_t kMapPathRight = 80, kMapPathDown = 80;
// The map_b flow's nodes, right of the square: node 111 (special, the
// first gated node; its position, (256, 128), is the one cart_ending.cpp
// lays for the start choices) with node 119 (the second gate) above it,
// node 100 (marked cleared and closed by that flow) below it, node 114
// (inner) left of it, 56 pixels on, and node 115 (a map change to itself)
// 56 below node 114.
constexpr uint16_t kMapGateNode = 111, kMapGate2Node = 119, kMapClosedNode = 100, kMapInnerNode = 114;
constexpr uint16_t kMapChangeNode = 115;
constexpr uint16_t kMapGateX = 0x100, kMapGateY = 0x80, kMapPathShort = 56;

// The cartridge's continuations of a new top and bottom row of a streamed
// layer's objects (cart_objects.cpp lays them); the game jumps to them and
// the miss path runs them.
constexpr uint32_t kTopRowContinuation = 0x0A7C78;
constexpr uint32_t kBottomRowContinuation = 0x0A7CBC;

// ---------------------------------------------------------------------------
// The boss flows' object level (slot 9, cart_bosses.cpp): levels 20 and 21,
// 2304 pixels wide and 3264 high, streamed both ways. The ground's top lies
// on row 198 (Y 3168, where the hover boss lands when it is defeated) from X
// 672 on, the pit's floor left of it on row 200 (Y 3200). Level 20 starts
// the player by the hover boss, level 21 in the pit.
constexpr int kBossSlot = 9;
constexpr uint16_t kBossLevelWidth = 0x0900;
constexpr int kBossLevelRows = 204;
constexpr uint16_t kPitRight = 0x02A0;
constexpr uint16_t kGroundY = 0x0C60;
constexpr uint16_t kPitFloorY = 0x0C80;
constexpr uint16_t kBossStartX = 0x0730;
constexpr uint16_t kPitStartX = 0x026C;
// The hover boss (its routine decides its chase: a point 100 pixels beyond
// X 1872 from the player, 20 below his feet), placed in the air over the
// ground right of the start.
constexpr uint8_t kHoverBossType = 0x60;
constexpr uint16_t kBossCellX = 0x0768;
constexpr uint16_t kBossCellY = kGroundY - 96;
// The child the boss's own code spawns in its attack (a fixed type).
constexpr uint8_t kBossChildType = 0x5F;
// The groups flow (cart_groups.cpp): level 21, the boss level's second
// start, in the pit. Object group 3 stands on the pit's floor left of the
// player's start: its first member a hover boss whose type's set-up has
// counted seven hits already (one stomp defeats it) and whose display
// lists place its four followers' boxes (the group's further members, of
// the part type) around it.
constexpr uint8_t kGroupsGroup = 3;
constexpr uint8_t kGroupsBossType = 0x6D;
constexpr uint8_t kGroupsPartType = 0x6E;
constexpr uint16_t kGroupsCellX = 0x0210;
constexpr int kGroupsRow = kPitFloorY / 16;
static_assert(kGroupsCellX + 0x20 < kPitRight && kGroupsCellX < kPitStartX, "the group stands in the pit, left of the start");
// The boss type's set-up routine (the cartridge's own code, which the floor
// runs) and the boxes its display lists give the followers: command 43 + k
// for the member k + 1 links down, the box's width and height and its
// offset from the boss's bottom centre as drawn (mirrored with the boss).
constexpr uint32_t kGroupsSetUp = flow_area(kBossSlot) + 0x7F00;
struct GroupsBox {
    uint8_t width, height;
    int16_t dx, dy;
};
extern const std::array<GroupsBox, 4> kGroupsBoxes;
// The animation flow (slot 10, cart_animation.cpp): one object of the
// slot's first kind-4 type on the ground row of level 22, whose script and
// display lists run the animation step's and the display-list interpreter's
// commands; the flag table of the cartridge (cart_sprites.cpp) names in its
// first three entries the progress byte of the slot's map node, which its
// script sets to $FF, 1 and 0 in turn.
constexpr uint8_t kAnimatorType = flow_kind4_type(10);
constexpr uint16_t kAnimatorCellX = 0x00A0;
constexpr uint8_t kAnimatorFrameTime = 3;
constexpr uint8_t kAnimatorSound = 40;
constexpr uint32_t kAnimFlagByte = 0xFFFC36 + 1 + flow_node(10);

// The arena flow (slot 12, cart_arena.cpp): level 26, 1024 pixels wide
// and 40 rows high, its arena's floor on row 23 (Y 368) with one-cell gaps
// in the columns named, the ten-command arena object (the slot's first
// kind-4 type) placed on column 14, facing the player at X 72 on its left;
// the kind-8 object it swallows (type 30, which starts at animation step
// 120) lies over column 35, the breakable cell at the arena's right edge.
// The children its code sets (type 60) and the type it counts (59) are
// fixed numbers within the slot's types.
constexpr int kArenaSlot = 12;
constexpr uint8_t kArenaType = flow_kind4_type(kArenaSlot);
constexpr uint8_t kArenaWalkerType = 0x3B;
constexpr uint8_t kArenaChildType = 0x3C;
constexpr uint8_t kArenaPreyType = 30;
constexpr int kArenaRows = 40;
constexpr int kArenaFloorRow = 23;
constexpr uint16_t kArenaGaps[] = {11, 18, 25, 32};
constexpr uint16_t kArenaStartColumn = 14;
constexpr uint16_t kArenaPreyColumn = 35;
constexpr uint16_t kArenaStartX = 72;
// A boomerang thrower (slot 12's second type) on column 10, 96 pixels
// right of the player, facing him; the boomerang it throws is a fixed
// number within the slot's types, its descriptor one of cart_objects.cpp's
// spawned types.
constexpr uint8_t kArenaThrowerType = kArenaType + 1;
constexpr uint8_t kArenaBoomerangType = 0x3F;
constexpr uint16_t kArenaThrowerColumn = 10;
// A roller (the slot's third type) on a ledge of five cells of row 6.
constexpr uint8_t kArenaRollerType = kArenaType + 2;
constexpr int kArenaRollerRow = 6;
constexpr int kArenaRollerColumn = 51;
// A periodic emerger (the slot's sixth type) on column 2 of the floor,
// left of the player.
constexpr uint8_t kArenaEmergerType = kArenaType + 5;
constexpr int kArenaEmergerColumn = 2;
static_assert(kArenaWalkerType >= kArenaType && kArenaChildType < kArenaType + flow_kind4_count(kArenaSlot),
              "the arena's children and walkers are types of its slot");
// The jumpers flow (slot 13, cart_jumpers.cpp): the set-up routine, of the
// cartridge's own code, that the arm-launching jumper's type and the grab
// arm's (type $13, which the jumper's own code spawns; cart_objects.cpp's
// shared list) run at their spawn: it clears their work bytes, as both
// families need (the floor runs it).
constexpr uint32_t kJumperWorkSetUp = flow_area(13) + 0x7F00;
// The patrol flow's level (slot 14, cart_patrol.cpp): levels 30 and 31, one
// layout 2048 pixels wide and 2688 high. Level 30 starts the player on the
// ground (Y 2560) at X 600, left of the six-state patroller's cell in the
// ground (its spawn point: X 904, Y 2592); level 31 on a floor high up (Y
// 384) at X 200, left of the hover-and-drop crusher (X 512).
constexpr int kPatrolSlot = 14;
constexpr uint8_t kPatrollerType = flow_kind4_type(kPatrolSlot);
constexpr uint8_t kCrusherType = flow_kind4_type(kPatrolSlot) + 1;
constexpr uint16_t kPatrolGroundY = 0x0A00;
constexpr uint16_t kPatrolStartX = 600;
constexpr uint16_t kPatrollerSpawnX = 904;
constexpr uint16_t kPatrollerSpawnY = 2592;
constexpr uint16_t kCrusherFloorY = 384;
constexpr uint16_t kCrusherStartX = 200;
constexpr uint16_t kCrusherCellX = 512;
// The behaviour families' flows: a type descriptor (kind4_descriptor below) of
// kFamilyDescriptorSize bytes (the routines of slots 0-3, the flag bytes of
// +52, the size, the animation records, the post routine; 100 points and one
// hit point). Their tiles and scripts: ball() and command_script() below.
constexpr uint32_t kFamilyDescriptorSize = 60;
// The families flow's hovering flapper (cart_families.cpp), which the slopes
// flow places over its ramp.
constexpr uint8_t kHoveringFlapperType = 0x6B;
std::vector<uint8_t> family_descriptor(const std::array<uint32_t, 4>& slots, uint32_t flags, uint16_t size,
                                       uint32_t records, uint32_t post);
// A families level's layer `width` pixels wide: ground chunks on rows 12
// and 13 all along, a wall chunk on row 11 at each of `walls`, and the given
// cells (a row, a layout word, an X), stored with each row in X order; and
// the four palette lines the families' levels share.
struct LayoutCell {
    int row;
    uint16_t word;
    uint16_t x;
};
std::vector<uint8_t> family_layout(uint16_t width, const std::vector<uint16_t>& walls,
                                   const std::vector<LayoutCell>& cells);
const std::array<std::vector<uint16_t>, 4>& family_palettes();
// The effects flow (slot 16, cart_effects_flow.cpp): level 34, 1024 pixels
// of ground (row 12, Y 192) with a wall five cells high (rows 7-11, 32
// pixels wide); the player starts at X 168 over the follower pickup (kind
// 8, contact kind 15); a standing pool-B entity (type 5) in row 9 left of
// him with a rider over it in row 4; right of the wall a walker on the
// ground (the mover at the entry of the tables) that walks at the player
// into the wall, and a ball with map collision in row 3 that falls,
// bounces and meets the wall's side.
namespace effects_flow {
constexpr int kSlot = 16;
constexpr uint16_t kWidth = 0x0400;
constexpr uint16_t kWallX = 0x0100;
constexpr uint16_t kStartX = 0x00A8;
constexpr uint8_t kFollowerType = 15;
constexpr uint8_t kWalkerType = flow_kind4_type(kSlot);
constexpr uint8_t kBallType = kWalkerType + 1;
constexpr uint8_t kFloorRiderType = kWalkerType + 2;
// A ceiling walker (kind 5) that hangs under a ceiling (chunks 2 in row 5
// from X 192 to the wall's right side): its cell left of the ceiling, the
// object 8 pixels right of its cell, its top in the ceiling's row.
constexpr uint8_t kHangerType = kWalkerType + 3;
constexpr int kCeilingRow = 5;
constexpr uint16_t kCeilingX = 0x00C0;
// A blast (it goes off at once and shakes the screen while it lasts) in
// the air right of the wall, and a shield pickup under the player's start,
// whose first update tests his box against its own once.
constexpr uint8_t kBlastType = kWalkerType + 4;
constexpr uint8_t kShieldType = kWalkerType + 5;
constexpr uint16_t kBlastCellX = 0x0160;
constexpr uint16_t kWalkerCellX = 0x0130;
constexpr uint16_t kBallCellX = 0x0150;
constexpr uint16_t kFloorHostX = 0x0020;
// A breakable kind-9 block (the slot's first kind-9 type) in row 9 over
// the start, which the player, once he has the follower, breaks with a
// jump; and a placeholder cell in row 9 right of it, into which a periodic
// slot armed by the script's writes puts piece 0 and takes it out again
// with the output kind that leaves debris (its list in the slot's area).
constexpr uint8_t kBreakableType = flow_kind9_type(kSlot);
constexpr uint16_t kBreakableCellX = kStartX - 8;
constexpr uint16_t kDebrisCellX = 0x00E0;
constexpr uint16_t kDebrisCellY = 0x0090;
constexpr uint32_t kDebrisList = flow_area(kSlot) + 0x1000;
// A thrown item placed on the ground left of the start. Its first update
// deletes it: it is launched only from the hand of a player who holds the
// fuel pack (held kind 10), as the second effects flow's is.
constexpr uint8_t kThrownType = kWalkerType + 6;
constexpr uint16_t kThrownCellX = 0x0060;
static_assert(kThrownType < kWalkerType + flow_kind4_count(kSlot), "the slot's kind-4 types");
}  // namespace effects_flow

// The slopes flow (cart_slopes.cpp): level 40 (header row 20, which no
// slot has: slot 17's pair is the contacts flow's), its layout 39, on
// graphics set 0, whose new rows it takes: block 28, a full flat block
// whose four faces carry bit 5 (the probes' side-face test turns the feet
// round its edges), block 29, a ramp of block shape 1 (cart_collision.cpp:
// a face one pixel lower a column toward +X, direction 10), and pieces 3-7
// of one cell each but the pair: the edge block, a hurting cell (special
// class 5 on block 24), two cells of special class 7 on block 24 (they hurt
// a player whose body meets them beside it on a ceiling), the ramp and a
// plain cell of block 24; and piece 8, block 30, whose four faces are of
// block shape 2, a corner (its shape type negative): every probe turns
// round it into the next.
namespace slopes {
constexpr uint16_t kLevel = 40;
constexpr uint8_t kLayout = 39;
constexpr uint8_t kRampShape = 1;
constexpr uint8_t kRampDirection = 10;
constexpr uint8_t kCornerShape = 2;
constexpr uint16_t kEdgeBlock = 28, kRampBlock = 29, kCornerBlock = 30;
constexpr uint16_t kCornerPiece = 8, kCornerCell = 0x4000 | kCornerBlock;
constexpr uint16_t kEdgePiece = 3, kHurtPiece = 4, kHurtWallPiece = 5, kRampPiece = 6, kCellPiece = 7;
constexpr uint16_t kEdgeCell = 0x4000 | kEdgeBlock, kHurtCell = 0x6A18, kHurtWallCell = 0x6E18,
                   kRampCell = 0x4000 | kRampBlock, kPlainCell = 0x4018;
// The families' hovering flapper placed over the ramp, after the player's
// scenes, by a list of script slot 0 (past the layout in the slot's area)
// from a placeholder cell of row 7 at the ramp's X: its ground probe finds
// the ramp's cell of row 10, whose floor has a shape other than flat.
constexpr uint32_t kFlapperList = flow_area(17) + 0x3F00;
constexpr uint16_t kFlapperCellX = 0x0100, kFlapperRowY = 0x0070;
}  // namespace slopes
// The second effects flow (slot 16's room past the effects flow's,
// cart_effects_b.cpp) on the actions flow's level 8: the thrown item (kind
// 4, a type of its own), placed by a list of script slot 0 while the player
// holds the fuel pack.
namespace effects_b {
constexpr int kSlot = 16;
constexpr uint8_t kThrownType = 0x4C;
constexpr uint32_t kThrownList = flow_area(kSlot) + 0x4000;
}  // namespace effects_b
// The movers flow (cart_movers.cpp): level 16, whose header row (8), layouts
// (15, 16) and palettes (28-31) are slot 7's, which lays none of them; its
// data in slot 12's area after the arena's. 1024 pixels of ground (row 12,
// Y 192); the player starts at X 168, the held weapon (kind 8, type 9)
// placed at X 191 right of him; a floor mover of the effects flow's rider
// type (the mover by mode, no start speed: it stands) on the ground at X
// 328; a straight projectile (type $25, which the shooter's code spawns) in
// row 11 at X 288.
namespace movers {
constexpr int kSlot = 12;
constexpr int kLevelSlot = 7;
constexpr uint16_t kLevel = flow_level(kLevelSlot);
constexpr uint16_t kWidth = 0x0400;
constexpr uint16_t kStartX = 0x00A8;
constexpr uint8_t kWeaponType = 9;
constexpr uint16_t kWeaponCellX = 0x00B8;
constexpr uint16_t kSinkerCellX = 0x0140;
constexpr uint8_t kTargetType = 0x25;
constexpr uint16_t kTargetCellX = 0x0118;
// Pool-B types 24 and 25 (rows of cart_pool_b.cpp's list, the last two the
// type table has room for, over the part lists' room), of motion types 22
// and 23, which stand still, in row 9 left of the start.
constexpr uint8_t kPoolBMotionTypes[][2] = {{24, 22}, {25, 23}};
constexpr uint16_t kPoolBCellX[] = {0x0040, 0x0080};
}  // namespace movers
// The third families flow (slot 15's object block and area, after the second
// families flow's; cart_families_c.cpp): no level of its own. In level 2 a
// script slot armed by the flow's writes runs the list at kList, which
// places into level 2's placeholder cells a trail flyer (row 11), a
// hanging bomb (the leaper's cell of row 10), a periodic emitter and a
// triple thrower of the slot's own types, the pacing shooter (the gunner's
// cell) and the closing-in walker (the ground row's). The emitter's and the bomb's set-up routines
// are cartridge code of the fixture's (the floor runs them at the spawn).
namespace families_c {
constexpr int kSlot = 15;
constexpr uint8_t kTrailFlyerType = 0x32;
constexpr uint8_t kBombType = 0x33;
constexpr uint8_t kEmitterType = 0x34;
constexpr uint8_t kThrowerType = 0x35;
constexpr uint16_t kTrailFlyerCellX = 0x0088;
constexpr uint32_t kList = flow_area(kSlot) + 0x4100;
// Later lists: two shells of the contacts flow (kind 4, type $20: they
// take part in object contact and take no damage) from cells of row 11 at
// X 56 and X 104; then an object held with the action button (kind 8,
// contact kind 6) from the cell of row 11 at X 168, and another from the
// one at X 120, each with the player put beside it, who throws it at a
// shell's side.
constexpr uint32_t kShellList = kList + 0x40;
constexpr uint32_t kHeldLists = kShellList + 0x20;  // two, 16 bytes apart
constexpr uint8_t kShellType = 0x20;
constexpr uint8_t kHeldType = 6;
constexpr uint16_t kShellCellX[] = {0x0038, 0x0068};
constexpr uint16_t kHeldCellX[] = {0x00A8, 0x0078};
constexpr uint32_t kEmitterSetUp = flow_area(kSlot) + 0x7F00;
constexpr uint32_t kBombSetUp = flow_area(kSlot) + 0x7F10;
}  // namespace families_c

// Pieces of the image.
void bytes(bench::Case& c, uint32_t at, const std::vector<uint8_t>& b);
void words(bench::Case& c, uint32_t at, std::initializer_list<uint16_t> ws);
void longs(bench::Case& c, uint32_t at, std::initializer_list<uint32_t> ls);
// A zero-terminated text.
void text(bench::Case& c, uint32_t at, const std::string& s);
// 68000 source assembled for its address (the game's layout names known).
void code(bench::Case& c, uint32_t at, const std::string& source);
// Z80 source.
void z80(bench::Case& c, uint32_t at, const std::string& source);
// A block packed for the game's bit-stream decompressor.
void packed(bench::Case& c, uint32_t at, const std::vector<uint8_t>& unpacked);

// Big-endian words of a vector (palettes, name tables).
std::vector<uint8_t> be_words(const std::vector<uint16_t>& ws);

// The fixture's 5 x 7 glyph of a character (rows top down, bit 4 the
// leftmost pixel); all zero for a character it does not draw.
std::array<uint8_t, 7> glyph(char ch);

// The tiles of a sprite `cells_w` x `cells_h` cells in the VDP's order
// (column by column), 4 bits a pixel, from the colour of each pixel.
std::vector<uint8_t> sprite_tiles(int cells_w, int cells_h, const std::function<uint8_t(int x, int y)>& colour);

// A 16 x 16 ball of one colour with a letter on it (colour 15), facing left.
std::vector<uint8_t> ball(uint8_t colour, char letter);
// An animation script of one 16 x 16 frame (one piece of the tiles at
// `tiles`, 8 left and 16 up of the object, after the display-list command
// words `list_commands`) and the given entries: 0 shows the frame, anything
// else is a script command.
std::vector<uint8_t> command_script(uint32_t tiles, const std::vector<uint16_t>& entries,
                                    const std::vector<uint16_t>& list_commands = {});

// A 16-colour palette: colour 0 black, the others as given (the rest black).
std::vector<uint16_t> palette(std::initializer_list<uint16_t> colours);

// A flow's level pair: its header row (slot + 1) naming the slot's two
// layouts and four palettes, then `rest` (the header's last seven bytes:
// camera path, background, ..., music); the two layouts' addresses; the
// four palette lines at `palettes` (32 bytes each) and their addresses.
void lay_flow_level(bench::Case& c, int slot, const std::array<uint8_t, 7>& rest, uint32_t layout_a,
                    uint32_t layout_b, uint32_t palettes, const std::array<std::vector<uint16_t>, 4>& lines);
// A graphics set's four tables' entries (block data, block attributes, art,
// blocks' name-table words) and its art word count of 1.
void lay_graphics_set(bench::Case& c, uint8_t set, uint32_t block_data, uint32_t block_attrs, uint32_t art,
                      uint32_t block_tiles);
// The art of a graphics set of six patterned tiles, then an empty one.
std::vector<uint8_t> patterned_art();
// A layer B layout of `rows` rows `width` pixels wide: piece `mark` every
// 128 pixels in every fourth row from row 2, each row's marks 32 pixels on
// from the last's.
std::vector<uint8_t> marks_layout(uint8_t graphics_set, uint16_t width, int rows, uint16_t mark);
// A graphics set's piece table: the count, each piece's offset, then each
// piece: its width and height bytes and its cell words, the piece one row
// of the words given, or one column (`columns`).
std::vector<uint8_t> piece_table(const std::vector<std::vector<uint16_t>>& pieces, bool columns);

// An ordinary object type's descriptor (60 bytes): its routine in slot 0,
// slots 1-3 and the common routine the bare return ($0A9482), both
// animation-record pointers at `records`, the bucket word $34C8, the
// movers' look-ahead of 8, its size, points, hit points, flags of
// descriptor +51 and the four type flag bytes (+52).
struct TypeDescriptor {
    uint32_t routine, records;
    uint16_t width, height, points;
    uint8_t hit_points, flags_b;
    uint32_t flags;
};
std::vector<uint8_t> type_descriptor(const TypeDescriptor& t);
// An ordinary object type's descriptor (60 bytes, pointed at by its word
// of type_descriptor_table): the routine of state 0 (+8) and those of
// states 1-3 (+12 to +20, the bare return unless given), its animation
// record table (+24, and +28 when `records_b`), the bucket word $34C8, the
// movers' look-ahead (+36), its size (+38; +40 the height when given, else
// the size), the points of a defeat (+46), its hit points (+50), flag byte
// b (+51), the four flag bytes (+52), the routine after its own (+56), its
// set-up routine (+0) and a second set-up routine (+4), none when 0.
// type_descriptor() and family_descriptor() are its two common shapes.
struct Kind4Type {
    uint32_t routine;
    uint32_t records;
    uint32_t flags;
    uint16_t look_ahead = 8;
    uint16_t size = 16;
    uint16_t points = 0;
    uint8_t flags_b = 0;
    uint32_t post = 0x0A9482;  // the bare return
    uint8_t hit_points = 1;
    uint16_t height = 0;
    std::array<uint32_t, 3> states = {0x0A9482, 0x0A9482, 0x0A9482};
    bool records_b = false;
    uint32_t second_set_up = 0;
    uint32_t set_up = 0;
};
constexpr uint32_t kKind4DescriptorSize = 60;
std::vector<uint8_t> kind4_descriptor(const Kind4Type& t);
// An object word of kind 4 and `type` (a layout cell's or a list's).
constexpr uint16_t kind4(uint8_t type) { return static_cast<uint16_t>(0x0400 | type); }
// Lays a type's descriptor at `at` and names it in the type's word of
// type_descriptor_table.
void lay_type_descriptor(bench::Case& c, uint8_t type, uint32_t at, const std::vector<uint8_t>& descriptor);

// The layers, one per subsystem with data (cart_<name>.cpp).
void lay_boot(bench::Case& c);
void lay_system(bench::Case& c);
void lay_sound(bench::Case& c);
void lay_front_end(bench::Case& c);
void lay_level(bench::Case& c);
void lay_status_bar(bench::Case& c);
void lay_sprites(bench::Case& c);
void lay_camera(bench::Case& c);
void lay_background(bench::Case& c);
void lay_scripts(bench::Case& c);
void lay_vram_requests(bench::Case& c);
void lay_objects(bench::Case& c);
void lay_collision(bench::Case& c);
void lay_behaviours(bench::Case& c);
void lay_effects(bench::Case& c);
void lay_pool_b(bench::Case& c);
void lay_message(bench::Case& c);
void lay_map(bench::Case& c);
void lay_password(bench::Case& c);
void lay_present(bench::Case& c);
void lay_blocks(bench::Case& c);
void lay_player(bench::Case& c);
void lay_bosses(bench::Case& c);
// The flows' own data, each in its slot.
void lay_animation(bench::Case& c);
void lay_wide(bench::Case& c);
void lay_tiles(bench::Case& c);
void lay_life(bench::Case& c);
void lay_actions(bench::Case& c);
void lay_frontend(bench::Case& c);
void lay_frontend_c(bench::Case& c);
void lay_ending(bench::Case& c);
void lay_pools(bench::Case& c);
void lay_families(bench::Case& c);
void lay_arena(bench::Case& c);
void lay_jumpers(bench::Case& c);
void lay_patrol(bench::Case& c);
void lay_families_b(bench::Case& c);
void lay_families_c(bench::Case& c);
void lay_effects_flow(bench::Case& c);
void lay_effects_b(bench::Case& c);
void lay_movers(bench::Case& c);
void lay_levels(bench::Case& c);
void lay_contacts(bench::Case& c);
void lay_kind8(bench::Case& c);
void lay_slopes(bench::Case& c);
void lay_player_b(bench::Case& c);
void lay_groups(bench::Case& c);

}  // namespace fixturecart
