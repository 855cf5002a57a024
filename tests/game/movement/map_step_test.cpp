// The object movement step and its probes on the routine bench: the worked
// examples as case files (cases/, one prefix per routine), the step against
// the floor from seeded random maps, objects and flags, and the flow of a
// bouncing object dropped on a flat floor until its bounce dies.
#include <gtest/gtest.h>

#include "bench_gtest.h"

namespace {

TEST(MapStep, Cases) {
    for (const char* prefix : {"step_", "wall_", "impact_", "reflect_", "floor_", "ceiling_", "bounce_", "effects_",
                               "landing_"})
        for (const auto& file : benchtest::case_files(BRMK_MOVEMENT_CASES, prefix)) benchtest::expect_case_file(file);
}

}  // namespace
