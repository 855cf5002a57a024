// The layout group readers (func_0A639E object groups, func_0A6416 block
// groups) and the clearing of every level entity (func_0A888C, func_0A88F0):
// the case files, with the pool-B spawn and free and the effect free as
// journalled stand-ins, and both readers and both clearings against the
// floor from seeded random states.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "bench_gtest.h"
#include "object_records.h"

namespace {

TEST(LayoutGroups, Cases) {
    const auto files = benchtest::case_files(BRMK_OBJECTS_CASES, "group_");
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) benchtest::expect_case_file(file);
}

TEST(ClearingLevelObjects, Cases) {
    const auto files = benchtest::case_files(BRMK_OBJECTS_CASES, "clear_");
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) benchtest::expect_case_file(file);
}

// A case file's fixture and calls under a seeded random machine (its
// expectations dropped): random registers beside the given ones, random
// work RAM under the fixture's own cells.
bench::Case seeded(const char* file, uint64_t seed) {
    bench::Case c;
    std::string error;
    EXPECT_TRUE(bench::load_case_file(std::string(BRMK_OBJECTS_CASES) + "/" + file, &c, &error)) << error;
    c.expect = nlohmann::json::object();
    c.random_seed = seed;
    char name[96];
    std::snprintf(name, sizeof name, "%s from random state %llu", file, static_cast<unsigned long long>(seed));
    c.name = name;
    return c;
}

TEST(LayoutGroupsAndClearing, AgreeWithTheFloorFromRandomStates) {
    for (const char* file : {"group_members_chained.json", "group_block_members.json", "group_block_spawning_off.json",
                             "clear_all.json", "clear_spare_player_objects.json"})
        for (uint64_t seed = 1; seed <= 4; ++seed) benchtest::expect_floor_agrees(seeded(file, seed));
}

}  // namespace
