// The flow of the second character chosen at the front end: from reset to
// the title, whose password entry takes the first hidden access code
// (character_select on), then a new game and the map to level 8, whose pair
// the list of the main character's pairs does not name: record B is in
// play and controlled from the level's start, every frame, and record A
// gets nothing. flows/player_b2.script tells the steps.
#include <cstdint>
#include <set>
#include <vector>

#include "brmk_layout.h"
#include "cart_actions.h"
#include "fixture_flows.h"

namespace {

using fixtureflow::ram_byte;
using fixtureflow::ram_long;
using fixtureflow::ram_word;

}  // namespace

FIXTURE_FLOW(player_b2, 3500) {
    const auto& fr = run.frames();
    ASSERT_FALSE(fr.empty());
    std::set<int> level;
    for (size_t i = 0; i < fr.size(); ++i)
        if (fr[i].level_number == fixturecart::actions::kLevel && fr[i].presentation == 1) level.insert(static_cast<int>(i));
    ASSERT_GT(level.size(), 60u);
    const auto ms = run.machines_at(level);
    // The placement's choice, then every frame's after it: character_select
    // $FF, both records in play, record B the current one and record A the
    // other.
    auto placed = ms.begin();
    while (placed != ms.end() && ram_byte(placed->second.m.ram, brmk::alt_character_flag) == 0) ++placed;
    ASSERT_NE(placed, ms.end()) << "record B never chosen";
    const std::vector<uint8_t>& first = placed->second.m.ram;
    const std::vector<uint8_t>& last = ms.rbegin()->second.m.ram;
    for (auto it = placed; it != ms.end(); ++it) {
        const int f = it->first;
        const auto& r = it->second.m.ram;
        EXPECT_EQ(ram_byte(r, brmk::character_select), 0xFF) << f;
        EXPECT_EQ(ram_byte(r, brmk::second_record_active), 0xFF) << f;
        EXPECT_EQ(ram_byte(r, brmk::alt_character_flag), 0xFF) << f;
        EXPECT_EQ(ram_long(r, brmk::player_object_ptr) & 0xFFFFFF, brmk::player_record_b & 0xFFFFFF) << f;
        EXPECT_EQ(ram_long(r, brmk::player_other_ptr) & 0xFFFFFF, brmk::player_record_a & 0xFFFFFF) << f;
    }
    // Record B walked right under the joypad; record A was neither
    // controlled nor moved.
    EXPECT_GT(static_cast<int16_t>(ram_word(last, brmk::player_record_b)),
              static_cast<int16_t>(ram_word(first, brmk::player_record_b)) + 60);
    EXPECT_EQ(ram_long(last, brmk::player_record_a), ram_long(first, brmk::player_record_a));
    EXPECT_EQ(ram_long(last, brmk::player_record_a + 4), ram_long(first, brmk::player_record_a + 4));
}
