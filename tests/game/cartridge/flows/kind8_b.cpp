// The second kind-8 flow (slot 11's room, cart_kind8.h): on the actions
// flow's level 8 a harmful object, placed before the kind-8 flow's two
// blocks, hits the player and frees its record, which the lander thrown out
// of the first block then takes, before its block in the pool. Two more
// hits end the life, and the clearing of the level removes the lander
// while its block still lives: the block, found by its layout cell, takes
// back the word it had when it was struck, the lander's as the one it
// takes when struck and its look entry one lower.
// flows/kind8_b.script tells the steps.
#include <cstdint>
#include <vector>
#include <map>
#include <set>

#include "brmk_layout.h"
#include "cart_kind8.h"
#include "fixture_flows.h"

namespace {

using fixtureflow::Machine;
using fixtureflow::ram_long;
using fixtureflow::ram_word;
namespace k8 = fixturecart::kind8;

}  // namespace

FIXTURE_FLOW(kind8_b, 3000) {
    const auto& fr = run.frames();
    std::set<int> sample;
    for (int f = 0; f <= run.exit_frame(); ++f)
        if (fr[static_cast<size_t>(f)].level_number == fixturecart::actions::kLevel) sample.insert(f);
    const std::map<int, Machine> ms = run.machines_at(sample);
    ASSERT_FALSE(ms.empty());
    // The last frame a lander lives in: thrown from the first block, it
    // holds that block's layout cell and its word as it was when struck,
    // and lies before the block (now the empty block) in the pool.
    const uint16_t lander_word = 0x0800 | k8::kLanderType;
    const uint16_t block_word = 0x0980 | k8::kBlockType;
    int last = -1;
    for (const auto& [f, m] : ms)
        if (!fixtureflow::records_of(m.m.ram, lander_word).empty()) last = f;
    ASSERT_GE(last, 0) << "a lander thrown out";
    const std::vector<uint8_t>& before = ms.at(last).m.ram;
    const std::vector<uint32_t> landers = fixtureflow::records_of(before, lander_word);
    ASSERT_EQ(landers.size(), 1u);
    const uint32_t cell = ram_long(before, landers[0] + brmk::object_link_prev);
    EXPECT_EQ(ram_word(before, landers[0] + brmk::object_spawner_type), block_word);
    const std::vector<uint32_t> empty = fixtureflow::records_of(before, brmk::kind9_empty_type);
    ASSERT_EQ(empty.size(), 1u) << "the struck block, emptied";
    EXPECT_EQ(ram_long(before, empty[0] + brmk::object_layout_slot), cell);
    EXPECT_LT(landers[0], empty[0]) << "the lander before its block in the pool";
    EXPECT_EQ(ram_word(before, cell) & 0x8000, 0x8000) << "the block in play";
    // Once the level's objects are removed: the block, found by its cell,
    // took back its word (its own removal then wrote it into the cell), the
    // lander's word as the one it takes when struck (the empty block holds
    // none), and its look entry one lower.
    auto after = ms.upper_bound(last);
    ASSERT_NE(after, ms.end());
    const std::vector<uint8_t>& cleared = after->second.m.ram;
    EXPECT_EQ(ram_word(cleared, cell), block_word);
    EXPECT_EQ(ram_word(cleared, empty[0] + brmk::object_anim_index),
              static_cast<uint16_t>(ram_word(before, empty[0] + brmk::object_anim_index) - 1));
    EXPECT_EQ(ram_word(cleared, empty[0] + brmk::object_struck_word), lander_word);
}
