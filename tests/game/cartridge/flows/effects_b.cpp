// The second effects flow (slot 16's room): on level 8 the player takes the
// fuel pack and holds it; the thrown item placed then is sent off from his
// hand, flies with its trail, lands and bursts into pieces of effect kind
// 34. Then the second character, brought in by the station and hurt by a
// ground cell, gets his lost slot's indicator (effect kind 4).
// flows/effects_b.script tells the steps.
#include <set>
#include <vector>

#include "brmk_layout.h"
#include "cart_actions.h"
#include "cart_data.h"
#include "fixture_flows.h"

namespace {

using fixtureflow::ram_byte;
using fixtureflow::effects_of;
using fixtureflow::ram_word;
constexpr uint32_t kPlayer = 0xFFFA06, kPlayerB = 0xFFFAEE;
constexpr uint32_t kAltCharacterFlag = 0xFFFCEB;
constexpr uint16_t kBurstKind = 34;

// The game's random step: the seed shifted left by one, $1D872B41 mixed in
// when a set bit fell out or nothing is left, the halves swapped.
uint32_t random_step(uint32_t s) {
    uint32_t t = s << 1;
    if ((s >> 31) || t == 0) t ^= 0x1D872B41;
    return t << 16 | t >> 16;
}

}  // namespace

FIXTURE_FLOW(effects_b, 3000) {
    const auto& fr = run.frames();
    std::set<int> want;
    for (int f = 0; f <= run.exit_frame(); ++f)
        if (fr[static_cast<size_t>(f)].level_number == fixturecart::actions::kLevel) want.insert(f);
    const auto ms = run.machines_at(want);
    const uint8_t type = fixturecart::effects_b::kThrownType;

    // The launch: the first frame with the item launched. He holds the
    // pack (held kind 10) and faces left: the item sits 23 pixels left of
    // and 16 above him, with his X speed word + 7 toward his facing and his
    // Y speed; its trail holds that place three times.
    const std::vector<uint8_t>* launch = nullptr;
    const std::vector<uint8_t>* prev = nullptr;
    int burst_frame = -1;
    bool trail_shifted = false;
    for (const auto& [f, m] : ms) {
        const auto& r = m.m.ram;
        const auto items = fixtureflow::kind4_records(r, type);
        const bool burst = !effects_of(r, kBurstKind).empty();
        if (burst && burst_frame < 0) burst_frame = f;
        if (!items.empty() && !burst) {
            const uint32_t a = items.front();
            if (!launch && ram_byte(r, a + brmk::object_launched) == 0xFF) {
                launch = &r;
                EXPECT_EQ(ram_byte(r, kPlayer + brmk::player_held_kind), 10) << "frame " << f;
                EXPECT_EQ(ram_byte(r, kPlayer + brmk::object_facing_x), 0xFF) << "frame " << f;
                EXPECT_EQ(ram_word(r, a + brmk::object_x), ram_word(r, kPlayer + brmk::object_x) - 23) << "frame " << f;
                EXPECT_EQ(ram_word(r, a + brmk::object_y), ram_word(r, kPlayer + brmk::object_y) - 16) << "frame " << f;
                EXPECT_EQ(ram_word(r, a + brmk::object_x_speed),
                          static_cast<uint16_t>(ram_word(r, kPlayer + brmk::object_x_speed) + 7));
                EXPECT_EQ(ram_byte(r, a + brmk::object_x_dir), 0xFF);
                EXPECT_NE(ram_byte(r, a + brmk::object_airborne), 0);
                for (uint32_t t = 0; t < 3; ++t) {
                    EXPECT_EQ(ram_word(r, a + brmk::object_trail + 4 * t), ram_word(r, a + brmk::object_x));
                    EXPECT_EQ(ram_word(r, a + brmk::object_trail + 4 * t + 2), ram_word(r, a + brmk::object_y));
                }
            } else if (launch && prev && ram_byte(r, a + brmk::object_airborne) != 0) {
                // In flight: the trail's first point is where it was a frame
                // before, its second the first point of a frame before.
                const auto p = fixtureflow::kind4_records(*prev, type);
                if (!p.empty()) {
                    EXPECT_EQ(ram_word(r, a + brmk::object_trail), ram_word(*prev, p.front() + brmk::object_x)) << f;
                    EXPECT_EQ(ram_word(r, a + brmk::object_trail + 4), ram_word(*prev, p.front() + brmk::object_trail));
                    trail_shifted = true;
                }
            }
        }
        prev = &r;
    }
    ASSERT_NE(launch, nullptr) << "the item was never launched";
    EXPECT_TRUE(trail_shifted);
    ASSERT_GE(burst_frame, 0) << "no landing burst";

    // The landing burst: 3 to 6 pieces of kind 34, the count from the low
    // bits of the random seed's high word as the level frame's random step
    // left it at the start of the burst's frame (the burst reads it without
    // stepping it), all from the item's X and 16 below its Y where it landed
    // on the ground; each flies 32 updates, the first in the frame of the
    // burst (the effects run after the objects), whose launch steps the
    // seed once. A frame ends just before the next V-interrupt, that
    // frame's work done: at the end of the burst's frame the item is
    // deleted (its record freed, kind $FF, its X and Y left where it
    // landed), every piece is in and launched, and the seed has taken the
    // pieces' steps.
    const auto& before_burst = ms.at(burst_frame - 1).m.ram;
    const auto& at_burst = ms.at(burst_frame).m.ram;
    const auto flying = fixtureflow::kind4_records(before_burst, type);
    ASSERT_EQ(flying.size(), 1u) << "the item in flight before its burst";
    const uint32_t item = flying.front();
    EXPECT_NE(ram_byte(before_burst, item + brmk::object_airborne), 0);
    EXPECT_TRUE(fixtureflow::kind4_records(at_burst, type).empty()) << "the item deleted";
    EXPECT_EQ(ram_byte(at_burst, item + brmk::object_kind), 0xFF) << "the item's record freed";
    const uint16_t x = ram_word(at_burst, item + brmk::object_x);
    EXPECT_EQ(ram_word(at_burst, item + brmk::object_y), fixturecart::actions::kGroundY) << "on the ground";
    EXPECT_EQ(ram_byte(at_burst, item + brmk::object_airborne), 0);
    const auto pieces = effects_of(at_burst, kBurstKind);
    const uint32_t read = random_step(fixtureflow::ram_long(before_burst, brmk::random_seed));
    EXPECT_EQ(pieces.size(), size_t{(read >> 16) & 3u} + 3) << "the count from the seed's high word";
    uint32_t launched = read;
    for (size_t i = 0; i < pieces.size(); ++i) launched = random_step(launched);
    EXPECT_EQ(fixtureflow::ram_long(at_burst, brmk::random_seed), launched) << "one step for each piece's launch";
    for (uint32_t e : pieces) {
        EXPECT_EQ(ram_word(at_burst, e + brmk::effect_start_x), x);
        EXPECT_EQ(ram_word(at_burst, e + brmk::effect_start_y), fixturecart::actions::kGroundY + 16);
        EXPECT_EQ(ram_word(at_burst, e + brmk::effect_life), 32);
    }
    ASSERT_TRUE(ms.count(burst_frame + 32));

    // The second character (record B, controlled: alt_character_flag set)
    // hurt by the ground cell: health 3 to 2, and the status bar's lost
    // slot (the highest full one, 2, at X 40 + 16 x 2) gets effect kind 4,
    // not the main character's kind 5. Its Y is -16 - |age - 14|: down from
    // -29 to -16 at age 14 and back up to -29 at 27; the 28th update ends it.
    // The frame of the hit: his health 3 before it, 2 from it on; the
    // status bar's update, later in the level frame of the hit, spawns the
    // indicator, and the effects, after the status bar, give it its first
    // update in that frame.
    int hit = -1;
    for (const auto& [f, m] : ms)
        if (hit < 0 && f > burst_frame && ram_word(m.m.ram, kPlayerB + brmk::player_health) == 2 &&
            ram_word(ms.at(f - 1).m.ram, kPlayerB + brmk::player_health) == 3)
            hit = f;
    ASSERT_GE(hit, 0) << "the second character never hurt";
    int first = -1, last = -1;
    for (const auto& [f, m] : ms) {
        const auto& r = m.m.ram;
        EXPECT_TRUE(effects_of(r, 5).empty()) << "frame " << f;
        const auto k4 = effects_of(r, 4);
        if (k4.empty()) continue;
        ASSERT_EQ(k4.size(), 1u) << "frame " << f;
        if (first < 0) {
            first = f;
            EXPECT_EQ(first, hit);
        }
        last = f;
        EXPECT_NE(ram_byte(r, kAltCharacterFlag), 0);
        const int age = ram_word(r, k4.front() + brmk::effect_age);
        EXPECT_EQ(age, f - first + 1);
        EXPECT_EQ(ram_word(r, k4.front() + brmk::effect_x), 72);
        EXPECT_EQ(static_cast<int16_t>(ram_word(r, k4.front() + brmk::effect_y)), -16 - (age > 14 ? age - 14 : 14 - age))
            << "frame " << f;
    }
    ASSERT_GE(first, 0) << "no indicator of the second character";
    EXPECT_EQ(last - first + 1, 27);
    EXPECT_LT(last, run.exit_frame());
    EXPECT_EQ(effects_of(ms.at(burst_frame + 31).m.ram, kBurstKind).size(), pieces.size());
    EXPECT_TRUE(effects_of(ms.at(burst_frame + 32).m.ram, kBurstKind).empty());
}
