// The object pass (func_0A8E80 and its loop, prologue, kind table, draw rule
// and the update of the never-drawn kinds) on the routine bench: the case
// files build the run list, enter each update under its contract through
// journalled stand-ins and follow the draw rule; the never-drawn cases run
// the update inside a pass of one object.
#include <gtest/gtest.h>

#include "bench_gtest.h"

namespace {

TEST(ObjectPass, Cases) {
    const auto files = benchtest::case_files(BRMK_OBJECTS_CASES, "pass_");
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) benchtest::expect_case_file(file);
}

TEST(NeverDrawnUpdate, Cases) {
    const auto files = benchtest::case_files(BRMK_OBJECTS_CASES, "update_never_drawn_");
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) benchtest::expect_case_file(file);
}

}  // namespace
