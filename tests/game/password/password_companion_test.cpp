// The entry screen's companion and its effect on the routine bench: the
// worked examples (case files: walking, waiting, staying, landing, the
// effect's frames), the first wait's exact length, a whole jump frame by
// frame, the effect's new pause, and the handlers against the floor from
// random states.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"
#include "glyph_fixture.h"

namespace {

constexpr uint32_t kCompanion = 0x0C1AC8;
constexpr uint32_t kEffect = 0x0C1C66;
constexpr uint32_t kFrameUpload = 0x0C1760;
constexpr uint32_t kLog = 0xFF0000;     // where a driver records

TEST(PasswordCompanion, WorkedExamples) {
    for (const char* prefix : {"companion_", "effect_"}) {
        for (const auto& file : benchtest::case_files(BRMK_PASSWORD_CASES, prefix)) benchtest::expect_case_file(file);
    }
}

// The screen's start values: waiting off the right edge for 9000 frames.
void companion_at_start(bench::Case& c) {
    c.ram8(brmk::password_companion_state, 12);
    c.ram16(brmk::password_companion_timer, 9000);
    c.ram16(brmk::password_companion_x, 321);
    c.ram16(brmk::password_companion_y, 136);
    glyphfix::returns(c, kFrameUpload);
}

// A driver calls the companion once a frame until it leaves the first
// wait, counting the frames in D7.
TEST(PasswordCompanion, FirstWaitLastsExactly9000Frames) {
    bench::Case c;
    companion_at_start(c);
    c.frame_limit = 200;
    const bench::Result r = glyphfix::run_driver(c,
                          "        moveq   #0,d7\n"
                          ".frame: addq.l  #1,d7\n"
                          "        jsr     (0x0C1AC8).l\n"
                          "        tst.b   (password_companion_state).l\n"
                          "        bne.s   .frame\n"
                          "        rts\n");
    if (HasFailure()) return;
    EXPECT_EQ(r.cpu.D[7], 9000u);
    EXPECT_EQ(benchtest::ram16(r.final, brmk::password_companion_timer), 0);
    EXPECT_EQ(benchtest::ram16(r.final, brmk::password_companion_x), 321) << "no step in the last waiting frame";
}

// A jump from a stay, frame by frame: the marker glides in the first frame
// only, to X 260. Each frame logs Y (16.16) and the state; the frame
// uploads give the animation frames. The steps are -3, -2.625,
// -2.25, ...; the 17th gravity step (frame 16) lands exactly on the ground,
// then 75 frames count down on the ground and the companion walks.
TEST(PasswordCompanion, JumpRisesFallsLandsPausesAndWalks) {
    constexpr int kFrames = 96;
    bench::Case c;
    glyphfix::returns(c, kFrameUpload);
    c.ram8(brmk::password_companion_state, 4);
    c.ram32(brmk::password_companion_x, 197u << 16);
    c.ram32(brmk::password_companion_y, 152u << 16);
    c.ram16(brmk::password_marker_x, 200);
    c.ram16(brmk::password_marker_y, 160);
    c.ram8(brmk::password_marker_moving, 0xFF);
    const bench::Result r = glyphfix::run_driver(c,
                          "        lea     (0xFF0000).l,a2\n"
                          ".frame: jsr     (0x0C1AC8).l\n"
                          "        clr.b   (password_marker_moving).l\n"
                          "        move.w  #260,(password_marker_x).l\n"
                          "        move.l  (password_companion_y).l,(a2)+\n"
                          "        move.b  (password_companion_state).l,(a2)+\n"
                          "        addq.w  #1,a2\n"
                          "        cmpa.l  #0xFF0000+6*" + std::to_string(kFrames) + ",a2\n"
                          "        bne.s   .frame\n"
                          "        rts\n");
    if (HasFailure()) return;
    auto y = [&](int f) { return benchtest::ram32(r.final, kLog + 6 * f); };
    auto state = [&](int f) { return benchtest::ram8(r.final, kLog + 6 * f + 4); };
    std::vector<uint32_t> frames;
    for (const auto& j : r.journal) {
        if (j.at == kFrameUpload) frames.push_back(j.regs.D[0] & 0xFFFF);
    }
    ASSERT_EQ(frames.size(), static_cast<size_t>(kFrames));
    auto frame = [&](int f) { return frames.at(f); };

    int64_t want = 152LL << 16;
    int64_t step = -0x30000;
    for (int f = 0; f <= 16; ++f) {
        SCOPED_TRACE("air frame " + std::to_string(f));
        want += step;
        step += 0x6000;
        EXPECT_EQ(y(f), static_cast<uint32_t>(want));
        EXPECT_EQ(state(f), 8);
        EXPECT_EQ(frame(f), 6u);
    }
    EXPECT_EQ(y(16), 152u << 16) << "back exactly on the ground at the 17th step";
    EXPECT_LT(y(15), 152u << 16);
    for (int f = 17; f < 17 + 74; ++f) {
        EXPECT_EQ(state(f), 8) << "ground frame " << f;
        EXPECT_EQ(frame(f), 4u);
    }
    EXPECT_EQ(state(17 + 74), 0) << "the 75th ground frame ends the jump";
    EXPECT_EQ(frame(17 + 74), 4u);
    EXPECT_EQ(state(17 + 75), 0);
    EXPECT_EQ(frame(17 + 75), 0u) << "walking from walk frame 0";
    EXPECT_EQ(benchtest::ram16(r.final, brmk::password_companion_x), 197 + kFrames - 92) << "a pixel a frame toward the marker";
}

// An effect list's end from a known seed: the new timer is the draw in
// [50, 150) less 1 after that frame, and then falls by 2 a frame.
TEST(PasswordCompanion, EffectPauseIsTheDrawLessOneThenFallsByTwo) {
    bench::Case c;
    c.piece_bytes(brmk::password_companion_effect_list, benchtest::big_endian_words({0x0000, 0x8000}));
    c.ram8(brmk::password_companion_state, 4);
    c.ram16(brmk::password_companion_effect_frame, 8);  // entry 1, the end
    c.ram16(brmk::password_companion_effect_timer, 0);
    c.ram16(brmk::random_seed, 0x0915);
    const bench::Result d = glyphfix::run_driver(c,
                          "        moveq   #50,d0\n        move.w  #150,d1\n        jsr     (0x0C2372).l\n"
                          "        move.w  d0,(0xFF0000).l\n        rts\n");
    if (HasFailure()) return;
    const int r = benchtest::ram16(d.final, kLog);
    ASSERT_GE(r, 50);
    ASSERT_LT(r, 150);
    const bench::Result e = glyphfix::run_driver(c,
                          "        lea     (0xFF0000).l,a2\n"
                          "        moveq   #3,d7\n"
                          ".frame: jsr     (0x0C1C66).l\n"
                          "        move.w  (password_companion_effect_timer).l,(a2)+\n"
                          "        move.w  (password_companion_effect_frame).l,(a2)+\n"
                          "        dbf     d7,.frame\n"
                          "        rts\n");
    if (HasFailure()) return;
    for (int f = 0; f < 4; ++f) {
        EXPECT_EQ(benchtest::ram16(e.final, kLog + 4 * f), r - 1 - 2 * f) << "frame " << f;
        EXPECT_EQ(benchtest::ram16(e.final, kLog + 4 * f + 2), 0);
    }
    EXPECT_EQ(benchtest::ram16(e.final, brmk::random_seed), benchtest::ram16(d.final, brmk::random_seed));
    const std::vector<uint8_t> parked(e.final.ram.begin() + 0xD358, e.final.ram.begin() + 0xD360);
    EXPECT_EQ(parked, benchtest::big_endian_words({96, 0x0504, 0x4112, 96}));
}

// Random states: each state value (and a few beyond the four) with the
// marker gliding or not, the timers near their ends, positions about the
// marker; six frames of the companion and its effect.
TEST(PasswordCompanion, HandlersAgreeWithTheFloor) {
    for (uint64_t seed = 1; seed <= 16; ++seed) {
        bench::Case c;
        c.name = "companion from random state " + std::to_string(seed);
        c.random_seed = seed;
        std::mt19937 rng(static_cast<uint32_t>(seed));
        c.piece_bytes(brmk::password_companion_effect_list, glyphfix::random_bytes(rng, 16));
        c.ram8(brmk::password_companion_state, static_cast<uint8_t>(4 * (seed % 4)));
        c.ram8(brmk::password_marker_moving, rng() % 2 ? 0xFF : 0);
        c.ram16(brmk::password_companion_timer, static_cast<uint16_t>(rng() % 4));
        c.ram16(brmk::password_companion_effect_timer, static_cast<uint16_t>(rng() % 4));
        c.ram16(brmk::password_companion_effect_frame, static_cast<uint16_t>(rng() % 40));
        c.ram16(brmk::password_companion_x, static_cast<uint16_t>(rng() % 400));
        c.ram16(brmk::password_companion_y, static_cast<uint16_t>(rng() % 260));
        c.ram16(brmk::password_companion_ground, static_cast<uint16_t>(rng() % 260));
        c.ram16(brmk::password_marker_x, static_cast<uint16_t>(rng() % 320));
        c.ram16(brmk::password_marker_y, static_cast<uint16_t>(rng() % 240));
        for (int k = 0; k < 6; ++k) {
            c.call(kCompanion);
            c.call(kEffect);
        }
        benchtest::expect_floor_agrees(c);
    }
}

}  // namespace
