// The window tests (func_0B07BE by the position point, func_0B082C by the
// contact box): the case files (the distances and side flags at each edge,
// the no-draw flag set, cleared or left alone), and both translations
// against the floor from seeded random records and windows.
#include <gtest/gtest.h>

#include <string>

#include "bench_gtest.h"
#include "object_records.h"

namespace {

TEST(OffscreenTests, Cases) {
    const auto files = benchtest::case_files(BRMK_OBJECTS_CASES, "offscreen_");
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) benchtest::expect_case_file(file);
}

// Random work RAM gives random windows and records; the record is one of
// the pool's slots, and the window is drawn near it half of the time so
// that the inside and near-edge paths are taken as well as the far ones.
TEST(OffscreenTests, TranslationsAgreeWithTheFloorOverSeededRecords) {
    for (const uint32_t routine : {0x0B07BEu, 0x0B082Cu}) {
        for (uint64_t seed = 1; seed <= 24; ++seed) {
            bench::Case c;
            c.name = std::string(routine == 0x0B07BEu ? "func_0B07BE" : "func_0B082C") + " from random state " + std::to_string(seed);
            c.random_seed = seed * 977 + routine;
            const uint32_t record = objects::slot(static_cast<int>(seed % 32));
            if (seed % 2 == 0) {
                const uint16_t left = static_cast<uint16_t>(0x40 * seed);
                const uint16_t top = static_cast<uint16_t>(0x30 * seed);
                c.ram16(brmk::view_window + brmk::view_top, top);
                c.ram16(brmk::view_window + brmk::view_bottom, static_cast<uint16_t>(top + 224));
                c.ram16(brmk::view_window + brmk::view_left, left);
                c.ram16(brmk::view_window + brmk::view_right, static_cast<uint16_t>(left + 336));
                c.ram16(record + brmk::object_x, static_cast<uint16_t>(left - 80 + 37 * seed % 500));
                c.ram16(record + brmk::object_y, static_cast<uint16_t>(top - 250 + 53 * seed % 740));
                c.ram16(record + brmk::object_box_left, static_cast<uint16_t>(left - 70 + 41 * seed % 480));
                c.ram16(record + brmk::object_box_top, static_cast<uint16_t>(top - 240 + 59 * seed % 730));
            }
            bench::Registers r;
            r.a[0] = record;
            c.call(routine, r);
            benchtest::expect_floor_agrees(c);
        }
    }
}

}  // namespace
