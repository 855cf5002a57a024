// The name-table probe and the layout search on the routine bench: the case
// files (each word of the probe, scroll_variant, the read command of an
// address with bits 14-15 set; the search's second word, live entries,
// the last list, the final offset, empty lists), and the search's
// translation against the floor from seeded random tables.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "background_fixture.h"

namespace {

using namespace brmk;
using namespace background;

TEST(NameTableProbe, Cases) {
    for (const auto& file : benchtest::case_files(BRMK_BACKGROUND_CASES, "probe_"))
        benchtest::expect_case_file(file);
}

TEST(LayoutSearch, Cases) {
    for (const auto& file : benchtest::case_files(BRMK_BACKGROUND_CASES, "search_"))
        benchtest::expect_case_file(file);
}

// Random tables of 1 to 6 lists (some empty) of entries drawn from a few
// kind/type words, with and without bit 15, and search words from the same
// few, so that matches come in any list, in either word, or not at all.
TEST(LayoutSearch, AgreesWithTheFloorOverRandomTables) {
    std::mt19937 rng(113);
    constexpr uint32_t kTable = 0xFF3000;
    for (uint64_t seed = 1; seed <= 32; ++seed) {
        bench::Case c;
        c.name = "layout search from random state " + std::to_string(seed);
        c.random_seed = seed;
        const int lists = 1 + static_cast<int>(rng() % 6);
        const auto pick = [&] { return static_cast<uint16_t>((rng() % 2 ? 0x0B00 : 0x0C00) | rng() % 4 | (rng() % 4 ? 0 : 0x8000)); };
        std::vector<uint16_t> offsets{static_cast<uint16_t>(8 + 2 * (lists + 1))};
        std::vector<uint16_t> entries;
        for (int i = 0; i < lists; ++i) {
            const int n = static_cast<int>(rng() % 4);
            for (int e = 0; e < n; ++e) {
                entries.push_back(pick());
                entries.push_back(static_cast<uint16_t>(rng()));
            }
            offsets.push_back(static_cast<uint16_t>(offsets.back() + 4 * n));
        }
        std::vector<uint8_t> bytes = {0, 0, 0, 0, 0, 0, 0, static_cast<uint8_t>(16 * lists)};
        for (uint16_t w : offsets) bytes.insert(bytes.end(), {static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(w)});
        for (uint16_t w : entries) bytes.insert(bytes.end(), {static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(w)});
        c.patches.push_back({bench::Space::Ram, kTable, bytes});
        c.ram32(layer_a + layout_ptr, 0xFF000000u | kTable);
        c.ram16(shared_params, static_cast<uint16_t>(pick() & 0x7FFF));
        c.ram16(shared_params + 4, static_cast<uint16_t>(pick() & 0x7FFF));
        c.call(kSearch);
        const bench::Comparison cmp = benchtest::expect_floor_agrees(c);
        EXPECT_TRUE(cmp.cycles_compared) << c.name;
    }
}

}  // namespace
