// A random hopper through the ordinary objects' update, pass after pass,
// over a move of the test's own (speeds by their directions, a rise slowed
// and a fall sped up by a quarter pixel a frame, the ground at its start Y,
// the cell under it a deadly $2600 from 40 pixels left of its start on):
// it falls in, lands on the third pass and settles, hops on its own timers
// through the real range service for 200 passes from a fixed seed, then
// walks home (its spawn 80 pixels left) at a quarter pixel a frame, and is
// deleted, with its burst and sound, at the start of the pass after the
// first one that leaves it resting on the deadly cell. The translation and
// the floor run the whole flow alike.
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

constexpr uint32_t kHopper = 0x0AD258;
constexpr uint32_t kMove = 0x0A9484;
constexpr uint32_t kBurst = 0x0A4C26;
constexpr uint32_t kTestMove = 0x1FF300;
constexpr uint32_t kPass = 0x1FF400;
constexpr uint32_t kHome = 0x1FF480;
constexpr uint32_t kLogArea = 0xFFFF0400;
constexpr uint32_t kLogPtr = 0xFFFF0380;
constexpr uint32_t kLogLine = 32;
constexpr uint16_t kX = ordinary::kX, kY = ordinary::kY;
constexpr uint16_t kSpawnX = kX - 80;
constexpr uint16_t kDeadlyX = kX - 40;  // at or left of it the cell is deadly
constexpr int kHopPasses = 200;
constexpr int kPasses = 440;

// The move: X by its speed (direction 0 right, negative left, else none);
// in the air Y by its speed, the rise losing and the fall gaining $4000 a
// frame, landing on the ground at kY; on the ground the cell under it.
constexpr const char* kMoveSource = R"(
        move.l  object_x_speed(a0),d4
        tst.b   object_x_dir(a0)
        beq.s   .right
        bpl.s   .air
        neg.l   d4
.right: add.l   d4,(a0)
.air:   tst.b   object_airborne(a0)
        beq.s   .ground
        move.l  object_y_speed(a0),d4
        tst.b   object_y_dir(a0)
        bpl.s   .fall
        sub.l   d4,object_y(a0)
        subi.l  #0x4000,object_y_speed(a0)
        bcc.s   .done
        clr.l   object_y_speed(a0)
        clr.b   object_y_dir(a0)
        rts
.fall:  add.l   d4,object_y(a0)
        addi.l  #0x4000,object_y_speed(a0)
        cmpi.w  #0x280,object_y(a0)
        blt.s   .done
        move.l  #0x02800000,object_y(a0)
        clr.l   object_y_speed(a0)
        clr.b   object_airborne(a0)
.ground:
        clr.w   object_surface_cell(a0)
        cmpi.w  #0x258,(a0)
        bgt.s   .done
        move.w  #0x27AB,object_surface_cell(a0)
.done:  rts
)";

// One pass: the update while the object lives, then its fields logged.
constexpr const char* kPassSource = R"(
        lea     (0xFFFF46AC).l,a0
        tst.b   object_keep(a0)
        beq.s   .log
        lea     (0xFFFFFA06).w,a2
        jsr     (0x0A9010).l
        lea     (0xFFFF46AC).l,a0
.log:   movea.l (0xFFFF0380).l,a3
        move.l  (a0),(a3)+
        move.l  object_y(a0),(a3)+
        move.l  object_x_speed(a0),(a3)+
        move.l  object_y_speed(a0),(a3)+
        move.w  object_hop_timer(a0),(a3)+
        move.w  object_pace_timer(a0),(a3)+
        move.w  object_surface_cell(a0),(a3)+
        move.b  object_frame_length(a0),(a3)+
        move.b  object_settled(a0),(a3)+
        move.b  object_airborne(a0),(a3)+
        move.b  object_y_dir(a0),(a3)+
        move.b  object_x_dir(a0),(a3)+
        move.b  object_keep(a0),(a3)+
        addq.l  #4,a3
        move.l  a3,(0xFFFF0380).l
        rts
)";

struct Line {
    uint32_t x, y, x_speed, y_speed;
    int16_t hop_timer, pace_timer;
    uint16_t cell;
    uint8_t frame_length, settled, airborne, y_dir, x_dir, keep;
};

Line line_at(const bench::Memories& m, int pass) {
    const uint32_t at = kLogArea + kLogLine * static_cast<uint32_t>(pass);
    return {ram32(m, at),
            ram32(m, at + 4),
            ram32(m, at + 8),
            ram32(m, at + 12),
            static_cast<int16_t>(ram16(m, at + 16)),
            static_cast<int16_t>(ram16(m, at + 18)),
            ram16(m, at + 20),
            ram8(m, at + 22),
            ram8(m, at + 23),
            ram8(m, at + 24),
            ram8(m, at + 25),
            ram8(m, at + 26),
            ram8(m, at + 27)};
}

bench::Case hopper_flow() {
    bench::Case c = ordinary::object_case("a random hopper through object passes", 0x80, kHopper);
    c.frame_limit = 300;
    c.piece_asm(kMove, "        jmp     (0x1FF300).l\n");
    c.stand_in(kMove, bench::StandInKind::Floor);
    ordinary::run_piece_at(c, kTestMove, kMoveSource);
    ordinary::run_piece_at(c, kPass, kPassSource);
    ordinary::run_piece_at(c, kHome, "        move.b  #1,(0xFFFF46AC+object_home_walk).l\n        rts\n");
    c.stand_in(kBurst, bench::StandInKind::Return);
    c.bypass.push_back(kMove);
    c.bypass.push_back(kBurst);
    c.floor_bypass = {ordinary::kUpdate};
    const uint32_t o = ordinary::kObject;
    // Its type leaves the air to its own move (no fall step of the update).
    c.ram8(o + brmk::object_type_flags_2, 0x02)
        .ram16(o + brmk::object_y, kY - 3)
        .ram32(o + brmk::object_y_speed, 0x00010000)
        .ram8(o + brmk::object_y_dir, 0)
        .ram8(o + brmk::object_airborne, 0xFF)
        .ram8(o + brmk::object_settled, 0)
        .ram16(o + brmk::object_hop_timer, 30)
        .ram16(o + brmk::object_pace_timer, 10)
        .ram8(o + brmk::object_home_walk, 0)
        .ram16(o + brmk::object_spawn_x, kSpawnX)
        .ram32(brmk::random_seed, 0x2468ACE1)
        .ram32(kLogPtr, kLogArea);
    for (int pass = 0; pass < kPasses; ++pass) {
        if (pass == kHopPasses) c.call(kHome);
        c.call(kPass);
    }
    return c;
}

TEST(HopperFlow, FallsInHopsWalksHomeAndDies) {
    const bench::Case c = hopper_flow();
    const bench::Result r = benchtest::expect_case(c);
    ASSERT_TRUE(r.error.empty()) << r.error;
    std::vector<Line> log;
    for (int pass = 0; pass < kPasses; ++pass) log.push_back(line_at(r.final, pass));
    const uint32_t x0 = static_cast<uint32_t>(kX) << 16, ground = static_cast<uint32_t>(kY) << 16;

    // Falling in: unsettled for two passes, settled by the landing on the third.
    EXPECT_EQ(log[0].settled, 0);
    EXPECT_EQ(log[1].settled, 0);
    EXPECT_EQ(log[2].settled, 0xFF);
    EXPECT_EQ(log[2].y, ground);
    EXPECT_EQ(log[2].hop_timer, 30);  // no timer ran while it fell in
    EXPECT_EQ(log[2].pace_timer, 10);

    // Hopping on its timers: each hop reloads the timer with 25-99, launches
    // at 1-5 pixels up and rises in the same pass; the pace timer's reloads
    // give delays of 4-11. No walk: X stays, speed 0, direction 1.
    int hops = 0, paces = 0;
    for (int pass = 3; pass < kHopPasses; ++pass) {
        const Line& before = log[pass - 1];
        const Line& now = log[pass];
        EXPECT_EQ(now.settled, 0xFF) << "pass " << pass;
        EXPECT_EQ(now.keep, 1) << "pass " << pass;
        EXPECT_EQ(now.x, x0) << "pass " << pass;
        EXPECT_EQ(now.x_speed, 0u) << "pass " << pass;
        EXPECT_EQ(now.x_dir, 1) << "pass " << pass;
        if (before.hop_timer == 0) {
            ++hops;
            EXPECT_GE(now.hop_timer, 25) << "pass " << pass;
            EXPECT_LE(now.hop_timer, 99) << "pass " << pass;
            const int launch = static_cast<int>((now.y_speed + 0x4000) >> 16);  // the move has taken its first quarter
            EXPECT_GE(launch, 1) << "pass " << pass;
            EXPECT_LE(launch, 5) << "pass " << pass;
            EXPECT_EQ(now.airborne, 0xFF) << "pass " << pass;
            EXPECT_LT(now.y, before.y) << "pass " << pass;  // up at once
        } else {
            EXPECT_EQ(now.hop_timer, before.hop_timer - 1) << "pass " << pass;
        }
        if (before.pace_timer == 0) {
            ++paces;
            EXPECT_GE(now.pace_timer, 50) << "pass " << pass;
            EXPECT_LE(now.pace_timer, 249) << "pass " << pass;
            EXPECT_GE(now.frame_length, 4) << "pass " << pass;
            EXPECT_LE(now.frame_length, 11) << "pass " << pass;
        }
    }
    EXPECT_GE(hops, 2);
    EXPECT_GE(paces, 1);

    // Walking home a quarter pixel a pass, in the air as on the ground,
    // until the first pass that leaves it resting on the deadly cell; the
    // next pass deletes it before it moves.
    int rest = -1;
    for (int pass = kHopPasses; pass < kPasses && rest < 0; ++pass) {
        const Line& now = log[pass];
        EXPECT_EQ(now.keep, 1) << "pass " << pass;
        EXPECT_EQ(now.x, log[pass - 1].x - 0x4000) << "pass " << pass;
        EXPECT_EQ(now.x_dir, 0xFF) << "pass " << pass;
        if (now.airborne == 0 && now.cell == 0x27AB) rest = pass;
    }
    ASSERT_GT(rest, kHopPasses);
    ASSERT_LT(rest + 1, kPasses);
    EXPECT_LE(log[rest].x >> 16, kDeadlyX);
    EXPECT_EQ(log[rest + 1].keep, 0);
    EXPECT_EQ(log[rest + 1].x, log[rest].x);
    int bursts = 0;
    for (const auto& j : r.journal) {
        if (j.at == kBurst) ++bursts;
        if (j.at == 0x1FD922) {
            EXPECT_EQ(j.regs.D[0] & 0xFFFF, 0x30u);
        }
    }
    EXPECT_EQ(bursts, 1);
}

TEST(HopperFlow, TranslationAgreesWithTheFloor) {
    const bench::Comparison cmp = benchtest::expect_floor_agrees(hopper_flow());
    ASSERT_TRUE(cmp.translated.error.empty()) << cmp.translated.error;
    ASSERT_TRUE(cmp.floor.error.empty()) << cmp.floor.error;
    ASSERT_EQ(cmp.floor.calls.size(), cmp.translated.calls.size());
}

}  // namespace
