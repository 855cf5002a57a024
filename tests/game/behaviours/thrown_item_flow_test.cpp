// A thrown item through the generic update, five updates. The map step of
// the fall is a piece that does what the object loop and the built mover
// do for this test: it keeps the place of the last pass in +8/+10, moves
// the item 7 pixels and clears the airborne flag on its fourth call; the
// post routine logs the trail. The launch frame puts the hand point three
// times in the trail, the next three frames shift the last pass's place in
// one by one, and when the mover clears +61 the landing burst spawns its
// effects of kind 34 and the item is deleted (no post routine that frame).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"
#include "ordinary_object_fixture.h"

namespace {

using namespace ordinary;
using benchtest::ram16;

constexpr uint32_t kThrown = 0x0A9ACC;
constexpr uint32_t kSpawnEffect = 0x0A4DF4;
constexpr uint32_t kLogArea = 0xFFFF0E00;
constexpr uint32_t kLogPtr = 0xFFFF0F80;
constexpr uint32_t kMoves = 0xFFFF0F84;
constexpr int kUpdates = 5;

constexpr const char* kLogSource = R"(
        movea.l (0xFFFF0F80).l,a3
        move.l  object_trail(a0),(a3)+
        move.l  object_trail+4(a0),(a3)+
        move.l  object_trail+8(a0),(a3)+
        move.l  a3,(0xFFFF0F80).l
        rts
)";
constexpr const char* kMoverSource = R"(
        move.w  object_x(a0),object_prev_x(a0)
        move.w  object_y(a0),object_prev_y(a0)
        addq.w  #7,object_x(a0)
        subq.b  #1,(0xFFFF0F84).l
        bne.s   .air
        clr.b   object_airborne(a0)
.air:   movea.l (player_object_ptr).w,a2
        rts
)";

TEST(ThrownItemFlow, LaunchTrailLandingAndBurst) {
    bench::Case c = object_case("a thrown item through the generic update", 0x00, kThrown);
    run_piece_at(c, kPost, kLogSource);
    run_piece_at(c, kMapStep, kMoverSource);
    c.stand_in(kSpawnEffect, bench::StandInKind::Return);
    c.bypass.push_back(kSpawnEffect);
    // Its type runs its behaviour in the air too (no landing on pool-B
    // entities).
    c.ram8(kObject + brmk::object_type_flags_4, 0x08)
        .ram8(kObject + brmk::object_launched, 0)
        .ram8(kObject + brmk::object_airborne, 0)
        .ram8(kMoves, 4)
        .ram32(kLogPtr, kLogArea);
    const uint32_t player = brmk::player_record_a;
    c.ram16(player + brmk::object_x, kX)
        .ram16(player + brmk::object_y, kY)
        .ram8(player + brmk::object_facing_x, 0)
        .ram8(player + brmk::player_held_kind, 10)
        .ram32(player + brmk::object_x_speed, 0);
    for (int i = 0; i < kUpdates; ++i) c.call(kUpdate, update_registers());

    const bench::Result r = benchtest::expect_case(c);
    ASSERT_TRUE(r.error.empty()) << r.error;
    ASSERT_EQ(r.calls.size(), static_cast<size_t>(kUpdates));
    for (int i = 0; i < kUpdates; ++i) {
        EXPECT_TRUE(r.calls[i].returned) << "update " << i;
        EXPECT_EQ(r.calls[i].a7_balance, 0) << "update " << i;
    }
    // The hand: 23 pixels in front (facing right) and 16 up.
    const uint16_t hx = kX + 23, hy = kY - 16;
    const uint16_t expected[4][6] = {
        {hx, hy, hx, hy, hx, hy},                     // launch: the hand three times
        {hx, hy, hx, hy, hx, hy},                     // the last pass was at the hand
        {uint16_t(hx + 7), hy, hx, hy, hx, hy},       // 7 pixels on
        {uint16_t(hx + 14), hy, uint16_t(hx + 7), hy, hx, hy},
    };
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(ram16(r.final, kLogArea + 12 * static_cast<uint32_t>(i) + 2 * static_cast<uint32_t>(k)),
                      expected[i][k])
                << "update " << i << " word " << k;
    // The landing frame logs nothing: the item was deleted before the post
    // routine.
    EXPECT_EQ(benchtest::ram32(r.final, kLogPtr), kLogArea + 4 * 12);
    EXPECT_EQ(benchtest::ram8(r.final, kObject + brmk::object_kind), 0xFF);
    EXPECT_EQ(benchtest::ram8(r.final, kObject + brmk::object_keep), 0);
    int bursts = 0;
    for (const auto& j : r.journal) {
        if (j.at != kSpawnEffect) continue;
        ++bursts;
        EXPECT_EQ(j.frame, r.journal.front().frame);
        EXPECT_EQ(j.regs.D[0] & 0xFFFF, 34u);
    }
    // Three to six pieces, all in the landing update.
    EXPECT_GE(bursts, 3);
    EXPECT_LE(bursts, 6);
    // Launched once with the player's speed and 7 more, the way it faces.
    EXPECT_EQ(ram16(r.final, kObject + brmk::object_x_speed), 7);
    EXPECT_EQ(benchtest::ram8(r.final, kObject + brmk::object_x_dir), 0);
}

}  // namespace
