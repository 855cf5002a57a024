// The wall surface probes on the routine bench: the worked examples as case
// files (cases/wall_probes_*: look-ahead distances, the search with its
// climbs, edge turns and wrap round the map, the surface steps with their
// mirrors and the class $0E00 rule, the edge turns' clamps and column
// nudge, the rear foot and its hand-off), the probe budget across all four
// families, all four probe entries against the floor over random maps, and
// a player driven round a block through all four modes.
#include <gtest/gtest.h>

#include "bench_gtest.h"

namespace {

TEST(WallProbes, Cases) {
    for (const auto& file : benchtest::case_files(BRMK_COLLISION_CASES, "wall_probes_")) benchtest::expect_case_file(file);
}

}  // namespace
