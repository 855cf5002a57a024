// The entry screen's character sprites and sparkle on the routine bench:
// the worked examples (case files: the burst's end, landings, gravity, the
// guard and the motion), gravity's cap reached from rest, the sparkle's
// sequence and pause, the routines against the floor from random slot
// entries and states, and the screen run whole with scripted pads.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"
#include "glyph_fixture.h"

namespace {

constexpr uint32_t kCharacters = 0x0C15EA;
constexpr uint32_t kBurst = 0x0C16A2;
constexpr uint32_t kDrop = 0x0C1710;
constexpr uint32_t kGravity = 0x0C23CA;
constexpr uint32_t kSparkle = 0x0C1D18;
constexpr uint32_t kDma = 0x0B5E08;
constexpr uint32_t kLog = 0xFF0000;     // where a driver records

uint32_t slot_entry(int i) { return brmk::password_slot_entries + brmk::password_slot_entry_size * i; }

TEST(PasswordCharacters, WorkedExamples) {
    for (const char* prefix : {"chars_", "gravity_", "guard_", "motion_"}) {
        for (const auto& file : benchtest::case_files(BRMK_PASSWORD_CASES, prefix)) benchtest::expect_case_file(file);
    }
}

// Falling from rest: gravity's call k leaves k x $6000 up to the cap,
// reached exactly at the 40th call and kept after it.
TEST(PasswordCharacters, FallFromRestReachesTheCapAfterFortyCalls) {
    for (const auto& [calls, speed] : std::vector<std::pair<int, uint32_t>>{{39, 39 * 0x6000}, {40, 0xF0000}, {41, 0xF0000}, {60, 0xF0000}}) {
        SCOPED_TRACE(std::to_string(calls) + " calls");
        bench::Case c;
        c.ram8(slot_entry(0) + brmk::password_slot_dir_y, 0);
        bench::Registers at;
        at.a[5] = slot_entry(0);
        for (int k = 0; k < calls; ++k) c.call(kGravity, k ? bench::Registers{} : at);
        const bench::Result r = bench::run(c);
        ASSERT_TRUE(r.error.empty()) << r.error;
        EXPECT_EQ(benchtest::ram32(r.final, slot_entry(0) + brmk::password_slot_speed_y), speed);
        EXPECT_EQ(benchtest::ram8(r.final, slot_entry(0) + brmk::password_slot_dir_y), 1);
    }
}

// The sparkle's cartridge data: a sequence of three steps, 23 distinct
// places.
const std::vector<uint8_t> kSparkleSteps = {0x00, 0x20, 0x40, 0xFF};
std::vector<uint16_t> sparkle_places() {
    std::vector<uint16_t> p;
    for (int r = 0; r < 23; ++r) {
        p.push_back(static_cast<uint16_t>(10 + 13 * r));  // X
        p.push_back(static_cast<uint16_t>(20 + 7 * r));   // Y
    }
    return p;
}
void lay_sparkle_data(bench::Case& c) {
    c.piece_bytes(brmk::sparkle_frame_offsets, kSparkleSteps);
    c.piece_bytes(brmk::sparkle_positions, benchtest::big_endian_words(sparkle_places()));
}

// Two draws through the random routine itself from the case's seed, as the
// sparkle makes them at a sequence's end: the place in [0, 23), the pause
// in [1, 255).
std::pair<int, int> sparkle_draws(const bench::Case& c) {
    const bench::Result r =
        glyphfix::run_driver(c,
                             "        moveq   #0,d0\n        moveq   #23,d1\n        jsr     (0x0C2372).l\n"
                             "        move.w  d0,(0xFF0000).l\n"
                             "        moveq   #1,d0\n        move.w  #255,d1\n        jsr     (0x0C2372).l\n"
                             "        move.w  d0,(0xFF0002).l\n        rts\n");
    return {benchtest::ram16(r.final, kLog), benchtest::ram16(r.final, kLog + 2)};
}

// Frames of the sparkle from the screen's cleared area: a driver calls it
// once per frame and logs its block and sprite entry 5 (12 bytes a frame);
// the tile uploads are journalled with the frame number in A3.
TEST(PasswordSparkle, SequenceStepsEveryFourFramesAndMovesOnlyAtItsEnd) {
    constexpr int kFrames = 48;
    bench::Case c;
    lay_sparkle_data(c);
    c.ram16(brmk::random_seed, 0x2B15);  // a pause of 12 frames
    const auto [place, pause] = sparkle_draws(c);
    ASSERT_LE(pause + 17, kFrames) << "the seed should give a pause that ends within the run";
    c.stand_in(kDma, bench::StandInKind::Return);
    c.bypass.push_back(kDma);
    const bench::Result r = glyphfix::run_driver(c,
                          "        lea     (0xFF0000).l,a2\n"
                          "        suba.l  a3,a3\n"
                          ".frame: jsr     (0x0C1D18).l\n"
                          "        move.l  (sparkle_frame).l,(a2)+\n"
                          "        move.w  (sparkle_y).l,(a2)+\n"
                          "        move.l  (sprite_table+40).w,(a2)+\n"
                          "        move.w  (sprite_table+44).w,(a2)+\n"
                          "        addq.w  #1,a3\n"
                          "        cmpa.w  #" + std::to_string(kFrames) + ",a3\n"
                          "        bne.s   .frame\n"
                          "        rts\n");
    if (HasFailure()) return;

    // The uploads: steps 0, 1, 2 at frames 0, 4, 8; the end at frame 12
    // clears the tile from the blank data; the next sequence begins when the
    // pause has run out.
    std::vector<std::pair<int, uint32_t>> uploads;
    for (const auto& j : r.journal) {
        if (j.at != kDma) continue;
        uploads.emplace_back(static_cast<int>(j.regs.A[3]), j.regs.D[0]);
        EXPECT_EQ(j.regs.D[1] & 0xFFFF, 0x22C0u);
        EXPECT_EQ(j.regs.D[2], 0x40000080u);
        EXPECT_EQ(j.regs.D[3] & 0xFFFF, 16u);
    }
    const std::vector<std::pair<int, uint32_t>> want = {
        {0, brmk::sparkle_tiles},        {4, brmk::sparkle_tiles + 0x20}, {8, brmk::sparkle_tiles + 0x40},
        {12, brmk::script_story_palette}, {12 + pause, brmk::sparkle_tiles}, {16 + pause, brmk::sparkle_tiles + 0x20},
    };
    ASSERT_GE(uploads.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(uploads[i], want[i]) << "upload " << i;

    // The place holds through the first sequence and the pause and the
    // second sequence, up to that one's end.
    const uint16_t px = sparkle_places()[2 * place], py = sparkle_places()[2 * place + 1];
    for (int f = 0; f < 24 + pause; ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        const uint32_t at = kLog + 12 * f;
        const uint16_t x = benchtest::ram16(r.final, at + 2), y = benchtest::ram16(r.final, at + 4);
        EXPECT_EQ(x, f < 12 ? 0 : px);
        EXPECT_EQ(y, f < 12 ? 0 : py);
        EXPECT_EQ(benchtest::ram16(r.final, at + 6), static_cast<uint16_t>(y + 128));
        EXPECT_EQ(benchtest::ram16(r.final, at + 8), 0x0006);
        EXPECT_EQ(benchtest::ram16(r.final, at + 10), 0x6116);
        if (f == 12) {
            EXPECT_EQ(benchtest::ram8(r.final, at), 0) << "frame 0 again";
            EXPECT_EQ(benchtest::ram8(r.final, at + 1), pause);
        }
    }
}

// Random slot entries for the floor comparisons: states 0, 1 and $FF,
// positions about the screen (some past Y 240), speeds and directions of
// every kind, and random codes.
void random_slots(bench::Case& c, std::mt19937& rng) {
    for (int i = 0; i < 22; ++i) {
        const uint32_t e = slot_entry(i);
        const uint8_t states[3] = {0x00, 0x01, 0xFF};
        const uint8_t dirs[3] = {0x00, 0x01, 0xFF};
        c.ram8(e + brmk::password_slot_state, states[rng() % 3]);
        c.ram8(e + brmk::password_slot_number, static_cast<uint8_t>(rng() % 4 ? i : rng() % 256));
        c.ram8(e + brmk::password_slot_dir_x, dirs[rng() % 3]);
        c.ram8(e + brmk::password_slot_dir_y, dirs[rng() % 3]);
        c.ram32(e + brmk::password_slot_speed_y, rng() % 4 ? rng() % 0x120000 : rng());
        c.ram32(e + brmk::password_slot_speed_x, rng() % 4 ? rng() % 0x50000 : rng());
        c.ram32(e + brmk::password_slot_x, rng() % 0x1400000);
        c.ram32(e + brmk::password_slot_y, (rng() % 0x1400000) - 0x400000);
        c.ram8(brmk::password_chars + i, static_cast<uint8_t>(rng()));
    }
}

TEST(PasswordCharacters, SpritesAndEntryRoutinesAgreeWithTheFloor) {
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        bench::Case c;
        c.name = "character sprites from random state " + std::to_string(seed);
        c.random_seed = seed;
        std::mt19937 rng(static_cast<uint32_t>(seed));
        c.piece_bytes(brmk::password_slot_positions, glyphfix::random_bytes(rng, 88));
        c.piece_bytes(brmk::wave_offset_table, glyphfix::random_bytes(rng, 32));
        c.piece_bytes(brmk::password_page_sprite_attrs, glyphfix::random_bytes(rng, 16));
        random_slots(c, rng);
        for (int k = 0; k < 4; ++k) c.call(kCharacters);
        benchtest::expect_floor_agrees(c);
    }
}

TEST(PasswordCharacters, EntryRoutinesAloneAgreeWithTheFloor) {
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        bench::Case c;
        c.name = "entry routines from random state " + std::to_string(seed);
        c.random_seed = seed;
        std::mt19937 rng(static_cast<uint32_t>(seed + 100));
        c.piece_bytes(brmk::password_slot_positions, glyphfix::random_bytes(rng, 88));
        random_slots(c, rng);
        const int i = static_cast<int>(rng() % 22);
        bench::Registers at;
        at.a[5] = slot_entry(i);
        at.a[3] = static_cast<uint32_t>(1 + 4 * i);
        at.a[4] = brmk::password_chars + i;
        c.call(kBurst, at);
        c.call(kDrop, at);
        c.call(kBurst);
        benchtest::expect_floor_agrees(c);
    }
}

TEST(PasswordSparkle, AgreesWithTheFloor) {
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        bench::Case c;
        c.name = "sparkle from random state " + std::to_string(seed);
        c.random_seed = seed;
        std::mt19937 rng(static_cast<uint32_t>(seed));
        c.piece_bytes(brmk::sparkle_frame_offsets, glyphfix::random_bytes(rng, 8));
        c.piece_bytes(brmk::sparkle_positions, glyphfix::random_bytes(rng, 92));
        c.ram8(brmk::sparkle_frame, static_cast<uint8_t>(rng() % 9));
        c.ram8(brmk::sparkle_timer, static_cast<uint8_t>(rng() % 3));
        for (int k = 0; k < 6; ++k) c.call(kSparkle);
        benchtest::expect_floor_agrees(c);
    }
}

}  // namespace
