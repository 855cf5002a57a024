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

// The floor comparisons: kSeeds cases from seeded random states (work RAM,
// and so the requests, the block table, the buffers and the masks, drawn at
// random), each of kCallsPerCase calls whose registers `set_call` draws,
// over a VRAM of random tiles.
constexpr uint64_t kSeeds = 16;

template <typename SetCall>
void expect_floor_agrees_over_random_calls(const char* what, uint32_t routine, uint64_t salt, SetCall set_call) {
    for (uint64_t seed = 1; seed <= kSeeds; ++seed) {
        std::mt19937 rng(static_cast<uint32_t>(seed * 7919 + salt));
        bench::Case c;
        c.name = std::string(what) + " from random state " + std::to_string(seed);
        c.random_seed = seed + salt;
        bench::Patch vram{bench::Space::Vram, 0, std::vector<uint8_t>(0x10000)};
        for (uint8_t& b : vram.bytes) b = static_cast<uint8_t>(rng());
        c.patches.push_back(std::move(vram));
        const uint16_t masks[] = {0xFFFF, 0x7FFF, static_cast<uint16_t>(rng())};
        c.ram16(brmk::plane_vram_base, masks[seed % 3]);
        for (int i = 0; i < kCallsPerCase; ++i) {
            bench::Registers r;
            r.a[7] = 0xFFFF8000u;
            set_call(rng, r);
            c.call(routine, r);
        }
        const bench::Comparison cmp = benchtest::expect_floor_agrees(c);
        EXPECT_EQ(cmp.translated.end, bench::End::Returned) << c.name;
    }
}

// An even work-RAM address below the stack, sign-extended.
uint32_t ram_address(std::mt19937& rng) {
    return 0xFFFF0000u | (static_cast<uint32_t>(std::uniform_int_distribution<int>(0, 0x3F00)(rng)) * 2);
}

TEST(VramRequests, ImmediateWriteAgreesWithTheFloor) {
    expect_floor_agrees_over_random_calls("immediate writes", kImmediate, 100, [](std::mt19937& rng, bench::Registers& r) {
        r.a[0] = ram_address(rng);
    });
}

TEST(VramRequests, TileCopyAgreesWithTheFloor) {
    expect_floor_agrees_over_random_calls("tile copies", kCopy, 200, [](std::mt19937& rng, bench::Registers& r) {
        r.d[6] = static_cast<uint32_t>(rng());
        r.d[7] = static_cast<uint32_t>(rng());
        if (rng() % 8 == 0) r.d[7] = *r.d[7] & 0xFFFFF800u;  // tile 0
        r.a[2] = ram_address(rng);
    });
}

TEST(VramRequests, MergeAgreesWithTheFloor) {
    expect_floor_agrees_over_random_calls("masked merges", kMerge, 300, [](std::mt19937& rng, bench::Registers& r) {
        r.d[7] = static_cast<uint32_t>(rng());
        r.a[2] = ram_address(rng);
        r.a[4] = ram_address(rng);
    });
}

}  // namespace
