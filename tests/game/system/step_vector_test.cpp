// The step vector toward a target on the routine bench: the worked
// examples of the case file, random targets against a host model, and the
// translation against the floor from seeded random states.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "arith_bench.h"
#include "bench_gtest.h"
#include "brmk_layout.h"

namespace {

using arith::h32;
using arith::regs;
using nlohmann::json;

constexpr uint32_t kStepVector = 0x0C1F52;

TEST(StepVector, Cases) {
    for (const auto& file : benchtest::case_files(BRMK_SYSTEM_CASES, "arith_step_vector")) benchtest::expect_case_file(file);
}

TEST(StepVector, RandomTargetsMatchTheHostModel) {
    std::mt19937 rng(13);
    bench::Case c;
    c.name = "step vectors to random targets";
    json calls = json::array();
    for (int i = 0; i < 300; ++i) {
        // Near targets often, so that equal and zero distances come up.
        const auto coord = [&]() { return static_cast<uint16_t>(i % 3 ? rng() % 9 : rng() % 2000 - 1000); };
        const uint16_t x0 = coord(), y0 = coord(), x1 = coord(), y1 = coord();
        const uint32_t d5 = rng(), d6 = rng(), d7 = rng();
        const uint32_t hx = rng() & 0xFFFF0000u, hy = rng() & 0xFFFF0000u;
        c.call(kStepVector, regs({{0, x0}, {1, y0}, {2, hx | x1}, {3, hy | y1}, {5, d5}, {6, d6}, {7, d7}}));
        // The model: signs and magnitudes, the larger distance as major (X
        // when equal), minor/major as a 16.16 fraction, a whole unit when equal.
        const uint16_t dx = static_cast<uint16_t>(x1 - x0), dy = static_cast<uint16_t>(y1 - y0);
        const bool neg_x = dx & 0x8000, neg_y = dy & 0x8000;
        uint32_t major = hx | static_cast<uint16_t>(neg_x ? 0u - dx : dx);
        uint32_t minor = hy | static_cast<uint16_t>(neg_y ? 0u - dy : dy);
        const bool y_major = static_cast<int16_t>(minor) > static_cast<int16_t>(major);
        if (y_major) std::swap(major, minor);
        json r = {{"d2", h32(major)},
                  {"d5", h32((d5 & 0xFFFFFF00u) | (y_major ? 0xFF : 0))},
                  {"d6", h32((d6 & 0xFFFFFF00u) | (neg_y ? 0xFF : 0))},
                  {"d7", h32((d7 & 0xFFFFFF00u) | (neg_x ? 0xFF : 0))}};
        if (static_cast<uint16_t>(major) == 0) {
            r["d0"] = 0;
            r["d1"] = 0;
            r["d3"] = h32(minor);
        } else {
            const uint32_t q = (static_cast<uint32_t>(static_cast<uint16_t>(minor)) << 16) / static_cast<uint16_t>(major);
            const uint32_t step = q > 0xFFFF ? 0x10000 : q;
            uint32_t sx = 0x10000, sy = step;
            if (y_major) std::swap(sx, sy);
            r["d0"] = h32(neg_x ? 0u - sx : sx);
            r["d1"] = h32(neg_y ? 0u - sy : sy);
            r["d3"] = h32(step);
        }
        calls.push_back({{"registers", r}});
    }
    c.expect = {{"calls", calls}};
    benchtest::expect_case(c);
}

TEST(StepVector, TranslationAgreesWithTheFloor) {
    std::mt19937 rng(14);
    for (uint64_t seed = 1; seed <= 10; ++seed) {
        bench::Case c;
        c.name = "step vector from random state " + std::to_string(seed);
        c.random_seed = seed;
        for (int i = 0; i < 10; ++i) {
            // Every other target a few units away, so that equal distances
            // (the overflowing DIVU) and zero ones come up.
            const uint32_t x = rng(), y = rng();
            c.call(kStepVector, i % 2 ? regs({{2, x}, {3, y}}) : regs({{0, x}, {1, y}, {2, x + rng() % 5}, {3, y + rng() % 5}}));
        }
        const bench::Comparison cmp = benchtest::expect_floor_agrees(c);
        EXPECT_TRUE(cmp.cycles_compared) << c.name;
    }
}

}  // namespace
