// What the kind-8 and kind-9 tests share: the parameter rows (the records
// by slot come from the object tests), the case tables by file-name
// prefix, and the floor comparison from a case file's fixture under
// seeded random machines.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <random>
#include <string>

#include "bench_gtest.h"
#include "object_records.h"

namespace kinds {

using objects::slot;
using objects::sx;

// A kind-8 type's parameter row.
constexpr uint32_t row(int type) { return brmk::kind8_type_table + 16u * static_cast<uint32_t>(type); }

// Every case file of the folder whose name begins with one of the
// prefixes; each prefix must name at least one.
inline void expect_cases(std::initializer_list<const char*> prefixes) {
    for (const char* prefix : prefixes) {
        const auto files = benchtest::case_files(BRMK_KINDS_CASES, prefix);
        ASSERT_FALSE(files.empty()) << prefix;
        for (const auto& file : files) benchtest::expect_case_file(file);
    }
}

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
