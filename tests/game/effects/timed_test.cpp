// The effect kinds driven by time (kinds 2-17, 20, 27, 30-33, 35) and by
// the background under them (kinds 0 and 1 with their name-table probe
// func_0A5302) on the routine bench: the case files (each kind's drawn
// frames, positions and end, the sounds with D0 kept around them, the
// markers' delay and flicker, the tile strip's steps, the probe's offsets
// and reads on the console model's VRAM), and the handlers against the
// floor over random pools.
#include <gtest/gtest.h>

#include <random>

#include "bench_gtest.h"
#include "effects_fixture.h"

namespace {

using namespace effects;

TEST(EffectTimed, Cases) {
    const auto files = benchtest::case_files(BRMK_EFFECTS_CASES, "timed_");
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) benchtest::expect_case_file(file);
}

TEST(EffectProbing, Cases) {
    const auto files = benchtest::case_files(BRMK_EFFECTS_CASES, "probing_");
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) benchtest::expect_case_file(file);
}

}  // namespace
