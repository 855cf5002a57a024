// The movers flow's level (cart_data.h, movers): level 16, the level of
// header row 8, which no flow's slot lays (its layouts 15 and 16 and its
// palettes 28-31 with it), 1024 pixels of graphics set 0's ground, in
// slot 12's area after the arena's. Its layout places the player's start,
// the held weapon (kind 8, contact kind 9) just right of it, a floor
// mover of the effects flow's rider type, which stands (no start speed)
// and probes the ground under it, which the script makes sinking ground,
// and, in the air right of the player, a
// straight projectile of cart_objects.cpp's spawned types: its start speed
// 0, it stays, a target for the player's homing shots (its third flag
// byte's bit 6), and two pool-B entities of the motion types 22 and 23.
#include <algorithm>

#include "brmk_layout.h"
#include "cart_data.h"
#include "level_fixture.h"

namespace fixturecart {

namespace {

using namespace movers;

constexpr uint32_t kArea = flow_area(kSlot) + 0x4000;
constexpr uint32_t kLayoutA = kArea;
constexpr uint32_t kLayoutB = kArea + 0x800;
constexpr uint32_t kPalettes = kArea + 0xC00;

uint16_t word(int kind, uint8_t type) { return static_cast<uint16_t>(kind << 8 | type); }

std::vector<uint8_t> layout(bool objects) {
    std::vector<levelfix::Row> rows(14);
    for (uint16_t x = 0; x < kWidth; x += 0x0020) {
        rows[12].entries.push_back({0x0000, x});
        rows[13].entries.push_back({0x0001, x});
    }
    if (objects) {
        // Start marker 0 at (x, row 11): the player starts at (x + 8, 192).
        rows[11].entries.push_back({0x1100, kStartX - 8});
        // The held weapon, placed 7 right of and 16 below its cell.
        rows[11].entries.push_back({word(8, kWeaponType), kWeaponCellX});
        rows[12].entries.push_back({word(4, effects_flow::kFloorRiderType), kSinkerCellX});
        rows[11].entries.push_back({word(4, kTargetType), kTargetCellX});
        for (size_t i = 0; i < 2; ++i) rows[9].entries.push_back({word(10, movers::kPoolBMotionTypes[i][0]), kPoolBCellX[i]});
    }
    for (auto& r : rows)
        std::stable_sort(r.entries.begin(), r.entries.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
    return levelfix::stored_layout(0, kWidth, rows);
}

}  // namespace

void lay_movers(bench::Case& c) {
    // Header row 8, levels 16 and 17: layouts 15 and 16, palettes 28-31,
    // graphics set 0, the background's rows at four speeds, no camera path,
    // no background dots, music 3.
    bytes(c, kLayoutA, layout(true));
    bytes(c, kLayoutB, layout(false));
    lay_flow_level(c, kLevelSlot, {0, 2, 0, 0, 0, 0x00, 3}, kLayoutA, kLayoutB, kPalettes,
                   {palette({0x222, 0x00C, 0x0A0, 0x0CE, 0xC60, 0x888, 0xE80, 0x80E, 0x0EE, 0x4A4, 0xA4A, 0x44A,
                            0xAA4, 0x666, 0xEEE}),
                    palette({0x00E, 0x0EE, 0x0E0, 0xE00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xEEE}),
                    palette({0x420, 0x640, 0x860, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xEE0}),
                    palette({0x444, 0x666, 0x888, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0EE})});
}

}  // namespace fixturecart
