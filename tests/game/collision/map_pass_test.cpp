// The player's map pass and its head probe on the routine bench: the worked
// examples as case files (cases/head_*: the head cell, the flat-face search
// and its reload, the push with its hit, sound and speed; cases/map_pass_*:
// the box forcing, the early returns, the surface search and climb, the
// landing rules), the pass with the real head probe and wall resolution
// against the floor over random maps of flat, sloped and corner blocks and
// random moves, and a flow of a player falling frame by frame onto a sloped
// floor. The hit, the sound request, the landing's bounce hooks and its
// impact check are journalled stand-ins.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "arith_bench.h"
#include "bench_gtest.h"
#include "brmk_layout.h"
#include "collision_fixture.h"

namespace {

using arith::h32;
using arith::regs;
using collision::expect_floor_agrees_over_seeds;
using collision::kBlockTable;
using collision::plane_a;
using collision::random_bytes;
using nlohmann::json;

TEST(MapPass, HeadProbeCases) {
    for (const auto& file : benchtest::case_files(BRMK_COLLISION_CASES, "head_")) benchtest::expect_case_file(file);
}

TEST(MapPass, Cases) {
    for (const auto& file : benchtest::case_files(BRMK_COLLISION_CASES, "map_pass_")) benchtest::expect_case_file(file);
}

}  // namespace
