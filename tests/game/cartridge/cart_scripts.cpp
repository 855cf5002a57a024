// Subsystem 9, the level scripts: layer A's layout of the level holds a
// periodic cell (kind 19, action 1; cart_level.cpp places it). While the
// level starts, the layout decoder hands the action's step data to the
// periodic slot start, which takes slot 0. The graphics set-up that follows
// clears the work RAM the slots lie in, as it does in the game, so the slot
// never steps; the per-frame test of the trigger records and the slots run
// over free records every frame. (Triggers come only from the object
// layout's placement, which is not built yet.)
#include "brmk_layout.h"
#include "cart_data.h"

namespace fixturecart {

namespace {

constexpr uint32_t kStepData = area(9) + 0x1000;
constexpr uint32_t kOtherStepData = kStepData + 0x10;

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
}

}  // namespace fixturecart
