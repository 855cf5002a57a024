// A pacing shooter through the ordinary objects' update, one pass a frame
// for 800 frames, from pose step, pose timer and fire delay all 0, under a
// pose table whose only 0 is step 3's (and no 10), with the player 100
// pixels in front of it and the stack check fatal. The first step shows
// for one frame, every later one for 11; the shooter fires on the first
// frame of step 3 in each 396-frame cycle (frames 23 and 419) and at no
// other time, each shot with its flash and its sound; every pass comes
// back with the 68000 stack as it found it, though each runs the handler
// with the end of the frame pushed.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"
#include "ordinary_object_fixture.h"

namespace {

constexpr uint32_t kShooter = 0x0AC2B6;
constexpr uint32_t kSpawn = 0x0A59AE, kSound = 0x1FD922, kEffect = 0x0A4DEC, kMove = 0x0A9484;
constexpr int kFrames = 800;
using ordinary::journal_frames;

TEST(PacerFlow, OneShotACycleOnTheFirstFrameOfStepThree) {
    bench::Case c = ordinary::object_case("a pacing shooter through object passes", 0x80, kShooter);
    c.frame_limit = kFrames + 10;
    ordinary::returns(c, {kSpawn, kEffect, kMove});
    // The end of the shooter's frame: a branch to the closing routine.
    c.piece_bytes(brmk::pacer_frame_end, benchtest::big_endian_words({0x6000, 0xD216}));
    std::vector<uint8_t> poses(36, 7);
    poses[3] = 0;
    c.piece_bytes(brmk::pacer_pose_table, poses);
    const uint32_t o = ordinary::kObject;
    c.ram8(o + brmk::object_state, 0)
        .ram8(o + brmk::object_facing_x, 0)
        .ram8(o + brmk::object_x_dir, 0)
        .ram8(o + brmk::object_pose_step, 0)
        .ram8(o + brmk::object_pose_timer, 0)
        .ram16(o + brmk::object_fire_delay, 0);
    c.ram16(brmk::player_record_a + brmk::object_x, ordinary::kX + 100)
        .ram16(brmk::player_record_a + brmk::object_y, ordinary::kY);
    c.ram32(brmk::last_spawned_object, objects::slot(5));
    ordinary::passes(c, kFrames);

    const bench::Result r = benchtest::expect_case(c);
    ASSERT_TRUE(r.error.empty()) << r.error;
    ordinary::expect_passes_balanced(r, kFrames);

    const std::vector<int> shots = {23, 419};
    EXPECT_EQ(journal_frames(r, kSpawn), shots);
    EXPECT_EQ(journal_frames(r, kEffect), shots);
    EXPECT_EQ(journal_frames(r, kSound), shots);
    // It moves every frame.
    EXPECT_EQ(journal_frames(r, kMove).size(), static_cast<size_t>(kFrames));
    // The shot left ahead of it at 3 pixels a frame.
    const uint32_t shot = objects::slot(5);
    EXPECT_EQ(benchtest::ram8(r.final, shot + brmk::object_facing_x), 0);
    EXPECT_EQ(benchtest::ram16(r.final, shot + brmk::object_x_speed), 3);
    // Frames 793-803 show step 1 of the third cycle: after frame 799, its
    // seventh, the timer is at 3.
    EXPECT_EQ(benchtest::ram8(r.final, o + brmk::object_pose_step), 1);
    EXPECT_EQ(benchtest::ram8(r.final, o + brmk::object_pose_timer), 3);
}

}  // namespace
