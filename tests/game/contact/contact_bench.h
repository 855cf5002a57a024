// What the contact tests share: the case-file runner, the fixture the damage
// case files lay (descriptor table, check routines, neighbours stood in for)
// loaded from one of them, and a seeded picker for the random comparisons.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "bench_gtest.h"
#include "brmk_layout.h"

namespace contact {

// Work-RAM addresses as the game holds them in registers and pointer longs.
constexpr uint32_t sx(uint32_t ram_addr) { return 0xFF000000u | (ram_addr & 0xFFFFFF); }

// The fixture's descriptors (types 0-3 of the table the case files lay at
// type_descriptor_table): the burst (300 points), the defeat record {$0120,
// rate 5} (50 points), and a check routine that lets the defeat go on or
// vetoes it (100 points each).
constexpr uint32_t kDescBurst = 0x0C9B20;
constexpr uint32_t kDescRecord = 0x0C9B50;
constexpr uint32_t kDescVetoOk = 0x0C9B80;
constexpr uint32_t kDescVetoNo = 0x0C9BB0;

// Runs every case file of the contact cases/ folder whose name starts with
// prefix (at least one must).
inline void expect_cases(const char* prefix) {
    const auto files = benchtest::case_files(BRMK_CONTACT_CASES, prefix);
    ASSERT_FALSE(files.empty()) << prefix;
    for (const auto& file : files) benchtest::expect_case_file(file);
}

// A case with the damage fixture of the case files (their image pieces,
// stand-ins and bypasses: the sound, the bonus spawn, the release and the
// fade journalled) and nothing else.
inline bench::Case fixture_case() {
    bench::Case c;
    std::string error;
    EXPECT_TRUE(bench::load_case_file(std::string(BRMK_CONTACT_CASES) + "/score_veto_allows_defeat.json", &c, &error))
        << error;
    c.patches.clear();
    c.calls.clear();
    c.expect = nlohmann::json();
    return c;
}

using Picker = benchtest::Picker;

}  // namespace contact
