// The movers flow: a floor mover sinking into sinking ground, and the player's
// homing shots looking for the nearest object.
#include <cstdint>
#include <map>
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

namespace mv = fixturecart::movers;

constexpr uint8_t kHomingShotType = 25;

uint32_t pool_record(uint32_t i) { return brmk::object_pool + brmk::object_record_size * i; }

}  // namespace

FIXTURE_FLOW(movers, 3000) {
    const auto& fr = run.frames();
    int start = -1;
    for (size_t i = 0; i < fr.size() && start < 0; ++i)
        if (fr[i].level_number == mv::kLevel && fr[i].presentation == 1) start = static_cast<int>(i);
    ASSERT_GT(start, 0) << "the movers level in play";
    std::set<int> frames;
    for (int f = start; f < static_cast<int>(fr.size()); ++f) frames.insert(f);
    const auto ms = run.machines_at(frames);
    ASSERT_EQ(ms.size(), frames.size());

    // The floor mover on the sinking ground: from the frame its contact state
    // turns 11, a step on every frame_counter value that is a multiple of 8
    // (a frame ends just before the V-interrupt that counts the next frame,
    // the level frame done: the value the step read is the counter at the
    // end of the frame in which the step is first seen), the sink counter
    // (+68) one up and its Y one
    // pixel down, until the counter passes its height (16): 16 pixels in 16
    // steps, and the 17th step removes it, its layout cell taking its word
    // back (bit 15 clear).
    {
        uint32_t mover = 0, slot = 0;
        uint16_t y0 = 0, height = 0, count = 0, y = 0;
        std::vector<uint16_t> reads;  // the frame_counter value of each step
        bool removed = false;
        auto read_of = [](const std::vector<uint8_t>& ram) {
            const uint16_t counter = ram_word(ram, brmk::frame_counter);
            EXPECT_EQ(counter & 7, 0) << "a step on a multiple of 8, counter " << counter;
            return counter;
        };
        for (const auto& [f, m] : ms) {
            const auto& ram = m.m.ram;
            if (!mover) {
                for (uint32_t r : kind4_records(ram, fixturecart::effects_flow::kFloorRiderType))
                    if (ram_byte(ram, r + brmk::object_contact_state) == 11) mover = r;
                if (!mover) continue;
                y0 = y = ram_word(ram, mover + brmk::object_y);
                height = ram_word(ram, mover + brmk::object_height);
                slot = ram_long(ram, mover + brmk::object_layout_slot);
                EXPECT_EQ(ram_word(ram, mover + brmk::object_type_work), 0) << "the counter at the start, frame " << f;
                continue;
            }
            if (ram_byte(ram, mover + brmk::object_kind) >= 0x80) {
                removed = true;
                reads.push_back(read_of(ram));
                EXPECT_EQ(ram_word(ram, slot), 0x0400 | fixturecart::effects_flow::kFloorRiderType)
                    << "the layout cell takes the mover's word back";
                break;
            }
            const uint16_t now = ram_word(ram, mover + brmk::object_type_work);
            if (now != count) {
                EXPECT_EQ(now, count + 1) << "frame " << f;
                EXPECT_EQ(y, y0 + count) << "Y at the end of count " << count;
                reads.push_back(read_of(ram));
                count = now;
            }
            y = ram_word(ram, mover + brmk::object_y);
        }
        ASSERT_NE(mover, 0u) << "the mover on the sinking ground";
        EXPECT_TRUE(removed);
        EXPECT_EQ(height, 16);
        EXPECT_EQ(count, height) << "steps before the removal";
        EXPECT_EQ(y, y0 + height);
        ASSERT_EQ(reads.size(), size_t{height} + 1);
        for (size_t i = 1; i < reads.size(); ++i) EXPECT_EQ(reads[i] - reads[i - 1], 8) << "step " << i + 1;
    }

    // The homing shots (kind 8, type 25, fired at weapon 4): spawned with
    // the flight phase -10 by the player's control, before the frame's
    // object pass, which gives each its first update in the frame that
    // fired it (the first frame end that shows it shows the phase -9); each
    // flies straight for its first ten updates and searches in its 11th,
    // ten frames later; the nearest object is the projectile (the one
    // object in the run list's first part with bit 6 of its third flag
    // byte), whose record's low word it keeps as its target. A search
    // straight after one that found the projectile passes over it (the last
    // choice) and finds nothing, so a shot whose first search comes right
    // after another shot's finds its target a frame later.
    {
        uint32_t target = 0;
        for (uint32_t r : kind4_records(ms.rbegin()->second.m.ram, mv::kTargetType)) target = r;
        ASSERT_NE(target, 0u) << "the projectile stays";
        struct Shot {
            int first = -1, found = -1;
        };
        std::map<uint32_t, std::vector<Shot>> shots;  // by record, one a life
        int fired = 0;
        for (const auto& [f, m] : ms) {
            const auto& ram = m.m.ram;
            const auto& before = ms.count(f - 1) ? ms.at(f - 1).m.ram : ram;
            for (uint32_t i = 0; i < brmk::object_pool_count; ++i) {
                const uint32_t r = pool_record(i);
                const bool shot = ram_byte(ram, r + brmk::object_kind) == 8 &&
                                  ram_byte(ram, r + brmk::object_kind + 1) == kHomingShotType;
                const bool was = ram_byte(before, r + brmk::object_kind) == 8 &&
                                 ram_byte(before, r + brmk::object_kind + 1) == kHomingShotType &&
                                 static_cast<int16_t>(ram_word(before, r + brmk::object_flight_phase)) <=
                                     static_cast<int16_t>(ram_word(ram, r + brmk::object_flight_phase));
                if (!shot) continue;
                if (!was || shots[r].empty()) {
                    EXPECT_EQ(static_cast<int16_t>(ram_word(ram, r + brmk::object_flight_phase)), -10 + 1)
                        << "a new shot's phase, frame " << f;
                    shots[r].push_back({f, -1});
                    ++fired;
                }
                Shot& s = shots[r].back();
                if (s.found < 0 && ram_word(ram, r + brmk::object_shot_target)) {
                    s.found = f;
                    EXPECT_EQ(ram_word(ram, r + brmk::object_shot_target), target & 0xFFFF) << "frame " << f;
                }
            }
        }
        EXPECT_GE(fired, 3);
        int late = 0, earliest = -1, earliest_found = -1;
        for (const auto& [r, lives] : shots)
            for (const Shot& s : lives) {
                if (s.found < 0) continue;
                if (earliest < 0 || s.first < earliest) earliest = s.first, earliest_found = s.found;
                const int search = s.first + 10;
                if (s.found == search + 1) ++late;
                else EXPECT_EQ(s.found, search) << "shot from frame " << s.first;
            }
        EXPECT_EQ(earliest_found, earliest + 10) << "the first shot's first search finds the projectile";
        EXPECT_GT(late, 0) << "a search that passed over the last choice";
    }
}
