// A rolling chaser through the generic update, eleven updates: the mover is
// a piece that hands the object the next surface direction of a script, the
// post routine logs the chaser and walks the player 20 pixels toward it.
// The chaser waits (turned right by the block under it) until the player is
// 160 pixels away, starts rolling (the first rolling update takes the speed
// from 0 to $1000, dir_x 0), meets a surface its way and speeds up with the
// phase's speeds (phase 1: straight to a pixel a frame), is back to rolling
// on level ground at exactly that speed, then meets a surface against it,
// slows by phase 30's step and rolls again once level.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"
#include "collision_fixture.h"
#include "ordinary_object_fixture.h"

namespace {

using namespace ordinary;
using benchtest::ram32;
using benchtest::ram8;

constexpr uint32_t kChaser = 0x0AB1EA;
constexpr uint32_t kMover = 0x0A9484;
constexpr uint32_t kLogArea = 0xFFFF0E00;
constexpr uint32_t kLogPtr = 0xFFFF0F80;
constexpr uint32_t kScriptPtr = 0xFFFF0F84;
constexpr uint32_t kScript = 0xFFFF0F00;
constexpr int kUpdates = 11;

constexpr const char* kLogSource = R"(
        movea.l (0xFFFF0F80).l,a3
        move.b  object_type_state(a0),(a3)+
        move.b  object_x_dir(a0),(a3)+
        move.b  object_facing_x(a0),(a3)+
        move.b  (anim_cond_flags).w,(a3)+
        move.l  object_x_speed(a0),(a3)+
        move.l  a3,(0xFFFF0F80).l
        subi.w  #20,(player_record_a).w
        rts
)";
constexpr const char* kMoverSource = R"(
        movea.l (0xFFFF0F84).l,a3
        move.b  (a3)+,object_surface_angle(a0)
        move.l  a3,(0xFFFF0F84).l
        rts
)";

struct Logged {
    uint8_t state, dir, facing, segment;
    uint32_t speed;
};

TEST(RollingChaserFlow, WaitsRollsSpeedsUpAndSlowsDown) {
    bench::Case c = object_case("a rolling chaser through the generic update", 0x00, kChaser);
    run_piece_at(c, kPost, kLogSource);
    run_piece_at(c, kMover, kMoverSource);
    c.bypass.push_back(kMover);
    // Quarters 0 and 1 count as the chaser's way when it faces right, 3 not.
    c.piece_bytes(brmk::facing_quarter_table, {0x00, 0x00, 0x00, 0xFF});
    // Level ground (block 0) with one sloped block (block 1, +1) under the
    // chaser, so that it waits facing right.
    c.piece_bytes(collision::kBlockTable, benchtest::big_endian_words({0x0001, 0x0001, 0, 0, 0x0005, 0x0005, 0, 0}));
    collision::plane_a(c);
    c.ram32(brmk::block_table_ptr, collision::kBlockTable);
    c.ram16(brmk::level_map + (kY & 0x3F0) * 8 + (kX & 0x3F0) / 8, 0x0001);
    // The mover's surface directions, one a move.
    const std::vector<uint8_t> script = {0, 1, 1, 0, 90, 90, 0};
    for (size_t i = 0; i < script.size(); ++i) c.ram8(kScript + static_cast<uint32_t>(i), script[i]);
    c.ram32(kScriptPtr, kScript).ram32(kLogPtr, kLogArea);
    c.ram16(brmk::player_record_a + brmk::object_x, kX + 220).ram16(brmk::player_record_a + brmk::object_y, kY);
    c.ram32(kObject + brmk::object_x_speed, 0x12345).ram8(kObject + brmk::object_x_dir, 0x01);
    for (int i = 0; i < kUpdates; ++i) c.call(kUpdate, update_registers());

    const bench::Result r = benchtest::expect_case(c);
    ASSERT_TRUE(r.error.empty()) << r.error;
    ASSERT_EQ(r.calls.size(), static_cast<size_t>(kUpdates));
    for (int i = 0; i < kUpdates; ++i) {
        EXPECT_TRUE(r.calls[i].returned) << "update " << i;
        EXPECT_EQ(r.calls[i].a7_balance, 0) << "update " << i;
    }
    constexpr uint8_t kAny = 0xEE;
    const Logged expected[kUpdates] = {
        {0x00, 0x01, 0x00, kAny, 0x12345},  // 220 pixels: waits, facing right
        {0x00, 0x01, 0x00, kAny, 0x12345},  // 200
        {0x00, 0x01, 0x00, kAny, 0x12345},  // 180
        {0x81, 0x01, 0x00, kAny, 0},        // 160: rolling, from nothing
        {0x81, 0x00, 0x00, kAny, 0x1000},   // the first rolling update; level
        {0x82, 0x00, 0x00, kAny, 0x2000},   // surface 1, its way: speeding up
        {0x82, 0x00, 0x00, 0, 0x10000},     // phase 1: the step passes the limit
        {0x81, 0x00, 0x00, 0, 0x10000},     // level at a pixel a frame: rolling
        {0x83, 0x00, 0x00, 0, 0x10000},     // surface 90, against it: slowing down
        {0x83, 0x00, 0x00, 2, 0xF000},      // phase 30's step off
        {0x81, 0x00, 0x00, 2, 0xE000},      // level again, below a pixel: rolling
    };
    for (int i = 0; i < kUpdates; ++i) {
        const uint32_t at = kLogArea + 8 * static_cast<uint32_t>(i);
        const Logged& e = expected[i];
        EXPECT_EQ(ram8(r.final, at), e.state) << "update " << i;
        EXPECT_EQ(ram8(r.final, at + 1), e.dir) << "update " << i;
        EXPECT_EQ(ram8(r.final, at + 2), e.facing) << "update " << i;
        if (e.segment != kAny) {
            EXPECT_EQ(ram8(r.final, at + 3), e.segment) << "update " << i;
        }
        EXPECT_EQ(ram32(r.final, at + 4), e.speed) << "update " << i;
    }
    // Every update ends in the closing routine: the box at the object.
    EXPECT_EQ(benchtest::ram16(r.final, kObject + brmk::object_box_left), kX - 8);
    EXPECT_EQ(benchtest::ram16(r.final, kObject + brmk::object_box_top), kY - 16);
    // The mover ran in every update from the first rolling one on.
    EXPECT_EQ(ram32(r.final, kScriptPtr), kScript + 7);
}

}  // namespace
