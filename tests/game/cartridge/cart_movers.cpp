// The movers flow's level (cart_data.h, movers): level 16, the level of
// header row 8, which no flow's slot lays (its layouts 15 and 16 and its
// palettes 28-31 with it), 1024 pixels of the families' ground on graphics
// set 0, in slot 12's area after the arena's. Its layout places the
// player's start, the held weapon (kind 8, contact kind 9) just right of
// it, a floor mover of the effects flow's rider type, which stands (no
// start speed) and probes the ground under it, which the script makes
// sinking ground, in the air right of the player a straight projectile of
// cart_objects.cpp's spawned types (start speed 0: it stays), a target for
// the player's homing shots (its third flag byte's bit 6), and two pool-B
// entities of the motion types 22 and 23.
#include "brmk_layout.h"
#include "cart_data.h"

namespace fixturecart {

namespace {

using namespace movers;

constexpr uint32_t kArea = flow_area(kSlot) + 0x4000;
constexpr uint32_t kLayoutA = kArea;
constexpr uint32_t kLayoutB = kArea + 0x800;
constexpr uint32_t kPalettes = kArea + 0xC00;

uint16_t word(int kind, uint8_t type) { return static_cast<uint16_t>(kind << 8 | type); }

// The families' ground (cart_data.h), without walls; in layer A the cells:
// the player's start marker (the player starts at X + 8, Y 192), the held
// weapon (placed 7 right of and 16 below its cell), the floor mover, the
// projectile and the two pool-B entities.
std::vector<uint8_t> layout(bool objects) {
    std::vector<LayoutCell> cells;
    if (objects) {
        cells = {{11, 0x1100, kStartX - 8},
                 {11, word(8, kWeaponType), kWeaponCellX},
                 {12, word(4, effects_flow::kFloorRiderType), kSinkerCellX},
                 {11, word(4, kTargetType), kTargetCellX}};
        for (size_t i = 0; i < 2; ++i) cells.push_back({9, word(10, movers::kPoolBMotionTypes[i][0]), kPoolBCellX[i]});
    }
    return family_layout(kWidth, {}, cells);
}

}  // namespace

void lay_movers(bench::Case& c) {
    // Header row 8, levels 16 and 17: layouts 15 and 16, palettes 28-31,
    // graphics set 0, the background's rows at four speeds, no camera path,
    // no background dots, music 3.
    bytes(c, kLayoutA, layout(true));
    bytes(c, kLayoutB, layout(false));
    lay_flow_level(c, kLevelSlot, {0, 2, 0, 0, 0, 0x00, 3}, kLayoutA, kLayoutB, kPalettes, family_palettes());
}

}  // namespace fixturecart
