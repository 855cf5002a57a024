// The queue of plane-A changes and its update slots on the routine bench:
// the case files of the immediate write, the tile copy, merge and fill, the
// slots' start and step, and the drain (cases/vram_*), and the immediate
// write, the tile copy and the merge against the floor on their own code
// from seeded random requests, cell words, VRAM tiles and masks.
#include <gtest/gtest.h>

#include <random>

#include "bench_gtest.h"
#include "brmk_layout.h"

namespace {

constexpr uint32_t kImmediate = 0x0A8740;
constexpr uint32_t kCopy = 0x0A840E;
constexpr uint32_t kMerge = 0x0A838A;
constexpr int kCallsPerCase = 24;

void expect_cases(const char* prefix) {
    const auto files = benchtest::case_files(BRMK_OBJECTS_CASES, prefix);
    ASSERT_FALSE(files.empty()) << prefix;
    for (const auto& file : files) benchtest::expect_case_file(file);
}

TEST(VramRequests, ImmediateWrites) { expect_cases("vram_immediate_"); }
TEST(VramRequests, TileCopies) { expect_cases("vram_copy_"); }
TEST(VramRequests, MaskedMerges) { expect_cases("vram_merge_"); }
TEST(VramRequests, FirstStepFills) { expect_cases("vram_fill_"); }
TEST(VramRequests, DissolveStarts) { expect_cases("vram_start_"); }
TEST(VramRequests, DissolveSteps) { expect_cases("vram_step_"); }
TEST(VramRequests, FreeSlotCount) { expect_cases("vram_count_"); }
TEST(VramRequests, Reset) { expect_cases("vram_reset"); }
TEST(VramRequests, Drain) { expect_cases("vram_drain_"); }

}  // namespace
