// The object movement step and its probes on the routine bench: the worked
// examples as case files (cases/, one prefix per routine), the step against
// the floor from seeded random maps, objects and flags, and the flow of a
// bouncing object dropped on a flat floor until its bounce dies.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "arith_bench.h"
#include "bench_gtest.h"
#include "brmk_layout.h"
#include "collision_fixture.h"
#include "quarter_wave.h"

namespace {

using arith::be_words;
using arith::regs;
using collision::random_bytes;

constexpr uint32_t kStep = 0x0AE40E;
constexpr uint32_t kBlockTable = 0x1C0000;  // cartridge space no routine uses
constexpr uint32_t kImpactParams = 0x1C1000;
constexpr uint32_t kObject = brmk::object_pool;
constexpr uint32_t kPlayer = brmk::player_record_a;

// The neighbours the step reaches that are not its own: the sound API, the
// effect wrappers and the object spawn (built, bypassed), the defeat; each
// answers at once and is journalled.
void stand_in_neighbours(bench::Case& c) {
    c.bypass = {0x1FD922, 0x0A59AE, 0x0A4CA4, 0x0A4BF6, 0x0A4C0E, 0x0AEBE4, 0x0AEC24, 0x0B0690};
    for (uint32_t at : {0x1FD922u, 0x0A4CA4u, 0x0A4BF6u, 0x0A4C0Eu, 0x0AEBE4u, 0x0AEC24u, 0x0B0690u, 0x0A59AEu})
        c.stand_in(at, bench::StandInKind::Return);
}

TEST(MapStep, Cases) {
    for (const char* prefix : {"step_", "wall_", "impact_", "reflect_", "floor_", "ceiling_", "bounce_", "effects_",
                               "landing_"})
        for (const auto& file : benchtest::case_files(BRMK_MOVEMENT_CASES, prefix)) benchtest::expect_case_file(file);
}

TEST(MapStep, StepAgreesWithTheFloor) {
    // Random block tables, shapes, directions and impact records over a
    // random work RAM (so a random level map); the object gets a position in
    // a small part of the map, small speeds, random directions and flags
    // with map collision mostly on, kind 4 or 8 and one of the types with
    // impact rules. A died-out bounce goes on at a piece that returns.
    const std::vector<uint8_t> types = {3, 26, 29, 5};
    for (uint64_t seed = 1; seed <= 24; ++seed) {
        std::mt19937 rng(static_cast<uint32_t>(seed));
        bench::Case c;
        c.name = "movement step from random state " + std::to_string(seed);
        c.random_seed = seed;
        stand_in_neighbours(c);
        c.piece_bytes(kBlockTable, random_bytes(rng, 512 * 8));
        c.piece_bytes(brmk::block_shape_tables, random_bytes(rng, 32 * 16));
        std::vector<uint8_t> shape_types = random_bytes(rng, 32);
        for (uint8_t& t : shape_types)
            if (rng() % 3 == 0) t = 0;  // flat faces often, so the searches and walks run
        c.piece_bytes(brmk::block_shape_types, shape_types);
        c.piece_bytes(brmk::direction_angle_table, random_bytes(rng, 256 * 2));
        c.piece_bytes(brmk::quarter_wave_table, random_bytes(rng, 128 * 2));
        c.piece_bytes(kImpactParams, random_bytes(rng, 64));
        c.piece_asm(brmk::bounce_end_step, "moveq #7,d0\nrts\n");
        c.ram32(brmk::block_table_ptr, kBlockTable)
            .ram32(brmk::player_object_ptr, 0xFFFF0000u | (kPlayer & 0xFFFF))
            .ram16(brmk::layer_a + brmk::limit_x, static_cast<uint16_t>(256 + rng() % 768))
            .ram32(brmk::object_free_stack_top, 0xFFFF6910u)
            .ram32(brmk::object_run_split, 0xFFFF6990u + 4 * (rng() % 3))
            .ram32(brmk::object_run_list, 0xFFFF0000u | ((kObject + 130) & 0xFFFF))
            .ram32(brmk::object_run_list + 4, 0xFFFF0000u | ((kObject + 260) & 0xFFFF))
            .ram32(brmk::last_spawned_object, 0xFFFF0000u | ((kObject + 390) & 0xFFFF));
        const uint32_t o = kObject;
        c.ram32(o + brmk::object_x, (0x100 + rng() % 0x200) << 16 | (rng() & 0xFFFF))
            .ram32(o + brmk::object_y, (0x100 + rng() % 0x100) << 16 | (rng() & 0xFFFF))
            .ram16(o + brmk::object_half_width, static_cast<uint16_t>(4 + rng() % 24))
            .ram16(o + brmk::object_height, static_cast<uint16_t>(8 + rng() % 32))
            .ram8(o + brmk::object_kind, rng() % 2 ? 8 : 4)
            .ram8(o + brmk::object_type_index, types[rng() % types.size()])
            .ram32(o + brmk::object_x_speed, rng() % 0x00120000)
            .ram32(o + brmk::object_y_speed, rng() % 0x00140000)
            .ram8(o + brmk::object_x_dir, static_cast<uint8_t>(rng() % 3 == 0 ? 1 : (rng() % 2 ? 0 : 0xFF)))
            .ram8(o + brmk::object_y_dir, static_cast<uint8_t>(rng() % 2 ? 0 : 0xFF))
            .ram8(o + brmk::object_type_flags, static_cast<uint8_t>((rng() & 0x18) | (rng() % 5 ? 0x80 : 0)))
            .ram8(o + brmk::object_behaviour, static_cast<uint8_t>(rng() & 1))
            .ram8(o + brmk::object_impact_budget, static_cast<uint8_t>(rng() % 4))
            .ram8(o + brmk::object_impact_spacing, static_cast<uint8_t>(rng() % 2))
            .ram8(o + brmk::object_contact_state, static_cast<uint8_t>(3 + rng() % 4))
            .ram16(o + brmk::object_impact_count, static_cast<uint16_t>(rng() % 24))
            .ram32(o + brmk::object_impact_params, kImpactParams + 16 * (rng() % 4));
        for (int i = 0; i < 6; ++i) c.call(kStep, regs({{8, o}}));
        benchtest::expect_floor_agrees(c);
    }
}

// The flow: an object that bounces (bit 0 of object_behaviour), collides
// with the map and has stopped horizontally, dropped from Y 32 onto a row
// of flat cells whose surface is Y 256. Each frame the test's own piece does
// the caller's vertical half (gravity $8000 and the Y move, with the speed
// model's direction), then the step runs, then a second piece logs Y, the Y
// speed and its direction. The continuation at bounce_end_step counts its
// runs and returns.
constexpr uint32_t kGravity = 0x1FF000;
constexpr uint32_t kLog = 0x1FF100;
constexpr uint32_t kLogPtr = 0xFF0100;
constexpr uint32_t kLogStart = 0xFF0104;
constexpr uint32_t kContinuationRuns = 0xFF00FE;
constexpr int kFrames = 160;

TEST(MapStep, BouncingObjectDampsUntilItsContinuationRuns) {
    bench::Case c;
    c.name = "a bouncing object dropped on a flat floor";
    stand_in_neighbours(c);
    c.piece_bytes(kBlockTable, be_words({0, 0, 0, 0, 0x0F00, 0x0000, 0x0000, 0x0000}));
    c.piece_bytes(brmk::block_shape_tables, std::vector<uint8_t>(16, 0));
    c.piece_bytes(brmk::block_shape_types, std::vector<uint8_t>(32, 0));
    c.piece_bytes(brmk::direction_angle_table, be_words({256}));
    gametest::lay_quarter_wave(c, 32767);
    c.piece_bytes(kImpactParams, std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0});
    c.piece_asm(brmk::bounce_end_step, "addq.w #1,(0xFF00FE).l\nrts\n");
    c.piece_asm(kGravity,
                "tst.b 53(a0)\n"
                "bmi.s .up\n"
                "addi.l #0x8000,48(a0)\n"
                "move.l 48(a0),d0\n"
                "add.l d0,4(a0)\n"
                "rts\n"
                ".up:\n"
                "subi.l #0x8000,48(a0)\n"
                "bcc.s .rise\n"
                "neg.l 48(a0)\n"
                "clr.b 53(a0)\n"
                "move.l 48(a0),d0\n"
                "add.l d0,4(a0)\n"
                "rts\n"
                ".rise:\n"
                "move.l 48(a0),d0\n"
                "sub.l d0,4(a0)\n"
                "rts\n");
    c.piece_asm(kLog,
                "movea.l (0xFF0100).l,a1\n"
                "move.l 4(a0),(a1)+\n"
                "move.l 48(a0),(a1)+\n"
                "move.b 53(a0),(a1)+\n"
                "move.b 52(a0),(a1)+\n"
                "move.l a1,(0xFF0100).l\n"
                "rts\n");
    c.ram32(brmk::block_table_ptr, kBlockTable)
        .ram32(brmk::player_object_ptr, 0xFFFF0000u | (kPlayer & 0xFFFF))
        .ram16(brmk::layer_a + brmk::limit_x, 1024)
        .ram32(kLogPtr, kLogStart);
    for (int col = 12; col < 22; ++col) c.ram16(brmk::level_map + 16 * 128 + 2 * col, 0x4001);
    const uint32_t o = kObject;
    c.ram32(o + brmk::object_x, 0x01080000)
        .ram32(o + brmk::object_y, 0x00200000)
        .ram16(o + brmk::object_half_width, 8)
        .ram16(o + brmk::object_height, 16)
        .ram8(o + brmk::object_kind, 4)
        .ram8(o + brmk::object_type_index, 5)
        .ram8(o + brmk::object_x_dir, 1)
        .ram8(o + brmk::object_type_flags, 0x80)
        .ram8(o + brmk::object_behaviour, 1)
        .ram32(o + brmk::object_impact_params, kImpactParams);
    for (int f = 0; f < kFrames; ++f) {
        c.call(kGravity, regs({{8, o}}));
        c.call(kStep, regs({{8, o}}));
        c.call(kLog, regs({{8, o}}));
    }
    c.frame_limit = 20;
    const bench::Result r = benchtest::expect_case(c);
    ASSERT_EQ(r.calls.size(), static_cast<size_t>(3 * kFrames));

    struct Entry {
        uint32_t y, speed;
        uint8_t y_dir, x_dir;
    };
    std::vector<Entry> log;
    for (int f = 0; f < kFrames; ++f) {
        const uint32_t at = kLogStart + 10 * static_cast<uint32_t>(f);
        log.push_back({benchtest::ram32(r.final, at), benchtest::ram32(r.final, at + 4),
                       benchtest::ram8(r.final, at + 8), benchtest::ram8(r.final, at + 9)});
    }
    // A landing: falling before the frame, on the surface after it. Bouncing
    // on, the fall (with this frame's gravity) is halved and its whole
    // pixels turned straight up: 2 x halved x the wave's last entry; the first landing that halves to 1 or 0 dies out
    // and the continuation takes over.
    const uint32_t kUp = gametest::quarter_wave(32767)[127];
    int landings = 0;
    int first_death = -1;
    uint32_t fall_before = 0;
    for (int f = 1; f < kFrames && first_death < 0; ++f) {
        const Entry& prev = log[static_cast<size_t>(f - 1)];
        const Entry& now = log[static_cast<size_t>(f)];
        if (prev.y_dir != 0 || now.y != 0x01000000) continue;
        const uint32_t halved = ((prev.speed + 0x8000) >> 16) >> 1;
        if (halved <= 1) {
            first_death = f;
            break;
        }
        ++landings;
        EXPECT_EQ(now.speed, 2 * kUp * halved) << "landing " << landings << " at frame " << f;
        EXPECT_EQ(now.y_dir, 0xFF) << "landing " << landings;
        if (landings > 1) {
            EXPECT_LT(now.speed, fall_before) << "each landing damps the fall";
        }
        fall_before = now.speed;
    }
    EXPECT_GE(landings, 2);
    ASSERT_GT(first_death, 0) << "the bounce never died";
    int effects = 0;
    for (const bench::JournalEntry& j : r.journal)
        if (j.at == 0x0A4BF6) {
            ++effects;
            EXPECT_EQ(j.regs.D[1] & 0xFFFF, 0x0108u);
            EXPECT_EQ(j.regs.D[2] & 0xFFFF, 0x0100u);
        }
    EXPECT_EQ(effects, landings) << "effect 3 at every landing that bounced on";
    // The continuation ran (in the floor, as code without a routine) and
    // returned into the step, which returned to its caller with the player
    // in A2.
    EXPECT_GE(benchtest::ram16(r.final, kContinuationRuns), 1u);
    const bench::CallResult& death = r.calls[static_cast<size_t>(3 * first_death + 1)];
    EXPECT_TRUE(death.returned);
    EXPECT_EQ(death.a7_balance, 0);
    EXPECT_EQ(death.out.A[2], 0xFFFF0000u | (kPlayer & 0xFFFF));
    bool continued = false;
    for (const bench::Miss& m : r.misses)
        if (m.at == brmk::bounce_end_step) continued = !m.declined;
    EXPECT_TRUE(continued);
}

}  // namespace
