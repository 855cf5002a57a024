// What the kind-8 and kind-9 tests share: the records by slot as the game
// holds them, and the floor comparison from a case file's fixture under
// seeded random machines.
#pragma once

#include <cstdint>
#include <random>
#include <string>

#include "bench_gtest.h"

namespace kinds {

// Work-RAM addresses as the game holds them in registers and pointer longs.
constexpr uint32_t sx(uint32_t ram_addr) { return 0xFF000000u | (ram_addr & 0xFFFFFF); }
// The record of a slot (0-31), sign-extended.
constexpr uint32_t slot(int n) { return sx(brmk::object_pool + brmk::object_record_size * static_cast<uint32_t>(n)); }
// A kind-8 type's parameter row.
constexpr uint32_t row(int type) { return brmk::kind8_type_table + 16u * static_cast<uint32_t>(type); }

// Each seed: the case file's fixture (its image, RAM and stand-ins) under a
// seeded random machine, its calls and expectations dropped; `vary` lays
// random fields and gives the registers of one call of `entry`.
template <typename Vary>
void expect_floor_agrees_over_seeds(const char* file, uint32_t entry, int seeds, Vary vary) {
    for (int seed = 1; seed <= seeds; ++seed) {
        bench::Case c;
        std::string error;
        ASSERT_TRUE(bench::load_case_file(std::string(BRMK_KINDS_CASES) + "/" + file, &c, &error)) << error;
        c.expect = nlohmann::json::object();
        c.calls.clear();
        c.random_seed = static_cast<uint64_t>(entry) * 64 + static_cast<uint64_t>(seed);
        c.name = std::string(file) + " from random state " + std::to_string(seed);
        std::mt19937 rng(static_cast<uint32_t>(seed));
        c.call(entry, vary(c, rng));
        benchtest::expect_floor_agrees(c);
    }
}

}  // namespace kinds
