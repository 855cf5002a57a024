// A homing shot's flight over 30 frames: launched with its flight count at
// -10, heading 8 (right) and the turning sense up; the real
// direction code and velocity step (over a fixture velocity table of 2
// pixels a frame at speed 4 and 4 at speed 9), a search that finds a fixed
// target from frame 14 on. Checked frame by frame: ten frames of straight
// flight, the search frames with the heading spinning, the one-step turns
// of the chase and the capture, and the same flight in the floor.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "kinds_fixture.h"

namespace {

constexpr uint32_t kShot = kinds::slot(0);
constexpr uint32_t kTarget = kinds::slot(1);
constexpr int kFrames = 30;
constexpr int kFindFrom = 14;
// The target's bottom centre and height; the shot is 8 high.
constexpr int kTargetX = 176;
constexpr int kTargetY = 226;
constexpr int kTargetHeight = 16;

// The velocity table: direction d's byte offset into a speed's table of
// nine longs (|sin| of d steps of 1/32 turn), and the speeds' tables.
void lay_velocity_tables(bench::Case& c) {
    std::vector<uint8_t> offsets;
    for (int d = 0; d < 32; ++d) {
        const int k = d % 16;
        offsets.push_back(static_cast<uint8_t>(4 * (k <= 8 ? k : 16 - k)));
    }
    c.piece_bytes(brmk::velocity_direction_bytes, offsets);
    std::vector<uint16_t> words(15, 30);
    words[8] = 30 + 36;  // speed 9
    std::vector<uint8_t> bytes = benchtest::big_endian_words(words);
    for (double pixels : {2.0, 4.0}) {
        for (int k = 0; k <= 8; ++k) {
            const auto v = static_cast<uint32_t>(std::lround(pixels * std::sin(k * M_PI / 16) * 65536));
            for (int s = 24; s >= 0; s -= 8) bytes.push_back(static_cast<uint8_t>(v >> s));
        }
    }
    c.piece_bytes(brmk::velocity_speed_tables, bytes);
}

bench::Case flight() {
    bench::Case c;
    c.name = "homing shot over 30 frames";
    lay_velocity_tables(c);
    c.piece_bytes(kinds::row(25), std::vector<uint8_t>(8, 0));
    // The search: nothing before frame 14, the target from then on (frame
    // f's update runs after the vertical blank that counts f + 1).
    char search[200];
    std::snprintf(search, sizeof search,
                  "        moveq   #0,d6\n"
                  "        cmpi.w  #%d,(frame_counter).w\n"
                  "        bcs.s   1f\n"
                  "        move.l  #0x%08X,d6\n"
                  "1:      rts\n",
                  kFindFrom + 1, kTarget);
    c.piece_asm(0x0A8AB0, search);
    c.bypass.push_back(0x0A8AB0);
    c.stand_in(0x0A8AB0, bench::StandInKind::Floor);
    c.stand_in(0x0A4CA4, bench::StandInKind::Return);
    c.bypass.push_back(0x0A4CA4);
    c.ram32(brmk::object_free_stack_top, kinds::sx(brmk::object_free_stack));
    c.ram8(kShot + brmk::object_kind, 8);
    c.ram8(kShot + brmk::object_type_index, 25);
    c.ram8(kShot + brmk::object_impact_budget, 2);
    c.ram8(kShot + brmk::object_airborne, 0xFF);
    c.ram8(kShot + brmk::object_contact_state, 2);
    c.ram32(kShot + brmk::object_x, 100u << 16);
    c.ram32(kShot + brmk::object_y, 200u << 16);
    c.ram16(kShot + brmk::object_half_width, 4);
    c.ram16(kShot + brmk::object_height, 8);
    c.ram16(kShot + brmk::object_flight_phase, 0xFFF6);
    c.ram16(kShot + brmk::object_spin, 0x8008);
    c.ram8(kTarget + brmk::object_kind, 3);
    c.ram8(kTarget + brmk::object_keep, 1);
    c.ram16(kTarget + brmk::object_x, kTargetX);
    c.ram16(kTarget + brmk::object_y, kTargetY);
    c.ram16(kTarget + brmk::object_height, kTargetHeight);
    bench::Registers shot;
    shot.a[0] = kShot;
    shot.a[2] = 0xFFFFFA06;
    shot.a[3] = kinds::row(25);
    // One frame: the wait for the vertical blank, then the shot's update.
    for (int f = 0; f < kFrames; ++f) c.call(0x0B61C0).call(0x0A6730, shot);
    c.frame_limit = kFrames + 2;
    c.keep_frames = true;
    return c;
}

struct Frame {
    int16_t flight_count;
    uint8_t heading;
    int x, y;     // pixels
    bool alive;
};

Frame frame_of(const bench::Memories& m) {
    return {static_cast<int16_t>(benchtest::ram16(m, kShot + brmk::object_flight_phase)),
            benchtest::ram8(m, kShot + brmk::object_shot_heading),
            static_cast<int16_t>(benchtest::ram16(m, kShot + brmk::object_x)),
            static_cast<int16_t>(benchtest::ram16(m, kShot + brmk::object_y)),
            benchtest::ram8(m, kShot + brmk::object_kind) == 8};
}

TEST(HomingFlow, StraightSearchTurnsAndCapture) {
    const bench::Result r = benchtest::expect_case(flight());
    ASSERT_GE(r.frame_ends.size(), static_cast<size_t>(kFrames));
    // The searches: one a frame from frame 10 until the find at frame 14.
    std::vector<int> searches;
    for (const auto& e : r.journal)
        if (e.at == 0x0A8AB0) searches.push_back(e.frame);
    EXPECT_EQ(searches, (std::vector<int>{10, 11, 12, 13, 14}));
    for (const auto& e : r.journal) EXPECT_NE(e.at, 0x0A4CA4u) << "the capture ends without an effect";

    Frame before{-10, 8, 100, 200, true};
    int captured = -1;
    for (int f = 0; f < kFrames && captured < 0; ++f) {
        const Frame now = frame_of(r.frame_ends[f]);
        if (f < 10) {
            // Straight on to the right at 2 pixels a frame; the heading
            // starts to spin after the tenth frame's step, when the count
            // reaches 0.
            EXPECT_EQ(now.flight_count, f - 9) << "frame " << f;
            EXPECT_EQ(now.heading, f < 9 ? 8 : 9) << "frame " << f;
            EXPECT_EQ(now.x, before.x + 2) << "frame " << f;
            EXPECT_EQ(now.y, 200) << "frame " << f;
        } else if (f < kFindFrom) {
            // Searching: the heading spins up one step a frame, and the
            // flight follows it a frame behind (to the right and down).
            EXPECT_EQ(now.flight_count, f - 9) << "frame " << f;
            EXPECT_EQ(now.heading, f) << "frame " << f;
            EXPECT_GT(now.x, before.x) << "frame " << f;
            EXPECT_GE(now.y, before.y) << "frame " << f;
        } else if (now.alive) {
            // Chasing: the count stops, the heading moves one step at most.
            EXPECT_EQ(now.flight_count, kFindFrom - 10) << "frame " << f;
            EXPECT_EQ(benchtest::ram16(r.frame_ends[f], kShot + brmk::object_shot_target), kTarget & 0xFFFF);
            EXPECT_EQ(benchtest::ram16(r.frame_ends[f], kShot + brmk::object_chase_time), f - kFindFrom + 1);
            const int step = (now.heading - before.heading) & 31;
            EXPECT_TRUE(step == 0 || step == 1 || step == 31) << "frame " << f << ": " << int(before.heading) << " to " << int(now.heading);
        } else {
            captured = f;
            // Gone where it stood: its middle within 8 pixels of the
            // target's.
            EXPECT_EQ(now.x, before.x);
            EXPECT_EQ(now.y, before.y);
            EXPECT_LE(std::abs(before.x - kTargetX) + std::abs(before.y - 4 - (kTargetY - kTargetHeight / 2)), 8);
        }
        before = now;
    }
    // The chase: from heading 13 down to 9 toward the target (direction
    // 10, then 9 as the shot comes round), then one step either way as the
    // code between the two middles changes, until the capture at frame 26.
    EXPECT_EQ(captured, 26) << "the shot never reached its target";
    std::vector<int> headings;
    for (int f = kFindFrom; f < captured; ++f) headings.push_back(frame_of(r.frame_ends[f]).heading);
    EXPECT_EQ(headings, (std::vector<int>{12, 11, 10, 9, 9, 9, 9, 10, 10, 9, 10, 10}));
}

TEST(HomingFlow, AgreesWithTheFloor) {
    benchtest::expect_floor_agrees(flight());
}

}  // namespace
