// The level exit request on the routine bench: its case files (the fade
// stood in for and journalled), and both entries against the floor from
// random states.
#include <gtest/gtest.h>

#include <string>

#include "contact_bench.h"

namespace {

TEST(ExitRequest, Cases) { contact::expect_cases("exit_"); }

TEST(ExitRequest, TranslationsAgreeWithTheFloorOverRandomStates) {
    for (uint64_t seed = 1; seed <= 16; ++seed) {
        bench::Case c = contact::fixture_case();
        c.name = "exit request from random state " + std::to_string(seed);
        c.random_seed = seed;
        c.call(seed % 4 ? 0x0B0470 : 0x0B0486);
        benchtest::expect_floor_agrees(c);
    }
}

}  // namespace
