// Both player records' animations once a frame, as the level frame runs
// them: the main character's state machine, then the second record's,
// after the frame wait, for 17 frames, with the animate-and-draw step
// stood in for by a logger. Record A holds protection level 1 on the
// ground at speed 8 with the A action held: its full turns show each of
// the eight steps once every eight frames and restart in the frame they
// end. Record B stands idle: its idle script every frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "player_bench.h"

namespace {

constexpr uint32_t kLoop = 0x1FF000;
constexpr uint32_t kDraw = 0x0B75F6;
constexpr int kFrames = 17;
constexpr uint32_t kCount = 0xFF8000;     // frames left, counted down by the loop
constexpr uint32_t kDrawCount = 0xFF8002;  // draws logged
constexpr uint32_t kDrawLog = 0xFF8010;    // 8 bytes a draw: record word, script long, +$61, +$13

const char* const kFrameLoop =
    "1:      jsr     (0x0B61C0).l\n"
    "        jsr     (0x0BD81E).l\n"
    "        jsr     (0x0BD540).l\n"
    "        subq.w  #1,(0x00FF8000).l\n"
    "        bne.s   1b\n"
    "        rts\n";

const char* const kDrawLogger =
    "        movem.l d0/a3,-(sp)\n"
    "        moveq   #0,d0\n"
    "        move.w  (0x00FF8002).l,d0\n"
    "        addq.w  #1,(0x00FF8002).l\n"
    "        lsl.w   #3,d0\n"
    "        lea     (0x00FF8010).l,a3\n"
    "        adda.w  d0,a3\n"
    "        move.w  a0,(a3)+\n"
    "        move.l  a1,(a3)+\n"
    "        move.b  turn_step(a0),(a3)+\n"
    "        move.b  object_frame_length(a0),(a3)\n"
    "        movem.l (sp)+,d0/a3\n"
    "        rts\n";

struct Draw {
    uint16_t record;
    uint32_t script;
    uint8_t step, delay;
};

TEST(AnimationFlow, ProtectedFullTurnsBesideAnIdleSecondRecord) {
    bench::Case c;
    std::string error;
    ASSERT_TRUE(bench::load_case_file(std::string(BRMK_PLAYER_CASES) + "/prot_anim_still.json", &c, &error)) << error;
    c.name = "both records' animations over 17 frames";
    c.patches.clear();
    c.calls.clear();
    c.trace.clear();
    c.expect = nlohmann::json::object();
    c.image.erase(std::remove_if(c.image.begin(), c.image.end(), [](const bench::Piece& p) { return p.at == kDraw; }),
                  c.image.end());
    c.stand_ins.erase(std::remove_if(c.stand_ins.begin(), c.stand_ins.end(),
                                     [](const bench::StandIn& s) { return s.at == kDraw; }),
                      c.stand_ins.end());
    c.piece_asm(kDraw, kDrawLogger);
    c.stand_in(kDraw, bench::StandInKind::Floor);
    c.piece_asm(kLoop, kFrameLoop);
    c.stand_in(kLoop, bench::StandInKind::Floor);
    c.frame_limit = kFrames + 4;
    // A held on pad 1: the run action.
    benchtest::pads_as_given(c);
    c.pads = {{64, 0}};
    c.ram16(kCount, kFrames);
    // Record A: shown, protection level 1, on the ground in movement mode 0,
    // moving right at speed 8 with no push, heading 0 (target step 0).
    const uint32_t a = brmk::player_record_a;
    c.ram8(a + brmk::shown_flag, 0xFF);
    c.ram8(a + brmk::player_protect_count, 1);
    c.ram16(a + brmk::object_x_speed, 8);
    c.ram8(a + brmk::object_x_dir, 0);
    c.ram8(a + brmk::player_h_input, 1);
    c.ram8(a + brmk::player_momentum_dir, 1);
    c.ram8(a + brmk::player_push2_dir, 1);
    // Record B: taking part, shown, standing still.
    const uint32_t b = brmk::player_record_b;
    c.ram8(brmk::second_record_active, 0xFF);
    c.ram8(b + brmk::shown_flag, 0xFF);
    c.ram8(b + brmk::object_x_dir, 1);
    c.ram8(b + brmk::player_h_input, 1);
    c.call(kLoop);
    const bench::Result r = benchtest::expect_case(c);
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_EQ(r.end, bench::End::Returned);

    std::vector<Draw> draws;
    const uint16_t n = benchtest::ram16(r.final, kDrawCount);
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t at = kDrawLog + 8 * i;
        draws.push_back({benchtest::ram16(r.final, at), benchtest::ram32(r.final, at + 2),
                         benchtest::ram8(r.final, at + 6), benchtest::ram8(r.final, at + 7)});
    }
    ASSERT_EQ(draws.size(), 2u * kFrames);
    for (int f = 0; f < kFrames; ++f) {
        const Draw& da = draws[2 * f];
        const Draw& db = draws[2 * f + 1];
        EXPECT_EQ(da.record, a & 0xFFFF) << "frame " << f;
        EXPECT_EQ(da.step, f % 8) << "record A's shown step, frame " << f;
        EXPECT_EQ(da.delay, 1) << "a turning frame, frame " << f;
        EXPECT_EQ(db.record, b & 0xFFFF) << "frame " << f;
        EXPECT_EQ(db.script, brmk::b_idle_script) << "frame " << f;
        EXPECT_EQ(db.delay, 12) << "frame " << f;
    }
    EXPECT_EQ(benchtest::ram8(r.final, a + brmk::turn_flag), 0xFF);
    EXPECT_EQ(benchtest::ram16(r.final, brmk::anim_frame_index), 0) << "never written in this mode";
}

}  // namespace
