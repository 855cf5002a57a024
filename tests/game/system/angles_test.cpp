// The angle and vector routines on the routine bench: sine and cosine in
// both forms, velocity for 32 directions and the square root. The case
// files hold the worked examples with fixture tables laid over the image
// (the routines read the cartridge's tables at run time); here the two sine
// forms over every angle against the quarter-wave table and each other, the
// square root of random values against the host's, and the square root
// against the floor from seeded random states.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "arith_bench.h"
#include "bench_gtest.h"
#include "brmk_layout.h"
#include "quarter_wave.h"

namespace {

using arith::h32;
using arith::regs;
using nlohmann::json;

constexpr uint32_t kSineCosine = 0x0B64E0;
constexpr uint32_t kSineCosineBytes = 0x0B659E;
constexpr uint32_t kSquareRoot = 0x0B6740;

// The quarter wave scaled to $FFFF, so that the products use the whole
// unsigned range.
constexpr double kPeak = 65535.0;

TEST(Angles, Cases) {
    for (const char* prefix : {"arith_sine_", "arith_velocity_", "arith_square_root"})
        for (const auto& file : benchtest::case_files(BRMK_SYSTEM_CASES, prefix)) benchtest::expect_case_file(file);
}

// func_0B64E0 as its quadrant table gives it: the entries i and 127 - i
// doubled, the products with the magnitude doubled and signed by quadrant.
struct Sine {
    uint32_t d0, d1, d2, d3;
    uint16_t d5, d6;  // the two byte offsets
    bool neg2, neg3;
};

Sine sine_model(const std::vector<uint16_t>& t, uint16_t angle, uint16_t v) {
    const int q = angle >> 7, i = angle & 0x7F;
    const uint32_t ti = t[i], tm = t[127 - i];
    const bool swapped = q == 1 || q == 3;  // D0 from entry 127 - i
    const uint32_t a = swapped ? tm : ti, b = swapped ? ti : tm;
    Sine s;
    s.d0 = 2 * a;
    s.d1 = 2 * b;
    s.neg2 = q >= 2;
    s.neg3 = q == 0 || q == 3;
    s.d2 = 2 * (a * v);
    s.d3 = 2 * (b * v);
    if (s.neg2) s.d2 = 0u - s.d2;
    if (s.neg3) s.d3 = 0u - s.d3;
    const uint16_t own = static_cast<uint16_t>(2 * i), mirror = static_cast<uint16_t>(2 * (127 - i));
    s.d6 = swapped ? mirror : own;
    s.d5 = swapped ? own : mirror;
    return s;
}

TEST(SineCosine, EveryAngleInBothFormsMatchesTheQuarterWave) {
    // Each angle through func_0B64E0, then through func_0B659E with the
    // same magnitude: the signed form against the quadrant table, the
    // direction-byte form against the signed one (magnitudes and the bytes
    // where it negates). Every other register must stay as it was.
    const std::vector<uint16_t> table = gametest::quarter_wave(kPeak);
    std::mt19937 rng(3);
    bench::Case c;
    c.name = "sine and cosine over all 512 angles";
    gametest::lay_quarter_wave(c, kPeak);
    json calls = json::array();
    for (uint32_t angle = 0; angle < 512; ++angle) {
        const uint32_t high = rng() & 0xFFFF0000u;  // the upper words play no part
        const uint16_t v = static_cast<uint16_t>(rng());
        const uint32_t d5 = rng(), d3 = rng(), d4 = rng();
        const Sine s = sine_model(table, static_cast<uint16_t>(angle), v);
        c.call(kSineCosine, regs({{5, d5}, {6, high | angle}, {7, high | v}}));
        calls.push_back({{"registers",
                          {{"d0", h32(s.d0)}, {"d1", h32(s.d1)}, {"d2", h32(s.d2)}, {"d3", h32(s.d3)},
                           {"d5", h32((d5 & 0xFFFF0000u) | s.d5)}, {"d6", h32(high | s.d6)},
                           {"a5", h32(brmk::quarter_wave_table)}}}});
        // The direction-byte form: D1, D2 the magnitudes of D2, D3 above; D3
        // and D4 cleared whole where positive, $FF in the low byte where
        // negative.
        const uint32_t m2 = s.neg2 ? 0u - s.d2 : s.d2, m3 = s.neg3 ? 0u - s.d3 : s.d3;
        const uint32_t b3 = s.neg2 ? (d3 & 0xFFFFFF00u) | 0xFF : 0, b4 = s.neg3 ? (d4 & 0xFFFFFF00u) | 0xFF : 0;
        c.call(kSineCosineBytes, regs({{0, high | angle}, {3, d3}, {4, d4}, {7, high | v}}));
        calls.push_back({{"registers",
                          {{"d0", h32(high | s.d6)}, {"d1", h32(m2)}, {"d2", h32(m3)}, {"d3", h32(b3)},
                           {"d4", h32(b4)}, {"d5", h32((d5 & 0xFFFF0000u) | s.d5)},
                           {"a1", h32(brmk::quarter_wave_table)}}}});
    }
    c.expect = {{"calls", calls}};
    // The angle chooses the quadrant's branch, so the register contracts are
    // held here, from angles in range, rather than from random states.
    benchtest::expect_calls_within_contract(benchtest::expect_case(c), c.name);
}

// ---------------------------------------------------------------------------
// Square root.

uint32_t isqrt(uint32_t v) {
    uint32_t r = static_cast<uint32_t>(std::sqrt(static_cast<double>(v)));
    while (static_cast<uint64_t>(r) * r > v) --r;
    while (static_cast<uint64_t>(r + 1) * (r + 1) <= v) ++r;
    return r;
}

// Values of every width, and the squares and their neighbours where the
// root changes.
uint32_t sqrt_input(std::mt19937& rng, int i) {
    if (i % 4 == 3) {
        const uint32_t r = rng() & 0xFFFF;
        return r * r - (rng() & 1);
    }
    return static_cast<uint32_t>(rng()) >> (rng() % 32);
}

TEST(SquareRoot, RandomValuesGiveTheFloorOfTheRoot) {
    std::mt19937 rng(5);
    bench::Case c;
    c.name = "square roots of random values";
    json calls = json::array();
    for (int i = 0; i < 400; ++i) {
        const uint32_t v = sqrt_input(rng, i);
        const uint32_t root = isqrt(v);
        c.call(kSquareRoot, regs({{0, v}}));
        calls.push_back({{"registers",
                          {{"d0", 0}, {"d1", h32(root)}, {"d2", h32((v - root * root) & 0xFFFF)},
                           {"d3", "$40000000"}, {"d7", "$0000FFFF"}}}});
    }
    c.expect = {{"calls", calls}};
    benchtest::expect_case(c);
}

TEST(SquareRoot, TranslationAgreesWithTheFloor) {
    std::mt19937 rng(6);
    for (uint64_t seed = 1; seed <= 10; ++seed) {
        bench::Case c;
        c.name = "square root from random state " + std::to_string(seed);
        c.random_seed = seed;
        for (int i = 0; i < 10; ++i) c.call(kSquareRoot, regs({{0, sqrt_input(rng, i)}}));
        const bench::Comparison cmp = benchtest::expect_floor_agrees(c);
        EXPECT_TRUE(cmp.cycles_compared) << c.name;
    }
}

}  // namespace
