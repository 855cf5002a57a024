// A player launched upward by hand, run by the physics once a frame: in the
// air every frame applies y_accel exactly, the rise runs out through zero
// into a fall and each frame hands over to the full collision pass on
// layer A; once the pass (stood in for here by a floor that lands the
// player at a fixed ground line) has landed it, every frame calls the
// movement mode's probe stub and then the collision response.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player_bench.h"

namespace {

constexpr uint32_t kLoop = 0x1FF000;
constexpr uint32_t kFrames = 20;
constexpr uint32_t kGravity = 0x2000;

// One frame each: the wait for the vertical blank, then the physics of
// record A; a frame count in work RAM the stand-ins leave alone.
const char* const kFrameLoop =
    "1:      jsr     (0x0B61C0).l\n"
    "        lea     (player_record_a).w,a0\n"
    "        jsr     (0x0B419A).l\n"
    "        subq.w  #1,(0x00FF8000).l\n"
    "        bne.s   1b\n"
    "        rts\n";

// The full collision pass reduced to a vertical move of the probe by the
// step, landing on the line Y = $100: the position written back, and on
// landing the player on the ground, at rest vertically.
const char* const kFullPass =
    "        move.l  (probe_step_y).w,d0\n"
    "        tst.b   object_y_dir(a0)\n"
    "        bmi.s   1f\n"
    "        add.l   d0,(probe_pos+4).w\n"
    "        cmpi.w  #0x0100,(probe_pos+4).w\n"
    "        bcs.s   2f\n"
    "        move.l  #0x01000000,(probe_pos+4).w\n"
    "        clr.b   object_airborne(a0)\n"
    "        move.b  #1,object_y_dir(a0)\n"
    "        clr.l   object_y_speed(a0)\n"
    "        bra.s   2f\n"
    "1:      sub.l   d0,(probe_pos+4).w\n"
    "2:      move.l  (probe_pos+4).w,object_y(a0)\n"
    "        rts\n";

struct Frame {
    int32_t v = 0;  // Y speed, down positive
    bool airborne = false;
    uint32_t layer = 0;
    uint8_t layer_offset = 0;
};

TEST(PhysicsFlow, LaunchedUpwardFallsBackAndLands) {
    const uint32_t a = brmk::player_record_a;
    bench::Case c;
    c.name = "physics flow: launched upward";
    c.frame_limit = kFrames + 4;
    c.piece_asm(kLoop, kFrameLoop);
    c.stand_in(kLoop, bench::StandInKind::Floor);
    player::stand_in_for_the_physics_neighbours(c);
    c.stand_in(0x0B4842, bench::StandInKind::Floor);  // after the Return stand-in: the later one answers
    c.piece_asm(0x0B4842, kFullPass);
    c.ram16(0xFF8000, kFrames);
    c.ram32(brmk::y_accel, kGravity);
    c.ram32(brmk::player_object_ptr, player::sx(a));
    c.ram32(a + brmk::object_x, 0x00800000);
    c.ram32(a + brmk::object_y, 0x00FE0000);  // 2 pixels above the ground line
    c.ram8(a + brmk::object_airborne, 0xFF);
    c.ram8(a + brmk::object_y_dir, 0xFF);
    c.ram32(a + brmk::object_y_speed, 6 * kGravity);  // up: six frames to a standstill
    c.ram32(a + brmk::player_layer, 0x00FFAB00);        // the record's own layer (kept on the ground)
    c.ram8(a + brmk::player_layer_offset, 0xFF);
    c.call(kLoop);
    std::vector<Frame> frames;
    c.after_frame = [&](int) {
        const bench::Memories m = bench::memories_now();
        Frame f;
        const uint32_t speed = benchtest::ram32(m, a + brmk::object_y_speed);
        f.v = (benchtest::ram8(m, a + brmk::object_y_dir) & 0x80) ? -static_cast<int32_t>(speed) : static_cast<int32_t>(speed);
        f.airborne = benchtest::ram8(m, a + brmk::object_airborne) != 0;
        f.layer = benchtest::ram32(m, brmk::collision_layer_ptr);
        f.layer_offset = benchtest::ram8(m, a + brmk::player_layer_offset);
        frames.push_back(f);
    };
    // The stand-in list holds 0x0B4842 twice; keep the floor one only.
    std::erase_if(c.stand_ins, [](const bench::StandIn& s) { return s.at == 0x0B4842 && s.kind == bench::StandInKind::Return; });
    const bench::Result r = benchtest::expect_case(c);
    ASSERT_TRUE(r.error.empty()) << r.error;

    // The journal (after the frame loop's own entry): full passes while in
    // the air, then the stub of mode 0 and the response in every later
    // frame, and no full pass after the landing.
    ASSERT_FALSE(r.journal.empty());
    EXPECT_EQ(r.journal[0].at, kLoop);
    size_t k = 1;
    int airborne_frames = 0;
    while (k < r.journal.size() && r.journal[k].at == 0x0B4842) {
        EXPECT_EQ(r.journal[k].regs.A[0], player::sx(a));
        ++k, ++airborne_frames;
    }
    ASSERT_GE(airborne_frames, 8) << "the rise and the fall take more than eight frames";
    int ground_frames = 0;
    for (; k + 1 < r.journal.size(); k += 2, ++ground_frames) {
        EXPECT_EQ(r.journal[k].at, 0x0B44E6u) << k;
        EXPECT_EQ(r.journal[k + 1].at, 0x0B44F6u) << k;
        EXPECT_EQ(r.journal[k].frame, r.journal[k + 1].frame) << k;
    }
    EXPECT_EQ(k, r.journal.size());
    EXPECT_GE(ground_frames, 3);
    EXPECT_EQ(airborne_frames + ground_frames, static_cast<int>(kFrames));

    // Frame by frame: each airborne frame adds exactly y_accel (down
    // positive), through 0 (still up) into the fall; its pass runs on layer A
    // with the layer-offset flag cleared.
    const int32_t start = -6 * static_cast<int32_t>(kGravity);
    bool saw_zero = false;
    int32_t before = start;
    int checked = 0;
    for (const Frame& f : frames) {
        if (!f.airborne) break;
        EXPECT_EQ(f.v - before, static_cast<int32_t>(kGravity)) << "frame " << checked;
        EXPECT_EQ(f.layer, player::sx(brmk::layer_a));
        EXPECT_EQ(f.layer_offset, 0);
        saw_zero = saw_zero || f.v == 0;
        before = f.v;
        ++checked;
    }
    EXPECT_TRUE(saw_zero) << "the rise turns into the fall through a speed of 0";
    EXPECT_GT(before, 0) << "falling when it lands";
    ASSERT_EQ(checked + 1, airborne_frames) << "the frame whose pass lands the player ends on the ground";
    // On the ground the probe runs on the record's own layer.
    EXPECT_EQ(frames.back().layer, 0x00FFAB00u);
    EXPECT_FALSE(frames.back().airborne);
}

}  // namespace
