// The patrol flow: level 30, where the six-state patroller arrives, rises to
// hover over the player, patrols between its ends, takes eight stomps and
// sinks away, and level 31, where the hover-and-drop crusher rises, slides
// over the player, drops, slows, throws, idles, speeds up and rises again
// (cart_patrol.cpp).
#include <cstdint>
#include <iterator>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "brmk_layout.h"
#include "cart_data.h"
#include "fixture_flows.h"

namespace {

using fixtureflow::ram_byte;
using fixtureflow::ram_long;
using fixtureflow::ram_word;

using fixturecart::kCrusherType;
using fixturecart::kPatrollerType;

// The live kind-4 records of a type.
std::vector<uint32_t> records_of(const std::vector<uint8_t>& m, uint8_t type) {
    std::vector<uint32_t> out;
    for (uint32_t k = 0; k < 32; ++k) {
        const uint32_t r = brmk::object_pool + brmk::object_record_size * k;
        if (ram_byte(m, r + 30) == 4 && ram_byte(m, r + 59) == type && ram_byte(m, r + 62) != 0) out.push_back(r);
    }
    return out;
}
uint32_t one_of(const std::vector<uint8_t>& m, uint8_t type) {
    const std::vector<uint32_t> r = records_of(m, type);
    return r.empty() ? 0 : r.front();
}

// What changes when something the checks look at happens: each object's
// state, the patroller's voice flag, strength, hits and its sinking through Y
// 2544, the thrown drops.
std::tuple<int, int, int, int, bool, int, size_t> key_of(const std::vector<uint8_t>& m) {
    const uint32_t p = one_of(m, kPatrollerType), c = one_of(m, kCrusherType);
    return {p ? ram_byte(m, p + 33) : -1,           p ? ram_byte(m, p + 80) : -1,
            p ? ram_byte(m, p + 62) : -1,           p ? ram_byte(m, p + 83) : -1,
            p && ram_word(m, p + 4) >= 2544,        c ? ram_byte(m, c + 33) : -1,
            records_of(m, 0x4B).size()};
}

}  // namespace

FIXTURE_FLOW(patrol, 9000) {
    const auto& fr = run.frames();
    int start = -1;
    for (size_t i = 0; i < fr.size() && start < 0; ++i)
        if (fr[i].level_number == fixturecart::flow_level(fixturecart::kPatrolSlot) && fr[i].presentation == 1)
            start = static_cast<int>(i);
    ASSERT_GE(start, 0) << "level 30 never ran";

    // Every 8th frame of the play from level 30 on, then every frame of the
    // stretches where something changed.
    std::set<int> coarse;
    for (int f = start; f <= run.exit_frame(); f += 8) coarse.insert(f);
    const std::map<int, fixtureflow::Machine> sampled = run.machines_at(coarse);
    std::set<int> fine;
    for (auto it = std::next(sampled.begin()); it != sampled.end(); ++it)
        if (key_of(it->second.m.ram) != key_of(std::prev(it)->second.m.ram))
            for (int f = std::prev(it)->first - 1; f <= it->first; ++f) fine.insert(f);
    const std::map<int, fixtureflow::Machine> ms = run.machines_at(fine);

    int hits = 0, arrivals = 0, voices = 0, left_ends = 0, right_ends = 0, defeats = 0, sinks = 0, gone = 0;
    int crusher_risen = 0, crusher_slid = 0, crusher_landed = 0, crusher_slowed = 0, throws = 0, counted = 0,
        crusher_sped = 0;
    for (auto it = std::next(ms.begin()); it != ms.end(); ++it) {
        if (std::prev(it)->first != it->first - 1) continue;
        const int f = it->first;
        SCOPED_TRACE("frame " + std::to_string(f));
        const std::vector<uint8_t>& was = std::prev(it)->second.m.ram;
        const std::vector<uint8_t>& now = it->second.m.ram;
        const uint32_t player = ram_long(now, brmk::player_object_ptr);
        const uint32_t p0 = one_of(was, kPatrollerType), p = one_of(now, kPatrollerType);
        if (p0 && !p) {
            // Back at its spawn point, deleted: the camera freed and layer A's
            // height limit taken from the layout again.
            ++gone;
            EXPECT_EQ(ram_word(was, p0), fixturecart::kPatrollerSpawnX);
            EXPECT_EQ(ram_word(was, p0 + 4), fixturecart::kPatrollerSpawnY - 1);
            EXPECT_EQ(ram_word(now, brmk::camera_limits + 2), 0);
            EXPECT_EQ(ram_word(now, brmk::layer_a + 44), ram_word(now, brmk::layout_area + 6));
            EXPECT_EQ(ram_word(now, brmk::layout_area + 6), 2688);
        }
        if (p0 && p == p0) {
            const uint8_t s0 = ram_byte(was, p + 33), s = ram_byte(now, p + 33);
            if (ram_byte(was, p + 78) == 0 && ram_byte(now, p + 78) == 0xFF) {
                // The arrival: eight hits to take, the player locked, the
                // camera held at Y 2256 or below.
                ++arrivals;
                EXPECT_EQ(s, 4);
                EXPECT_EQ(ram_byte(now, p + 83), 8);
                EXPECT_EQ(ram_byte(now, player + 203), 0xFF);
                EXPECT_EQ(ram_word(now, brmk::camera_limits + 2), 0x08D0);
            }
            if (s == 4 && ram_byte(was, p + 80) == 0 && ram_byte(now, p + 80) == 0xFF) {
                // Risen to 48 pixels over the player: the voice, its wait of
                // 220 frames and the voice script in a periodic slot.
                ++voices;
                EXPECT_EQ(ram_word(now, p + 4), ram_word(now, player + 4) - 48);
                EXPECT_EQ(ram_word(now, p + 4), ram_word(was, p + 4) - 1);
                EXPECT_EQ(ram_word(now, brmk::life_lost_timer), 220);
                bool slot = false;
                for (uint32_t k = 0; k < 4; ++k)
                    slot = slot || ram_long(now, brmk::periodic_slots + 10 * k) == brmk::patroller_voice_script + 4;
                EXPECT_TRUE(slot) << "the voice script in a periodic slot";
            }
            if (s0 == 4 && s == 0) {
                // The voice over: 50 idle frames, the player free.
                EXPECT_EQ(ram_word(now, p + 80), 50);
                EXPECT_EQ(ram_byte(now, player + 203), 0);
            }
            if (s0 == 0 && s == 1) {
                ++left_ends;
                EXPECT_EQ(ram_word(now, p), 704);
                EXPECT_EQ(ram_byte(now, p + 60), 0x81);
            }
            if (s0 == 2 && s == 3) {
                ++right_ends;
                EXPECT_EQ(ram_word(now, p), 1106);
                EXPECT_EQ(ram_byte(now, p + 60), 0x83);
            }
            if (ram_byte(was, p + 62) != 100) {
                // A stomp lowered the strength: the next frame puts it back
                // and counts one hit; the eighth starts the defeat.
                ++hits;
                EXPECT_EQ(ram_byte(now, p + 62), 100);
                EXPECT_EQ(ram_byte(now, p + 83), ram_byte(was, p + 83) - 1);
                EXPECT_EQ(s, ram_byte(now, p + 83) == 0 ? 5 : s0);
                defeats += s == 5;
            }
            if (s == 5 && ram_word(now, p + 4) == 2544 && ram_word(was, p + 4) == 2543) {
                // Sinking through Y 2544: the sink script in a periodic slot.
                ++sinks;
                bool slot = false;
                for (uint32_t k = 0; k < 4; ++k)
                    slot = slot || ram_long(now, brmk::periodic_slots + 10 * k) == brmk::patroller_sink_script + 4;
                EXPECT_TRUE(slot) << "the sink script in a periodic slot";
            }
        }
        const uint32_t c = one_of(now, kCrusherType);
        if (c && c == one_of(was, kCrusherType)) {
            const uint8_t s0 = ram_byte(was, c + 33), s = ram_byte(now, c + 33);
            if (s0 == 0 && s == 1) {
                ++crusher_risen;
                EXPECT_EQ(ram_word(now, c + 4), 250);
            }
            if (s0 == 1 && s == 2) {
                // Set over the player (right of him it slid left onto his X).
                ++crusher_slid;
                EXPECT_EQ(ram_word(now, c), ram_word(now, player));
            }
            if (s0 == 3 && s == 4) {
                ++crusher_landed;
                EXPECT_EQ(ram_word(now, c + 4), fixturecart::kCrusherFloorY);
                EXPECT_EQ(ram_byte(now, c + 70), 10);
            }
            if (s0 == 4 && s == 5) {
                ++crusher_slowed;
                EXPECT_EQ(ram_byte(now, c + 19), 10);
            }
            if (s == 7 && s0 != 7) {
                // Thrown: two drops from 32 pixels to either side, up and out.
                ++throws;
                EXPECT_EQ(s0, 6);
                const std::vector<uint32_t> drops = records_of(now, 0x4B);
                ASSERT_EQ(drops.size(), 2u);
                EXPECT_EQ(ram_byte(now, drops[0] + 52) ^ ram_byte(now, drops[1] + 52), 0xFF);
                for (uint32_t d : drops) EXPECT_EQ(ram_byte(now, d + 53), 0xFF);
            }
            if (s0 == 5 && s == 8) {
                ++counted;
                EXPECT_GE(records_of(was, 0x4B).size(), 2u);
            }
            if (s0 == 8 && s == 0) {
                ++crusher_sped;
                EXPECT_EQ(ram_byte(now, c + 19), 1);
            }
        }
    }
    EXPECT_EQ(arrivals, 1);
    EXPECT_EQ(voices, 1);
    EXPECT_EQ(hits, 8);
    EXPECT_EQ(defeats, 1);
    EXPECT_EQ(sinks, 1);
    EXPECT_EQ(gone, 1);
    EXPECT_EQ(left_ends, 4);
    EXPECT_EQ(right_ends, 4);
    EXPECT_GE(crusher_risen, 1);
    EXPECT_GE(crusher_slid, 1);
    EXPECT_GE(crusher_landed, 1);
    EXPECT_GE(crusher_slowed, 1);
    EXPECT_GE(throws, 1);
    EXPECT_GE(counted, 1);
    EXPECT_GE(crusher_sped, 1);
}
