// A recoiling gunner through the ordinary objects' update, pass after pass,
// with the player standing 100 pixels in front of it and a mover that
// steps X by the speed and direction and turns the facing to the
// direction, as the floor mover does. It sees the player on the first
// pass, aims 25 passes (look 5), fires on the next ($041F at X + 10,
// Y - 8, sound 56, the flash 8 left of the shot and 16 above it), slides
// back 15 passes braking by $2000 a pass while facing forward, stops on
// the pass whose braking reaches 0, and walks forward at a pixel a pass in
// state 0 with its reload counting down. The type lets its behaviour run
// in the air, so the recoil hop does not hold it back. The same passes run
// with the update and the gunner in the floor must agree.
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

constexpr uint32_t kGunner = 0x0AB8EA;
constexpr uint32_t kMover = 0x0A9484;
constexpr uint32_t kMoverPiece = 0x1FF300;  // the move table's entries follow the mover's own
constexpr uint32_t kSpawn = 0x0A59AE;
constexpr uint32_t kFlash = 0x0A4DEC;
constexpr uint32_t kSound = 0x1FD922;
constexpr uint32_t kLogArea = 0xFFFF0400;
constexpr uint32_t kLogPtr = 0xFFFF0380;
constexpr uint32_t kLogLine = 16;
constexpr int kPasses = 60;

// After each pass: the look, the state, the pause, the shot byte, the X
// direction, the facing, the reload count, the X speed and the X long.
constexpr const char* kLogSource = R"(
        movea.l (0xFFFF0380).l,a3
        move.b  object_type_state(a0),(a3)+
        move.b  object_state(a0),(a3)+
        move.b  object_hold_count(a0),(a3)+
        move.b  object_shot_fired(a0),(a3)+
        move.b  object_x_dir(a0),(a3)+
        move.b  object_facing_x(a0),(a3)+
        move.w  object_reload_count(a0),(a3)+
        move.l  object_x_speed(a0),(a3)+
        move.l  (a0),(a3)+
        move.l  a3,(0xFFFF0380).l
        rts
)";
constexpr const char* kMoverSource = R"(
        move.l  object_x_speed(a0),d0
        tst.b   object_x_dir(a0)
        bgt.s   .done
        beq.s   .right
        neg.l   d0
.right: add.l   d0,(a0)
        move.b  object_x_dir(a0),object_facing_x(a0)
.done:  rts
)";

struct Line {
    uint8_t look, state, hold, fired, dir, facing;
    int16_t reload;
    uint32_t speed, x;
};

TEST(RecoilingGunnerFlow, SeesAimsFiresSlidesAndWalksOn) {
    bench::Case c = ordinary::object_case("a recoiling gunner through object passes", 0x81, kGunner);
    c.frame_limit = 40;
    ordinary::run_piece_at(c, ordinary::kPost, kLogSource);
    ordinary::run_piece_at(c, kMoverPiece, kMoverSource);
    ordinary::run_piece_at(c, kMover, "        jmp     (0x1FF300).l\n");
    c.bypass.push_back(kMover);
    for (uint32_t at : {kSpawn, kFlash}) {
        c.stand_in(at, bench::StandInKind::Return);
        c.bypass.push_back(at);
    }
    const uint32_t o = ordinary::kObject, shot = objects::slot(5);
    const uint16_t x = ordinary::kX, y = ordinary::kY;
    c.ram8(o + brmk::object_type_flags_4, 0x08)  // its behaviour runs in the air
        .ram8(o + brmk::object_facing_x, 0)
        .ram8(o + brmk::object_state, 0)
        .ram8(o + brmk::object_hold_count, 0)
        .ram8(o + brmk::object_shot_fired, 0xFF)
        .ram16(o + brmk::object_reload_count, 0)
        .ram32(o + brmk::object_x_speed, 0)
        .ram8(o + brmk::object_x_dir, 0);
    c.ram32(brmk::last_spawned_object, shot).ram8(shot + brmk::object_x_dir, 0x77).ram8(shot + brmk::object_facing_x, 0x77);
    c.ram16(brmk::player_record_a + brmk::object_x, x + 100).ram16(brmk::player_record_a + brmk::object_y, y);
    c.ram32(kLogPtr, kLogArea);
    for (int pass = 0; pass < kPasses; ++pass) c.call(ordinary::kUpdate, ordinary::update_registers());

    const bench::Result r = benchtest::expect_case(c);
    ASSERT_TRUE(r.error.empty()) << r.error;
    ASSERT_EQ(r.calls.size(), static_cast<size_t>(kPasses));
    std::vector<Line> log;
    for (int pass = 0; pass < kPasses; ++pass) {
        ASSERT_TRUE(r.calls[pass].returned) << "pass " << pass;
        const uint32_t at = kLogArea + kLogLine * static_cast<uint32_t>(pass);
        log.push_back({ram8(r.final, at), ram8(r.final, at + 1), ram8(r.final, at + 2), ram8(r.final, at + 3),
                       ram8(r.final, at + 4), ram8(r.final, at + 5), static_cast<int16_t>(ram16(r.final, at + 6)),
                       ram32(r.final, at + 8), ram32(r.final, at + 12)});
    }
    const uint32_t x0 = static_cast<uint32_t>(x) << 16;

    // Pass 0 sees the player and aims; 25 passes of aiming hold it still.
    EXPECT_EQ(log[0].state, 1);
    EXPECT_EQ(log[0].reload, 150);
    EXPECT_EQ(log[0].fired, 0);
    for (int pass = 0; pass <= 25; ++pass) {
        EXPECT_EQ(log[pass].look, 0x85) << "pass " << pass;
        EXPECT_EQ(log[pass].hold, 25 - pass) << "pass " << pass;
        EXPECT_EQ(log[pass].x, x0) << "pass " << pass;
    }

    // Pass 26 fires: the shot, the sound and the flash, and nothing else of
    // theirs on any other pass.
    EXPECT_EQ(log[26].look, 0x83);
    EXPECT_EQ(log[26].fired, 0xFF);
    EXPECT_EQ(log[26].dir, 0xFF);
    EXPECT_EQ(log[26].speed, 0x20000u);
    EXPECT_EQ(log[26].x, x0);
    std::vector<const bench::JournalEntry*> fired;
    for (const bench::JournalEntry& e : r.journal)
        if (e.at == kSpawn || e.at == kSound || e.at == kFlash) fired.push_back(&e);
    ASSERT_EQ(fired.size(), 3u);
    EXPECT_EQ(fired[0]->at, kSpawn);
    EXPECT_EQ(fired[0]->regs.D[0] & 0xFFFF, 0x041Fu);
    EXPECT_EQ(fired[0]->regs.D[3] & 0xFFFF, x + 10u);
    EXPECT_EQ(fired[0]->regs.D[6] & 0xFFFF, y - 8u);
    EXPECT_EQ(fired[1]->at, kSound);
    EXPECT_EQ(fired[1]->regs.D[0] & 0xFFFF, 56u);
    EXPECT_EQ(fired[2]->at, kFlash);
    EXPECT_EQ(fired[2]->regs.D[0], 14u);
    EXPECT_EQ(fired[2]->regs.D[1] & 0xFFFF, x + 2u);
    EXPECT_EQ(fired[2]->regs.D[2] & 0xFFFF, y - 24u);
    EXPECT_EQ(fired[2]->regs.D[3], 0u);
    EXPECT_EQ(ram8(r.final, shot + brmk::object_x_dir), 0xFF);
    EXPECT_EQ(ram8(r.final, shot + brmk::object_facing_x), 0x00);

    // 15 passes of sliding back, $2000 slower each, facing forward.
    for (int pass = 27; pass <= 41; ++pass) {
        const uint32_t v = 0x20000u - 0x2000u * static_cast<uint32_t>(pass - 26);
        EXPECT_EQ(log[pass].speed, v) << "pass " << pass;
        EXPECT_EQ(log[pass].x, log[pass - 1].x - v) << "pass " << pass;
        EXPECT_EQ(log[pass].facing, 0) << "pass " << pass;
        EXPECT_EQ(log[pass].state, 1) << "pass " << pass;
    }

    // Pass 42's braking reaches 0: state 0, a pixel a pass forward, no step.
    EXPECT_EQ(log[42].state, 0);
    EXPECT_EQ(log[42].speed, 0x10000u);
    EXPECT_EQ(log[42].dir, 0);
    EXPECT_EQ(log[42].x, log[41].x);

    // Then it walks forward, its reload counting down from 150, not looking.
    for (int pass = 43; pass < kPasses; ++pass) {
        EXPECT_EQ(log[pass].look, 0x81) << "pass " << pass;
        EXPECT_EQ(log[pass].state, 0) << "pass " << pass;
        EXPECT_EQ(log[pass].reload, 150 - (pass - 42)) << "pass " << pass;
        EXPECT_EQ(log[pass].x, log[pass - 1].x + 0x10000u) << "pass " << pass;
        EXPECT_EQ(log[pass].facing, 0) << "pass " << pass;
    }

    // The same passes with the update and the gunner's routines in the floor.
    c.floor_bypass = {kGunner, 0x0AB910, 0x0AB914, 0x0AB918, 0x0AB95E};
    benchtest::expect_floor_agrees(c);
}

}  // namespace
