// func_0B67CC, decimal text, on the routine bench: the case files (with a
// fixture power table laid at decimal_power_table, which the routine reads
// from the cartridge at run time), and the translation against the floor
// for random values with and without the pad flag.
#include <gtest/gtest.h>

#include <random>

#include "bench_gtest.h"
#include "brmk_layout.h"

namespace {

constexpr uint32_t kDecimalText = 0x0B67CC;

// 10^8 down to 1, then the zero long.
std::vector<uint8_t> nine_powers() {
    std::vector<uint8_t> bytes;
    for (uint32_t p : {100000000u, 10000000u, 1000000u, 100000u, 10000u, 1000u, 100u, 10u, 1u, 0u})
        for (int i = 3; i >= 0; --i) bytes.push_back(static_cast<uint8_t>(p >> (8 * i)));
    return bytes;
}

TEST(DecimalText, Cases) {
    for (const auto& file : benchtest::case_files(BRMK_SYSTEM_CASES, "number_text_")) benchtest::expect_case_file(file);
}

TEST(DecimalText, TranslationAgreesWithTheFloorForRandomValues) {
    std::mt19937 rng(7);
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        bench::Case c;
        c.name = "decimal text from random state " + std::to_string(seed);
        c.random_seed = seed;
        c.piece_bytes(brmk::decimal_power_table, nine_powers());
        c.ram8(brmk::number_pad_flag, seed & 1 ? 0xFF : 0);
        for (int i = 0; i < 10; ++i) {
            bench::Registers r;
            // Small values have the leading zeros that the pad flag blanks.
            const uint32_t v = static_cast<uint32_t>(rng());
            r.d[1] = i % 3 == 0 ? v : i % 3 == 1 ? v % 100000 : v % 10;
            c.call(kDecimalText, r);
        }
        const bench::Comparison cmp = benchtest::expect_floor_agrees(c);
        EXPECT_TRUE(cmp.cycles_compared) << c.name;
    }
}

}  // namespace
