// The slopes flow: the player goes round block edges onto walls and
// ceilings of level 40 and is hit there, each hit throwing him off by the
// movement mode he was in; a roller is driven by the ramp it stands on, and
// a flapper placed over it flaps.
#include <algorithm>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "brmk_layout.h"
#include "cart_data.h"
#include "fixture_flows.h"

namespace {

using fixtureflow::ram_byte;
using fixtureflow::ram_long;
using fixtureflow::ram_word;

constexpr uint32_t kPlayer = brmk::player_record_a;
// Player record fields of the knock-back: the push speed and its
// direction, the Y speed and its direction, the facing the control keeps.
constexpr uint32_t kPush = 0x4A, kPushDir = 0x52, kYSpeed = 0x30, kYDir = 0x35, kFacing = 0x5D;

}  // namespace

FIXTURE_FLOW(slopes, 3200) {
    const auto& fr = run.frames();
    int start = -1;
    for (size_t i = 0; i < fr.size() && start < 0; ++i)
        if (fr[i].level_number == fixturecart::slopes::kLevel && fr[i].presentation == 1) start = static_cast<int>(i);
    ASSERT_GT(start, 0) << "the slopes level";
    std::set<int> every;
    for (int f = start; f < static_cast<int>(fr.size()); ++f) every.insert(f);
    const auto ms = run.machines_at(every);

    // Every hit: the movement mode he was in when the frame began, and what
    // the frame leaves. A hit taken with health left (the hurting cells'
    // strong knock-back, 5.0 and 10.0) throws him off in movement mode 0,
    // in the air: from a wall (modes 2 and 3) up and away from it, to the
    // left from mode 2, to the right from mode 3, whatever he faced; from
    // the ceiling (mode 1) only backward from his facing, with no Y speed.
    // The last health's hit ends in the lost life, whose knock-back runs
    // by the same mode.
    std::vector<int> modes;
    int lives_lost_in_mode = -1;
    std::vector<uint32_t> roller_speeds;
    const std::vector<uint8_t>* before = nullptr;
    for (const auto& [f, m] : ms) {
        const auto& r = m.m.ram;
        // The roller of the level's first start (placed anew after the
        // lost life).
        if (ram_word(r, kPlayer + brmk::player_lives) == 3)
            for (uint32_t o : fixtureflow::kind4_records(r, fixturecart::kArenaRollerType))
                if (ram_byte(r, o + 60) == 0x82 && ram_byte(r, o + 54) == fixturecart::slopes::kRampDirection)
                    roller_speeds.push_back(ram_long(r, o + 44));
        if (before != nullptr) {
            const uint16_t was = ram_word(*before, kPlayer + brmk::player_health);
            const uint16_t now = ram_word(r, kPlayer + brmk::player_health);
            const uint8_t mode = ram_byte(*before, kPlayer + brmk::object_move_mode);
            if (now + 1 == was && now > 0) {
                modes.push_back(mode);
                EXPECT_EQ(ram_byte(r, kPlayer + brmk::object_move_mode), 0) << "frame " << f;
                EXPECT_EQ(ram_byte(r, kPlayer + brmk::object_airborne), 0xFF) << "frame " << f;
                EXPECT_EQ(ram_word(r, kPlayer + brmk::object_invuln_timer), 100) << "frame " << f;
                // Thrown off the ceiling by its own cell, he is in the air
                // before the frame's braking, which takes its $1000 at once.
                EXPECT_EQ(ram_long(r, kPlayer + kPush), mode == 1 ? 0x0004F000u : 0x00050000u) << "frame " << f;
                if (mode == 1) {
                    EXPECT_EQ(ram_byte(r, kPlayer + kPushDir), static_cast<uint8_t>(~ram_byte(r, kPlayer + kFacing)))
                        << "frame " << f;
                    EXPECT_EQ(ram_long(r, kPlayer + kYSpeed), 0u) << "frame " << f;
                    EXPECT_EQ(ram_byte(r, kPlayer + kYDir), 0) << "frame " << f;
                } else {
                    EXPECT_EQ(ram_byte(r, kPlayer + kPushDir), mode == 2 ? 0xFF : 0x00) << "frame " << f;
                    EXPECT_EQ(ram_long(r, kPlayer + kYSpeed), 0x000A0000u) << "frame " << f;
                    EXPECT_EQ(ram_byte(r, kPlayer + kYDir), 0xFF) << "frame " << f;
                }
            }
            if (now == 0 && was == 1) lives_lost_in_mode = mode;
        }
        before = &r;
    }
    // The ledge's face (mode 3), the wall (mode 2), after the lost life the
    // ceiling (mode 1).
    EXPECT_EQ(modes, (std::vector<int>{3, 2, 1}));
    // The ceiling's hurting cell took his last health.
    EXPECT_EQ(lives_lost_in_mode, 1);
    EXPECT_EQ(ram_word(ms.rbegin()->second.m.ram, kPlayer + brmk::player_lives), 2);
    // Put on the corner block (over the ground, X 96-111), the probes turn
    // round its corners into one another until the frame's passes are
    // spent: within two frames he is in the air, his Y direction down (he
    // stood: 1 becomes 0), and falls.
    int corner = -1;
    for (const auto& [f, m] : ms) {
        const auto& r = m.m.ram;
        const uint16_t x = ram_word(r, kPlayer), y = ram_word(r, kPlayer + 4);
        if (corner < 0 && x >= 0x0060 && x < 0x0070 && y < 0x0090) corner = f;
    }
    ASSERT_GT(corner, 0) << "put on the corner block";
    int fell = corner;
    while (fell < corner + 3 && ram_byte(ms.at(fell).m.ram, kPlayer + brmk::object_airborne) == 0) ++fell;
    {
        const auto& r = ms.at(fell).m.ram;
        EXPECT_EQ(ram_byte(r, kPlayer + brmk::object_airborne), 0xFF);
        EXPECT_EQ(ram_byte(r, kPlayer + kYDir), 0);
        EXPECT_GT(ram_word(ms.at(fell + 20).m.ram, kPlayer + 4), ram_word(r, kPlayer + 4));
    }
    // On the ramp, driven, the roller's speed only grows.
    ASSERT_GT(roller_speeds.size(), 8u);
    for (size_t i = 1; i < roller_speeds.size(); ++i) EXPECT_GE(roller_speeds[i], roller_speeds[i - 1]) << i;
    EXPECT_GT(roller_speeds.back(), roller_speeds.front());

    // The hovering flapper over the ramp: the frame its probe meets the
    // ramp's cell, it turns to the flap (+33 1, selector $81, the countdown
    // from its flap length, 90); each flapping frame counts down by one,
    // keeps it airborne and speeds its climb (by $E600, against the move's
    // fall) up to 2 pixels a frame; the frame the countdown passes 0 (-1)
    // it turns to the glide (+33 0, selector $80): 91 frames in the flap.
    uint32_t flapper = 0;
    std::vector<std::pair<int, const std::vector<uint8_t>*>> seen;
    for (const auto& [f, m] : ms) {
        const auto& r = m.m.ram;
        const auto records = fixtureflow::kind4_records(r, fixturecart::kHoveringFlapperType);
        if (flapper == 0 && !records.empty()) flapper = records.front();
        if (flapper != 0) seen.push_back({f, &r});
    }
    ASSERT_GT(seen.size(), 100u) << "the flapper placed";
    size_t flap = 0;
    while (flap < seen.size() && ram_byte(*seen[flap].second, flapper + 33) == 0) ++flap;
    // Placed in the glide, it finds the ramp on its first frame.
    ASSERT_EQ(flap, 1u) << "the flap";
    ASSERT_LT(flap + 91, seen.size());
    const auto& first = *seen[flap].second;
    EXPECT_EQ(ram_byte(first, flapper + 60), 0x81);
    EXPECT_EQ(ram_word(first, flapper + 68), 90);
    uint32_t top_speed = 0;
    for (size_t i = flap + 1; i <= flap + 91; ++i) {
        const auto& was = *seen[i - 1].second;
        const auto& r = *seen[i].second;
        const uint16_t count = ram_word(r, flapper + 68);
        EXPECT_EQ(count, static_cast<uint16_t>(ram_word(was, flapper + 68) - 1)) << "frame " << seen[i].first;
        EXPECT_EQ(ram_byte(r, flapper + 33), count == 0xFFFF ? 0 : 1) << "frame " << seen[i].first;
        EXPECT_EQ(ram_byte(r, flapper + 60), count == 0xFFFF ? 0x80 : 0x81) << "frame " << seen[i].first;
        EXPECT_EQ(ram_byte(r, flapper + 61), 0xFF) << "frame " << seen[i].first;
        // The climb's speed, after the move's own fall, never passes 2
        // pixels a frame upward.
        if (ram_byte(r, flapper + 53) == 0xFF) {
            EXPECT_LE(ram_long(r, flapper + 48), 0x20000u) << "frame " << seen[i].first;
            top_speed = std::max(top_speed, ram_long(r, flapper + 48));
        }
    }
    EXPECT_EQ(ram_word(*seen[flap + 91].second, flapper + 68), 0xFFFF);
    EXPECT_EQ(top_speed, 0x20000u);
    EXPECT_LT(ram_word(*seen[flap + 91].second, flapper + 4), ram_word(first, flapper + 4));
}
