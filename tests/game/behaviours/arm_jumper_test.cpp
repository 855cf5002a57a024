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

constexpr uint32_t kChain = 0x0AB01E;
constexpr uint32_t kTable = 0xFFFF2000;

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
