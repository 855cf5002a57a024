// The bobbing walker, the homing chaser, the triple thrower and the
// hover-and-drop crusher on the routine bench: the bob's word by phase (16
// frames a word, the wave again every 128, phases of $8000 and up, the wrap
// at 65534) and its exact w * 4096, the spawn test with none, one, two or
// more children about; the chaser's heading in eighths and its defeat; the
// thrower's reach (20 and 160 across, 200 up, in front), its launch point
// and children; each state of the crusher (the case files in cases/:
// bobber_, homer_, tripler_, crusher_); the walker's spawn test every 251
// frames and the thrower's look every frame until it throws, then 201
// frames later; and the walker's frame, the chaser, the thrower and the
// crusher against the floor from random records.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <random>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"
#include "collision_fixture.h"
#include "object_records.h"

namespace {

constexpr uint32_t kWalkerFrame = 0x0ACB70;
constexpr uint32_t kChaser = 0x0ACBD2;
constexpr uint32_t kThrower = 0x0ACC04;
constexpr uint32_t kCrusher = 0x0ACCBC;
constexpr uint32_t kCount = 0x0A8CE6;
constexpr uint32_t kSpawn = 0x0A59AE;
constexpr uint32_t kWallMove = 0x0A9440;
constexpr uint32_t kMove = 0x0A9484;
constexpr uint32_t kProximity = 0x0ADC44;
constexpr uint32_t kEffect = 0x0A4DEC;
constexpr uint32_t kDefeat = 0x0B0690;
constexpr uint32_t kSound = 0x1FD922;
constexpr uint32_t kDescriptor = 0x0C9C10;
constexpr uint32_t kPlayer = 0xFFFFFA06;

TEST(BobHomeToss, Cases) {
    for (const char* prefix : {"bobber_", "homer_", "tripler_", "crusher_"}) {
        const auto files = benchtest::case_files(BRMK_BEHAVIOURS_CASES, prefix);
        ASSERT_FALSE(files.empty()) << prefix;
        for (const auto& file : files) benchtest::expect_case_file(file);
    }
}

// The frames (counted by the move each frame makes) in which a stand-in at
// `at` was called.
std::vector<int> frames_of(const bench::Result& r, uint32_t at, uint32_t clock) {
    std::vector<int> frames;
    int frame = 0;
    for (const auto& j : r.journal) {
        if (j.at == clock) ++frame;
        if (j.at == at) frames.push_back(frame);
    }
    return frames;
}

// Neighbours that return at once wherever the code reaches them.
void returning(bench::Case& c, std::initializer_list<uint32_t> entries) {
    for (uint32_t at : entries) {
        c.stand_in(at, bench::StandInKind::Return);
        c.bypass.push_back(at);
    }
}

// Records in pool slots 0-2, each filled by `fill` and then run `frames`
// times by `entry` (A0 the record, A1 a descriptor).
void run_records(bench::Case& c, uint32_t entry, int frames, const std::function<void(uint32_t)>& fill) {
    for (int r = 0; r < 3; ++r) {
        const uint32_t o = objects::slot(r);
        fill(o);
        bench::Registers at;
        at.a[0] = o;
        at.a[1] = kDescriptor;
        for (int k = 0; k < frames; ++k) c.call(entry, at);
    }
}

// From a fresh delay of 250 the walker counts its children in its 251st
// frame and again 251 frames later, spawning each time one is about.
TEST(BobHomeToss, WalkerTestsEvery251Frames) {
    bench::Case c;
    c.name = "bobbing walker over 503 frames";
    bench::Registers one;
    one.d[1] = 1;
    c.stand_in(kCount, bench::StandInKind::Registers, one);
    c.bypass = {kCount};
    returning(c, {kSpawn, kWallMove});
    const uint32_t o = objects::slot(0);
    c.ram16(o + brmk::object_spawn_delay, 250);
    bench::Registers at;
    at.a[0] = o;
    at.a[1] = kDescriptor;
    for (int k = 0; k < 503; ++k) c.call(kWalkerFrame, at);
    const bench::Result r = benchtest::expect_case(c);
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_EQ(frames_of(r, kCount, kWallMove), (std::vector<int>{250, 501}));
    EXPECT_EQ(frames_of(r, kSpawn, kWallMove), (std::vector<int>{250, 501}));
    EXPECT_EQ(benchtest::ram16(r.final, o + brmk::object_spawn_delay), 249);
}

bench::Case thrower_frames(bool in_range, int frames) {
    bench::Case c;
    c.name = in_range ? "triple thrower with the player in range" : "triple thrower with the player out of range";
    bench::Registers answer;
    answer.d[0] = in_range ? 0u : 0xFFFFFFFFu;
    c.stand_in(kProximity, bench::StandInKind::Registers, answer);
    c.bypass = {kProximity};
    returning(c, {kSpawn, kEffect, kMove});
    const uint32_t o = objects::slot(0);
    c.ram16(o + brmk::object_toss_delay, 0).ram32(brmk::last_spawned_object, objects::sx(brmk::spawn_sink_record));
    bench::Registers at;
    at.a[0] = o;
    at.a[1] = kDescriptor;
    for (int k = 0; k < frames; ++k) c.call(kThrower, at);
    return c;
}

// In range it throws at once, then looks again 201 frames later.
TEST(BobHomeToss, ThrowerWaits201FramesAfterAThrow) {
    const bench::Result r = benchtest::expect_case(thrower_frames(true, 404));
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_EQ(frames_of(r, kProximity, kMove), (std::vector<int>{0, 201, 402}));
    EXPECT_EQ(frames_of(r, kEffect, kMove), (std::vector<int>{0, 201, 402}));
    EXPECT_EQ(benchtest::ram16(r.final, objects::slot(0) + brmk::object_toss_delay), 199);
}

// Out of range it looks every frame and its delay stays 0.
TEST(BobHomeToss, ThrowerOutOfRangeLooksEveryFrame) {
    const bench::Result r = benchtest::expect_case(thrower_frames(false, 5));
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_EQ(frames_of(r, kProximity, kMove), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(frames_of(r, kSpawn, kMove).empty());
    EXPECT_EQ(benchtest::ram16(r.final, objects::slot(0) + brmk::object_toss_delay), 0);
}

// A run list of up to six records, each of type 72 or another, of kinds 0-9.
void random_run_list(bench::Case& c, std::mt19937& rng, uint8_t type) {
    const uint32_t count = rng() % 7;
    for (uint32_t k = 0; k < count; ++k) {
        const uint32_t r = objects::slot(static_cast<int>(4 + k));
        c.ram8(r + brmk::object_kind, static_cast<uint8_t>(rng() % 10))
            .ram8(r + brmk::object_type_index, rng() % 2 ? type : static_cast<uint8_t>(rng()));
        c.ram32(brmk::object_run_list + 4 * k, r);
    }
    c.ram32(brmk::object_run_list + 4 * count, 0);
    c.ram32(brmk::object_run_split, objects::sx(brmk::object_run_list + 4 * (rng() % (count + 1))));
}

// The walker's frame over random phases, delays and run lists, the real
// count, the move and the spawn stood in.
TEST(BobHomeToss, WalkerFrameAgreesWithTheFloor) {
    collision::expect_floor_agrees_over_seeds("bobbing walker", 24, [](bench::Case& c, std::mt19937& rng) {
        returning(c, {kWallMove, kSpawn});
        random_run_list(c, rng, 72);
        run_records(c, kWalkerFrame, 3, [&](uint32_t o) {
            c.ram16(o + brmk::object_bob_phase, static_cast<uint16_t>(rng()))
                .ram16(o + brmk::object_spawn_delay, static_cast<uint16_t>(rng() % 2 ? rng() % 3 : rng()));
        });
    });
}

// The chaser (the real homing step) over random headings, turn rates,
// contact bytes and players; the defeat stood in.
TEST(BobHomeToss, ChaserAgreesWithTheFloor) {
    collision::expect_floor_agrees_over_seeds("homing chaser", 16, [](bench::Case& c, std::mt19937& rng) {
        returning(c, {kDefeat});
        c.ram32(brmk::player_object_ptr, kPlayer);
        run_records(c, kChaser, 3, [&](uint32_t o) {
            c.ram16(o + brmk::object_turn_rate, static_cast<uint16_t>(static_cast<int>(rng() % 300) - 150))
                .ram8(o + brmk::object_move_mode, static_cast<uint8_t>(rng() % 2));
        });
    });
}

// The thrower (the real proximity test) over random delays, facings and
// players around it; the spawn, the effect and the move stood in.
TEST(BobHomeToss, ThrowerAgreesWithTheFloor) {
    collision::expect_floor_agrees_over_seeds("triple thrower", 16, [](bench::Case& c, std::mt19937& rng) {
        returning(c, {kSpawn, kEffect, kMove});
        const uint16_t px = static_cast<uint16_t>(0x300 + rng() % 0x100), py = static_cast<uint16_t>(0x300 + rng() % 0x100);
        c.ram32(brmk::player_object_ptr, kPlayer)
            .ram16(kPlayer + brmk::object_x, px)
            .ram16(kPlayer + brmk::object_y, py)
            .ram32(brmk::last_spawned_object, objects::slot(5));
        run_records(c, kThrower, 3, [&](uint32_t o) {
            c.ram16(o + brmk::object_x, static_cast<uint16_t>(px - 180 + rng() % 360))
                .ram16(o + brmk::object_y, static_cast<uint16_t>(py - 220 + rng() % 440))
                .ram16(o + brmk::object_toss_delay, static_cast<uint16_t>(rng() % 3));
        });
    });
}

// The crusher through its main routine in random states 0-9 from random
// records, the real count over a random run list; the move, the spawn and
// the sound stood in.
TEST(BobHomeToss, CrusherAgreesWithTheFloor) {
    collision::expect_floor_agrees_over_seeds("crusher", 24, [](bench::Case& c, std::mt19937& rng) {
        returning(c, {kMove, kSpawn, kSound});
        random_run_list(c, rng, 75);
        const uint16_t px = static_cast<uint16_t>(rng() % 0x800);
        c.ram32(brmk::player_object_ptr, kPlayer)
            .ram16(kPlayer + brmk::object_x, px)
            .ram16(brmk::layer_a + brmk::limit_x, static_cast<uint16_t>(0x400 + rng() % 0x400))
            .ram32(brmk::last_spawned_object, objects::slot(5));
        run_records(c, kCrusher, 4, [&](uint32_t o) {
            c.ram8(o + brmk::object_state, static_cast<uint8_t>(rng() % 10))
                .ram16(o + brmk::object_x, static_cast<uint16_t>(px - 100 + rng() % 200))
                .ram16(o + brmk::object_y, static_cast<uint16_t>(245 + rng() % 12))
                .ram8(o + brmk::object_pace_steps, static_cast<uint8_t>(rng() % 2 ? rng() % 2 : rng()))
                .ram8(o + brmk::object_frame_length, static_cast<uint8_t>(rng() % 2 ? 1 + rng() % 11 : rng()));
        });
    });
}

}  // namespace
