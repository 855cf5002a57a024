// The case files of the level scripts' tests (cases/), run by prefix.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bench_gtest.h"

namespace scriptcases {

// Runs every case file whose name begins with `prefix`; none is a failure.
inline void expect_cases(const char* prefix) {
    const std::vector<std::string> files = benchtest::case_files(BRMK_SCRIPTS_CASES, prefix);
    ASSERT_FALSE(files.empty()) << prefix;
    for (const auto& file : files) benchtest::expect_case_file(file);
}

}  // namespace scriptcases
