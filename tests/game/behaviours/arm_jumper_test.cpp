// The arm-launching jumper on the routine bench: its first frame's set-up
// (tiles, sprite entries, the two loads, the empty chain), the jump toward
// the player held to 160-480, and the hit check with its hit pairs and
// bursts (the case files in cases/: jumper_); the grab arm's turn toward
// the player and its chain's display positions (cases/: arm_).
#include <gtest/gtest.h>

#include "bench_gtest.h"

namespace {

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

}  // namespace
