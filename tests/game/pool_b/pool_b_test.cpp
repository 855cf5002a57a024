// The pool-B pool (set-up func_0A409C, free func_0A45C0), the block and tile
// copies into sprite tiles (func_0A4346, func_0A4308, func_0A436E), the spawn
// func_0A40DA with its single-list build and the part-list build
// func_0A4496 on the routine bench: the case files, then the copies and the
// spawn against the floor from seeded random structures.
#include <gtest/gtest.h>

#include "bench_gtest.h"

namespace {

TEST(PoolBPool, Cases) {
    const auto files = benchtest::case_files(BRMK_POOL_B_CASES, "pool_");
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) benchtest::expect_case_file(file);
}

TEST(PoolBTileCopy, Cases) {
    const auto files = benchtest::case_files(BRMK_POOL_B_CASES, "tile_");
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) benchtest::expect_case_file(file);
}

TEST(PoolBBlockCopy, Cases) {
    const auto files = benchtest::case_files(BRMK_POOL_B_CASES, "block_");
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) benchtest::expect_case_file(file);
}

TEST(PoolBSpawn, Cases) {
    const auto files = benchtest::case_files(BRMK_POOL_B_CASES, "spawn_");
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) benchtest::expect_case_file(file);
}

TEST(PoolBPartList, Cases) {
    const auto files = benchtest::case_files(BRMK_POOL_B_CASES, "parts_");
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) benchtest::expect_case_file(file);
}

}  // namespace
