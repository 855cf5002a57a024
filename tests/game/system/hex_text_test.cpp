// func_0B6832 and func_0B6846, hex text, on the routine bench: the case
// file (with a fixture digit table laid at hex_digit_table, which the
// routines read from the cartridge at run time), and the translation
// against the floor for random values.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "bench_gtest.h"
#include "brmk_layout.h"

namespace {

constexpr uint32_t kHexText = 0x0B6832;

TEST(HexText, Cases) {
    for (const auto& file : benchtest::case_files(BRMK_SYSTEM_CASES, "arith_hex_")) benchtest::expect_case_file(file);
}

TEST(HexText, TranslationAgreesWithTheFloorForRandomValues) {
    const std::string digits = "0123456789ABCDEF";
    std::mt19937 rng(31);
    for (uint64_t seed = 1; seed <= 10; ++seed) {
        bench::Case c;
        c.name = "hex text from random state " + std::to_string(seed);
        c.random_seed = seed;
        c.piece_bytes(brmk::hex_digit_table, std::vector<uint8_t>(digits.begin(), digits.end()));
        for (int i = 0; i < 10; ++i) {
            bench::Registers r;
            r.d[0] = static_cast<uint32_t>(rng());
            c.call(kHexText, r);
        }
        const bench::Comparison cmp = benchtest::expect_floor_agrees(c);
        EXPECT_TRUE(cmp.cycles_compared) << c.name;
    }
}

}  // namespace
