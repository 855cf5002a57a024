// Deletion (func_0A8810, func_0A6F62, func_0A886E) and removal (func_0A87EE,
// func_0A6F0A) on the routine bench: the case files (chains freed and
// unlinked, a second deletion that does not stack the record again, the
// layout write-back and its 'SAFE' and zero-word forms, the kind-8 hand-back
// through a layout cell or to the live object placed from it).
#include <gtest/gtest.h>

#include "bench_gtest.h"

namespace {

TEST(ObjectDeletion, Cases) {
    const auto files = benchtest::case_files(BRMK_OBJECTS_CASES, "delete_");
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) benchtest::expect_case_file(file);
}

TEST(ObjectRemoval, Cases) {
    const auto files = benchtest::case_files(BRMK_OBJECTS_CASES, "remove_");
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) benchtest::expect_case_file(file);
}

}  // namespace
