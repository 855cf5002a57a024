// The moving-star background on the routine bench: the set-up, the move's
// wraps, heading and timer (the case files in cases/ that brmk_routine also
// runs), the seeding from given generator values, the sprite entries and
// their one queued transfer, the move against the floor over random
// states, and 300 frames of a menu screen's loop against the floor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"
#include "quarter_wave.h"

namespace {

using benchtest::ram16;
using benchtest::ram32;
using benchtest::ram8;

constexpr uint32_t kMove = 0x0BD14C;
constexpr uint32_t kDraw = 0x0BD1F8;
constexpr uint32_t kSetUp = 0x0BD364;
constexpr uint32_t kSeeding = 0x0BD3BA;
constexpr uint32_t kSecondGenerator = 0x0B6780;
constexpr uint32_t kRandomStep = 0x0B676A;
constexpr uint32_t kSine = 0x0B64E0;
constexpr uint32_t kFrameWait = 0x0B61C0;
constexpr uint32_t kQueueRun = 0x0B5D3E;
constexpr int kStars = 65;
constexpr double kPeak = 32767.0;  // about one pixel a frame per unit of the multiplier

uint32_t star(uint32_t i) { return brmk::star_records + 8 * i; }

TEST(Stars, Cases) {
    for (const char* prefix : {"setup_", "move_"})
        for (const auto& file : benchtest::case_files(BRMK_MENU_CASES, prefix)) benchtest::expect_case_file(file);
}

TEST(Stars, SeedingTakesTheGeneratorsValuesAndHalvesTheOffScreenOnes) {
    // The generator stood in for by a list: 400, 230 (star 0: 400 & $1FF
    // is 320 or more, halved to 200; 230 & $FF is 224 or more, halved to
    // 115), 100, 50 (star 1 as they are), then 511 and 255 for every other
    // star (255 and 127).
    std::vector<uint8_t> values;
    auto value = [&values](uint16_t v) {
        values.push_back(static_cast<uint8_t>(v >> 8));
        values.push_back(static_cast<uint8_t>(v));
    };
    for (uint16_t v : {400, 230, 100, 50}) value(v);
    for (int i = 2; i < kStars; ++i) value(511), value(255);
    constexpr uint32_t kValues = 0x1FF200, kNext = 0xFFC000;
    bench::Case c;
    c.name = "seeding from a list of generator values";
    c.piece_asm(kSecondGenerator,
                "        move.l  a1,-(sp)\n"
                "        movea.l (0xFFFFC000).w,a1\n"
                "        moveq   #0,d0\n"
                "        move.w  (a1)+,d0\n"
                "        move.l  a1,(0xFFFFC000).w\n"
                "        movea.l (sp)+,a1\n"
                "        rts\n");
    c.stand_in(kSecondGenerator, bench::StandInKind::Floor);
    c.bypass.push_back(kSecondGenerator);
    c.piece_bytes(kValues, values);
    c.ram32(kNext, kValues);
    for (int i = 0; i < kStars; ++i) {
        c.ram32(star(i), 0x12345678);
        c.ram32(star(i) + 4, 0x9ABCDEF0);
    }
    c.ram16(brmk::star_heading, 0x0155);
    c.ram16(brmk::star_turn_timer, 0x0066);
    c.ram16(brmk::star_turn_dir, 0xFF44);
    c.call(kSeeding);
    c.expect = nlohmann::json::parse(R"({"clobbers": ["d0", "d7", "a0"]})");
    const bench::Result r = benchtest::expect_case(c);
    const bench::Memories& m = r.final;
    EXPECT_EQ(ram32(m, star(0)), 200u << 16);
    EXPECT_EQ(ram32(m, star(0) + 4), 115u << 16);
    EXPECT_EQ(ram32(m, star(1)), 100u << 16);
    EXPECT_EQ(ram32(m, star(1) + 4), 50u << 16);
    for (int i = 2; i < kStars; ++i) {
        ASSERT_EQ(ram32(m, star(i)), 255u << 16) << "star " << i;
        ASSERT_EQ(ram32(m, star(i) + 4), 127u << 16) << "star " << i;
    }
    EXPECT_EQ(ram32(m, kNext), kValues + 4 * kStars) << "two values a star";
    EXPECT_EQ(ram16(m, brmk::star_heading), 0);
    EXPECT_EQ(ram16(m, brmk::star_turn_timer), 0);
    EXPECT_EQ(ram16(m, brmk::star_turn_dir), 0);
}

TEST(Stars, DrawWritesSixtyFiveEntriesAndQueuesOneTransfer) {
    bench::Case c;
    c.name = "draw";
    for (uint32_t i = 0; i < kStars; ++i) {
        c.ram32(star(i), (i * 3) << 16 | 0xABCD);
        c.ram32(star(i) + 4, (i * 2 + 1) << 16 | 0x1234);
    }
    for (uint32_t i = 0; i < 80 * 8; i += 2) c.ram16(brmk::sprite_table + i, 0x5A5A);
    c.call(kDraw);
    c.expect = nlohmann::json::parse(R"({"clobbers": ["d0", "d1", "d2", "d3", "d6", "d7", "a0", "a1"]})");
    const bench::Result r = benchtest::expect_case(c);
    const bench::Memories& m = r.final;
    for (uint32_t i = 0; i < kStars; ++i) {
        SCOPED_TRACE("entry " + std::to_string(i));
        const uint32_t e = brmk::sprite_table + 8 * i;
        EXPECT_EQ(ram16(m, e), i * 2 + 1 + 128);
        EXPECT_EQ(ram16(m, e + 2), i < 64 ? i + 1 : 0) << "size 0, the link to the next entry";
        EXPECT_EQ(ram16(m, e + 4), 0x687 + i / 13);
        EXPECT_EQ(ram16(m, e + 6), i * 3 + 128);
    }
    EXPECT_EQ(ram16(m, brmk::sprite_table + 8 * kStars), 0x5A5A) << "entry 65 untouched";
    // One queue entry: increment 2, 260 words, the source's word address
    // low byte first, the VRAM-write command for $B000, then the end mark.
    const std::vector<uint8_t> entry = {0x02, 0x04, 0x01, 0xA0, 0xE9, 0x7F, 0x70, 0x00, 0x00, 0x82, 0xFF};
    for (size_t i = 0; i < entry.size(); ++i)
        EXPECT_EQ(ram8(m, brmk::dma_queue_buffer + static_cast<uint32_t>(i)), entry[i]) << "queue byte " << i;
    EXPECT_EQ(ram32(m, brmk::dma_queue_ptr), 0xFFFF63B8u);
}

TEST(Stars, TurningReversesTwoHundredAndFiftySixFramesAfterATimerOf255) {
    for (const int calls : {255, 256}) {
        bench::Case c;
        c.name = std::to_string(calls) + " moves from a timer of 255";
        c.ram16(brmk::star_turn_timer, 255);
        c.ram16(brmk::star_heading, 100);
        bench::Registers still, random;
        still.d[2] = 0;
        still.d[3] = 0;
        random.d[0] = 0x40;
        c.stand_in(kSine, bench::StandInKind::Registers, still);
        c.stand_in(kRandomStep, bench::StandInKind::Registers, random);
        c.bypass = {kSine, kRandomStep};
        for (int i = 0; i < calls; ++i) c.call(kMove);
        c.frame_limit = 20;
        const bench::Result r = benchtest::expect_case(c);
        SCOPED_TRACE(c.name);
        if (calls == 255) {
            EXPECT_EQ(ram8(r.final, brmk::star_turn_dir), 0);
            EXPECT_EQ(ram16(r.final, brmk::star_turn_timer), 0);
            EXPECT_EQ(ram16(r.final, brmk::star_heading), (100 - 255) & 0x1FF);
        } else {
            EXPECT_EQ(ram8(r.final, brmk::star_turn_dir), 0xFF);
            EXPECT_EQ(ram16(r.final, brmk::star_turn_timer), 0x40);
            EXPECT_EQ(ram16(r.final, brmk::star_heading), (100 - 255 + 1) & 0x1FF);
        }
    }
}

TEST(Stars, MoveAgreesWithTheFloor) {
    // Random records, heading, timer, direction and seed; the real random
    // step and sine service under the move.
    for (uint64_t seed = 1; seed <= 24; ++seed) {
        bench::Case c;
        c.name = "move, seed " + std::to_string(seed);
        c.random_seed = seed;
        gametest::lay_quarter_wave(c, kPeak);
        c.call(kMove);
        benchtest::expect_floor_agrees(c);
    }
}

TEST(Stars, ThreeHundredMenuFramesAgreeWithTheFloorAndShowTheFrameBefore) {
    // The set-up, then each frame as the menu screens run it: the frame
    // wait, the DMA queue run, the move and the draw.
    constexpr int kFrames = 300;
    bench::Case c;
    c.name = "300 frames of the star field";
    gametest::lay_quarter_wave(c, kPeak);
    c.piece_bytes(brmk::star_colour_table, {0x10, 0x32, 0x54, 0x76, 0x98});
    c.ram32(brmk::random_seed, 0x2468ACE1);
    bench::Registers in;
    in.a[5] = brmk::star_colour_table;
    c.call(kSetUp, in);
    for (int f = 0; f < kFrames; ++f) c.call(kFrameWait).call(kQueueRun).call(kMove).call(kDraw);
    c.frame_limit = kFrames + 5;
    const bench::Comparison cmp = benchtest::expect_floor_agrees(c);
    const bench::Result& r = cmp.translated;
    ASSERT_EQ(r.end, bench::End::Returned);
    ASSERT_GE(r.frame_ends.size(), static_cast<size_t>(kFrames));
    // Each frame's end: VRAM's sprite table holds what the frame before
    // drew, the one queued transfer run after the frame wait.
    for (size_t f = 2; f < r.frame_ends.size(); ++f) {
        const bench::Memories& now = r.frame_ends[f];
        const bench::Memories& before = r.frame_ends[f - 1];
        for (uint32_t i = 0; i < kStars * 8; ++i)
            ASSERT_EQ(now.vram[0xB000 + i], ram8(before, brmk::sprite_table + i)) << "frame " << f << ", byte " << i;
    }
    // The stars moved: the heading turned every frame.
    EXPECT_NE(ram32(r.final, star(0)), ram32(r.frame_ends[1], star(0)));
}

}  // namespace
