// The flow of the second record and the protection-level turns (slot 2's
// area, cart_player_b.cpp): from reset through the title and the map to
// level 8, the actions flow's level. With the pushing item and a shield of
// level 1 the main character's animation runs in its protection-level mode
// and, pushed on faster than 7 pixels a frame, turns through the eight
// steps; with the follower his item byte is $FF, and the life that three
// harmful objects take drops the follower as its own object. Then the
// second character's station: the second record lands and takes the
// control, walks away until record A lies beyond the visibility step's
// margin, and lands in the high bounce with its bounce flag set.
// flows/player_b.script tells the steps.
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <vector>

#include "brmk_layout.h"
#include "cart_player_b.h"
#include "fixture_flows.h"

namespace {

using fixtureflow::ram_byte;
using fixtureflow::ram_long;
using fixtureflow::ram_word;
using fixtureflow::records_of;
using Ram = std::vector<uint8_t>;

constexpr uint32_t kA = brmk::player_record_a;
constexpr uint32_t kB = brmk::player_record_b;
constexpr uint16_t kDroppedFollower = 0x080F;

}  // namespace

FIXTURE_FLOW(player_b, 4000) {
    const auto& fr = run.frames();
    ASSERT_FALSE(fr.empty());
    std::set<int> level;
    for (size_t i = 0; i < fr.size(); ++i)
        if (fr[i].level_number == fixturecart::actions::kLevel) level.insert(static_cast<int>(i));
    ASSERT_FALSE(level.empty());
    const std::map<int, fixtureflow::Machine> ms = run.machines_at(level);
    std::vector<std::pair<int, const Ram*>> ram;
    for (const auto& [f, m] : ms) ram.emplace_back(f, &m.m.ram);

    // The protection-level turn: a frame on the ground, at a shield level,
    // faster than 7 pixels a frame with A held starts the full turn (the
    // turning flag +$60 set, the shown step +$61 put on the target +$62);
    // each frame after it the shown step moves one step by the facing's
    // sign, round the eight, until it is back on the target, where the
    // turning ends.
    {
        size_t start = 0;
        for (size_t i = 1; i < ram.size() && !start; ++i) {
            const Ram& p = *ram[i - 1].second;
            const Ram& m = *ram[i].second;
            if (ram_byte(p, kA + 0x60) == 0 && ram_byte(m, kA + 0x60) == 0xFF) start = i;
        }
        ASSERT_NE(start, 0u) << "no full turn started";
        const Ram& s = *ram[start].second;
        EXPECT_NE(ram_byte(s, kA + 0xD6), 0) << "at a shield level";
        EXPECT_GT(ram_word(s, kA + 0x2C), 7) << "the speed word above 7";
        EXPECT_EQ(ram_byte(s, kA + 0x3D), 0) << "on the ground";
        const uint8_t target = ram_byte(s, kA + 0x62);
        EXPECT_EQ(ram_byte(s, kA + 0x61), target);
        // (A frame end can fall before or after the level frame's animation,
        // so two ends may see no step or two.)
        int turned = 0;
        size_t i = start + 1;
        for (; i < ram.size() && ram_byte(*ram[i].second, kA + 0x60) == 0xFF; ++i) {
            const Ram& m = *ram[i].second;
            const int sense = ram_byte(m, kA + 0x5D) & 0x80 ? -1 : 1;
            const int moved = ((ram_byte(m, kA + 0x61) - ram_byte(*ram[i - 1].second, kA + 0x61)) * sense) & 7;
            EXPECT_LE(moved, 2) << ram[i].first;
            turned += moved;
        }
        EXPECT_EQ(turned, 7) << "seven steps round to the target, the eighth ends the turn";
        ASSERT_LT(i, ram.size());
        EXPECT_EQ(ram_byte(*ram[i].second, kA + 0x61), target);
    }

    // The follower dropped at the lost life: in the frame in which the life
    // state +$C4 turns non-zero, the item byte +$20 ($FF from the follower
    // pickup) is cleared and an object $080F (for a negative item byte)
    // appears, its +$52 $FF and bit 7 of its +$3F set. A hit before it
    // kept the item.
    {
        size_t lost = 0;
        for (size_t i = 1; i < ram.size() && !lost; ++i)
            if (ram_byte(*ram[i - 1].second, kA + 0xC4) == 0 && ram_byte(*ram[i].second, kA + 0xC4) != 0) lost = i;
        ASSERT_NE(lost, 0u) << "no life lost";
        const Ram& p = *ram[lost - 1].second;
        const Ram& m = *ram[lost].second;
        EXPECT_EQ(ram_byte(p, kA + 0x20), 0xFF) << "the follower kept through the hits";
        EXPECT_EQ(ram_word(p, kA + 0x9A), 0) << "the last hit emptied the health";
        EXPECT_TRUE(records_of(p, kDroppedFollower).empty());
        EXPECT_EQ(ram_byte(m, kA + 0x20), 0);
        const std::vector<uint32_t> dropped = records_of(m, kDroppedFollower);
        ASSERT_EQ(dropped.size(), 1u);
        EXPECT_EQ(ram_byte(m, dropped[0] + 0x52), 0xFF);
        EXPECT_NE(ram_byte(m, dropped[0] + 0x3F) & 0x80, 0);
    }

    // The second record controlled: once record B has landed and taken the
    // control, record A, left at the station, lies 48 pixels or more right
    // of the view window once B has walked away: its side flag is set, its
    // off-screen copy +$5F is $FF and it is not moved.
    {
        bool beyond = false;
        int16_t frozen_x = 0;
        for (const auto& [f, m] : ram) {
            if (ram_word(*m, brmk::player_object_ptr + 2) != (kB & 0xFFFF)) continue;
            const int16_t x = static_cast<int16_t>(ram_word(*m, kA));
            const int16_t right = static_cast<int16_t>(ram_word(*m, brmk::view_window + brmk::view_right));
            if (x - right < 48) continue;
            if (!beyond) frozen_x = x;
            beyond = true;
            EXPECT_EQ(ram_byte(*m, kA + 0x5F), 0xFF) << f;
            EXPECT_EQ(x, frozen_x) << f;
        }
        EXPECT_TRUE(beyond) << "record A never beyond the margin";
    }

    // The high bounce: record B, its bounce flag +$72 set by Down as it
    // falls, lands and is thrown up again (direction up, the flag kept),
    // the fall's speed less one pixel, at most 20; once
    // the speed has run out it lands for good and the flag is cleared.
    {
        int bounces = 0;
        for (size_t i = 1; i < ram.size(); ++i) {
            const Ram& p = *ram[i - 1].second;
            const Ram& m = *ram[i].second;
            if (ram_word(m, brmk::player_object_ptr + 2) != (kB & 0xFFFF)) continue;
            if (ram_byte(p, kB + 0x35) != 0 || ram_byte(m, kB + 0x35) != 0xFF || ram_byte(p, kB + 0x72) == 0) continue;
            ++bounces;
            EXPECT_EQ(ram_byte(m, kB + 0x72), ram_byte(p, kB + 0x72)) << ram[i].first;
            EXPECT_LE(ram_word(m, kB + 0x30), 20) << ram[i].first;
            EXPECT_LT(ram_long(m, kB + 0x30), ram_long(p, kB + 0x30)) << ram[i].first;
        }
        EXPECT_GE(bounces, 1);
        const Ram& last = *ram.back().second;
        EXPECT_EQ(ram_byte(last, kB + 0x3D), 0) << "landed for good";
        EXPECT_EQ(ram_byte(last, kB + 0x72), 0);
    }
}
