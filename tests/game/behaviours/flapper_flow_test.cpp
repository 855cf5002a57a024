// A hovering flapper through the generic update of the ordinary objects,
// pass after pass, with the runtime's strict check of the 68000 stack at
// every call on: ground 80 pixels below it on the collision layer, the
// player walking past it from 45 pixels to its left. The first pass glides
// and finds the ground, the next 91 flap and climb (the last one already
// back to gliding); then it glides, falling under the level's gravity,
// until the first pass whose probe reaches the ground again, which starts
// the next flap. Every pass the handler returns to the end of the state machine's
// frame, the cartridge's own bytes (here a branch to the closing routine)
// run in the floor through the miss path, and the flapper's entry goes on
// after its call to face the player. The post routine logs the flapper and
// walks the player a pixel to the right.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"
#include "collision_fixture.h"
#include "ordinary_object_fixture.h"

namespace {

using namespace ordinary;
using benchtest::ram16;
using benchtest::ram32;
using benchtest::ram8;

constexpr uint32_t kFlapper = 0x0AC13C;
constexpr uint32_t kLogArea = 0xFFFF0400;
constexpr uint32_t kLogPtr = 0xFFFF0380;
constexpr uint32_t kLogLine = 16;
constexpr int kPasses = 150;
constexpr int kPlayerFrom = -45;  // the player's X less the flapper's at the first pass

constexpr const char* kLogSource = R"(
        movea.l (0xFFFF0380).l,a3
        move.b  object_state(a0),(a3)+
        move.b  object_type_state(a0),(a3)+
        move.w  object_flap_count(a0),(a3)+
        move.b  object_facing_x(a0),(a3)+
        move.b  object_airborne(a0),(a3)+
        move.w  (player_record_a).w,(a3)+
        move.l  a7,(a3)+
        move.w  object_y(a0),(a3)+
        move.w  #0,(a3)+
        move.l  a3,(0xFFFF0380).l
        addq.w  #1,(player_record_a).w
        rts
)";

struct Line {
    uint8_t state, selector;
    int16_t count;
    uint8_t facing, airborne;
    int16_t player_x;
    uint32_t sp;
    int16_t y;
};

TEST(FlapperFlow, GlidesFlaps91FramesAndGlidesAgain) {
    bench::Case c = object_case("a hovering flapper through the generic update", 0x80, kFlapper);
    c.frame_limit = 60;
    run_piece_at(c, kPost, kLogSource);
    // Where the handlers return: the cartridge's code, run in the floor.
    c.piece_bytes(brmk::flyer_frame_end, benchtest::big_endian_words({0x6000, 0xD368}));
    // Plane A's map with one ground cell 80 below the flapper (landing bit,
    // block 1, whose floor word's low byte is 1).
    collision::plane_a(c);
    c.piece_bytes(collision::kBlockTable + brmk::block_entry_size, benchtest::big_endian_words({0x0001, 0, 0, 0}));
    c.ram32(brmk::block_table_ptr, collision::kBlockTable)
        .ram16(brmk::level_map + (kY + 80) / 16 * 128 + kX / 16 * 2, 0x4001);
    // A flying type: its behaviour runs while airborne.
    c.ram8(kObject + brmk::object_type_flags_4, 0x08)
        .ram8(kObject + brmk::object_state, 0)
        .ram8(kObject + brmk::object_airborne, 0)
        .ram16(kObject + brmk::object_flap_count, 0x1234)
        .ram32(brmk::y_accel, 0x3800);
    c.ram16(brmk::player_record_a + brmk::object_x, static_cast<uint16_t>(kX + kPlayerFrom))
        .ram16(brmk::player_record_a + brmk::object_y, kY);
    c.ram32(kLogPtr, kLogArea);
    for (int pass = 0; pass < kPasses; ++pass) c.call(kUpdate, update_registers());

    const bench::Result r = benchtest::expect_case(c);
    ASSERT_TRUE(r.error.empty()) << r.error;
    ASSERT_EQ(r.calls.size(), static_cast<size_t>(kPasses));
    for (int pass = 0; pass < kPasses; ++pass) {
        EXPECT_TRUE(r.calls[pass].returned) << "pass " << pass;
        EXPECT_EQ(r.calls[pass].a7_balance, 0) << "pass " << pass;
    }
    // The end of the frame ran in the floor, once a pass, and returned.
    ASSERT_EQ(r.misses.size(), 1u);
    EXPECT_EQ(r.misses[0].at, brmk::flyer_frame_end);
    EXPECT_FALSE(r.misses[0].declined);
    ASSERT_EQ(r.searches.count(brmk::flyer_frame_end), 1u);
    EXPECT_EQ(r.searches.at(brmk::flyer_frame_end), static_cast<uint64_t>(kPasses));

    ASSERT_EQ(ram32(r.final, kLogPtr), kLogArea + kLogLine * kPasses) << "the post routine ran once a pass";
    std::vector<Line> log;
    for (int pass = 0; pass < kPasses; ++pass) {
        const uint32_t at = kLogArea + kLogLine * static_cast<uint32_t>(pass);
        log.push_back({ram8(r.final, at), ram8(r.final, at + 1), static_cast<int16_t>(ram16(r.final, at + 2)),
                       ram8(r.final, at + 4), ram8(r.final, at + 5), static_cast<int16_t>(ram16(r.final, at + 6)),
                       ram32(r.final, at + 8), static_cast<int16_t>(ram16(r.final, at + 12))});
    }
    // The probe sees the ground when the flapper's Y pixel is within 80
    // above it (its own cell and the 5 below). The fall step of the update
    // moves it before the behaviour runs, and the move of its mode only
    // across, so the probe looks from the Y the pass logs.
    const int ground_row = (kY + 80) / 16;
    auto sees_ground = [&](int16_t y) { return y / 16 <= ground_row && ground_row <= y / 16 + 5; };
    int again = -1;
    for (int pass = 92; pass < kPasses && again < 0; ++pass)
        if (log[pass].state == 1) again = pass;
    ASSERT_GT(again, 92) << "no glide between the flaps";
    for (int pass = 0; pass < kPasses; ++pass) {
        const Line& l = log[pass];
        // Pass 0 glides and starts the flap; passes 1-91 flap, 91 turning
        // back to gliding; the glide until the pass that sees the ground.
        const bool flapping = pass <= 90 || pass >= again;
        const int count = pass <= 91 ? 90 - pass : pass < again ? -1 : 90 - (pass - again);
        EXPECT_EQ(l.state, flapping ? 1 : 0) << "pass " << pass;
        EXPECT_EQ(l.selector, flapping ? 0x81 : 0x80) << "pass " << pass;
        EXPECT_EQ(l.count, count) << "pass " << pass;
        if (pass >= 92 && pass <= again) {
            EXPECT_EQ(sees_ground(l.y), pass == again) << "pass " << pass << " at Y " << l.y;
        }
        if (pass >= 1 && pass <= 91) {
            EXPECT_EQ(l.airborne, 0xFF) << "pass " << pass;
        }
        // Back in the entry after the end of the frame: it faces the player.
        EXPECT_EQ(l.player_x, kX + kPlayerFrom + pass) << "pass " << pass;
        EXPECT_EQ(l.facing, l.player_x < kX ? 0xFF : 0x00) << "pass " << pass;
        EXPECT_EQ(l.sp, log[0].sp) << "pass " << pass;
    }
    EXPECT_TRUE(sees_ground(kY));
    EXPECT_LT(log[91].y, kY - 100) << "the flap climbs";
    EXPECT_GT(log[again].y, log[91].y + 100) << "the glide comes down";
}

}  // namespace
