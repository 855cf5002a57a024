// Record A walking right from rest on flat ground through the player's frame
// entry, once a frame, with right held and then released: the
// control's walk steps against a speed composition reduced to its decay and
// sum (a floor stand-in), the physics stood in for. The push speed that each
// frame's composition leaves (the D0 the physics is called with) grows by
// move_accel a frame up to the first value whose pixel word reaches the
// walking limit, then stays at exactly the limit; released, it falls by
// push_decay a frame to rest.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player_bench.h"

namespace {

constexpr uint32_t kLoop = 0x1FF000;
constexpr int kFrames = 40;
constexpr int kHeld = 20;  // kFrames - the count compared in the loop

// One frame each: the wait for the vertical blank, the D-pad and action
// bytes cleared and right held for the first kHeld frames, then the
// player's frame entry; a frame count in work RAM the stand-ins leave alone.
const char* const kFrameLoop =
    "1:      jsr     (0x0B61C0).l\n"
    "        clr.l   (button_flags).w\n"
    "        clr.l   (button_flags+4).w\n"
    "        clr.b   (action_flags).w\n"
    "        clr.b   (jump_action).w\n"
    "        clr.b   (item_action).w\n"
    "        cmpi.w  #20,(0x00FF8000).l\n"
    "        shi     (button_right).w\n"
    "        jsr     (0x0B3A5E).l\n"
    "        subq.w  #1,(0x00FF8000).l\n"
    "        bne.s   1b\n"
    "        rts\n";

// The speed composition's decay and sum: the push speed less push_decay
// (at rest once it reaches 0), plus the second push speed, signed by their
// directions, into the X speed and its direction (halved while slowed).
const char* const kComposition =
    "        move.l  (push_decay).w,d0\n"
    "        sub.l   d0,player_momentum(a0)\n"
    "        bgt.s   1f\n"
    "        clr.l   player_momentum(a0)\n"
    "        move.b  #1,player_momentum_dir(a0)\n"
    "1:      move.l  player_momentum(a0),d0\n"
    "        tst.b   player_momentum_dir(a0)\n"
    "        bpl.s   2f\n"
    "        neg.l   d0\n"
    "2:      move.l  player_push2(a0),d1\n"
    "        tst.b   player_push2_dir(a0)\n"
    "        bpl.s   3f\n"
    "        neg.l   d1\n"
    "3:      add.l   d1,d0\n"
    "        bne.s   4f\n"
    "        move.b  #1,object_x_dir(a0)\n"
    "        bra.s   6f\n"
    "4:      bpl.s   5f\n"
    "        neg.l   d0\n"
    "        st      object_x_dir(a0)\n"
    "        bra.s   7f\n"
    "5:      clr.b   object_x_dir(a0)\n"
    "7:      tst.b   player_slow(a0)\n"
    "        beq.s   6f\n"
    "        lsr.l   #1,d0\n"
    "6:      move.l  d0,object_x_speed(a0)\n"
    "        rts\n";

TEST(PlayerControlFlow, WalkingRightReachesTheLimitAndComesToRest) {
    const uint32_t a = brmk::player_record_a;
    bench::Case c;
    c.name = "control flow: walking right";
    c.frame_limit = kFrames + 4;
    c.piece_asm(kLoop, kFrameLoop);
    c.stand_in(kLoop, bench::StandInKind::Floor);
    player::stand_in_for_the_control_neighbours(c);
    std::erase_if(c.stand_ins, [](const bench::StandIn& s) { return s.at == 0x0B4FA6; });
    c.piece_asm(0x0B4FA6, kComposition);
    c.stand_in(0x0B4FA6, bench::StandInKind::Floor);
    c.ram16(0xFF8000, kFrames);
    c.ram8(a + brmk::player_walk_limit, 3);
    c.ram8(a + brmk::player_momentum_dir, 1);
    c.ram8(a + brmk::player_push2_dir, 1);
    c.ram8(a + brmk::player_direction_lock, 1);
    c.call(kLoop);
    const bench::Result r = benchtest::expect_case(c);
    ASSERT_TRUE(r.error.empty()) << r.error;

    std::vector<uint32_t> push;  // D0 at each frame's physics: the composed push speed
    for (const auto& j : r.journal)
        if (j.at == 0x0B419A) {
            EXPECT_EQ(j.regs.A[0], player::sx(a));
            push.push_back(j.regs.D[0]);
        }
    ASSERT_EQ(push.size(), static_cast<size_t>(kFrames));

    size_t k = 0;
    while (k < push.size() && push[k] == 0) ++k;
    ASSERT_LE(k, 2u) << "right is seen within two frames: " << ::testing::PrintToString(push);
    for (uint32_t n = 1; n <= 10; ++n, ++k) {
        ASSERT_LT(k, push.size());
        EXPECT_EQ(push[k], n * 0x5000u) << "frame " << k;
    }
    int at_limit = 0;
    for (; k < push.size() && push[k] == 0x30000u; ++k) ++at_limit;
    EXPECT_GE(at_limit, 4);
    for (uint32_t v = 0x2D000; k < push.size() && v > 0; v -= 0x3000, ++k) EXPECT_EQ(push[k], v) << "frame " << k;
    for (; k < push.size(); ++k) EXPECT_EQ(push[k], 0u) << "frame " << k;
    EXPECT_EQ(benchtest::ram8(r.final, a + brmk::player_momentum_dir), 1) << "at rest";
}

}  // namespace
