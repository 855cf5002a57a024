// The pool set-up func_0A58A6 and the allocator func_0A58F4 on the routine
// bench: the case files (the set-up's records, stack and sprite tiles; the
// slot order of a fresh pool; the scan that takes the last free record or
// a record with keep 0; the full pool's failure with its candidate lists;
// the layout slot forms).
#include <gtest/gtest.h>

#include "bench_gtest.h"

namespace {

TEST(ObjectPool, Cases) {
    const auto files = benchtest::case_files(BRMK_OBJECTS_CASES, "pool_");
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) benchtest::expect_case_file(file);
}

}  // namespace
