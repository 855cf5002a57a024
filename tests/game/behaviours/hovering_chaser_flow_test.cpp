// A hovering chaser through the ordinary objects' update, pass after pass:
// the player walks toward it from 70 pixels away and stops 40 pixels from
// it, 10 below. The chaser waits until he is 48 across, then flies at 2
// pixels a frame toward the point 48 pixels above his head (velocity tables
// of true sines), holds still once within 8 pixels of it, goes back to
// waiting after 501 flight steps and keeps waiting with the player now
// about 48 pixels below it, out of its reach.
#include <gtest/gtest.h>

#include <cmath>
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

constexpr uint32_t kLog = 0x1FF300;
constexpr uint32_t kLogArea = 0xFFFF0400;
constexpr uint32_t kLogPtr = 0xFFFF0380;
constexpr uint32_t kLogLine = 16;
constexpr uint16_t kX = ordinary::kX, kY = ordinary::kY;
constexpr int kStop = 40;  // where the player stops, across from the chaser
constexpr int kPasses = 600;

// After each pass: the chase state and count, the X and Y longs and the
// player's X the pass saw; then the player steps a pixel toward the chaser until he is
// kStop pixels from it.
constexpr const char* kLogSource = R"(
        movea.l (0xFFFF0380).l,a3
        lea     (0xFFFF46AC).l,a0
        move.b  object_chase_state(a0),(a3)+
        move.b  #0,(a3)+
        move.w  object_chase_count(a0),(a3)+
        move.l  (a0),(a3)+
        move.l  object_y(a0),(a3)+
        move.w  (0xFFFFFA06).w,(a3)+
        move.w  #0,(a3)+
        move.l  a3,(0xFFFF0380).l
        cmpi.w  #0x2A8,(0xFFFFFA06).w
        ble.s   .stay
        subq.w  #1,(0xFFFFFA06).w
.stay:  rts
)";

struct Line {
    uint8_t state;
    int16_t count;
    uint32_t x, y;
    int16_t player_x;
};

// Level 2 of the velocity tables: 2 pixels a frame along each of the 32
// directions (0 up, 8 right), every level's offset word at the same table.
void true_velocities(bench::Case& c) {
    std::vector<uint8_t> dir_bytes(32);
    for (int d = 0; d < 32; ++d) dir_bytes[d] = static_cast<uint8_t>(4 * (d & 15));
    c.piece_bytes(brmk::velocity_direction_bytes, dir_bytes);
    std::vector<uint16_t> words(16, 0x0020);
    for (int k = 0; k < 16; ++k) {
        const auto v = static_cast<uint32_t>(std::lround(2 * 65536.0 * std::sin(k * M_PI / 16)));
        words.push_back(static_cast<uint16_t>(v >> 16));
        words.push_back(static_cast<uint16_t>(v));
    }
    c.piece_bytes(brmk::velocity_speed_tables, benchtest::big_endian_words(words));
}

TEST(HoveringChaserFlow, WaitChaseHoldAndWaitAgain) {
    bench::Case c = ordinary::object_case("a hovering chaser through object passes", 0x80, 0x0AC9DA);
    c.frame_limit = 200;
    true_velocities(c);
    c.piece_bytes(brmk::chaser_height_table, benchtest::big_endian_words({0x10, 0x18, 0x20, 0x28, 0x30, 0x38, 0x40, 0x48}));
    ordinary::run_piece_at(c, kLog, kLogSource);
    const uint32_t o = ordinary::kObject;
    c.ram8(o + brmk::object_chase_state, 0).ram16(o + brmk::object_chase_count, 0x1234).ram8(o + brmk::object_state, 1);
    c.ram16(brmk::player_record_a + brmk::object_x, kX + 70).ram16(brmk::player_record_a + brmk::object_y, kY + 10);
    c.ram32(kLogPtr, kLogArea);
    for (int pass = 0; pass < kPasses; ++pass) c.call(ordinary::kUpdate, ordinary::update_registers()).call(kLog);

    const bench::Result r = benchtest::expect_case(c);
    ASSERT_TRUE(r.error.empty()) << r.error;
    ASSERT_EQ(r.calls.size(), static_cast<size_t>(2 * kPasses));
    std::vector<Line> log;
    for (int pass = 0; pass < kPasses; ++pass) {
        ASSERT_TRUE(r.calls[2 * pass].returned) << "pass " << pass;
        const uint32_t at = kLogArea + kLogLine * static_cast<uint32_t>(pass);
        log.push_back({ram8(r.final, at), static_cast<int16_t>(ram16(r.final, at + 2)), ram32(r.final, at + 4),
                       ram32(r.final, at + 8), static_cast<int16_t>(ram16(r.final, at + 12))});
    }
    const uint32_t x0 = static_cast<uint32_t>(kX) << 16, y0 = static_cast<uint32_t>(kY) << 16;

    // Waiting while the player is more than 48 across; the pass that sees
    // him at 48 starts the chase without flying.
    int start = -1;
    for (int pass = 0; pass < kPasses && start < 0; ++pass)
        if (log[pass].state == 1) start = pass;
    ASSERT_GT(start, 0);
    EXPECT_EQ(log[start].player_x, kX + 48);  // where the start pass saw him
    EXPECT_EQ(log[start - 1].player_x, kX + 49);
    for (int pass = 0; pass <= start; ++pass) {
        EXPECT_EQ(log[pass].x, x0) << "pass " << pass;
        EXPECT_EQ(log[pass].y, y0) << "pass " << pass;
    }
    EXPECT_EQ(log[start].count, 500);

    // 501 flight steps: the count down to -1, the state back to 0 on the
    // last; each step flies unless the point 48 above the player is within
    // 8 pixels, where it holds.
    const int end = start + 501;
    ASSERT_LT(end + 50, kPasses);
    int held = 0;
    for (int pass = start + 1; pass <= end; ++pass) {
        EXPECT_EQ(log[pass].count, 500 - (pass - start)) << "pass " << pass;
        EXPECT_EQ(log[pass].state, pass == end ? 0 : 1) << "pass " << pass;
        const Line& before = log[pass - 1];
        const int tx = log[pass].player_x, ty = kY + 10 - 48;
        const int dist = std::abs(tx - static_cast<int>(before.x >> 16)) + std::abs(ty - static_cast<int>(before.y >> 16));
        const bool moved = log[pass].x != before.x || log[pass].y != before.y;
        EXPECT_EQ(moved, dist > 8) << "pass " << pass << " at " << dist << " from the point";
        if (!moved) ++held;
    }
    EXPECT_GT(held, 400);

    // Waiting again, for good: the player stands about 48 below, out of reach.
    for (int pass = end + 1; pass < kPasses; ++pass) {
        EXPECT_EQ(log[pass].state, 0) << "pass " << pass;
        EXPECT_EQ(log[pass].x, log[end].x) << "pass " << pass;
        EXPECT_EQ(log[pass].y, log[end].y) << "pass " << pass;
    }
    const int below = kY + 10 - static_cast<int>(log[end].y >> 16);
    const int across = kX + kStop - static_cast<int>(log[end].x >> 16);
    EXPECT_GE(below, 40);
    EXPECT_LE(below, 56);
    EXPECT_LE(std::abs(across) + std::abs(below - 48), 8);
}

}  // namespace
