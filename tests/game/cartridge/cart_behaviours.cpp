// Subsystem 18, the object behaviours: the watch-and-charge walker's step
// table, which says on which steps of its animation it looks for the
// player. The charger of cart_objects.cpp looks in front on every step.
//
// And the list that a script slot runs in the last level visit: four
// commands 1 that place a pouncer, a slider, a leaper and a hovering
// chaser (cart_data.h) from placeholder cells of the layout (the ground
// row's, and one in row 10 for the leaper).
#include "brmk_layout.h"
#include "cart_data.h"

namespace fixturecart {

namespace {

constexpr uint32_t kBehaviourList = area(18) + 0x100;  // flow.script arms a slot with it


}  // namespace

void lay_behaviours(bench::Case& c) {
    static_assert(kBehaviourList == 0x1E4100, "flow.script names the list's address");
    bytes(c, brmk::watch_step_table, std::vector<uint8_t>(12, 0));
    words(c, kBehaviourList, {0x0100, kind4(kPouncerType), kPouncerCellX, kGroundRowY,
                              0x0100, kind4(kSliderType), kSliderCellX, kGroundRowY,
                              0x0100, kind4(kLeaperType), kLeaperCellX, kLeaperCellY,
                              0x0100, kind4(kHoverChaserType), kHoverChaserCellX, kGroundRowY, 0x0000});
}

}  // namespace fixturecart
