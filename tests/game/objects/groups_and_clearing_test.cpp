// The layout group readers (func_0A639E object groups, func_0A6416 block
// groups) and the clearing of every level entity (func_0A888C, func_0A88F0):
// the case files, with the pool-B spawn and free and the effect free as
// journalled stand-ins, and both readers and both clearings against the
// floor from seeded random states.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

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

// The clearings count their records in D7, and a kind-8 removal that
// hands its word back searches the pool for its spawner, a search that
// counts in D7 as well: the removal keeps D7 around it. Each row lays a
// kind-8 child without a layout slot whose spawner's cell ($FF0030) is in
// use, the spawner (kind 9, placed from that cell) or none, and kind-4
// objects in slots 28-31; every other record is free. After the clearing
// every record but a spared one is free, each removed record was pushed
// once in slot order, the 8 records' worth of memory past the pool and
// the V-blank jump slot are as they were, and the call returned.
struct HandBackRow {
    const char* name;
    uint32_t routine;
    int child;     // the kind-8 child's slot
    int spawner;   // the spawner's slot, -1: no live object was placed from the cell
    bool carried;  // the current player carries the spawner (the restart clearing spares it)
};

TEST(ClearingLevelObjects, KeepTheirCountAcrossAHandBack) {
    constexpr uint32_t kClearAll = 0x0A888C, kClearRestart = 0x0A88F0;
    constexpr uint32_t kCell = 0xFF0030, kPlayer = 0xFFFA06;
    constexpr uint32_t kPastPool = brmk::object_pool + brmk::object_record_size * 32;
    constexpr uint32_t kPastPoolLength = brmk::object_record_size * 8;
    const HandBackRow rows[] = {
        {"spawner at a later slot than its child", kClearAll, 5, 20, false},
        {"spawner at a later slot than its child", kClearRestart, 5, 20, false},
        {"carried spawner at an earlier slot than its child", kClearRestart, 10, 2, true},
        {"cell in use with no live spawner", kClearAll, 5, -1, false},
        {"cell in use with no live spawner", kClearRestart, 5, -1, false},
    };
    for (const HandBackRow& row : rows) {
        bench::Case c;
        c.name = std::string(row.routine == kClearAll ? "func_0A888C" : "func_0A88F0") + ", " + row.name;
        c.frame_limit = 3;
        c.ram32(brmk::object_free_stack_top, objects::kStackBase);
        c.ram32(brmk::player_object_ptr, objects::sx(kPlayer));
        c.ram32(kPlayer + brmk::player_attached, row.carried ? objects::slot(row.spawner) : 0);
        c.ram16(brmk::effect_count, 1);
        for (int n = 0; n < 32; ++n) c.ram8(objects::slot(n) + brmk::object_kind, 0xFF);
        for (uint32_t i = 0; i < kPastPoolLength; ++i) c.ram8(kPastPool + i, static_cast<uint8_t>(0x40 + i % 7));
        c.ram16(kCell, 0x8915);
        const uint32_t child = objects::slot(row.child);
        c.ram16(child + brmk::object_kind, 0x0820);
        c.ram32(child + brmk::object_layout_slot, 0);
        c.ram32(child + brmk::object_link_prev, objects::sx(kCell));
        c.ram16(child + brmk::object_link, 0x09B3);
        if (row.spawner >= 0) {
            const uint32_t spawner = objects::slot(row.spawner);
            c.ram16(spawner + brmk::object_kind, 0x0915);
            c.ram32(spawner + brmk::object_layout_slot, objects::sx(kCell));
            c.ram16(spawner + brmk::object_layout_word, 0x0915);
            c.ram16(spawner + brmk::object_anim_index, 1);
        }
        for (int n = 28; n < 32; ++n) c.ram16(objects::slot(n) + brmk::object_kind, 0x0400);
        c.stand_in(0x0A45C0, bench::StandInKind::Return).stand_in(0x0A5894, bench::StandInKind::Return);
        c.bypass = {0x0A45C0, 0x0A5894};
        c.call(row.routine);
        const bench::Result r = bench::run(c);
        ASSERT_TRUE(r.error.empty()) << c.name << ": " << r.error;
        EXPECT_EQ(r.end, bench::End::Returned) << c.name;
        const bench::Memories& m = r.final;
        std::vector<uint32_t> removed;
        for (int n = 0; n < 32; ++n) {
            const bool spared = row.carried && n == row.spawner;
            const bool live = n == row.child || n == row.spawner || n >= 28;
            EXPECT_EQ(objects::ram8(m, objects::slot(n) + brmk::object_kind) >= 0x80, !spared)
                << c.name << ": slot " << n;
            if (live && !spared) removed.push_back(objects::slot(n));
        }
        EXPECT_EQ(objects::ram32(m, brmk::object_free_stack_top), objects::kStackBase + 4 * removed.size()) << c.name;
        for (size_t i = 0; i < removed.size(); ++i)
            EXPECT_EQ(objects::ram32(m, brmk::object_free_stack + 4 * i), removed[i]) << c.name << ": entry " << i;
        std::vector<uint8_t> laid, past;
        for (uint32_t i = 0; i < kPastPoolLength; ++i) {
            laid.push_back(static_cast<uint8_t>(0x40 + i % 7));
            past.push_back(objects::ram8(m, kPastPool + i));
        }
        EXPECT_EQ(past, laid) << c.name << ": the memory past the pool";
        EXPECT_EQ(objects::ram16(m, brmk::ram_vblank_vector), 0x4EF9) << c.name;
        EXPECT_EQ(objects::ram32(m, brmk::ram_vblank_vector + 2), 0x0B5FF0u) << c.name;
    }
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
    for (const char* file : {"group_members_chained.json", "group_block_members.json", "group_block_set_up_moves_a4_a5.json",
                             "group_block_spawning_off.json", "clear_all.json", "clear_spare_player_objects.json"})
        for (uint64_t seed = 1; seed <= 4; ++seed) benchtest::expect_floor_agrees(seeded(file, seed));
}

}  // namespace
