// The chasing spinner on the routine bench: the turn of an object moving
// left at 3 pixels a frame with the player on its right (speed 0 after 48
// frames, $1000 rightward on the 49th, sound 58 only when frame_counter is
// a multiple of 8), the clamp at the top speed, the side test (level counts
// as right, compared unsigned), the wall probe's answers (-1 turns it round,
// -2 does not), the surface direction's table index (105-119 give 0-14, 0-15
// give 15-30, 16 and 104 reach the error halt) with the row stepping, the
// spin's offsets and frame, and the row left alone at its target (the case
// files in cases/: spinner_); and the main routine against the floor from
// random records, surface directions and player positions. The spout: kept
// on its 16-pixel column, its throw on the frame its delay runs out, the
// next delay and the thrown object's speeds and directions from the random
// values, written to the spawn's spare record when no record is free (the
// case files spout_). The prize carrier: taken (the message once a game,
// sound 34, the carrier's index in the low bits of the level's progress
// byte: $C5 with index 2 gives $C2, $3F with index 0 gives $00), not held
// (only its box), the taken animation's last frame, the countdown, the
// release of the table's four objects and the burst at $DB (carrier_). The
// bonus flyer: its points by frames flown from the table the select byte
// picks, its vanishing on the 26th frame, its velocity looked up while the
// whole-pixel X word is 0, its blink (bonus_flyer_); the straight shot: 4 pixels a
// frame, deleted by map flags 4 or 8, off screen, or left of X 0 (shot_).
// The four of them also against the floor from random records.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>

#include "bench_gtest.h"
#include "brmk_layout.h"
#include "collision_fixture.h"
#include "object_records.h"

namespace {

constexpr uint32_t kSpinner = 0x0A97AC;
constexpr uint32_t kWallProbe = 0x0AEDAE;
constexpr uint32_t kSound = 0x1FD922;
constexpr uint32_t kClosing = 0x0A94EE;
constexpr uint32_t kDescriptor = 0x1FF000;

TEST(SpinnerCarrier, Cases) {
    for (const char* prefix : {"spinner_", "spout_", "carrier_", "bonus_flyer_", "shot_"}) {
        const auto files = benchtest::case_files(BRMK_BEHAVIOURS_CASES, prefix);
        ASSERT_FALSE(files.empty()) << prefix;
        for (const auto& file : files) benchtest::expect_case_file(file);
    }
}

// The carrier's countdown byte by rows, each frame after the taken
// animation: only a decremented byte of 1 to 127 holds the animation on its
// step (the frame timer cleared), $80 among them, which becomes $7F; 0
// releases the four objects and goes on to $FF; a negative byte counts on
// toward the burst with the timer left alone; and a carrier not yet taken
// ($00) is not counted at all, it only keeps its box.
TEST(SpinnerCarrier, CountdownHoldsTheAnimationFrom1To127Only) {
    constexpr uint32_t kSpawn = 0x0A59AE, kAltBox = 0x0A950C;
    struct Row {
        uint8_t count;   // +70 before the frame
        uint8_t after;   // +70 after it
        uint8_t timer;   // +18 after it (9 before)
        uint32_t exit;   // the closing routine it ends in
        int spawns;
    };
    const Row rows[] = {
        {0x80, 0x7F, 0x00, kClosing, 0}, {0x02, 0x01, 0x00, kClosing, 0}, {0x01, 0xFF, 0x09, kClosing, 4},
        {0x81, 0x80, 0x09, kClosing, 0}, {0x00, 0x00, 0x09, kAltBox, 0},
    };
    for (const Row& row : rows) {
        bench::Case c;
        char name[48];
        std::snprintf(name, sizeof name, "carrier countdown from $%02X", row.count);
        c.name = name;
        for (uint32_t at : {kSpawn, kClosing, kAltBox, 0x0AEBE4u, 0x0A9A64u}) {
            c.stand_in(at, bench::StandInKind::Return);
            c.bypass.push_back(at);
        }
        const uint32_t o = objects::slot(0);
        c.ram16(o + brmk::object_x, 0x0100)
            .ram16(o + brmk::object_y, 0x0080)
            .ram8(o + brmk::object_type_state, 0x82)
            .ram16(o + brmk::object_taken_frames, 0)
            .ram8(o + brmk::object_carrier_count, row.count)
            .ram8(o + brmk::object_frame_timer, 9)
            .ram32(brmk::last_spawned_object, 0xFFFFDA9E);
        bench::Registers at;
        at.a[0] = o;
        at.a[2] = objects::sx(brmk::player_record_a);
        c.call(0x0A9CDC, at);
        const bench::Result r = bench::run(c);
        ASSERT_TRUE(r.error.empty()) << r.error;
        ASSERT_EQ(r.calls.size(), 1u) << c.name;
        EXPECT_TRUE(r.calls[0].returned) << c.name;
        EXPECT_EQ(r.final.ram[(o + brmk::object_carrier_count) & 0xFFFF], row.after) << c.name;
        EXPECT_EQ(r.final.ram[(o + brmk::object_frame_timer) & 0xFFFF], row.timer) << c.name;
        int spawns = 0;
        for (const bench::JournalEntry& e : r.journal) spawns += e.at == kSpawn;
        EXPECT_EQ(spawns, row.spawns) << c.name;
        ASSERT_FALSE(r.journal.empty()) << c.name;
        EXPECT_EQ(r.journal.back().at, row.exit) << c.name;
    }
}

// Spinners anywhere around the player, with surface directions in range,
// any spin, row and delay, and the cartridge's row tables laid at random
// (multiples of 8 up to 32, as the game's); the wall probe answers at
// random among free, blocked and the defeat's -2.
TEST(SpinnerCarrier, MainRoutineAgreesWithTheFloor) {
    collision::expect_floor_agrees_over_seeds("chasing spinner", 16, [](bench::Case& c, std::mt19937& rng) {
        std::vector<uint8_t> targets(31), rows(40);
        for (auto& t : targets) t = static_cast<uint8_t>(8 * (rng() % 5));
        for (auto& r : rows) r = static_cast<uint8_t>(rng() % 32);
        c.piece_bytes(brmk::spinner_row_targets, targets).piece_bytes(brmk::spinner_rows, rows);
        c.piece_bytes(kDescriptor + brmk::type_probe_distance, {0x00, static_cast<uint8_t>(8 + rng() % 24)});
        const int answers[3] = {1, -1, -2};
        bench::Registers probe;
        probe.d[0] = static_cast<uint32_t>(answers[rng() % 3]);
        c.stand_in(kWallProbe, bench::StandInKind::Registers, probe)
            .stand_in(kSound, bench::StandInKind::Return)
            .stand_in(kClosing, bench::StandInKind::Return);
        c.bypass = {kWallProbe, kSound, kClosing};
        const uint16_t px = static_cast<uint16_t>(rng());
        c.ram16(brmk::player_record_a + brmk::object_x, px).ram16(brmk::frame_counter, static_cast<uint16_t>(rng()));
        for (int r = 0; r < 4; ++r) {
            const uint32_t o = objects::slot(r);
            const uint8_t phase = static_cast<uint8_t>(rng() % 2 ? rng() % 16 : 105 + rng() % 15);
            c.ram16(o + brmk::object_x, static_cast<uint16_t>(px - 64 + rng() % 129))
                .ram32(o + brmk::object_x_speed, static_cast<uint32_t>(rng() % 0x50000))
                .ram8(o + brmk::object_x_dir, static_cast<uint8_t>(rng() % 2 ? 0 : 0xFF))
                .ram8(o + brmk::object_surface_angle, phase)
                .ram8(o + brmk::object_start_speed, static_cast<uint8_t>(1 + rng() % 4))
                .ram8(o + brmk::object_facing_x, static_cast<uint8_t>(rng() % 2 ? 0 : 0xFF))
                .ram8(o + brmk::object_spin_dir, static_cast<uint8_t>(rng() % 32))
                .ram8(o + brmk::object_spin_radius, static_cast<uint8_t>(rng()))
                .ram8(o + brmk::object_row_delay, static_cast<uint8_t>(rng() % 3))
                .ram8(o + brmk::object_row_offset, static_cast<uint8_t>(8 * (rng() % 5)));
            bench::Registers at;
            at.a[0] = o;
            at.a[1] = kDescriptor;
            at.a[2] = objects::sx(brmk::player_record_a);
            for (int k = 0; k < 3; ++k) c.call(kSpinner, at);
        }
    });
}

// The spout, the carrier, the flyer and the shot from random records (their
// counters near the points where they act), the spawns, the sound, the
// burst, the points display and the exits stood in.
TEST(SpinnerCarrier, SpoutCarrierFlyerShotAgreeWithTheFloor) {
    collision::expect_floor_agrees_over_seeds("spout, carrier, flyer and shot", 12, [](bench::Case& c, std::mt19937& rng) {
        for (uint32_t at : {0x0A59AEu, kSound, 0x0AEBE4u, 0x0A4DF4u, 0x0A8D22u, kClosing, 0x0A9A64u, 0x0A950Cu}) {
            c.stand_in(at, bench::StandInKind::Return);
            c.bypass.push_back(at);
        }
        c.ram8(brmk::object_pass_flag, static_cast<uint8_t>(rng() % 3 ? 0 : 0xFF))
            .ram8(brmk::points_table_select, static_cast<uint8_t>(rng() % 3));
        const uint32_t routines[4] = {0x0A9C76, 0x0A9CDC, 0x0A9FC6, 0x0AA71A};
        for (int r = 0; r < 8; ++r) {
            const uint32_t o = objects::slot(r);
            const uint8_t count = static_cast<uint8_t>(rng() % 2 ? rng() % 3 : (rng() % 2 ? 0xDB + rng() % 3 : rng()));
            c.ram16(o + brmk::object_x, static_cast<uint16_t>(rng() % 2 ? rng() % 8 : rng()))
                .ram8(o + brmk::object_carrier_count, count)
                .ram16(o + brmk::object_taken_frames, static_cast<uint16_t>(rng() % 2 ? rng() % 3 : 0))
                .ram16(o + brmk::object_frames_flown, static_cast<uint16_t>(rng() % 27));
            bench::Registers at;
            at.a[0] = o;
            at.a[2] = objects::sx(brmk::player_record_a);
            if (rng() % 2) c.ram32(brmk::player_record_a + brmk::ride_target, o);
            for (int k = 0; k < 2; ++k) c.call(routines[r % 4], at);
        }
    });
}

}  // namespace
