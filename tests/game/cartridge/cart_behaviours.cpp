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
    // The behaviours' own tables, shared by every type that runs them: the
    // double shooter's shots 12 and 16 pixels ahead of it in turn; the
    // hovering chaser's box 16 pixels high in every state (the room holds
    // eight); the bobbing walker's wave, down and back up again over its
    // 128 frames; the periodic emerger's waits; a display-list piece's size
    // in pixels by its code (a cell more for each step of the code).
    bytes(c, brmk::shooter_shot_offsets, {12, 16});
    bytes(c, brmk::chaser_height_table, be_words(std::vector<uint16_t>(8, 16)));
    std::vector<uint16_t> wave;
    for (int16_t w : {4, 8, 12, 16, 16, 12, 8, 4, -4, -8, -12, -16, -16, -12, -8, -4}) wave.push_back(static_cast<uint16_t>(w));
    bytes(c, brmk::bob_wave_table, be_words(wave));
    words(c, brmk::emerger_waits, {60, 90, 120, 150});
    std::vector<uint8_t> sizes;
    for (uint8_t code = 0; code < 16; ++code) sizes.push_back(static_cast<uint8_t>(8 * (code + 1)));
    bytes(c, brmk::piece_size_table, sizes);
    words(c, kBehaviourList, {0x0100, kind4(kPouncerType), kPouncerCellX, kGroundRowY,
                              0x0100, kind4(kSliderType), kSliderCellX, kGroundRowY,
                              0x0100, kind4(kLeaperType), kLeaperCellX, kLeaperCellY,
                              0x0100, kind4(kHoverChaserType), kHoverChaserCellX, kGroundRowY, 0x0000});
}

}  // namespace fixturecart
