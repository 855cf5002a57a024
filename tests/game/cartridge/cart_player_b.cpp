// The flow of the second record and the protection-level turns
// (flows/player_b.script): the script slot's lists that place the flow's
// kind-8 objects into the placeholder cells of level 8 (cart_player_b.h).
#include "cart_player_b.h"

#include "brmk_layout.h"

namespace fixturecart {

void lay_player_b(bench::Case& c) {
    using namespace player_b;
    const auto place = [&c](uint32_t at, uint8_t type, uint16_t cell_x) {
        words(c, at, {0x0100, static_cast<uint16_t>(0x0800 | type), cell_x, actions::kStandRowY, 0x0000});
    };
    place(kPushingList, kPushingItemType, kPushingCellX);
    place(kFollowerList, effects_flow::kFollowerType, kFollowerCellX);
    for (size_t i = 0; i < 3; ++i) place(kHarmLists + 0x10 * i, kHarmfulType, kHarmCellX[i]);
    place(kStationList, kStationType, kArrivalX);
}

}  // namespace fixturecart
