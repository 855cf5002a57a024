// Two kind-8 objects through their whole update for 20 frames, the test
// standing in for the object loop: a shot the player launched falls onto a
// kind-0 object (in the run list the pass walks), strikes it once and
// lands on its top through the real object pass, side relation, strike,
// hit entry and landing handler (whose contact step bounces it back up),
// while a resting item beside it bobs by the table. The map step stands in (the fall is the gravity's alone), and so
// do the draw rule and the landing's continuation, which the program image
// does not carry. Checked frame by frame: both positions, the hit points
// and the highlight, one draw rule per update, each update's stack
// balanced; and the whole flow against the floor.
#include <gtest/gtest.h>

#include <vector>

#include "kinds_fixture.h"

namespace {

constexpr uint32_t kShot = kinds::slot(0);
constexpr uint32_t kItem = kinds::slot(1);
constexpr uint32_t kTarget = kinds::slot(2);
constexpr uint32_t kPlayer = 0xFFFFFA06;
constexpr int kFrames = 20;
constexpr int kShotType = 21;
constexpr int kItemType = 3;
constexpr uint32_t kDrawRule = 0x0A8EFC;
constexpr uint32_t kMapStep = 0x0AE40E;
constexpr uint32_t kLandingResume = brmk::landing_step_end;
// The target's box, and where the shot starts above it.
constexpr int kTop = 0xA0;
constexpr int kLeft = 0x90;
constexpr int kShotX = 0xA0;
constexpr int kShotY = 0x80;
constexpr uint32_t kGravity = 0x6000;
constexpr int kItemRestY = 0x88;
const std::vector<uint8_t> kBob = {0, 1, 2, 3, 4, 5, 6, 7, 0, 7, 6, 5, 4, 3, 2, 1};

bench::Case flow() {
    bench::Case c;
    c.name = "a shot and a resting item over 20 frames";
    std::vector<uint8_t> shot_row(16, 0);
    shot_row[9] = 1;   // damage
    shot_row[14] = 1;  // kept out of range
    c.piece_bytes(kinds::row(kShotType), shot_row);
    std::vector<uint8_t> item_row(16, 0);
    item_row[11] = 1;  // bobs
    item_row[14] = 1;
    c.piece_bytes(kinds::row(kItemType), item_row);
    c.piece_bytes(brmk::kind8_bob_table, kBob);
    for (uint32_t at : {kDrawRule, kMapStep, kLandingResume}) {
        c.bypass.push_back(at);
        c.stand_in(at, bench::StandInKind::Return);
    }
    c.ram32(brmk::y_accel, kGravity);
    c.ram32(brmk::object_free_stack_top, kinds::sx(brmk::object_free_stack));
    // The view: 336 x 224 from the origin.
    c.ram16(brmk::view_window + brmk::view_top, 0);
    c.ram16(brmk::view_window + brmk::view_bottom, 224);
    c.ram16(brmk::view_window + brmk::view_left, 0);
    c.ram16(brmk::view_window + brmk::view_right, 336);
    // The player far to the right, holding nothing.
    c.ram16(kPlayer + brmk::object_x, 0x0300);
    c.ram16(kPlayer + brmk::object_y, 0x0100);
    c.ram16(kPlayer + brmk::object_half_width, 8);
    c.ram16(kPlayer + brmk::object_width, 16);
    c.ram16(kPlayer + brmk::object_height, 32);
    // The run list the pass walks: the target alone.
    c.ram32(brmk::object_run_list, kTarget);
    c.ram32(brmk::object_run_split, kinds::sx(brmk::object_run_list + 4));
    c.ram8(kTarget + brmk::object_kind, 0);
    c.ram8(kTarget + brmk::object_type_index, 1);
    c.ram16(kTarget + brmk::object_box_left, kLeft);
    c.ram16(kTarget + brmk::object_box_top, kTop);
    c.ram16(kTarget + brmk::object_half_width, 16);
    c.ram16(kTarget + brmk::object_width, 32);
    c.ram16(kTarget + brmk::object_height, 16);
    c.ram8(kTarget + brmk::object_keep, 5);  // hit points
    c.ram8(kTarget + brmk::object_type_flags_3, 0x80);
    // The shot: launched, falling at 1 pixel a frame, 3 to the right.
    c.ram8(kShot + brmk::object_kind, 8);
    c.ram8(kShot + brmk::object_type_index, kShotType);
    c.ram8(kShot + brmk::object_contact_state, 2);
    c.ram8(kShot + brmk::object_airborne, 0xFF);
    c.ram8(kShot + brmk::object_impact_budget, 2);
    c.ram32(kShot + brmk::object_x, static_cast<uint32_t>(kShotX) << 16);
    c.ram32(kShot + brmk::object_y, static_cast<uint32_t>(kShotY) << 16);
    c.ram16(kShot + brmk::object_prev_x, kShotX);
    c.ram16(kShot + brmk::object_prev_y, kShotY);
    c.ram32(kShot + brmk::object_x_speed, 0x30000);
    c.ram32(kShot + brmk::object_y_speed, 0x10000);
    c.ram16(kShot + brmk::object_half_width, 4);
    c.ram16(kShot + brmk::object_width, 8);
    c.ram16(kShot + brmk::object_height, 8);
    // The item: resting on a supported cell, its phase at 0.
    c.ram8(kItem + brmk::object_kind, 8);
    c.ram8(kItem + brmk::object_type_index, kItemType);
    c.ram16(kItem + brmk::object_x, 0x40);
    c.ram16(kItem + brmk::object_y, kItemRestY);
    c.ram16(kItem + brmk::object_start_x, 0x40);
    c.ram16(kItem + brmk::object_start_y, kItemRestY);
    c.ram16(kItem + brmk::object_half_width, 4);
    c.ram16(kItem + brmk::object_width, 8);
    c.ram16(kItem + brmk::object_height, 8);
    c.ram16(brmk::level_map + (0x40 >> 3) + ((kItemRestY & 0x3F0) << 3), 0x4000);
    bench::Registers shot;
    shot.a[0] = kShot;
    shot.a[2] = kPlayer;
    bench::Registers item = shot;
    item.a[0] = kItem;
    // One frame: the wait for the vertical blank, the previous position
    // taken as the object loop takes it, then the two updates.
    for (int f = 0; f < kFrames; ++f) c.call(0x0B61C0).call(0x0A65A8, shot).call(0x0A65A8, item);
    c.frame_limit = kFrames + 2;
    c.keep_frames = true;
    return c;
}

TEST(KindEightUpdateFlow, ShotStrikesAndLandsWhileTheItemBobs) {
    const bench::Result r = benchtest::expect_case(flow());
    ASSERT_GE(r.frame_ends.size(), static_cast<size_t>(kFrames));
    for (const auto& call : r.calls) {
        if (call.at != 0x0A65A8) continue;
        EXPECT_EQ(call.a7_balance, 0);
        EXPECT_EQ(call.unwound, 0);
    }
    int draws = 0;
    for (const auto& e : r.journal) draws += e.at == kDrawRule;
    EXPECT_EQ(draws, 2 * kFrames) << "one draw rule a frame for each object";

    // The fall before the contact: speed + gravity, then Y + speed (16.16).
    uint32_t y = static_cast<uint32_t>(kShotY) << 16;
    uint32_t speed = 0x10000;
    int struck = -1, landed = -1;
    for (int f = 0; f < kFrames; ++f) {
        const bench::Memories& m = r.frame_ends[f];
        const int shot_y = benchtest::ram16(m, kShot + brmk::object_y);
        const int hit_points = benchtest::ram8(m, kTarget + brmk::object_keep);
        if (landed < 0) {
            speed += kGravity;
            y += speed;
            const int fallen = static_cast<int>(y >> 16);
            if (fallen - 4 >= kTop) {
                // The middle crossed the top: landed on it.
                EXPECT_EQ(shot_y, kTop) << "frame " << f;
                landed = f;
            } else {
                EXPECT_EQ(shot_y, fallen) << "frame " << f;
            }
            if (struck < 0 && fallen > kTop) struck = f;
        }
        // One strike: 5 - 1 hit points, a highlight of 4 that keeps further
        // strikes off (nothing draws the target to count it down).
        EXPECT_EQ(hit_points, struck >= 0 && f >= struck ? 4 : 5) << "frame " << f;
        EXPECT_EQ(benchtest::ram8(m, kTarget + brmk::object_highlight), struck >= 0 && f >= struck ? 4 : 0) << "frame " << f;
        // The item: phase f + 1, height from the table.
        EXPECT_EQ(benchtest::ram16(m, kItem + brmk::object_bob_count), f + 1) << "frame " << f;
        EXPECT_EQ(benchtest::ram16(m, kItem + brmk::object_y), kItemRestY - kBob[(f + 1) & 15]) << "frame " << f;
        EXPECT_EQ(benchtest::ram8(m, kItem + brmk::object_airborne), 0) << "frame " << f;
        EXPECT_EQ(benchtest::ram8(m, kShot + brmk::object_kind), 8) << "frame " << f;
    }
    EXPECT_GE(struck, 0) << "the shot never struck";
    EXPECT_GE(landed, 0) << "the shot never landed";
    // Frame 10 the bottom passes the top (the strike), frame 11 the middle
    // does (the landing).
    EXPECT_EQ(struck, 10);
    ASSERT_EQ(landed, 11);
    // The landing's contact step bounced it: from the top it rises, its
    // speed less the gravity each frame and Y less the speed (16.16).
    EXPECT_EQ(benchtest::ram8(r.frame_ends[landed], kShot + brmk::object_y_dir), 0xFF);
    for (int f = landed + 1; f < kFrames; ++f) {
        const bench::Memories& before = r.frame_ends[f - 1];
        const bench::Memories& now = r.frame_ends[f];
        const uint32_t rising = benchtest::ram32(before, kShot + brmk::object_y_speed) - kGravity;
        EXPECT_EQ(benchtest::ram8(now, kShot + brmk::object_y_dir), 0xFF) << "frame " << f;
        EXPECT_EQ(benchtest::ram32(now, kShot + brmk::object_y_speed), rising) << "frame " << f;
        EXPECT_EQ(benchtest::ram32(now, kShot + brmk::object_y), benchtest::ram32(before, kShot + brmk::object_y) - rising)
            << "frame " << f;
    }
}

TEST(KindEightUpdateFlow, AgreesWithTheFloor) {
    benchtest::expect_floor_agrees(flow());
}

}  // namespace
