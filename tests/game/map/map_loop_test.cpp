// Map mode's start on the routine bench: the start node from the entry
// index or the progress, the marker's place and map, the message request
// and the three tile transfers queued, up to the frame loop's entry.
#include <gtest/gtest.h>

#include "bench_gtest.h"

namespace {

TEST(MapStart, Cases) {
    for (const auto& file : benchtest::case_files(BRMK_MAP_CASES, "start_")) benchtest::expect_case_file(file);
}

TEST(MapLoop, Cases) {
    for (const auto& file : benchtest::case_files(BRMK_MAP_CASES, "loop_")) benchtest::expect_case_file(file);
}

TEST(MapStatusLine, Cases) {
    for (const auto& file : benchtest::case_files(BRMK_MAP_CASES, "status_")) benchtest::expect_case_file(file);
}

}  // namespace
