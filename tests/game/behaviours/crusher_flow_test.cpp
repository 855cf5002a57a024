// A crusher through its whole cycle, one call of its main routine a pass,
// over a move of the test's own (a fall sped up by a quarter pixel a frame
// onto the ground at Y 400) and the real count over a run list holding one
// dropped_type object: it rises a pixel a pass to height 250, slides right
// half a pixel a pass faster each pass until it passes the player and is
// set on his X, stops, falls, jolts the picture and plays its sound in the
// pass it lands (and only then), slows its animation a step every 11
// passes from 1 to 10, raises its display list's condition while only one
// dropped_type object is about, and once a second is put in the run list
// speeds its animation up again to 1 and rises. The translation and the
// floor run the whole flow alike.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"
#include "object_records.h"
#include "ordinary_object_fixture.h"

namespace {

using objects::ram16;
using objects::ram32;
using objects::ram8;

constexpr uint32_t kMove = 0x0A9484;
constexpr uint32_t kSound = 0x1FD922;
constexpr uint32_t kTestMove = 0x1FF300;
constexpr uint32_t kPass = 0x1FF400;
constexpr uint32_t kSecondDrop = 0x1FF500;
constexpr uint32_t kLogArea = 0xFFFF0400;
constexpr uint32_t kLogPtr = 0xFFFF0380;
constexpr uint32_t kLogLine = 16;
constexpr uint16_t kStartY = 272, kGround = 400, kStartX = 0x100, kPlayerX = 0x180;
constexpr int kSecondPass = 260;  // the second dropped_type object is about from this pass on
constexpr int kPasses = 380;

// The move: while in the air, the fall sped up by a quarter pixel a frame,
// to rest on the ground at kGround.
constexpr const char* kMoveSource = R"(
        tst.b   object_airborne(a0)
        beq.s   .done
        addi.l  #0x4000,object_y_speed(a0)
        move.l  object_y_speed(a0),d0
        add.l   d0,object_y(a0)
        cmpi.w  #400,object_y(a0)
        blt.s   .done
        move.l  #0x01900000,object_y(a0)
        clr.l   object_y_speed(a0)
        clr.b   object_airborne(a0)
.done:  rts
)";

// One pass: the display list's condition and the jolt cleared, the
// crusher's update, then its fields logged.
constexpr const char* kPassSource = R"(
        clr.w   (anim_cond_flags).w
        clr.w   (shake_index_b).w
        lea     (0xFFFF46AC).l,a0
        lea     (0x0C9C10).l,a1
        jsr     (0x0ACCBC).l
        movea.l (0xFFFF0380).l,a3
        move.l  (a0),(a3)+
        move.w  object_y(a0),(a3)+
        move.w  (shake_index_b).w,(a3)+
        move.b  object_state(a0),(a3)+
        move.b  object_frame_length(a0),(a3)+
        move.b  object_pace_steps(a0),(a3)+
        move.b  (anim_cond_flags).w,(a3)+
        move.b  object_airborne(a0),(a3)+
        addq.l  #3,a3
        move.l  a3,(0xFFFF0380).l
        rts
)";

// A second dropped_type object (pool slot 2) put into the run list.
constexpr const char* kSecondDropSource = R"(
        move.l  #0xFFFF47B0,(object_run_list+8).l
        clr.l   (object_run_list+12).l
        move.l  #0xFF000000+object_run_list+12,(object_run_split).w
        rts
)";

struct Line {
    uint32_t x;
    uint16_t y, shake;
    uint8_t state, frame_length, pace_steps, cond, airborne;
};

Line line_at(const bench::Memories& m, int pass) {
    const uint32_t at = kLogArea + kLogLine * static_cast<uint32_t>(pass);
    return {ram32(m, at),     ram16(m, at + 4), ram16(m, at + 6),  ram8(m, at + 8),
            ram8(m, at + 9), ram8(m, at + 10), ram8(m, at + 11), ram8(m, at + 12)};
}

bench::Case crusher_flow() {
    bench::Case c;
    c.name = "a crusher's cycle";
    c.frame_limit = 60;
    c.piece_asm(kMove, "        jmp     (0x1FF300).l\n");
    c.stand_in(kMove, bench::StandInKind::Floor);
    ordinary::run_piece_at(c, kTestMove, kMoveSource);
    ordinary::run_piece_at(c, kPass, kPassSource);
    ordinary::run_piece_at(c, kSecondDrop, kSecondDropSource);
    c.stand_in(kSound, bench::StandInKind::Return);
    c.bypass = {kMove, kSound};
    const uint32_t o = objects::slot(0), first = objects::slot(1), second = objects::slot(2);
    c.ram8(o + brmk::object_kind, 4)
        .ram8(o + brmk::object_type_index, 0x21)
        .ram16(o + brmk::object_x, kStartX)
        .ram16(o + brmk::object_y, kStartY)
        .ram16(o + brmk::object_half_width, 16)
        .ram16(o + brmk::object_height, 32)
        .ram8(o + brmk::object_state, 0)
        .ram8(o + brmk::object_frame_length, 1)
        .ram8(o + brmk::object_pace_steps, 10)
        .ram8(o + brmk::object_airborne, 0)
        .ram32(o + brmk::object_x_speed, 0x00050000);
    for (uint32_t drop : {first, second})
        c.ram8(drop + brmk::object_kind, 4).ram8(drop + brmk::object_type_index, brmk::dropped_type & 0x7F);
    c.ram32(brmk::object_run_list, o)
        .ram32(brmk::object_run_list + 4, first)
        .ram32(brmk::object_run_list + 8, 0)
        .ram32(brmk::object_run_split, objects::sx(brmk::object_run_list + 8))
        .ram32(brmk::player_object_ptr, ordinary::kPlayer)
        .ram16(ordinary::kPlayer + brmk::object_x, kPlayerX)
        .ram16(brmk::layer_a + brmk::limit_x, 0x1000)
        .ram32(kLogPtr, kLogArea);
    for (int pass = 0; pass < kPasses; ++pass) {
        if (pass == kSecondPass) c.call(kSecondDrop);
        c.call(kPass);
    }
    return c;
}

TEST(CrusherFlow, RisesSlidesDropsLandsAndRisesAgain) {
    const bench::Case c = crusher_flow();
    const bench::Result r = benchtest::expect_case(c);
    ASSERT_TRUE(r.error.empty()) << r.error;
    std::vector<Line> log;
    for (int pass = 0; pass < kPasses; ++pass) log.push_back(line_at(r.final, pass));

    // Rising a pixel a pass; the pass that reaches 250 begins the slide.
    int pass = 0;
    for (; log[pass].state == 0; ++pass) {
        ASSERT_LT(pass, 40);
        EXPECT_EQ(log[pass].y, kStartY - 1 - pass) << "pass " << pass;
    }
    EXPECT_EQ(pass, kStartY - 250 - 1);
    EXPECT_EQ(log[pass].y, 250);
    EXPECT_EQ(log[pass].state, 1);

    // Sliding right, half a pixel a pass faster each pass, never past the
    // player; set on his X the pass it would pass him.
    const int slide = pass;
    for (++pass; log[pass].state == 1; ++pass) {
        ASSERT_LT(pass, slide + 40);
        const uint32_t k = static_cast<uint32_t>(pass - slide);
        EXPECT_EQ(log[pass].x - log[pass - 1].x, 0x8000 * k) << "pass " << pass;
        EXPECT_LT(log[pass].x >> 16, kPlayerX) << "pass " << pass;
    }
    EXPECT_EQ(log[pass].state, 2);
    EXPECT_EQ(log[pass].x >> 16, kPlayerX);
    EXPECT_EQ(log[pass].y, 250);

    // Stopped, then falling until it rests on the ground.
    ++pass;
    EXPECT_EQ(log[pass].state, 3);
    EXPECT_EQ(log[pass].airborne, 0xFF);
    for (++pass; log[pass].state == 3; ++pass) {
        ASSERT_LT(pass, 200);
        EXPECT_GE(log[pass].y, log[pass - 1].y) << "pass " << pass;
        EXPECT_EQ(log[pass].shake, 0) << "pass " << pass;
    }
    const int landing = pass;
    EXPECT_EQ(log[landing].state, 4);
    EXPECT_EQ(log[landing].y, kGround);
    EXPECT_EQ(log[landing].airborne, 0);
    EXPECT_EQ(log[landing].shake, 27);
    EXPECT_EQ(log[landing].pace_steps, 10);

    // Slowing: the frame length a step longer every 11 passes, 1 to 10.
    for (int k = 1; k <= 9; ++k) {
        EXPECT_EQ(log[landing + 11 * k - 1].frame_length, k) << "step " << k;
        EXPECT_EQ(log[landing + 11 * k].frame_length, k + 1) << "step " << k;
    }
    for (pass = landing + 1; pass < landing + 99; ++pass) {
        EXPECT_EQ(log[pass].state, 4) << "pass " << pass;
        EXPECT_EQ(log[pass].shake, 0) << "pass " << pass;
    }
    EXPECT_EQ(log[landing + 99].state, 5);
    ASSERT_LT(landing + 99, kSecondPass);

    // Signalling while one dropped_type object is about.
    for (pass = landing + 100; pass < kSecondPass; ++pass) {
        EXPECT_EQ(log[pass].state, 5) << "pass " << pass;
        EXPECT_EQ(log[pass].cond, 0xFF) << "pass " << pass;
    }
    // Two about: the condition lowered and the speed-up, a step every 11
    // passes (the count going on from the slow-down's last reload).
    EXPECT_EQ(log[kSecondPass].cond, 0);
    EXPECT_EQ(log[kSecondPass].state, 8);
    for (int k = 1; k <= 9; ++k) {
        EXPECT_EQ(log[kSecondPass + 11 * k - 1].frame_length, 11 - k) << "step " << k;
        EXPECT_EQ(log[kSecondPass + 11 * k].frame_length, 10 - k) << "step " << k;
    }
    EXPECT_EQ(log[kSecondPass + 98].state, 8);
    EXPECT_EQ(log[kSecondPass + 99].state, 0);
    // And up again a pixel a pass.
    EXPECT_EQ(log[kSecondPass + 100].y, kGround - 1);
    EXPECT_EQ(log[kSecondPass + 100].state, 0);

    // Sound 57, once, in the landing pass (the only pass whose log follows it).
    std::vector<uint32_t> sounds;
    for (const auto& j : r.journal)
        if (j.at == kSound) sounds.push_back(j.regs.D[0] & 0xFFFF);
    EXPECT_EQ(sounds, (std::vector<uint32_t>{57}));
}

TEST(CrusherFlow, TranslationAgreesWithTheFloor) {
    const bench::Comparison cmp = benchtest::expect_floor_agrees(crusher_flow());
    ASSERT_TRUE(cmp.translated.error.empty()) << cmp.translated.error;
    ASSERT_TRUE(cmp.floor.error.empty()) << cmp.floor.error;
    ASSERT_EQ(cmp.floor.calls.size(), cmp.translated.calls.size());
}

}  // namespace
