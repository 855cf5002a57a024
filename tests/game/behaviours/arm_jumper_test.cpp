// The arm-launching jumper on the routine bench: its first frame's set-up
// (tiles, sprite entries, the two loads, the empty chain), the jump toward
// the player held to 160-480, and the hit check with its hit pairs and
// bursts (the case files in cases/: jumper_); the grab arm's turn toward
// the player and its chain's display positions (cases/: arm_); the chain
// against the floor for every count of path points over random paths and
// views.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "arith_bench.h"
#include "bench_gtest.h"
#include "brmk_layout.h"

namespace {

using arith::regs;

constexpr uint32_t kJumper = 0x0AAD80;
constexpr uint32_t kArm = 0x0AABDE;
constexpr uint32_t kChain = 0x0AB01E;
constexpr uint32_t kTable = 0xFFFF2000;
const uint32_t kSelf = 0xFF0000u | brmk::object_pool;
const uint32_t kOther = kSelf + brmk::object_record_size;
const uint32_t kPart = kOther + brmk::object_record_size;
const uint32_t kLinked = kPart + brmk::object_record_size;
const uint32_t kPlayer = 0xFF0000u | brmk::player_record_a;

// The neighbours outside the family answer by RTS: the closing, the loads,
// the player's hit, the sound, the burst, the spawn and the deletion.
void outside_stood_in(bench::Case& c) {
    for (uint32_t at : {0x0A94EEu, 0x0B5E08u, 0x0B356Au, 0x1FD922u, 0x0AEC5Au, 0x0A59AEu, 0x0A8810u}) {
        c.stand_in(at, bench::StandInKind::Return);
        c.bypass.push_back(at);
    }
}

// The links of a record to the part and on to the linked part, the work
// table where the game keeps it, the player beside the record now and then.
void family_around(bench::Case& c, std::mt19937& rng, uint32_t self) {
    c.ram32(self + brmk::object_link, kPart)
        .ram32(kPart + brmk::object_link, kLinked)
        .ram32(brmk::segment_table_ptr, kTable)
        .ram32(brmk::last_spawned_object, kOther)
        .ram16(self + brmk::object_x, static_cast<uint16_t>(200 + rng() % 64))
        .ram16(self + brmk::object_y, static_cast<uint16_t>(200 + rng() % 64));
    if (rng() % 2) {
        c.ram16(kPlayer + brmk::object_x, static_cast<uint16_t>(200 + rng() % 64))
            .ram16(kPlayer + brmk::object_y, static_cast<uint16_t>(200 + rng() % 64))
            .ram16(kPlayer + brmk::player_state_word, static_cast<uint16_t>(rng() % 4 ? 0 : 1));
    }
}

bench::Registers behaviour_registers(uint32_t self) { return regs({{8, self}, {9, 0x0C9C10}, {10, kPlayer}}); }

TEST(ArmJumper, Cases) {
    const auto files = benchtest::case_files(BRMK_BEHAVIOURS_CASES, "jumper_");
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) benchtest::expect_case_file(file);
}

TEST(GrabArm, Cases) {
    const auto files = benchtest::case_files(BRMK_BEHAVIOURS_CASES, "arm_");
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) benchtest::expect_case_file(file);
}

// The jumper's frame from random records: every life phase, delays, any
// request 0-7, hits and no hits, the player held or free.
TEST(ArmJumper, MainAgreesWithTheFloorOverRandomStates) {
    for (uint64_t seed = 1; seed <= 32; ++seed) {
        std::mt19937 rng(static_cast<uint32_t>(seed));
        bench::Case c;
        c.name = "jumper from random state " + std::to_string(seed);
        c.random_seed = seed;
        outside_stood_in(c);
        family_around(c, rng, kSelf);
        const uint8_t phases[] = {0, 0xFF, 0xFF, 1};
        c.ram8(kSelf + brmk::object_life_phase, phases[rng() % 4])
            .ram16(kSelf + brmk::object_delay, static_cast<uint16_t>(rng() % 3 ? 0 : 1 + rng() % 3))
            .ram8(kSelf + brmk::object_state, static_cast<uint8_t>(rng() % 8))
            .ram8(kSelf + brmk::object_keep, static_cast<uint8_t>(rng() % 2 ? 100 : rng()))
            .ram8(kSelf + brmk::object_hit_pairs, static_cast<uint8_t>(rng() % 6))
            .ram8(kSelf + brmk::object_pair_hits, static_cast<uint8_t>(1 + rng() % 2))
            .ram8(kPlayer + brmk::player_control_lock, static_cast<uint8_t>(rng() % 3 ? 0 : 0xFF));
        c.call(kJumper, behaviour_registers(kSelf));
        benchtest::expect_floor_agrees(c);
    }
}

// The arm's frame from random records: each state, any count of points,
// heading and rate, the contact flag, the jumper in its hit reaction or
// not, the player in reach or not.
TEST(GrabArm, MainAgreesWithTheFloorOverRandomStates) {
    for (uint64_t seed = 1; seed <= 32; ++seed) {
        std::mt19937 rng(static_cast<uint32_t>(seed));
        bench::Case c;
        c.name = "arm from random state " + std::to_string(seed);
        c.random_seed = seed;
        outside_stood_in(c);
        family_around(c, rng, kOther);
        c.ram32(kSelf + brmk::object_arm_jumper, kOther)
            .ram8(kSelf + brmk::object_state, static_cast<uint8_t>(rng() % 3))
            .ram16(kSelf + brmk::object_path_count, static_cast<uint16_t>(rng() % 41))
            .ram16(kSelf + brmk::object_arm_turn_rate, static_cast<uint16_t>(rng() % 257 - 128))
            .ram8(kSelf + brmk::object_type_flags_b, static_cast<uint8_t>(rng()))
            .ram8(kOther + brmk::object_type_state, static_cast<uint8_t>(rng() % 3 ? 0x80 : 0x82))
            .ram16(kSelf + brmk::object_x, static_cast<uint16_t>(200 + rng() % 64))
            .ram16(kSelf + brmk::object_y, static_cast<uint16_t>(200 + rng() % 64));
        c.call(kArm, behaviour_registers(kSelf));
        benchtest::expect_floor_agrees(c);
    }
}

// The chain for 0 to 40 path points: the path, the anchor and the view
// drawn at random (random work RAM), the table where the game keeps it.
TEST(GrabArm, ChainAgreesWithTheFloorForEveryCount) {
    for (uint16_t count = 0; count <= 40; ++count) {
        std::mt19937 rng(count + 1u);
        bench::Case c;
        c.name = "chain of " + std::to_string(count) + " points";
        c.random_seed = count + 1u;
        const uint32_t arm = brmk::object_pool;
        c.ram32(brmk::segment_table_ptr, kTable)
            .ram16(arm + brmk::object_path_count, count)
            .ram16(brmk::layer_a + brmk::layer_view_x, static_cast<uint16_t>(rng()))
            .ram16(brmk::layer_a + brmk::layer_view_y, static_cast<uint16_t>(rng()));
        c.call(kChain, regs({{8, 0xFF0000u | arm}}));
        benchtest::expect_floor_agrees(c);
    }
}

}  // namespace
