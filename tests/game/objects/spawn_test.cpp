// Creating objects on the routine bench: the spawn entries and placers of
// kinds 4-7 and 22-25 with the type-descriptor initialisation and the aim,
// kind 9, kind 8 with its start states, kind 26, the never-drawn placer,
// the spawn-by-kind table and the player-side spawns. The case files lay a
// small cartridge fixture (type descriptors, an animation record, the
// kind-8/9/26 tables) with journalled stand-ins for the type routines, the
// place checks, the kind-26 finishing routine and the launch routines.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "bench_gtest.h"
#include "object_records.h"

namespace {

TEST(Spawn, Cases) {
    for (const char* prefix : {"spawn_", "place_", "kind8_", "kind9_", "kind26_", "never_drawn_", "player_"}) {
        const auto files = benchtest::case_files(BRMK_OBJECTS_CASES, prefix);
        ASSERT_FALSE(files.empty()) << prefix;
        for (const auto& file : files) benchtest::expect_case_file(file);
    }
}

// The fixture of one case file under a seeded random machine: the pool set
// up, then three spawns of the fixture's types from random registers
// (positions, cells, start states, parameters, owner) and a random pool
// state between them.
bench::Case random_spawns(uint32_t entry, uint64_t seed, const std::vector<uint16_t>& words) {
    bench::Case c;
    std::string error;
    EXPECT_TRUE(bench::load_case_file(std::string(BRMK_OBJECTS_CASES) + "/spawn_descriptor_fields.json", &c, &error)) << error;
    c.expect = nlohmann::json::object();
    c.calls.clear();
    c.random_seed = seed;
    c.name = "spawns from random state " + std::to_string(seed);
    std::mt19937 rng(static_cast<uint32_t>(seed));
    auto pick = [&rng](uint32_t lo, uint32_t hi) { return std::uniform_int_distribution<uint32_t>(lo, hi)(rng); };
    c.ram32(brmk::player_object_ptr, 0xFFFFFA06);
    c.call(0x0A58A6);
    for (int i = 0; i < 3; ++i) {
        bench::Registers r;
        r.d[0] = (pick(0, 0xFFFF) << 16) | words[pick(0, static_cast<uint32_t>(words.size() - 1))];
        r.d[1] = 0xFFFF0000u | (pick(0x100, 0x3FFF) & ~1u);
        r.d[4] = pick(0, 1) ? pick(0, 0xFFFFFFFF) : pick(0, 9);
        r.d[5] = objects::slot(static_cast<int>(pick(0, 31)));
        r.a[3] = 0xFFFF0000u | pick(0x100, 0x3FFF);
        c.call(entry, r);
    }
    return c;
}

TEST(Spawn, TranslationsAgreeWithTheFloorFromRandomStates) {
    const struct {
        uint32_t entry;
        std::vector<uint16_t> words;
    } entries[] = {
        {0x0A59AE, {0x0400, 0x0401, 0x0502, 0x0603, 0x0704}},
        {0x0A5DAE, {0x0800, 0x0801, 0x0802, 0x0815, 0x0819}},
        {0x0A62AA, {0x0900, 0x0901}},
    };
    for (const auto& e : entries)
        for (uint64_t seed = 1; seed <= 12; ++seed) benchtest::expect_floor_agrees(random_spawns(e.entry, seed, e.words));
}

}  // namespace
