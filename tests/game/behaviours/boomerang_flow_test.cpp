// A throw and a catch through object passes: a thrower (type 0) standing
// still, facing right, the player 100 pixels in front of it, and the
// boomerang's type ($3F) with a descriptor of its own, both updated by the
// ordinary objects' update. The spawn is a piece that hands out pool slot
// 1, prepared as the boomerang type's initialisation would leave it; the
// wall probe finds no wall. The thrower throws in the first pass; the
// boomerang enters the run list on the next, leaves at 6 pixels a frame,
// loses 1/8 pixel a frame, turns after 48 frames, flies back and is
// caught in the first pass after its flight count where its box (pulled in
// by 4 pixels) meets the thrower's; the thrower walks again and throws
// again 51 passes later.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"
#include "object_records.h"
#include "ordinary_object_fixture.h"

namespace {

using objects::ram16;
using objects::ram32;
using objects::ram8;

constexpr uint32_t kPass = 0x0A8E80;
constexpr uint32_t kFloorProbe = 0x0AEDAE;
constexpr uint32_t kSpawn = 0x0A59AE;
constexpr uint32_t kBoomerangDescriptor = ordinary::kDescriptor + 0x80;
constexpr uint32_t kLog = 0x1FF300;
constexpr uint32_t kLogArea = 0xFFFF0400;
constexpr uint32_t kLogPtr = 0xFFFF0380;
constexpr uint32_t kLogLine = 16;
constexpr uint16_t kX = ordinary::kX, kY = ordinary::kY;
constexpr int kPasses = 160;

const uint32_t kThrowerRecord = ordinary::kObject;
const uint32_t kBoomerangRecord = objects::slot(1);

// After each pass: the thrower's state, selector and delay; the
// boomerang's kind, X long, X speed long, dir_x and Y.
constexpr const char* kLogSource = R"(
        movea.l (0xFFFF0380).l,a3
        lea     (0xFFFF46AC).l,a0
        move.b  object_state(a0),(a3)+
        move.b  object_type_state(a0),(a3)+
        move.w  object_throw_delay(a0),(a3)+
        lea     (0xFFFF472E).l,a0
        move.b  object_kind(a0),(a3)+
        move.b  object_x_dir(a0),(a3)+
        move.l  (a0),(a3)+
        move.l  object_x_speed(a0),(a3)+
        move.w  object_y(a0),(a3)+
        move.l  a3,(0xFFFF0380).l
        rts
)";
constexpr const char* kNoWallSource = R"(
        moveq   #0,d0
        rts
)";

struct Line {
    uint8_t state, selector;
    int16_t delay;
    uint8_t kind, dir;
    uint32_t x, speed;
    uint16_t y;
};

TEST(BoomerangFlow, ThrowFlightCatchAndTheNextLook) {
    bench::Case c = ordinary::object_case("a throw and a catch through object passes", 0x80, 0x0AC524);
    c.frame_limit = 60;
    c.piece_bytes(brmk::type_descriptor_table + 2 * 0x3F, {0x01, 0x80});  // type $3F at +$180
    c.piece_bytes(kBoomerangDescriptor, ordinary::descriptor(0x0AC5E2));
    ordinary::run_piece_at(c, kFloorProbe, kNoWallSource);
    ordinary::run_piece_at(c, kSpawn, ordinary::kSpawnSlot1Source);
    ordinary::run_piece_at(c, kLog, kLogSource);
    c.bypass.push_back(kFloorProbe);
    c.bypass.push_back(kSpawn);

    c.ram16(brmk::player_record_a + brmk::object_x, kX + 100).ram16(brmk::player_record_a + brmk::object_y, kY);
    c.ram32(kLogPtr, kLogArea);
    for (int s = 1; s < 32; ++s) c.ram8(objects::slot(s) + brmk::object_kind, 0xFF);
    c.ram16(kThrowerRecord + brmk::object_x_dir, 0x0101)
        .ram32(kThrowerRecord + brmk::object_x_speed, 0x8000)
        .ram8(kThrowerRecord + brmk::object_facing_x, 0x00)
        .ram16(kThrowerRecord + brmk::object_throw_delay, 0)
        .ram32(kThrowerRecord + brmk::object_thrown, 0);
    // Slot 1 free, as the boomerang type's initialisation will leave it.
    ordinary::ordinary_record(c, kBoomerangRecord, 0xFF, 0x80);
    c.ram8(kBoomerangRecord + brmk::object_type_index, 0x3F)
        .ram16(kBoomerangRecord + brmk::object_x_dir, 0x0101)
        .ram32(kBoomerangRecord + brmk::object_y_speed, 0);
    for (int pass = 0; pass < kPasses; ++pass) c.call(kPass).call(kLog);

    const bench::Result r = benchtest::expect_case(c);
    ASSERT_TRUE(r.error.empty()) << r.error;
    ASSERT_EQ(r.calls.size(), static_cast<size_t>(2 * kPasses));
    for (size_t i = 0; i < r.calls.size(); i += 2) {
        ASSERT_TRUE(r.calls[i].returned) << "pass " << i / 2;
        EXPECT_EQ(r.calls[i].a7_balance, 0) << "pass " << i / 2;
    }
    std::vector<Line> log;
    for (int pass = 0; pass < kPasses; ++pass) {
        const uint32_t at = kLogArea + kLogLine * static_cast<uint32_t>(pass);
        log.push_back({ram8(r.final, at), ram8(r.final, at + 1), static_cast<int16_t>(ram16(r.final, at + 2)),
                       ram8(r.final, at + 4), ram8(r.final, at + 5), ram32(r.final, at + 6), ram32(r.final, at + 10),
                       ram16(r.final, at + 14)});
    }

    // The throw in the first pass; the boomerang leaves from the thrower.
    EXPECT_EQ(log[0].state, 1);
    EXPECT_EQ(log[0].selector, 0x81);
    EXPECT_EQ(log[0].kind, 4);
    EXPECT_EQ(log[0].x, static_cast<uint32_t>(kX) << 16);
    EXPECT_EQ(log[0].speed, 0x60000u);
    // Its first frame: 6 pixels (the same X counts as behind it: held at 6).
    EXPECT_EQ(log[1].x, log[0].x + 0x60000);
    EXPECT_EQ(log[1].speed, 0x60000u);
    // Then 1/8 pixel a frame off, for 48 frames, to a stop, and the turn.
    for (int pass = 2; pass <= 49; ++pass) {
        const uint32_t speed = 0x60000 - 0x2000 * static_cast<uint32_t>(pass - 1);
        EXPECT_EQ(log[pass].speed, speed) << "pass " << pass;
        EXPECT_EQ(log[pass].dir, 0x00) << "pass " << pass;
        EXPECT_EQ(log[pass].x, log[pass - 1].x + speed) << "pass " << pass;
    }
    EXPECT_EQ(log[49].speed, 0u);
    EXPECT_EQ(log[50].dir, 0xFF);
    EXPECT_EQ(log[50].speed, 0x2000u);

    // The catch: the first pass that finds the boomerang gone.
    int caught = -1;
    for (int pass = 1; pass < kPasses; ++pass)
        if (log[pass].kind == 0xFF) {
            caught = pass;
            break;
        }
    ASSERT_GT(caught, 51) << "caught within the flight count";
    // Tested on the place the pass before left: the boxes, pulled in by 4
    // pixels each, meet then and not a pass earlier.
    auto meets = [](const Line& l) {
        const int dx = static_cast<int>(l.x >> 16) - kX, dy = static_cast<int>(l.y) - kY;
        return std::abs(dx) <= 8 && std::abs(dy) <= 8;
    };
    EXPECT_TRUE(meets(log[caught - 1]));
    EXPECT_FALSE(meets(log[caught - 2]));
    for (int pass = 51; pass < caught; ++pass) {
        EXPECT_EQ(log[pass].dir, 0xFF) << "pass " << pass;
        EXPECT_LE(log[pass].speed, 0x60000u) << "pass " << pass;
    }
    // From the throw to the catch the thrower waits in state 1, variant 1.
    for (int pass = 0; pass < caught; ++pass) {
        EXPECT_EQ(log[pass].state, 1) << "pass " << pass;
        EXPECT_EQ(log[pass].selector, 0x81) << "pass " << pass;
    }
    // Back to walking with the delay at 50; the look comes 51 passes later
    // and, the player still in reach, throws at once.
    ASSERT_LT(caught + 51, kPasses);
    for (int pass = caught; pass <= caught + 50; ++pass) {
        EXPECT_EQ(log[pass].state, 0) << "pass " << pass;
        EXPECT_EQ(log[pass].selector, 0x80) << "pass " << pass;
        EXPECT_EQ(log[pass].delay, 50 - (pass - caught)) << "pass " << pass;
        EXPECT_EQ(log[pass].kind, 0xFF) << "pass " << pass;
    }
    const Line& again = log[caught + 51];
    EXPECT_EQ(again.state, 1);
    EXPECT_EQ(again.selector, 0x81);
    EXPECT_EQ(again.kind, 4);
    EXPECT_EQ(again.x, static_cast<uint32_t>(kX) << 16);
    EXPECT_EQ(again.speed, 0x60000u);
}

}  // namespace
