// A hover boss's defeat through the ordinary objects' update, pass after
// pass, the test standing in for the level loop (it counts the level's
// frame count and the frame count before each pass): the eighth hit starts
// the fall, the boss first rises, brakes, falls at most 15 pixels a frame
// and lands exactly on Y $0C60; the landing sound and the shake come once;
// explosion pairs at X - 30 and X + 22, Y + 4 (as the effect service moves
// them) on every fourth frame count; and 100 level frames after the landing
// the level-end dispatch is reached from inside the object update, with no
// explosions that pass and the closing jump on top of the 68000 stack.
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

constexpr uint32_t kMain = 0x0AD812;
constexpr uint32_t kClosing = 0x0AD83A;
constexpr uint32_t kBurst = 0x0A4BF6;
constexpr uint32_t kLevelEnd = 0x0A0784;
constexpr uint32_t kSound = 0x1FD922;
constexpr uint32_t kLoop = 0x1FF300;
constexpr uint32_t kLogArea = 0xFFFF0400;
constexpr uint32_t kLogPtr = 0xFFFF0380;
constexpr uint32_t kLogLine = 12;
constexpr uint32_t kBurstLogArea = 0xFFFF2000;
constexpr uint32_t kBurstLogPtr = 0xFFFF0384;
constexpr uint16_t kStartY = 0x0A00;
constexpr uint16_t kGround = 0x0C60;
constexpr int kPasses = 400;
constexpr int kFirstCount = 2;  // the frame count before the first pass

// The level loop's part before the objects: after the last pass, the Y
// long of the boss, its mode byte and the level's frame count; then both
// frame counts go on, and the frame count the next pass sees.
constexpr const char* kLoopSource = R"(
        movea.l (0xFFFF0380).l,a3
        lea     (0xFFFF46AC).l,a0
        move.l  object_y(a0),(a3)+
        move.b  object_type_state(a0),(a3)+
        move.b  #0,(a3)+
        move.w  (loop_frame_counter).w,(a3)+
        move.l  a3,(0xFFFF0380).l
        addq.w  #1,(loop_frame_counter).w
        addq.w  #1,(frame_counter).w
        move.w  (frame_counter).w,(a3)+
        move.w  #0,(a3)+
        move.l  a3,(0xFFFF0380).l
        rts
)";

// The explosion service: the frame count it was called on and its point.
constexpr const char* kBurstSource = R"(
        movea.l (0xFFFF0384).l,a3
        move.w  (frame_counter).w,(a3)+
        move.w  d1,(a3)+
        move.w  d2,(a3)+
        move.l  a3,(0xFFFF0384).l
        rts
)";

TEST(HoverBossFlow, DefeatLandingAndLevelEnd) {
    bench::Case c = ordinary::object_case("a hover boss's defeat through object passes", 0x80, kMain);
    c.frame_limit = 50;
    ordinary::run_piece_at(c, kLoop, kLoopSource);
    ordinary::run_piece_at(c, kBurst, kBurstSource);
    c.stand_in(kLevelEnd, bench::StandInKind::Arrive);
    c.bypass.push_back(kBurst);
    c.bypass.push_back(kLevelEnd);
    const uint32_t o = ordinary::kObject;
    c.ram16(o + brmk::object_y, kStartY)
        .ram8(o + brmk::object_state, 0)
        .ram8(o + brmk::object_handler_pause, 0)
        .ram8(o + brmk::object_hit_count, 7)
        .ram8(o + brmk::object_keep, 60)  // the eighth hit taken
        .ram32(o + brmk::object_attack_child, 0)
        .ram16(brmk::camera_limits, 0)
        .ram16(brmk::frame_counter, kFirstCount)
        .ram16(brmk::loop_frame_counter, 500)
        .ram16(brmk::shake_index_b, 0)
        .ram16(brmk::sprite_tile_config_next, 1)
        .ram8(o + brmk::object_type_flags, 0x81)     // forgets the window's sides
        .ram8(o + brmk::object_type_flags_4, 0x80)   // never removed for distance
        .ram16(brmk::view_window + brmk::view_top, 0x0B00)
        .ram16(brmk::view_window + brmk::view_bottom, 0x0BE0);
    c.ram16(brmk::player_record_a + brmk::object_x, ordinary::kX + 100)
        .ram16(brmk::player_record_a + brmk::object_y, kStartY);
    c.ram32(kLogPtr, kLogArea).ram32(kBurstLogPtr, kBurstLogArea);
    for (int pass = 0; pass < kPasses; ++pass) c.call(kLoop).call(ordinary::kUpdate, ordinary::update_registers());

    c.expect = {{"end", "arrived"}, {"arrived", "$0A0784"}};
    const bench::Result r = benchtest::expect_case(c);
    ASSERT_TRUE(r.error.empty()) << r.error;
    const int passes = static_cast<int>(r.calls.size()) / 2;  // the last update did not return
    ASSERT_GT(passes, 100);
    ASSERT_LT(passes, kPasses);
    // Line k, written before pass k: what pass k-1 left, and the frame count pass k starts with.
    struct Line {
        uint32_t y;
        uint8_t mode;
        uint16_t loop_count;
        uint16_t frame;
    };
    std::vector<Line> log;
    for (int k = 0; k < passes; ++k) {
        const uint32_t at = kLogArea + kLogLine * static_cast<uint32_t>(k);
        log.push_back({ram32(r.final, at), ram8(r.final, at + 4), ram16(r.final, at + 6), ram16(r.final, at + 8)});
    }
    EXPECT_EQ(log[1].mode, 0x83);
    EXPECT_EQ(ram8(r.final, brmk::player_record_a + brmk::player_control_lock), 0xFF);
    EXPECT_EQ(ram32(r.final, brmk::camera_table_ptr), o);

    // Up first (braked from 4 pixels a frame), then down, at most 15 a frame.
    int top = 1;
    for (int k = 1; k < passes; ++k)
        if (log[k].y < log[top].y) top = k;
    EXPECT_GT(top, 5);
    EXPECT_LT(log[top].y >> 16, kStartY);
    int landed = -1;
    for (int k = top + 1; k < passes && landed < 0; ++k) {
        ASSERT_GE(log[k].y, log[k - 1].y) << "line " << k;
        EXPECT_LE(log[k].y - log[k - 1].y, 0x000F0000u) << "line " << k;
        if (log[k].mode == 0x84) landed = k;
    }
    ASSERT_GT(landed, 0);
    EXPECT_EQ(log[landed].y >> 16, kGround);
    EXPECT_LT(log[landed - 1].y >> 16, kGround);
    bool capped = false;
    for (int k = top + 1; k < landed; ++k) capped |= log[k].y - log[k - 1].y == 0x000F0000u;
    EXPECT_TRUE(capped);
    // The landing pass cleared the level's count; the dispatch 100 later.
    EXPECT_EQ(log[landed].loop_count, 0);
    EXPECT_EQ(passes, landed + 100);
    for (int k = landed; k < passes; ++k) EXPECT_EQ(log[k].y >> 16, kGround) << "line " << k;
    EXPECT_EQ(ram16(r.final, brmk::shake_index_b), 32);

    // The journal, split into passes at the loop's entries: the sound once,
    // on the landing pass; an explosion pair on each pass that saw a frame
    // count of 0 mod 4, none on the last.
    std::vector<int> sounds, bursts(static_cast<size_t>(passes), 0);
    int pass = -1, burst_lines = 0;
    for (const bench::JournalEntry& j : r.journal) {
        if (j.at == kLoop) ++pass;
        ASSERT_GE(pass, 0);
        if (j.at == kSound) {
            sounds.push_back(pass);
            EXPECT_EQ(j.regs.D[0] & 0xFF, 0x39u);
        }
        if (j.at == kBurst) {
            const uint32_t at = kBurstLogArea + 6 * static_cast<uint32_t>(burst_lines++);
            const uint16_t frame = ram16(r.final, at);
            const int d1 = static_cast<int16_t>(ram16(r.final, at + 2)), d2 = static_cast<int16_t>(ram16(r.final, at + 4));
            EXPECT_EQ(frame & 3, 0) << "pass " << pass;
            // 30 left and 22 right, 4 below, once the service has moved the point
            EXPECT_EQ(d1 - 4, bursts[pass] == 0 ? ordinary::kX - 30 : ordinary::kX + 22) << "pass " << pass;
            if (pass + 1 < passes) {
                EXPECT_EQ(d2 + 12, static_cast<int>(log[pass + 1].y >> 16) + 4) << "pass " << pass;
            }
            ++bursts[pass];
        }
    }
    ASSERT_EQ(pass, passes - 1);
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0] + 1, landed);
    for (int p = 0; p < passes; ++p) {
        // Where no vertical blank came during the pass, the count it saw is known.
        if (p + 1 < passes && log[p + 1].frame != log[p].frame + 1) {
            EXPECT_TRUE(bursts[p] == 0 || bursts[p] == 2) << "pass " << p;
            continue;
        }
        const bool fourth = (log[p].frame & 3) == 0;
        EXPECT_EQ(bursts[p], fourth && p != passes - 1 ? 2 : 0) << "pass " << p;
    }
    EXPECT_EQ(log[passes - 1].frame & 3, 0) << "the last pass sees a fourth frame count";

    // The dispatch reached with the closing jump pushed by the main routine on top of the stack.
    EXPECT_EQ(ram32(r.final, (r.cpu.A[7] & 0xFFFFFFu) | 0xFF000000u), kClosing);
}

}  // namespace
