// A double shooter through the ordinary objects' update, one pass a frame
// for 250 frames, with the player standing 60 pixels in front of it and
// the stack check fatal: it sees him on the first pass, fires on the 26th
// and 52nd frames after, ends the salvo on the 78th, walks through 100
// frames of cool-down, looks again on the 101st and fires the next
// salvo's two shots. Every pass comes back with the 68000 stack as it
// found it, though each runs its state's handler with the closing stub
// pushed; every shot comes with its sound and its muzzle flash, and the
// shooter walks only while it watches.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"
#include "ordinary_object_fixture.h"

namespace {

constexpr uint32_t kShooter = 0x0ABC34;
constexpr uint32_t kSpawn = 0x0A59AE, kSound = 0x1FD922, kEffect = 0x0A4DEC, kMove = 0x0A9484;
constexpr int kFrames = 250;
using ordinary::journal_frames;

TEST(ShooterFlow, WatchSalvoCoolDownAndWatchAgain) {
    bench::Case c = ordinary::object_case("a double shooter through object passes", 0x80, kShooter);
    c.frame_limit = kFrames + 10;
    ordinary::returns(c, {kSpawn, kEffect, kMove});
    c.piece_bytes(brmk::shooter_shot_offsets, {0xF4, 0x0A});
    const uint32_t o = ordinary::kObject;
    c.ram16(o + brmk::object_cool_down, 0).ram8(o + brmk::object_state, 0);
    c.ram16(brmk::player_record_a + brmk::object_x, ordinary::kX + 60)
        .ram16(brmk::player_record_a + brmk::object_y, ordinary::kY);
    c.ram32(brmk::last_spawned_object, objects::slot(5));
    // Each pass after the frame's vertical blank, as the level frame makes it.
    ordinary::passes(c, kFrames);

    const bench::Result r = benchtest::expect_case(c);
    ASSERT_TRUE(r.error.empty()) << r.error;
    ordinary::expect_passes_balanced(r, kFrames);

    // Seen on frame 0; shots 26 and 52 frames later; the salvo over on frame
    // 78, the cool-down 100 frames, the look on frame 179, its shots on 205
    // and 231.
    const std::vector<int> shots = {26, 52, 205, 231};
    EXPECT_EQ(journal_frames(r, kSpawn), shots);
    EXPECT_EQ(journal_frames(r, kSound), shots);
    EXPECT_EQ(journal_frames(r, kEffect), shots);
    std::vector<int> walks = {0};
    for (int f = 79; f <= 179; ++f) walks.push_back(f);
    EXPECT_EQ(journal_frames(r, kMove), walks);

    // The second salvo is under way at the end: one shot to come.
    EXPECT_EQ(benchtest::ram8(r.final, o + brmk::object_state), 1);
    EXPECT_EQ(benchtest::ram8(r.final, o + brmk::object_shots_left), 0);
    EXPECT_EQ(benchtest::ram8(r.final, o + brmk::object_type_state), brmk::shooter_firing);
    // The shots went the shooter's way at 2 pixels a frame.
    const uint32_t shot = objects::slot(5);
    EXPECT_EQ(benchtest::ram8(r.final, shot + brmk::object_x_dir), 0);
    EXPECT_EQ(benchtest::ram16(r.final, shot + brmk::object_x_speed), 2);
}

}  // namespace
