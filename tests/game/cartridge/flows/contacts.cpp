// The contacts flow: the player walks through slot 17's level into the
// kind-8 objects its layout places, one contact kind after another, then
// meets the harmful objects with a shield and without.
#include <cstdint>
#include <set>
#include <vector>

#include "brmk_layout.h"
#include "cart_data.h"
#include "fixture_flows.h"

namespace {

using fixtureflow::ram_byte;
using fixtureflow::ram_long;
using fixtureflow::ram_word;

constexpr uint32_t kPlayer = brmk::player_record_a;

}  // namespace

FIXTURE_FLOW(contacts, 4000) {
    const auto& fr = run.frames();
    int start = -1;
    for (size_t i = 0; i < fr.size() && start < 0; ++i)
        if (fr[i].level_number == fixturecart::flow_level(17) && fr[i].presentation == 1) start = static_cast<int>(i);
    ASSERT_GT(start, 0) << "the contacts level";
    std::set<int> every;
    for (int f = start; f < static_cast<int>(fr.size()); ++f) every.insert(f);
    const auto ms = run.machines_at(every);

    // What each frame shows of the score, the progress bytes and the player.
    std::vector<uint32_t> scores;
    bool message_a = false, powered = false, power_ended = false, shield_hit = false, shield_broke = false;
    bool jump_item = false, bounce_died = false;
    uint16_t health_before_hit = 0;
    for (const auto& [f, m] : ms) {
        const auto& r = m.m.ram;
        const uint32_t score = ram_long(r, brmk::score);
        if (scores.empty() || scores.back() != score) scores.push_back(score);
        // The first single piece asks for its message (bit 0 of the single
        // pieces' byte with it); the window shows it before play goes on.
        if (ram_long(r, brmk::sequence_pointer) == brmk::single_piece_message_a) {
            message_a = true;
            EXPECT_EQ(ram_byte(r, brmk::progress_vars + 3) & 1, 1) << "frame " << f;
        }
        // The power-up: the form 1 and the brightened palette (mode 4);
        // the follower's form $FF ends it, back to the level's palettes.
        const uint8_t form = ram_byte(r, kPlayer + brmk::object_form), mode = ram_byte(r, brmk::palette_mode);
        if (form == 1 && mode == 4) powered = true;
        if (powered && form == 0xFF && mode == 0) power_ended = true;
        // The shield of level 1 with two hits: the first harmful object
        // takes one (100 frames of invulnerability), the second breaks it
        // (the level back to 0); the player's health stays.
        const uint8_t level = ram_byte(r, kPlayer + brmk::player_protect_count);
        const uint8_t hits = ram_byte(r, kPlayer + brmk::player_protect_hits);
        if (level == 1 && hits == 1 && !shield_hit) {
            shield_hit = true;
            const uint16_t timer = ram_word(r, kPlayer + brmk::object_invuln_timer);
            EXPECT_TRUE(timer > 0 && timer <= 100) << timer;
        }
        if (shield_hit && level == 0 && !shield_broke) {
            shield_broke = true;
            health_before_hit = ram_word(r, kPlayer + brmk::player_health);
        }
        // The jumping item: its action $F1, the item held ($FF) in the air;
        // the landing bounce dies out at once (the bounce state 1).
        const uint8_t bounce = ram_byte(r, kPlayer + brmk::player_bounce_item);
        if (bounce == 0xFF && ram_byte(r, kPlayer + brmk::player_action) == 0xF1) jump_item = true;
        if (jump_item && bounce == 1) bounce_died = true;
    }
    EXPECT_TRUE(message_a) << "the first single piece's message";
    EXPECT_TRUE(powered) << "the power-up's brightened palette";
    EXPECT_TRUE(power_ended) << "the follower's form ending it";
    EXPECT_TRUE(shield_hit) << "the shield taking a hit";
    EXPECT_TRUE(shield_broke) << "the shield breaking";
    EXPECT_EQ(health_before_hit, 3) << "the shield kept the health";
    EXPECT_TRUE(jump_item) << "the jumping item";
    EXPECT_TRUE(bounce_died) << "its landing bounce";

    // The seven-piece set: each piece 500000 points, the seventh 1000000;
    // then the five-piece set likewise: the score by every step.
    const std::vector<uint32_t> expected = {0,       500000,  1000000, 1500000, 2000000, 2500000, 3000000,
                                            4000000, 4500000, 5000000, 5500000, 6000000, 7000000};
    EXPECT_EQ(scores, expected);

    const auto& end = ms.rbegin()->second.m.ram;
    EXPECT_EQ(ram_byte(end, brmk::progress_vars + 1), 0x7F) << "the seven-piece set";
    EXPECT_EQ(ram_byte(end, brmk::progress_vars + 2), 0x1F) << "the five-piece set";
    EXPECT_EQ(ram_byte(end, brmk::progress_vars + 3), 0x03) << "the two single pieces";
    // The level-loop switch's request.
    EXPECT_EQ(ram_byte(end, brmk::level_loop_flags + 2), 0xFF);
    // Outside levels 146 and 156 the health capacity is only removed.
    EXPECT_EQ(ram_word(end, kPlayer + brmk::player_base_health), 3);
    // The third harmful object meets the player himself: one health less.
    EXPECT_EQ(ram_word(end, kPlayer + brmk::player_health), 2);
    // The shell that hurts, touched by the player in his long
    // invulnerability: the touch strikes it for 1, which it takes no damage
    // from; it stays with its hit point, and he with his health.
    bool shell_met = false;
    for (const auto& [f, m] : ms)
        for (uint32_t i = 0; i < 32; ++i) {
            const uint32_t o = brmk::object_pool + 130 * i;
            if (ram_byte(m.m.ram, o + brmk::object_kind) != 4 ||
                ram_byte(m.m.ram, o + brmk::object_kind + 1) != fixturecart::flow_kind4_type(17) + 1)
                continue;
            EXPECT_EQ(ram_byte(m.m.ram, o + brmk::object_keep), 1) << "frame " << f;
            shell_met = shell_met || ram_word(m.m.ram, kPlayer + brmk::object_x) >= ram_word(m.m.ram, o + brmk::object_x);
        }
    EXPECT_TRUE(shell_met) << "the player passed the hurting shell";
    // The jumping item's jump comes down on the solid shell: the player is
    // put on its top (Y 176) and rides it.
    bool riding = false;
    for (const auto& [f, m] : ms) {
        const uint32_t target = ram_long(m.m.ram, kPlayer + brmk::ride_target) & 0xFFFFFF;
        const uint32_t pool = brmk::object_pool & 0xFFFFFF;
        if (target < pool || target >= pool + 32 * 130) continue;
        if (ram_byte(m.m.ram, target + brmk::object_kind + 1) != fixturecart::flow_kind4_type(17) + 2) continue;
        riding = true;
        EXPECT_EQ(ram_word(m.m.ram, kPlayer + brmk::object_y), 176) << "frame " << f;
    }
    EXPECT_TRUE(riding) << "the player riding the solid shell";
    // The door without a partner leaves the passage state alone.
    EXPECT_EQ(ram_word(end, brmk::exit_state), 0);
}
