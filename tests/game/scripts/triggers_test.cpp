// The script triggers (func_0B1070, func_0B1084, func_0B111A) on the routine
// bench. The case files lay a level's script block (level 6, one negative
// offset word in level_trigger_lists), free the records and place triggers
// as the layout streaming would, set the player's contact box and run the
// trigger test, standing in for the script start $0B1264 where the case is
// about firing alone. A flow case runs forty level frames from a placement
// to a periodic slot that the trigger's script starts. The trigger test is
// also compared with the floor over seeded random records and boxes.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"
#include "level_fixture.h"
#include "script_cases.h"

namespace {

using scriptcases::expect_cases;
using levelfix::put16;
using levelfix::put32;

constexpr uint32_t kTriggerTest = 0x0B111A;
constexpr uint32_t kScriptStart = 0x0B1264;
constexpr uint32_t kEntries = 0x1E4000;  // sixteen script entries of the random cases
constexpr uint32_t kCells = 0xFF0400;    // their layout cells, one a record

TEST(ScriptTriggers, FreeAndPlace) { expect_cases("trigger_free_"); expect_cases("trigger_place_"); }
TEST(ScriptTriggers, DistanceTouchAndEdges) { expect_cases("trigger_test_"); }
TEST(ScriptTriggers, TwoRecordsOfOneMarker) { expect_cases("trigger_two_"); }
TEST(ScriptTriggers, FortyFramesFromPlacementToAPeriodicSlot) { expect_cases("frames_"); }

// Sixteen records around a random box: some free, most placed with zones of
// every size near the box's point (a few $400 or more away, a few with edges
// below 0), marker indices mostly 0-15 with a few set markers, and script
// entries with and without the touch bit. A box is sometimes all random words.
bench::Case random_trigger_case(uint64_t seed) {
    std::mt19937 rng(static_cast<uint32_t>(seed * 7919));
    const auto pick = [&](uint32_t n) { return static_cast<uint32_t>(rng() % n); };
    bench::Case c;
    c.name = "trigger test from random state " + std::to_string(seed);
    c.random_seed = seed;

    std::vector<uint8_t> entries;
    for (int n = 0; n < 16; ++n) {
        put16(entries, static_cast<uint16_t>((pick(3) ? 0x2000 : 0) | (rng() & 0xDFFF)));
        put16(entries, 0);
        put32(entries, 0);
    }
    c.piece_bytes(kEntries, entries);

    const uint16_t px = static_cast<uint16_t>(pick(0x800));
    const uint16_t py = static_cast<uint16_t>(pick(0x800));
    std::vector<uint8_t> box;
    if (pick(8) == 0) {
        for (int i = 0; i < 6; ++i) put16(box, static_cast<uint16_t>(rng()));
    } else {
        for (uint32_t w : {px - pick(24), py - pick(40), uint32_t{px}, uint32_t{py}, px + pick(24), py + pick(8)})
            put16(box, static_cast<uint16_t>(w));
    }
    c.patches.push_back({bench::Space::Ram, brmk::contact_box, box});

    std::vector<uint8_t> markers;
    for (int i = 0; i < 16; ++i) markers.push_back(pick(6) == 0 ? 0xFF : 0x00);
    c.patches.push_back({bench::Space::Ram, brmk::script_markers, markers});

    std::vector<uint8_t> records;
    for (int i = 0; i < 16; ++i) {
        const bool free = pick(4) == 0;
        const uint8_t marker = static_cast<uint8_t>(pick(10) == 0 ? rng() : pick(16));
        const auto near = [&](uint16_t p) {
            const uint32_t r = pick(10);
            if (r == 0) return static_cast<uint16_t>(p + 0x3FF - pick(3));
            if (r == 1) return static_cast<uint16_t>(p - 0x400 + pick(3));
            if (r == 2) return static_cast<uint16_t>(pick(64));
            return static_cast<uint16_t>(p + pick(160) - 80);
        };
        const uint16_t w = static_cast<uint16_t>(8 * (1 + pick(16)));
        const uint16_t h = static_cast<uint16_t>(8 * (1 + pick(16)));
        put16(records, free ? static_cast<uint16_t>(0x8000 | rng()) : static_cast<uint16_t>(0x0E00 | marker));
        put16(records, near(px));
        put16(records, near(py));
        put16(records, w);
        put16(records, h);
        put16(records, static_cast<uint16_t>(w / 2));
        put16(records, static_cast<uint16_t>(h / 2));
        put32(records, kEntries + 8 * pick(16));
        put32(records, 0xFF000000u | (kCells + 4 * i));
    }
    c.patches.push_back({bench::Space::Ram, brmk::script_trigger_records, records});

    c.bypass.push_back(kScriptStart);
    c.stand_in(kScriptStart, bench::StandInKind::Return);
    c.call(kTriggerTest);
    return c;
}

TEST(ScriptTriggers, TestAgreesWithTheFloorOverRandomRecordsAndBoxes) {
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        const bench::Comparison cmp = benchtest::expect_floor_agrees(random_trigger_case(seed));
        EXPECT_TRUE(cmp.cycles_compared) << seed;
    }
}

}  // namespace
