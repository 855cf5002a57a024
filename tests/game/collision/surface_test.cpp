// Landing, leaving the ground and the surface, and the bare returns, on the
// routine bench: the worked examples and the flow as case files
// (cases/landing_*, leave_*, takeoff_*, returns_*, flow_*), the take-off
// test's table and the budget-spent exit as tables of rows, and the landing
// reaction against the floor from seeded random records and vectors with
// the bounce hooks answering "not taken".
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "arith_bench.h"
#include "bench_gtest.h"
#include "brmk_layout.h"
#include "collision_fixture.h"

namespace {

using arith::h32;
using arith::regs;
using collision::expect_floor_agrees_over_seeds;
using collision::random_bytes;
using nlohmann::json;

constexpr uint32_t kLanding = 0x0B88C8;
constexpr uint32_t kBudgetSpent = 0x0B8E0E;
constexpr uint32_t kTakeOffTest = 0x0B8E22;
constexpr uint32_t kMainBounce = 0x0B3820;
constexpr uint32_t kSecondBounce = 0x0B388A;
constexpr uint32_t kImpactCheck = 0x0B34DC;
constexpr uint32_t kRecord = brmk::player_record_a;
constexpr uint8_t kZ = 0x04;

TEST(Surface, Cases) {
    for (const char* prefix : {"landing_", "leave_", "takeoff_", "returns_", "flow_"})
        for (const auto& file : benchtest::case_files(BRMK_COLLISION_CASES, prefix)) benchtest::expect_case_file(file);
}

struct TakeOffRow {
    const char* name;
    uint8_t prev, now;     // +55, +54
    uint8_t entry;         // the table byte at the index they give
    uint8_t dir;           // +52
    uint16_t ground_cell;
    int index;             // where the test must read
    bool takes_off;
};

TEST(Surface, TakeOffTestReadsItsTable) {
    // Every other byte of the table is 1 (stay), so a wrong index stays.
    const std::vector<TakeOffRow> rows = {
        {"equal indices, 0 forward", 30, 30, 0x00, 0x00, 0x4003, 0, true},
        {"equal indices, 0 backward", 30, 30, 0x00, 0xFF, 0x4003, 0, false},
        {"equal indices, $FF backward", 30, 30, 0xFF, 0xFF, 0x4003, 0, true},
        {"equal indices, $FF forward", 30, 30, 0xFF, 0x00, 0x4003, 0, false},
        {"a positive byte never, even equal to +52", 30, 30, 0x01, 0x01, 0x4003, 0, false},
        {"another negative byte never matches 0 or $FF", 30, 30, 0x80, 0xFF, 0x4003, 0, false},
        {"previous above now: the difference", 119, 0, 0x00, 0x00, 0x4003, 119, true},
        {"previous below now: 120 less the distance", 0, 119, 0x00, 0x00, 0x4003, 1, true},
        {"2 after 118: index 4", 2, 118, 0xFF, 0xFF, 0x4003, 4, true},
        {"special class $0600: never", 30, 30, 0x00, 0x00, 0x2600, 0, false},
        {"special class $0400, solid: never", 30, 30, 0x00, 0x00, 0x6400, 0, false},
        {"class $0600 without the special bit reads the table", 30, 30, 0x00, 0x00, 0x0600, 0, true},
        {"special class $0800 reads the table", 30, 30, 0x00, 0x00, 0x2800, 0, true},
    };
    for (const TakeOffRow& row : rows) {
        std::vector<uint8_t> table(120, 0x01);
        table[static_cast<size_t>(row.index)] = row.entry;
        bench::Case c;
        c.name = std::string("take-off test: ") + row.name;
        c.piece_bytes(brmk::take_off_table, table);
        c.ram16(brmk::ground_cell, row.ground_cell);
        c.ram8(kRecord + brmk::object_x_dir, row.dir)
            .ram8(kRecord + brmk::object_surface_angle, row.now)
            .ram8(kRecord + brmk::object_prev_angle, row.prev);
        c.call(kTakeOffTest, regs({{1, 0xD1D1D1D1u}, {8, kRecord}}));
        c.expect = {{"registers", {{"d1", h32(0xD1D10000u | (row.takes_off ? 1u : 0u))}}},
                    {"clobbers", {"d2", "d5"}},
                    {"flags", {{"z", !row.takes_off}}}};
        benchtest::expect_case(c);
    }
}

TEST(Surface, BudgetSpentMakesTheRecordAirborne) {
    // +53 stays $FF (rising) when it is negative and becomes 0 (falling)
    // otherwise; no register changes.
    const std::vector<std::pair<uint8_t, uint8_t>> rows = {{0xFF, 0xFF}, {0x80, 0xFF}, {0x01, 0x00}, {0x00, 0x00},
                                                           {0x7F, 0x00}};
    for (const auto& [before, after] : rows) {
        bench::Case c;
        c.name = "budget spent with +53 = " + h32(before);
        c.ram8(kRecord + brmk::object_y_dir, before).ram8(kRecord + brmk::object_airborne, 0);
        c.call(kBudgetSpent, regs({{8, kRecord}}));
        c.expect = {{"registers", json::object()},
                    {"memory",
                     {{{"at", h32(kRecord + brmk::object_y_dir)}, {"byte", after}},
                      {{"at", h32(kRecord + brmk::object_airborne)}, {"byte", 0xFF}}}}};
        benchtest::expect_case(c);
    }
}

TEST(Surface, LandingReactionAgreesWithTheFloor) {
    // Random records (the random work RAM), random vectors and either
    // character; both bounce hooks answer Z set, so every landing runs the
    // push, the merge and the impact check.
    bench::Registers declined;
    declined.d[0] = 0;
    declined.flags_set = kZ;
    expect_floor_agrees_over_seeds("landing reaction", 16, [&](bench::Case& c, std::mt19937& rng) {
        c.piece_bytes(brmk::direction_vectors, random_bytes(rng, 128 * 8));
        c.stand_in(kMainBounce, bench::StandInKind::Registers, declined)
            .stand_in(kSecondBounce, bench::StandInKind::Registers, declined)
            .stand_in(kImpactCheck, bench::StandInKind::Return);
        c.bypass.push_back(kMainBounce);
        c.bypass.push_back(kSecondBounce);
        c.bypass.push_back(kImpactCheck);
        for (int i = 0; i < 8; ++i) c.call(kLanding, regs({{0, rng() & 0xFFFF007Fu}, {8, kRecord}}));
    });
}

}  // namespace
