// The ten-command arena object on the routine bench: the measure of a jump
// (edge and landing tests, the map read and its wrap), the jump, the turn,
// the hold, the drop, the rise and the hover with its volleys, the child,
// the search for something to grab, the swallow and the floor spans (the
// case files in cases/: arena_); the span collapse, the measure of a jump
// and the main routine with every command against the floor from random
// states; and a flow from the bottom of the drop through the rise into the
// hover's volleys.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"
#include "collision_fixture.h"
#include "object_records.h"

namespace {

using objects::ram16;
using objects::ram8;

constexpr uint32_t kMain = 0x0AA746;
constexpr uint32_t kMeasure = 0x0AA79C;
constexpr uint32_t kSpans = 0x0AAB34;
constexpr uint32_t kCollapse = 0x0AAB4A;
constexpr uint32_t kClose = 0x0A94EE;
constexpr uint32_t kSpawn = 0x0A59AE;
constexpr uint32_t kCount = 0x0A8CE6;
constexpr uint32_t kDelete = 0x0A8810;
constexpr uint32_t kFaceChild = 0x0ADC84;
constexpr uint32_t kEffect = 0x0A4DEC;
constexpr uint32_t kCellChange = 0x0BA6C6;
constexpr uint32_t kSound = 0x1FD922;
constexpr uint32_t kPlayer = objects::sx(brmk::player_record_a);
constexpr uint16_t kRow = 376;

const uint32_t kObject = objects::slot(0);
const uint32_t kLinked = objects::slot(1);

// The neighbours the arena object calls, answered by RTS (their own tests
// compare them).
void neighbours_stood_in(bench::Case& c, std::initializer_list<uint32_t> routines) {
    for (uint32_t at : routines) {
        c.stand_in(at, bench::StandInKind::Return);
        c.bypass.push_back(at);
    }
}

// Layer A's map at the level map (its cells then random with the work RAM).
void map_at_level_map(bench::Case& c) { c.ram32(brmk::layer_a + brmk::layer_map, objects::sx(brmk::level_map)); }

void cell(bench::Case& c, uint16_t x, uint16_t y, uint16_t word) {
    c.ram16(brmk::level_map + ((x & 0x3F0u) >> 3) + ((static_cast<uint32_t>(y) << 3) & 0x1F80u), word);
}

bench::Registers object_registers(uint32_t object) {
    bench::Registers at;
    at.a[0] = object;
    at.a[1] = 0x0C9C10;
    at.a[2] = kPlayer;
    return at;
}

TEST(Arena, Cases) {
    const auto files = benchtest::case_files(BRMK_BEHAVIOURS_CASES, "arena_");
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) benchtest::expect_case_file(file);
}

// Spans of a row of random cells (landing bit, block 0-15) between random
// ends, and the two arena spans, with the effect and the cell change
// stood in (their calls compared through the journal).
TEST(Arena, SpanCollapseAgreesWithTheFloor) {
    collision::expect_floor_agrees_over_seeds("arena span", 40, [&](bench::Case& c, std::mt19937& rng) {
        map_at_level_map(c);
        neighbours_stood_in(c, {kEffect, kCellChange});
        const int odds = 1 + static_cast<int>(rng() % 4);  // how often a cell is a landing cell
        for (uint16_t x = 128; x < 576; x += 16) {
            const uint16_t landing = static_cast<int>(rng() % 5) < odds ? 0x4000 : 0;
            cell(c, x, kRow, static_cast<uint16_t>(landing | (rng() % 16) | (rng() % 2 ? 0x8000 : 0)));
        }
        for (int k = 0; k < 3; ++k) {
            bench::Registers at;
            const uint16_t left = static_cast<uint16_t>(128 + 16 * (rng() % 14));
            at.d[2] = kRow;
            at.d[3] = left;
            at.d[4] = static_cast<uint16_t>(left + 16 * (rng() % 14));
            c.call(kCollapse, at);
        }
        c.call(kSpans);
    });
}

// The measure of a jump over random maps (the work RAM's), positions and
// direction bytes.
TEST(Arena, MeasureAgreesWithTheFloor) {
    const uint8_t dirs[] = {0x00, 0xFF, 0x01, 0x80};
    collision::expect_floor_agrees_over_seeds("arena measure", 40, [&](bench::Case& c, std::mt19937& rng) {
        map_at_level_map(c);
        for (int k = 0; k < 4; ++k) {
            const uint32_t o = objects::slot(k);
            c.ram16(o + brmk::object_x, static_cast<uint16_t>(112 + rng() % 480))
                .ram16(o + brmk::object_y, static_cast<uint16_t>(rng() % 0x800))
                .ram8(o + brmk::object_x_dir, dirs[rng() % 4]);
            c.call(kMeasure, object_registers(o));
        }
    });
}

// The main routine with every command (and holds) on random records, its
// neighbours outside the family stood in; each object runs four frames.
TEST(Arena, MainRoutineAgreesWithTheFloor) {
    collision::expect_floor_agrees_over_seeds("arena main", 30, [&](bench::Case& c, std::mt19937& rng) {
        map_at_level_map(c);
        neighbours_stood_in(c, {kClose, kSpawn, kCount, kDelete, kFaceChild, kEffect, kCellChange, kSound});
        c.ram32(brmk::last_spawned_object, objects::slot(5))
            .ram16(brmk::player_record_a + brmk::object_x, static_cast<uint16_t>(rng() % 0x300))
            .ram16(brmk::player_record_a + brmk::object_y, static_cast<uint16_t>(rng() % 0x300))
            .ram8(brmk::player_record_a + brmk::object_facing_x, rng() % 2 ? 0 : 0xFF);
        for (int k = 0; k < 4; ++k) {
            const uint32_t o = objects::slot(k);
            c.ram16(o + brmk::object_x, static_cast<uint16_t>(rng() % 0x300))
                .ram16(o + brmk::object_y, static_cast<uint16_t>(300 + rng() % 320))
                .ram8(o + brmk::object_state, static_cast<uint8_t>(rng() % 10))
                .ram16(o + brmk::object_hold_frames, static_cast<uint16_t>(rng() % 3 ? 0 : rng() % 3))
                .ram16(o + brmk::object_move_frames, static_cast<uint16_t>(rng() % 40))
                .ram32(o + brmk::object_link, objects::slot(4))
                .ram32(o + brmk::object_grabbed, objects::slot(4))
                .ram8(o + brmk::object_volley_shots, static_cast<uint8_t>(rng() % 7))
                .ram8(o + brmk::object_volley_wait, static_cast<uint8_t>(rng() % 16))
                .ram16(o + brmk::object_volley_rest, static_cast<uint16_t>(rng() % 4));
            for (int f = 0; f < 4; ++f) c.call(kMain, object_registers(o));
        }
    });
}

// After each frame: anim_cond_flags (then cleared, as the object loop
// does before the next update), the command byte, the look, the hold,
// the rest, the Y pixel, the shots left and the wait.
constexpr uint32_t kLog = 0x1FF300;
constexpr uint32_t kLogArea = 0xFFFF0400;
constexpr uint32_t kLogPtr = 0xFFFF0380;
constexpr uint32_t kLogLine = 16;
constexpr const char* kLogSource = R"(
        movea.l (0xFFFF0380).l,a3
        lea     (0xFFFF46AC).l,a0
        move.w  (anim_cond_flags).w,(a3)+
        move.b  object_state(a0),(a3)+
        move.b  object_type_state(a0),(a3)+
        move.w  object_hold_frames(a0),(a3)+
        move.w  object_volley_rest(a0),(a3)+
        move.w  object_y(a0),(a3)+
        move.b  object_volley_shots(a0),(a3)+
        move.b  object_volley_wait(a0),(a3)+
        clr.l   (a3)+
        move.l  a3,(0xFFFF0380).l
        clr.w   (anim_cond_flags).w
        rts
)";

struct Line {
    uint16_t flags;
    uint8_t command, look;
    uint16_t hold;
    int16_t rest;
    uint16_t y;
    uint8_t shots, wait;
};

// Command 6 at the bottom of the drop (Y 576), 50 held frames, the rise
// to 352, 50 more, then the hover with no shots left and no rest: volleys
// set up every 126 frames, shots 15, 17, ... 25 frames after each set-up.
TEST(ArenaFlow, DropRiseAndVolleys) {
    constexpr int kFrames = 600;
    bench::Case c;
    c.name = "an arena object from the bottom of the drop into its volleys";
    c.frame_limit = 100;
    c.piece_asm(kLog, kLogSource);
    c.stand_in(kLog, bench::StandInKind::Floor);
    neighbours_stood_in(c, {kClose, kSpawn});
    c.ram32(brmk::last_spawned_object, objects::slot(3))
        .ram16(brmk::player_record_a + brmk::object_x, 300)
        .ram16(brmk::player_record_a + brmk::object_y, 352)
        .ram8(brmk::player_record_a + brmk::object_facing_x, 0);
    c.ram16(kObject + brmk::object_x, 200)
        .ram16(kObject + brmk::object_y, 576)
        .ram8(kObject + brmk::object_state, 6)
        .ram8(kObject + brmk::object_airborne, 0xFF)
        .ram16(kObject + brmk::object_hold_frames, 0)
        .ram16(kObject + brmk::object_move_frames, 0)
        .ram8(kObject + brmk::object_volley_shots, 0)
        .ram16(kObject + brmk::object_volley_rest, 0)
        .ram32(kObject + brmk::object_link, kLinked)
        .ram8(kLinked + brmk::object_type_state, 0x81)
        .ram32(kLogPtr, kLogArea)
        .ram16(brmk::anim_cond_flags, 0);
    for (int f = 0; f < kFrames; ++f) c.call(kMain, object_registers(kObject)).call(kLog);

    const bench::Result r = benchtest::expect_case(c);
    ASSERT_TRUE(r.error.empty()) << r.error;
    ASSERT_EQ(r.calls.size(), static_cast<size_t>(2 * kFrames));
    std::vector<Line> log;
    for (int f = 0; f < kFrames; ++f) {
        ASSERT_TRUE(r.calls[2 * f].returned) << "frame " << f;
        const uint32_t at = kLogArea + kLogLine * static_cast<uint32_t>(f);
        log.push_back({ram16(r.final, at), ram8(r.final, at + 2), ram8(r.final, at + 3), ram16(r.final, at + 4),
                       static_cast<int16_t>(ram16(r.final, at + 6)), ram16(r.final, at + 8), ram8(r.final, at + 10),
                       ram8(r.final, at + 11)});
    }
    // The frames on which a shot was spawned: each frame ends in the
    // closing routine, a shot comes before it.
    std::set<int> shot_frames;
    int frame = 0;
    for (const auto& entry : r.journal) {
        if (entry.at == kClose) ++frame;
        else if (entry.at == kSpawn) shot_frames.insert(frame);
    }
    EXPECT_EQ(frame, kFrames);

    // The bottom: command 7 after a hold of 50, no longer airborne.
    EXPECT_EQ(log[0].command, 7);
    EXPECT_EQ(log[0].hold, 50);
    EXPECT_EQ(log[0].flags, 0x0000);
    for (int f = 1; f <= 50; ++f) {
        EXPECT_EQ(log[f].hold, 50 - f) << "frame " << f;
        EXPECT_EQ(log[f].command, 7) << "frame " << f;
        EXPECT_EQ(log[f].y, 576) << "frame " << f;
    }
    // The rise, a pixel a frame, to 352 on frame 274; command 8 after 50 more.
    constexpr int kTop = 50 + 224;
    for (int f = 51; f <= kTop; ++f) {
        EXPECT_EQ(log[f].y, 576 - (f - 50)) << "frame " << f;
        EXPECT_EQ(log[f].look, 0x83) << "frame " << f;
        EXPECT_EQ(log[f].command, f == kTop ? 8 : 7) << "frame " << f;
    }
    EXPECT_EQ(log[kTop].hold, 50);
    EXPECT_EQ(ram8(r.final, kLinked + brmk::object_type_state), 0xFF);
    for (int f = kTop + 1; f <= kTop + 50; ++f) {
        EXPECT_EQ(log[f].hold, kTop + 50 - f) << "frame " << f;
        EXPECT_EQ(log[f].y, 352) << "frame " << f;
    }
    // The hover: set-ups every 126 frames from its first frame, shots 15,
    // 17, ... 25 frames after each; the display list sees the shots left
    // before each frame's step.
    constexpr int kHover = kTop + 51;
    std::set<int> setups, expected_shots;
    for (int f = kHover; f < kFrames; ++f) {
        const uint8_t before = log[f - 1].shots;
        if (before == 0 && log[f].shots == 6) setups.insert(f);
        EXPECT_EQ(log[f].flags, before) << "frame " << f;
        EXPECT_EQ(log[f].command, 8) << "frame " << f;
    }
    EXPECT_EQ(setups, (std::set<int>{kHover, kHover + 126, kHover + 252}));
    for (int s : setups)
        for (int k = 0; k < 6; ++k)
            if (s + 15 + 2 * k < kFrames) expected_shots.insert(s + 15 + 2 * k);
    EXPECT_EQ(shot_frames, expected_shots);
    for (int f = kHover + 1; f < kHover + 126; ++f) {
        int shots_before = 0;
        for (int s : expected_shots) shots_before += s < f;
        EXPECT_EQ(log[f].flags & 0xFF, f <= kHover + 25 ? 6 - shots_before : 0) << "frame " << f;
    }
}

}  // namespace
