// The level-script interpreter (func_0B1240 to func_0B14BE) on the routine
// bench. The case files in cases/ lay a level's script block (one negative
// offset word in level_trigger_lists), command lists, a piece table and a
// layer-A layout, and stand in for the neighbours the commands reach: the
// sound call $1FD922 (its built code bypassed, so the journal shows the
// sounds), the layout commands $0B12FC, the replacement step $0B1592 and the
// periodic start $0B1CF6. The layout search is also compared with the floor
// over seeded random layouts and keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"
#include "script_cases.h"

namespace {

using scriptcases::expect_cases;

constexpr uint32_t kLayoutSearch = 0x0B1440;

TEST(ScriptStart, MarkersSoundsAndTheTriggerStart) { expect_cases("start_"); }
TEST(ScriptLists, CommandListsRunToTheirZeroWord) { expect_cases("list_"); }
TEST(LayoutSearch, HitsAndMisses) { expect_cases("search_"); }
TEST(ScriptReplace, CommandTwoChoosesBetweenFillAndReplace) { expect_cases("replace_"); }
TEST(ScriptFlow, AListOfCommandsOneFourFiveAndSix) { expect_cases("flow_list_"); }

// Every case file again, the translation against the floor running the same
// 68000 code.
TEST(ScriptCases, TranslationAgreesWithTheFloor) {
    for (const auto& file : benchtest::case_files(BRMK_SCRIPTS_CASES)) {
        bench::Case c;
        std::string error;
        ASSERT_TRUE(bench::load_case_file(file, &c, &error)) << file << ": " << error;
        benchtest::expect_floor_agrees(c);
    }
}

void put16(std::vector<uint8_t>& v, size_t at, uint16_t w) {
    if (v.size() < at + 2) v.resize(at + 2, 0);
    v[at] = static_cast<uint8_t>(w >> 8);
    v[at + 1] = static_cast<uint8_t>(w);
}

// A random layer-A layout: one to six row groups of up to 24 entries each
// (some empty), keys ascending within a group with repeats now and then,
// an X bound that may cut off the last keys; and a string of searches for
// keys that are there, keys that are not, and keys and Y values at or past
// the bounds.
bench::Case random_search_case(uint64_t seed) {
    constexpr uint32_t kLayout = 0xFF1000;
    std::mt19937 rng(static_cast<uint32_t>(seed));
    const auto pick = [&](uint32_t n) { return static_cast<uint32_t>(rng() % n); };
    const int groups = 1 + static_cast<int>(pick(6));
    std::vector<std::vector<uint16_t>> keys(groups);
    for (auto& g : keys) {
        const uint32_t n = pick(4) == 0 ? 0 : pick(25);
        uint16_t k = static_cast<uint16_t>(pick(64));
        for (uint32_t i = 0; i < n; ++i) {
            g.push_back(k);
            k = static_cast<uint16_t>(k + (pick(8) == 0 ? 0 : 1 + pick(48)));
        }
    }
    uint16_t top = 0;
    for (const auto& g : keys)
        if (!g.empty()) top = std::max(top, g.back());
    const uint16_t x_bound = static_cast<uint16_t>(pick(3) == 0 ? top : top + 1 + pick(64));

    std::vector<uint8_t> table;
    put16(table, 0, 0x4D41);
    put16(table, 4, x_bound);
    put16(table, 6, static_cast<uint16_t>(16 * groups));
    size_t at = 8 + 2 * (groups + 1);
    for (int g = 0; g <= groups; ++g) {
        put16(table, 8 + 2 * g, static_cast<uint16_t>(at));
        if (g < groups) at += 4 * keys[g].size();
    }
    for (const auto& g : keys)
        for (uint16_t k : g) {
            const size_t p = table.size();
            put16(table, p, static_cast<uint16_t>(rng()));
            put16(table, p + 2, k);
        }

    bench::Case c;
    c.name = "layout search over random layout " + std::to_string(seed);
    c.random_seed = seed;
    c.patches.push_back({bench::Space::Ram, kLayout, table});
    c.ram32(brmk::layer_a + brmk::layout_ptr, 0xFFFF0000u | (kLayout & 0xFFFF));
    for (int i = 0; i < 24; ++i) {
        const uint32_t y = pick(8) == 0 ? 16u * groups + pick(40) : pick(16u * groups);
        const auto& g = keys[std::min<uint32_t>(y / 16, groups - 1)];
        uint32_t x;
        switch (pick(6)) {
            case 0: x = pick(0x10000); break;
            case 1: x = x_bound + pick(8); break;
            case 2: x = top + pick(8) - 4; break;
            default: x = g.empty() ? pick(0x400) : g[pick(static_cast<uint32_t>(g.size()))];
        }
        bench::Registers r;
        r.d[0] = rng() << 16 | (x & 0xFFFF);
        r.d[1] = y;
        c.call(kLayoutSearch, r);
    }
    return c;
}

TEST(LayoutSearch, TranslationAgreesWithTheFloorOverRandomLayouts) {
    for (uint64_t seed = 1; seed <= 60; ++seed) benchtest::expect_floor_agrees(random_search_case(seed));
}

}  // namespace
