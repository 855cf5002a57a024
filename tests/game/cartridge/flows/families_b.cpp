// The second families flow: the object level of slot 15 with the later
// behaviour families, played through.
#include <cstdint>
#include <iterator>
#include <set>
#include <vector>

#include "brmk_layout.h"
#include "cart_data.h"
#include "fixture_flows.h"

namespace {

using fixtureflow::kind4_records;
using fixtureflow::ram_byte;
using fixtureflow::ram_long;
using fixtureflow::ram_word;

using fixtureflow::ram_long;
using fixtureflow::ram_word;

// The first frame the player stands at X, put there by the script.
int first_at(const std::vector<fixtureflow::FrameEnd>& fr, int16_t x) {
    for (size_t i = 0; i < fr.size(); ++i)
        if (fr[i].x_a == x) return static_cast<int>(i);
    return -1;
}

std::set<int> frames_from(int first, int count) {
    std::set<int> s;
    for (int f = first; f < first + count; ++f) s.insert(f);
    return s;
}

constexpr uint8_t kThrower = fixturecart::flow_kind4_type(15);
constexpr uint8_t kWeights = kThrower + 6;
constexpr uint8_t kBoomerang = 0x3F;

}  // namespace

FIXTURE_FLOW(families_b, 5000) {
    const auto& fr = run.frames();
    bool reached = false;
    for (const auto& f : fr) reached = reached || f.level_number == fixturecart::flow_level(15) + 1;
    EXPECT_TRUE(reached) << "the object level";

    // The thrower, 40 pixels behind the player at the level's start and
    // facing him, throws its boomerang: at the end of the throw's frame
    // the boomerang has not moved yet and holds what the throw gave it (6
    // pixels a frame, the thrower's facing, a flight count of 50, the link
    // back), and the thrower shows variant 1 with its link to it. The
    // boomerang turns and comes back; the catch, no sooner than its 51st
    // frame, puts the thrower back to walking (state 0, variant 0, no link)
    // and removes the boomerang.
    int first = -1;
    for (size_t i = 0; i < fr.size() && first < 0; ++i)
        if (fr[i].level_number == fixturecart::flow_level(15) + 1 && fr[i].presentation == 1) first = static_cast<int>(i);
    ASSERT_GT(first, 0) << "the level's play";
    const auto ms = run.machines_at(frames_from(first, 300));
    int thrown = -1, caught = -1;
    for (auto it = ms.begin(); std::next(it) != ms.end() && caught < 0; ++it) {
        const auto& now = it->second.m.ram;
        const auto& next = std::next(it)->second.m.ram;
        const std::vector<uint32_t> throwers = kind4_records(next, kThrower);
        if (throwers.size() != 1) continue;
        const uint32_t t = throwers[0];
        if (thrown < 0 && kind4_records(now, kBoomerang).empty() && kind4_records(next, kBoomerang).size() == 1) {
            thrown = std::next(it)->first;
            const uint32_t b = kind4_records(next, kBoomerang)[0];
            EXPECT_EQ(ram_long(next, b + 44), 0x00060000u);
            EXPECT_EQ(ram_byte(next, b + 52), ram_byte(next, t + 20));
            EXPECT_EQ(ram_word(next, b + 72), 50);
            EXPECT_EQ(ram_long(next, b + 68) & 0xFFFFFF, t & 0xFFFFFF);
            EXPECT_EQ(ram_byte(next, t + 33), 1);
            EXPECT_EQ(ram_byte(next, t + 60), 0x81);
            EXPECT_EQ(ram_long(next, t + 72) & 0xFFFFFF, b & 0xFFFFFF);
        } else if (thrown >= 0 && !kind4_records(now, kBoomerang).empty() && kind4_records(next, kBoomerang).empty()) {
            caught = std::next(it)->first;
            EXPECT_EQ(ram_byte(next, t + 33), 0);
            EXPECT_EQ(ram_byte(next, t + 60), 0x80);
            EXPECT_EQ(ram_long(next, t + 72), 0u);
        }
    }
    ASSERT_GE(thrown, 0) << "the boomerang thrown";
    ASSERT_GE(caught, 0) << "the boomerang caught";
    EXPECT_GT(caught - thrown, 50);

    // The weights over the third stretch drop once the player is under
    // them, and every landing throws one up again at three quarters of the
    // speed it landed with, each half rounded down: the frame after a
    // landing keeps the speed of the throw.
    const int third = first_at(fr, 0x05C8);
    ASSERT_GT(third, 0) << "the player under the weights";
    const auto ws = run.machines_at(frames_from(third, 240));
    int bounces = 0;
    for (auto it = ws.begin(); std::next(it) != ws.end(); ++it) {
        const auto& now = it->second.m.ram;
        const auto& next = std::next(it)->second.m.ram;
        for (uint32_t w : kind4_records(now, kWeights)) {
            if (ram_byte(now, w + 68) != 0xFF || ram_byte(now, w + 61) != 0 || ram_byte(now, w + 90) & 0x08) continue;
            if (ram_byte(next, w + 30) != 4 || ram_byte(next, w + 31) != kWeights || ram_byte(next, w + 60) > 2) continue;
            const auto landed = static_cast<int32_t>(ram_long(now, w + 70));
            const int32_t half = landed >> 1;
            EXPECT_EQ(static_cast<int32_t>(ram_long(next, w + 70)), half + (half >> 1)) << "frame " << std::next(it)->first;
            ++bounces;
        }
    }
    EXPECT_GT(bounces, 0) << "a weight bounced";
}
