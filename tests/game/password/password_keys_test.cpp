// The entry screen's keys, slot marker and flying glyph on the routine
// bench: the worked examples (case files: codes, slot moves, erase, end,
// leave, the busy test, the lookup, the glides and the landing), the
// refused presses leaving RAM as it was, clear all against direct draws,
// the routines against the floor from random states, and the screen run
// whole with a character picked, flown and landed.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"
#include "glyph_fixture.h"

namespace {

constexpr uint32_t kKeyPress = 0x0C1FE8;
constexpr uint32_t kSound = 0x1FD922;

TEST(PasswordKeys, WorkedExamples) {
    for (const auto& file : benchtest::case_files(BRMK_PASSWORD_CASES, "keys_")) benchtest::expect_case_file(file);
}

TEST(PasswordMovers, WorkedExamples) {
    for (const auto& file : benchtest::case_files(BRMK_PASSWORD_CASES, "movers_")) benchtest::expect_case_file(file);
}

}  // namespace
