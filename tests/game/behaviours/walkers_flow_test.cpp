// The walkers over many frames. A watch-and-charge walker through the
// ordinary objects' update: the player walks up to it, it sees him at 160
// pixels on a watching step, stands through its 10-frame pause, charges
// gaining 1/4 pixel a frame up to 3 pixels a frame, and is back to
// watching (variant 0) on the frame the real floor mover turns it at a
// fixture wall. A dash-and-brake object from its dash start, with a pause
// in the middle: it moves on 48 braking frames (the last at speed 0), stops
// on the 49th, and shows its dash flag on every frame of the dash. A pacing
// hopper walking 110 frames, then hopping three times on the spot and four
// times to and fro over a played-out fall (7 frames up, 7 down).
#include <gtest/gtest.h>

#include <algorithm>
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

constexpr uint32_t kLog = 0x1FF300;
constexpr uint32_t kMoverCount = 0xFFFF0390;
constexpr uint32_t kPassCount = 0xFFFF0392;
constexpr uint32_t kLogPtr = 0xFFFF0380;
constexpr uint32_t kLogArea = 0xFFFF0400;
constexpr uint32_t kLogLine = 16;
constexpr uint32_t kMover = 0x0A9484;
constexpr uint32_t kWallProbe = 0x0AEDAE;

// The walker's log line: state, selector, pause, facing, speed, X long,
// marker, dir_x, the player's X; then the player steps a pixel toward the
// walker until he is 100 pixels from where it started.
constexpr const char* kWalkerLog = R"(
        movea.l (0xFFFF0380).l,a3
        lea     (0xFFFF46AC).l,a0
        move.b  object_state(a0),(a3)+
        move.b  object_type_state(a0),(a3)+
        move.b  object_charge_pause(a0),(a3)+
        move.b  object_facing_x(a0),(a3)+
        move.l  object_x_speed(a0),(a3)+
        move.l  (a0),(a3)+
        move.b  object_turn_lock(a0),(a3)+
        move.b  object_x_dir(a0),(a3)+
        move.w  (0xFFFFFA06).w,(a3)+
        move.l  a3,(0xFFFF0380).l
        cmpi.w  #0x2E4,(0xFFFFFA06).w
        ble.s   .stay
        subq.w  #1,(0xFFFFFA06).w
.stay:  rts
)";

// A wall from X 680 on, for an object going right.
constexpr const char* kWallSource = R"(
        cmpi.w  #680,object_x(a0)
        blo.s   .free
        moveq   #-1,d0
        rts
.free:  moveq   #0,d0
        rts
)";

constexpr const char* kCountingMover = R"(
        addq.w  #1,(0xFFFF0390).l
        rts
)";

TEST(WalkersFlow, WatchPauseChargeAndWall) {
    constexpr int kPasses = 60;
    constexpr uint16_t kX = ordinary::kX, kY = ordinary::kY;
    bench::Case c = ordinary::object_case("a watch-and-charge walker through object passes", 0x80, 0x0AB40C);
    ordinary::run_piece_at(c, kLog, kWalkerLog);
    c.piece_asm(kWallProbe, kWallSource);
    c.stand_in(kWallProbe, bench::StandInKind::Floor);
    c.bypass.push_back(kWallProbe);
    // Step 0, the one the fixture's animation shows, looks in front.
    c.piece_bytes(brmk::watch_step_table, {0x00, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    const uint32_t o = ordinary::kObject;
    c.ram8(o + brmk::object_state, 0).ram8(o + brmk::object_facing_x, 0).ram8(o + brmk::object_x_dir, 1)
        .ram32(o + brmk::object_x_speed, 0).ram8(o + brmk::object_walk_count, 40).ram8(o + brmk::object_charge_pause, 0);
    c.ram16(brmk::player_record_a + brmk::object_x, kX + 170).ram16(brmk::player_record_a + brmk::object_y, kY + 20);
    c.ram32(kLogPtr, kLogArea);
    for (int pass = 0; pass < kPasses; ++pass) c.call(ordinary::kUpdate, ordinary::update_registers()).call(kLog);

    const bench::Result r = benchtest::expect_case(c);
    ASSERT_TRUE(r.error.empty()) << r.error;
    struct Line {
        uint8_t state, selector, pause, facing;
        uint32_t speed, x;
        uint8_t marker, dir;
        uint16_t player_x;
    };
    std::vector<Line> log;
    for (int pass = 0; pass < kPasses; ++pass) {
        ASSERT_TRUE(r.calls[2 * pass].returned) << "pass " << pass;
        const uint32_t at = kLogArea + kLogLine * static_cast<uint32_t>(pass);
        log.push_back({ram8(r.final, at), ram8(r.final, at + 1), ram8(r.final, at + 2), ram8(r.final, at + 3),
                       ram32(r.final, at + 4), ram32(r.final, at + 8), ram8(r.final, at + 12), ram8(r.final, at + 13),
                       ram16(r.final, at + 14)});
    }
    const uint32_t x0 = static_cast<uint32_t>(kX) << 16;
    // Watching until the pass that sees the player at 160 pixels.
    constexpr int kSeen = 10;
    for (int pass = 0; pass < kSeen; ++pass) {
        EXPECT_EQ(log[pass].state, 0) << "pass " << pass;
        EXPECT_EQ(log[pass].selector, 0x80) << "pass " << pass;
    }
    EXPECT_EQ(log[kSeen].player_x, kX + 160);
    EXPECT_EQ(log[kSeen].state, 3);
    EXPECT_EQ(log[kSeen].selector, 0x82);
    EXPECT_EQ(log[kSeen].pause, 10);
    // Ten passes without a handler: the pause runs down, nothing moves.
    for (int pass = kSeen + 1; pass <= kSeen + 10; ++pass) {
        EXPECT_EQ(log[pass].pause, kSeen + 10 - pass) << "pass " << pass;
        EXPECT_EQ(log[pass].state, 3) << "pass " << pass;
        EXPECT_EQ(log[pass].speed, 0u) << "pass " << pass;
        EXPECT_EQ(log[pass].x, x0) << "pass " << pass;
    }
    // The charge: $4000 more a pass up to $30000, each pass moving by it,
    // until the move that reaches the wall at 680 turns it.
    uint32_t x = x0, speed = 0;
    int wall = -1;
    for (int pass = kSeen + 11; pass < kPasses && wall < 0; ++pass) {
        speed = std::min<uint32_t>(speed + 0x4000, 0x30000);
        x += speed;
        EXPECT_EQ(log[pass].speed, speed) << "pass " << pass;
        EXPECT_EQ(log[pass].x, x) << "pass " << pass;
        if ((x >> 16) >= 680) {
            wall = pass;
        } else {
            EXPECT_EQ(log[pass].state, 3) << "pass " << pass;
            EXPECT_EQ(log[pass].selector, 0x82) << "pass " << pass;
            EXPECT_EQ(log[pass].marker, 0xFF) << "pass " << pass;
            EXPECT_EQ(log[pass].facing, 0) << "pass " << pass;
        }
    }
    ASSERT_GT(wall, 0);
    EXPECT_EQ(log[wall - 1].speed, 0x30000u);  // at full speed before the wall
    EXPECT_EQ(log[wall].state, 0);
    EXPECT_EQ(log[wall].selector, 0x80);
    EXPECT_EQ(log[wall].marker, 10);
    EXPECT_EQ(log[wall].facing, 0xFF);
    EXPECT_EQ(log[wall].dir, 0xFF);
    EXPECT_LE(log[wall].player_x - (log[wall].x >> 16), 160u);  // still in reach, but turned
    // Watching from then on, facing away from the player: it stays put.
    for (int pass = wall + 1; pass < kPasses; ++pass) {
        EXPECT_EQ(log[pass].state, 0) << "pass " << pass;
        EXPECT_EQ(log[pass].x, log[wall].x) << "pass " << pass;
    }
}

// One object run by its main routine pass after pass, with the counting
// mover; a log piece after each pass.
bench::Case main_passes(const std::string& name, uint32_t routine, const char* log, int passes) {
    bench::Case c;
    c.name = name;
    c.frame_limit = 20;
    c.piece_asm(kMover, kCountingMover);
    c.stand_in(kMover, bench::StandInKind::Floor);
    c.bypass.push_back(kMover);
    c.piece_asm(kLog, log);
    c.stand_in(kLog, bench::StandInKind::Floor);
    const uint32_t o = objects::slot(0);
    c.ram16(o + brmk::object_x, 0x200).ram16(o + brmk::object_y, 0x100).ram16(o + brmk::object_half_width, 8)
        .ram16(o + brmk::object_height, 16).ram8(o + brmk::object_move_mode, 0);
    c.ram32(brmk::player_object_ptr, objects::sx(brmk::player_record_a))
        .ram16(brmk::player_record_a + brmk::object_x, 0x264)
        .ram16(brmk::player_record_a + brmk::object_y, 0x100);
    c.ram32(kLogPtr, kLogArea);
    bench::Registers at;
    at.a[0] = o;
    at.a[1] = ordinary::kDescriptor;
    at.a[2] = objects::sx(brmk::player_record_a);
    for (int pass = 0; pass < passes; ++pass) c.call(routine, at).call(kLog);
    return c;
}

// The dash log: the flags the display list sees, the speed, the dash flag,
// the mover's count; after the 6th pass a pause of 3 frames is set.
constexpr const char* kDashLog = R"(
        movea.l (0xFFFF0380).l,a3
        lea     (0xFFFF46AC).l,a0
        move.w  (anim_cond_flags).w,(a3)+
        move.b  object_dash_flag(a0),(a3)+
        move.b  object_facing_x(a0),(a3)+
        move.l  object_x_speed(a0),(a3)+
        move.w  (0xFFFF0390).l,(a3)+
        move.w  #0,(a3)+
        move.l  #0,(a3)+
        move.l  a3,(0xFFFF0380).l
        addq.w  #1,(0xFFFF0392).l
        cmpi.w  #6,(0xFFFF0392).l
        bne.s   .on
        move.b  #3,object_handler_pause(a0)
.on:    rts
)";

TEST(WalkersFlow, DashBrakesFor48MovesAndStopsOnThe49th) {
    constexpr int kPasses = 60;
    bench::Case c = main_passes("a dash and its brake", 0x0AB650, kDashLog, kPasses);
    const uint32_t o = objects::slot(0);
    c.ram8(o + brmk::object_state, 1).ram8(o + brmk::object_facing_x, 0).ram8(o + brmk::object_dash_flag, 0)
        .ram8(o + brmk::object_handler_pause, 0).ram32(o + brmk::object_x_speed, 0);
    const bench::Result r = benchtest::expect_case(c);
    ASSERT_TRUE(r.error.empty()) << r.error;
    int braking = 0, stop = -1;
    for (int pass = 0; pass < kPasses; ++pass) {
        ASSERT_TRUE(r.calls[2 * pass].returned) << "pass " << pass;
        const uint32_t at = kLogArea + kLogLine * static_cast<uint32_t>(pass);
        const uint8_t shown = ram8(r.final, at);
        const uint32_t speed = ram32(r.final, at + 4);
        const uint16_t moves = ram16(r.final, at + 8);
        const bool pause = pass >= 6 && pass <= 8;
        if (pass == 0) {
            EXPECT_EQ(speed, 0x60000u);
            EXPECT_EQ(moves, 0);
        } else if (stop < 0 && !pause) {
            ++braking;
            if (braking == 49) stop = pass;
        }
        const bool dashing = stop < 0;
        EXPECT_EQ(shown, dashing ? 0xFF : 0x00) << "pass " << pass;
        EXPECT_EQ(ram8(r.final, at + 2), dashing ? 0xFF : 0x00) << "pass " << pass;
        if (pass > 0 && dashing) {
            EXPECT_EQ(speed, 0x60000u - 0x2000u * static_cast<uint32_t>(braking)) << "pass " << pass;
            EXPECT_EQ(moves, braking) << "pass " << pass;
        }
        if (!dashing) {
            EXPECT_EQ(speed, 0u) << "pass " << pass;
            EXPECT_EQ(moves, 48) << "pass " << pass;
            EXPECT_EQ(ram8(r.final, at + 3), 0x00) << "pass " << pass;  // the player in front: facing kept
        }
    }
    EXPECT_EQ(stop, 52);  // 1 start, 48 braking frames with 3 pause frames among them, then the stop
}

// The hopper's log: the flags shown, state, count, ground wait, airborne,
// dir_y, facing, dir_x, X speed, Y speed, the mover's count; then the fall
// played out: up at a pixel a frame less each frame, down likewise, landed
// (airborne 0, dir_y 1, no Y speed) when the speed is back at 7 pixels.
constexpr const char* kHopLog = R"(
        movea.l (0xFFFF0380).l,a3
        lea     (0xFFFF46AC).l,a0
        move.w  (anim_cond_flags).w,(a3)+
        move.b  object_state(a0),(a3)+
        move.b  object_sequence_count(a0),(a3)+
        move.b  object_hop_wait(a0),(a3)+
        move.b  object_airborne(a0),(a3)+
        move.b  object_y_dir(a0),(a3)+
        move.b  object_facing_x(a0),(a3)+
        move.b  object_x_dir(a0),(a3)+
        move.b  #0,(a3)+
        move.w  (0xFFFF0390).l,(a3)+
        move.l  object_x_speed(a0),(a3)+
        move.l  a3,(0xFFFF0380).l
        tst.b   object_airborne(a0)
        beq.s   .done
        tst.b   object_y_dir(a0)
        bmi.s   .rise
        addi.l  #0x10000,object_y_speed(a0)
        cmpi.l  #0x70000,object_y_speed(a0)
        bne.s   .done
        clr.b   object_airborne(a0)
        move.b  #1,object_y_dir(a0)
        clr.l   object_y_speed(a0)
        rts
.rise:  subi.l  #0x10000,object_y_speed(a0)
        bne.s   .done
        clr.b   object_y_dir(a0)
.done:  rts
)";

struct HopLine {
    uint8_t shown_dir, shown_seq, state, count, wait, airborne, ydir, facing, xdir;
    uint16_t moves;
    uint32_t xspeed;
};

std::vector<HopLine> hop_log(const bench::Result& r, int passes) {
    std::vector<HopLine> log;
    for (int pass = 0; pass < passes; ++pass) {
        const uint32_t at = kLogArea + kLogLine * static_cast<uint32_t>(pass);
        log.push_back({ram8(r.final, at), ram8(r.final, at + 1), ram8(r.final, at + 2), ram8(r.final, at + 3),
                       ram8(r.final, at + 4), ram8(r.final, at + 5), ram8(r.final, at + 6), ram8(r.final, at + 7),
                       ram8(r.final, at + 8), ram16(r.final, at + 10), ram32(r.final, at + 12)});
    }
    return log;
}

bench::Case hopper(const std::string& name, uint8_t state, int passes) {
    bench::Case c = main_passes(name, 0x0AB6D6, kHopLog, passes);
    const uint32_t o = objects::slot(0);
    c.ram8(o + brmk::object_state, state).ram8(o + brmk::object_handler_pause, 0)
        .ram8(o + brmk::object_sequence_flag, 0).ram8(o + brmk::object_sequence_count, 0x55)
        .ram8(o + brmk::object_hop_wait, 0x55).ram8(o + brmk::object_airborne, 0)
        .ram8(o + brmk::object_y_dir, 1).ram8(o + brmk::object_facing_x, 0).ram8(o + brmk::object_x_dir, 1)
        .ram32(o + brmk::object_y_speed, 0).ram32(o + brmk::object_x_speed, 0);
    return c;
}

TEST(WalkersFlow, HopperWalksExactly110Frames) {
    constexpr int kPasses = 115;
    const bench::Result r = benchtest::expect_case(hopper("a pacing hopper's left walk", 1, kPasses));
    ASSERT_TRUE(r.error.empty()) << r.error;
    const auto log = hop_log(r, kPasses);
    for (int pass = 0; pass < kPasses; ++pass) {
        const int moves = std::min(pass + 1, 110);
        EXPECT_EQ(log[pass].moves, moves) << "pass " << pass;
        EXPECT_EQ(log[pass].shown_seq, pass < 109 ? 0xFF : 0x00) << "pass " << pass;
        EXPECT_EQ(log[pass].state, pass < 109 ? 1 : 0) << "pass " << pass;
        EXPECT_EQ(log[pass].facing, 0xFF) << "pass " << pass;
        EXPECT_EQ(log[pass].xdir, 0xFF) << "pass " << pass;
    }
}

// The passes of a hopper's hops (where the hop count went down), and checks
// common to three and four hops: each hop on the 10th grounded pass (the
// set-up pass the first), the sequence over on the first grounded pass
// after the last landing, and the flags shown: dir_y ($FF rising, 0
// falling, 1 landed) and the sequence flag.
std::vector<int> check_hops(const std::vector<HopLine>& log, int hops, uint8_t state) {
    std::vector<int> at;
    int grounded = 0, end = -1;
    uint8_t count = static_cast<uint8_t>(hops);
    for (size_t pass = 0; pass < log.size(); ++pass) {
        const HopLine& l = log[pass];
        EXPECT_EQ(l.shown_dir, l.ydir) << "pass " << pass;
        if (end < 0 && !(l.airborne == 0 && l.count == 0)) {
            EXPECT_EQ(l.shown_seq, 0xFF) << "pass " << pass;
        }
        if (l.count != count) {
            EXPECT_EQ(l.count, count - 1) << "pass " << pass;
            count = l.count;
            at.push_back(static_cast<int>(pass));
            EXPECT_EQ(grounded + 1, 10) << "hop " << at.size() << " at pass " << pass;
            EXPECT_EQ(l.ydir, 0xFF) << "pass " << pass;
            EXPECT_EQ(l.wait, 10) << "pass " << pass;
            grounded = 0;
        } else if (l.airborne == 0 && end < 0) {
            if (count == 0) {
                end = static_cast<int>(pass);
                EXPECT_EQ(l.state, 0) << "pass " << pass;
                EXPECT_EQ(l.shown_seq, 0x00) << "pass " << pass;
            } else {
                ++grounded;
                EXPECT_EQ(l.wait, 10 - grounded) << "pass " << pass;
                EXPECT_EQ(l.state, state) << "pass " << pass;
            }
        } else if (end < 0) {
            EXPECT_EQ(l.state, state) << "pass " << pass;
        }
    }
    EXPECT_EQ(at.size(), static_cast<size_t>(hops));
    EXPECT_GT(end, 0);
    // Rising, falling and landed all shown between hops.
    if (at.size() >= 2) {
        bool rising = false, falling = false, landed = false;
        for (int pass = at[0] + 1; pass < at[1]; ++pass) {
            rising |= log[pass].shown_dir == 0xFF;
            falling |= log[pass].shown_dir == 0x00;
            landed |= log[pass].shown_dir == 0x01;
        }
        EXPECT_TRUE(rising && falling && landed);
    }
    return at;
}

TEST(WalkersFlow, HopperHopsThreeTimesOnTheSpot) {
    constexpr int kPasses = 90;
    const bench::Result r = benchtest::expect_case(hopper("a pacing hopper's three hops", 3, kPasses));
    ASSERT_TRUE(r.error.empty()) << r.error;
    const auto log = hop_log(r, kPasses);
    const auto at = check_hops(log, 3, 3);
    ASSERT_EQ(at.size(), 3u);
    EXPECT_EQ(at[0], 9);  // the set-up pass is the first of ten grounded ones
    for (int pass : at) {
        EXPECT_EQ(log[pass].xspeed, 0u) << "pass " << pass;
        EXPECT_EQ(log[pass].xdir, 1) << "pass " << pass;
    }
}

TEST(WalkersFlow, HopperHopsFourTimesToAndFro) {
    constexpr int kPasses = 110;
    const bench::Result r = benchtest::expect_case(hopper("a pacing hopper's four hops", 4, kPasses));
    ASSERT_TRUE(r.error.empty()) << r.error;
    const auto log = hop_log(r, kPasses);
    const auto at = check_hops(log, 4, 4);
    ASSERT_EQ(at.size(), 4u);
    const uint8_t facings[4] = {0x00, 0xFF, 0xFF, 0x00};  // start, reversed, reversed, start
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(log[at[k]].facing, facings[k]) << "hop " << k;
        EXPECT_EQ(log[at[k]].xdir, facings[k]) << "hop " << k;
        EXPECT_EQ(log[at[k]].xspeed, 0x40000u) << "hop " << k;
    }
}

}  // namespace
