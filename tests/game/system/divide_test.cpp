// Long-by-word division and the line interpolator on the routine bench:
// the worked examples of the case files, random operands and lines against
// host models, the zero divisor's trap, and the signed division and the
// interpolator against the floor from seeded random states.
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

constexpr uint32_t kDivideUnsigned = 0x0ADBA6;
constexpr uint32_t kDivideSigned = 0x0ADBCA;
constexpr uint32_t kLine = 0x0ADC02;

constexpr uint32_t kList = 0xFFFF8000;  // a line's points, in work RAM

TEST(Division, Cases) {
    for (const char* prefix : {"arith_divide", "arith_line_"})
        for (const auto& file : benchtest::case_files(BRMK_SYSTEM_CASES, prefix)) benchtest::expect_case_file(file);
}

// func_0ADBCA: the magnitudes (a divisor word of $8000 is its own
// magnitude) divided, the quotient negated when the signs differ.
uint32_t signed_quotient(uint32_t dividend, uint16_t divisor) {
    const bool neg_a = static_cast<int32_t>(dividend) < 0, neg_b = static_cast<int16_t>(divisor) < 0;
    const uint32_t a = neg_a ? 0u - dividend : dividend;
    const uint32_t b = neg_b ? static_cast<uint16_t>(0u - divisor) : divisor;
    const uint32_t q = a / b;
    return neg_a != neg_b ? 0u - q : q;
}

uint16_t nonzero_divisor(std::mt19937& rng) {
    const uint16_t small = static_cast<uint16_t>(rng() % 40) + 1;
    const uint16_t d = rng() & 1 ? static_cast<uint16_t>(rng()) : small;
    return d ? d : 7;
}

TEST(Division, RandomOperandsMatchTheHostQuotient) {
    // Unsigned and signed, with D2 and D3 kept and only D1.w's sign made
    // positive; dividends of every width, divisors small and large.
    std::mt19937 rng(8);
    bench::Case c;
    c.name = "long-by-word division of random operands";
    json calls = json::array();
    for (int i = 0; i < 300; ++i) {
        const uint32_t a = static_cast<uint32_t>(rng()) >> (rng() % 32);
        const uint32_t dividend = rng() & 1 ? 0u - a : a;
        const uint32_t d1 = (rng() & 0xFFFF0000u) | nonzero_divisor(rng);
        const bool is_signed = i % 2;
        c.call(is_signed ? kDivideSigned : kDivideUnsigned, regs({{0, dividend}, {1, d1}}));
        json r = {{"d0", h32(is_signed ? signed_quotient(dividend, static_cast<uint16_t>(d1))
                                       : dividend / static_cast<uint16_t>(d1))}};
        if (is_signed && static_cast<int16_t>(d1) < 0) r["d1"] = h32((d1 & 0xFFFF0000u) | static_cast<uint16_t>(0u - d1));
        calls.push_back({{"registers", r}, {"a7_balance", 0}});
    }
    c.expect = {{"calls", calls}};
    benchtest::expect_case(c);
}

TEST(Division, SignedTranslationAgreesWithTheFloor) {
    std::mt19937 rng(9);
    for (uint64_t seed = 1; seed <= 10; ++seed) {
        bench::Case c;
        c.name = "signed division from random state " + std::to_string(seed);
        c.random_seed = seed;
        for (int i = 0; i < 10; ++i)
            c.call(kDivideSigned, regs({{0, static_cast<uint32_t>(rng())}, {1, (rng() & 0xFFFF0000u) | nonzero_divisor(rng)}}));
        const bench::Comparison cmp = benchtest::expect_floor_agrees(c);
        EXPECT_TRUE(cmp.cycles_compared) << c.name;
    }
}

TEST(DivisionDeathTest, AZeroDivisorTakesTheZeroDivideTrapAtTheRoutinesDivu) {
    // The divide by zero reaches the DIVU of the routine, which takes the
    // 68000's zero-divide exception (vector 5): the runtime's trap line and
    // an abort, never a host division.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Zero {
        uint32_t routine;
        const char* line;
    };
    for (const Zero& z : {Zero{kDivideUnsigned, "\\[ILLEGAL\\] m68k trap vec=5 pc=0ADBAE"},
                          Zero{kDivideSigned, "\\[ILLEGAL\\] m68k trap vec=5 pc=0ADBEA"}}) {
        bench::Case c;
        c.name = "zero divisor";
        c.call(z.routine, regs({{0, 1234}, {1, 0xFFFF0000u}}));
        EXPECT_DEATH(bench::run(c), z.line);
    }
}

// ---------------------------------------------------------------------------
// Line interpolation.

struct Line {
    int16_t x0, y0, x1, y1;
    uint16_t n;
};

// The points func_0ADC02 writes: steps of dx * 65536 / (n + 1) by the
// signed division, from the start with its sign extension as the fraction.
std::vector<uint8_t> line_points(const Line& l) {
    std::vector<uint8_t> out;
    if (static_cast<int16_t>(l.n - 1) < 0) return out;
    const uint16_t parts = static_cast<uint16_t>(l.n + 1);
    const auto step = [&](int16_t from, int16_t to) {
        return signed_quotient(static_cast<uint32_t>(static_cast<uint16_t>(to - from)) << 16, parts);
    };
    const uint32_t sx = step(l.x0, l.x1), sy = step(l.y0, l.y1);
    const auto start = [](int16_t v) {
        const uint32_t e = static_cast<uint32_t>(static_cast<int32_t>(v));
        return e << 16 | e >> 16;
    };
    uint32_t x = start(l.x0), y = start(l.y0);
    for (uint32_t k = 0; k < l.n; ++k) {
        x += sx;
        y += sy;
        for (uint32_t w : {x >> 16, y >> 16}) {
            out.push_back(static_cast<uint8_t>(w >> 8));
            out.push_back(static_cast<uint8_t>(w));
        }
    }
    return out;
}

Line random_line(std::mt19937& rng) {
    const auto coord = [&]() { return static_cast<int16_t>(rng() & 1 ? rng() : rng() % 600 - 300); };
    Line l{coord(), coord(), coord(), coord(), static_cast<uint16_t>(rng() % 24)};
    if (rng() % 8 == 0) l.n = static_cast<uint16_t>(0x8001 + rng() % 0x7FFF);  // none from $8001 up
    return l;
}

bench::Registers line_registers(const Line& l, std::mt19937& rng) {
    const auto word = [&](int16_t v) { return (rng() & 0xFFFF0000u) | static_cast<uint16_t>(v); };
    return regs({{0, word(l.x0)}, {1, word(l.y0)}, {2, word(l.x1)}, {3, word(l.y1)},
                 {4, (rng() & 0xFFFF0000u) | l.n}, {13, kList}});
}

TEST(LineInterpolation, RandomLinesMatchTheHostModel) {
    std::mt19937 rng(10);
    for (int i = 0; i < 60; ++i) {
        const Line l = random_line(rng);
        bench::Case c;
        c.name = "line " + std::to_string(l.x0) + "," + std::to_string(l.y0) + " to " + std::to_string(l.x1) + "," +
                 std::to_string(l.y1) + " n=" + std::to_string(l.n);
        c.patches.push_back({bench::Space::Ram, kList, std::vector<uint8_t>(4 * 24 + 4, 0xAA)});
        c.call(kLine, line_registers(l, rng));
        std::vector<uint8_t> expected = line_points(l);
        expected.resize(expected.size() + 4, 0xAA);  // nothing past the last point
        const bench::Result r = bench::run(c);
        ASSERT_TRUE(r.error.empty()) << r.error;
        ASSERT_EQ(r.calls.size(), 1u);
        EXPECT_EQ(r.calls[0].a7_balance, 0) << c.name;
        EXPECT_EQ(r.calls[0].out.A[5], kList + static_cast<uint32_t>(expected.size()) - 4) << c.name;
        const auto at = r.final.ram.begin() + (kList & 0xFFFF);
        EXPECT_EQ(std::vector<uint8_t>(at, at + static_cast<ptrdiff_t>(expected.size())), expected) << c.name;
    }
}

TEST(LineInterpolation, TranslationAgreesWithTheFloor) {
    std::mt19937 rng(12);
    for (uint64_t seed = 1; seed <= 10; ++seed) {
        bench::Case c;
        c.name = "line interpolation from random state " + std::to_string(seed);
        c.random_seed = seed;
        for (int i = 0; i < 4; ++i) c.call(kLine, line_registers(random_line(rng), rng));
        const bench::Comparison cmp = benchtest::expect_floor_agrees(c);
        EXPECT_TRUE(cmp.cycles_compared) << c.name;
    }
}

}  // namespace
