// The kind-8 flow (slot 11's room, cart_kind8.h): on the actions flow's
// level 8 two kind-9 blocks throw out kind-8 objects of a type whose own
// routine gives them the map collision: the one thrown straight up stops
// where it lands and stays on the ground in the state it was thrown in
// (4); the one thrown sideways bounces, its landing settling its state to
// 3, its impact effects asked for, until the bounce dies out, and rests. A
// third is refused by the type's place check. Last the player comes near
// the one at rest, and it goes into his hands (state 9).
// flows/kind8.script tells the steps.
#include <cstdint>
#include <map>
#include <set>

#include "brmk_layout.h"
#include "cart_kind8.h"
#include "fixture_flows.h"

namespace {

using fixtureflow::Machine;
using fixtureflow::ram_byte;
using fixtureflow::ram_word;
namespace k8 = fixturecart::kind8;

// The live records holding a lander, in pool order.
std::vector<uint32_t> landers(const std::vector<uint8_t>& ram) { return fixtureflow::records_of(ram, static_cast<uint16_t>(0x0800 | k8::kLanderType)); }

// A lander's record lying at X on the ground row's top (Y 192), its state.
struct Lander {
    uint16_t x, y;
    uint8_t state, airborne, flags, y_dir;
};
Lander lander(const std::vector<uint8_t>& ram, uint32_t r) {
    return {ram_word(ram, r + brmk::object_x),        ram_word(ram, r + brmk::object_y),
            ram_byte(ram, r + brmk::object_contact_state), ram_byte(ram, r + brmk::object_airborne),
            ram_byte(ram, r + brmk::object_type_flags), ram_byte(ram, r + brmk::object_y_dir)};
}

}  // namespace

FIXTURE_FLOW(kind8, 3000) {
    const auto& fr = run.frames();
    std::set<int> sample;
    for (int f = 0; f <= run.exit_frame(); f += 2)
        if (fr[static_cast<size_t>(f)].level_number == fixturecart::actions::kLevel) sample.insert(f);
    sample.insert(run.exit_frame());
    const std::map<int, Machine> ms = run.machines_at(sample);
    ASSERT_FALSE(ms.empty());

    // Each lander thrown from its block (state 4, airborne) comes to the
    // ground: the straight one at the block's X, still in state 4; the
    // sideways one in state 3 (the landing step's settling), both at rest
    // on the ground row's top, their map collision on.
    bool straight_flew = false, sideways_flew = false;
    for (const auto& [f, m] : ms)
        for (uint32_t r : landers(m.m.ram)) {
            const Lander l = lander(m.m.ram, r);
            if (l.airborne && l.state == 4) (l.x == k8::kStraightBlockX + 8 ? straight_flew : sideways_flew) = true;
        }
    EXPECT_TRUE(straight_flew) << "the straight lander thrown in state 4";
    EXPECT_TRUE(sideways_flew) << "the sideways lander thrown in state 4";

    // At rest before he comes near: two landers, the third refused by the
    // place check; the straight one at the block's X, still in state 4,
    // the sideways one carried on by the striker's motion, in state 3 (the
    // landing step's settling), both on the ground row's top with their
    // map collision on, the bouncer's bounce died out.
    const std::vector<uint8_t>* rest = nullptr;
    for (const auto& [f, m] : ms) {
        const std::vector<uint32_t> l = landers(m.m.ram);
        if (l.size() == 2 && lander(m.m.ram, l[1]).state == 3) rest = &m.m.ram;
    }
    ASSERT_NE(rest, nullptr) << "both landers at rest";
    const std::vector<uint32_t> at_rest = landers(*rest);
    const Lander straight = lander(*rest, at_rest[0]), sideways = lander(*rest, at_rest[1]);
    EXPECT_EQ(straight.x, k8::kStraightBlockX + 8);
    EXPECT_EQ(straight.y, fixturecart::actions::kGroundY);
    EXPECT_EQ(straight.state, 4);
    EXPECT_EQ(straight.airborne, 0);
    EXPECT_EQ(straight.flags & 0x80, 0x80) << "the map collision its routine gives it";
    EXPECT_GT(sideways.x, k8::kSidewaysBlockX + 8) << "carried on by the striker's motion";
    EXPECT_EQ(sideways.y, fixturecart::actions::kGroundY);
    EXPECT_EQ(sideways.airborne, 0);
    EXPECT_EQ(sideways.y_dir, 1) << "at rest once the bounce has died out";
    EXPECT_EQ(ram_byte(*rest, at_rest[1] + brmk::object_behaviour) & 1, 1) << "a bouncing object";

    // At the end he stands with it in his hands: state 9, he its owner; at
    // his carry point (his X speed 0) and 4 pixels below his top.
    const std::vector<uint8_t>& end = ms.rbegin()->second.m.ram;
    const std::vector<uint32_t> at_end = landers(end);
    ASSERT_EQ(at_end.size(), 2u);
    const uint32_t player = brmk::player_record_a;
    const Lander carried = lander(end, at_end[1]);
    EXPECT_EQ(carried.state, 9);
    EXPECT_EQ(fixtureflow::ram_long(end, at_end[1] + brmk::object_owner), 0xFF000000u | player);
    ASSERT_EQ(ram_word(end, player + brmk::object_x_speed), 0) << "he stands";
    EXPECT_EQ(carried.x, ram_word(end, player + brmk::side_x));
    EXPECT_EQ(carried.y, static_cast<uint16_t>(ram_word(end, player + brmk::object_y) -
                                                ram_word(end, player + brmk::object_height) + 4));
}
