// The generators on the upper word of random_seed (func_0B6780, the x * 177
// mod 30269 step, and func_0C2372, the draw from a half-open range) on the
// routine bench, and a level's first frames: the random step, a range draw
// and its decimal text once a frame, against a host model of the three.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "arith_bench.h"
#include "bench_gtest.h"
#include "brmk_layout.h"

namespace {

using arith::h32;
using nlohmann::json;

constexpr uint32_t kSecondGenerator = 0x0B6780;
constexpr uint32_t kRangeDraw = 0x0C2372;
constexpr uint32_t kRandomStep = 0x0B676A;
constexpr uint32_t kDecimalText = 0x0B67CC;
constexpr uint32_t kWaitForVblank = 0x0B61C0;

// ---------------------------------------------------------------------------
// Host models.

uint16_t second_generator(uint16_t x) {
    if (static_cast<int16_t>(x) < 5) {
        ++x;
        if (x == 5) x = 1;
    }
    return static_cast<uint16_t>(static_cast<uint32_t>(x) * 177 % 30269);
}

struct Draw {
    bool drawn = false;  // false: the width was 0 or negative
    uint16_t value = 0;
    uint16_t seed = 0;
    uint16_t quotient = 0;
};

Draw range_draw(uint16_t seed, uint16_t low, uint16_t high) {
    Draw d;
    d.seed = seed;
    const uint16_t width = static_cast<uint16_t>(high - low);
    if (static_cast<int16_t>(width) <= 0) return d;
    const uint32_t p = static_cast<uint32_t>(seed ? seed : 3) * 0x4E35;
    d.drawn = true;
    d.seed = static_cast<uint16_t>(p);
    d.quotient = static_cast<uint16_t>((p >> 16) / width);
    d.value = static_cast<uint16_t>(low + (p >> 16) % width);
    return d;
}

uint32_t random_step(uint32_t s) {
    uint32_t t = s << 1;
    if ((s >> 31) || t == 0) t ^= 0x1D872B41;
    return t << 16 | t >> 16;
}

// Nine digits, one per power of ten, with up to eight leading zeros blanked
// under the pad flag.
std::string decimal_text(uint32_t v, bool pad) {
    std::string s;
    for (uint32_t p = 100000000; p; p /= 10) {
        s += static_cast<char>('0' + v / p);
        v %= p;
    }
    for (int i = 0; pad && i < 8 && s[i] == '0'; ++i) s[i] = ' ';
    return s;
}

// ---------------------------------------------------------------------------

TEST(RandomDraws, Cases) {
    for (const auto& file : benchtest::case_files(BRMK_SYSTEM_CASES, "arith_random_")) benchtest::expect_case_file(file);
}

TEST(SecondGenerator, SeedWords) {
    // The worked values, then model values over seed words of every kind
    // (those below 5 as signed words include the whole upper half).
    std::vector<std::pair<uint16_t, uint16_t>> table = {{0, 177},       {4, 177},   {1, 354},
                                                        {5, 885},       {0x8000, 18734}, {0xFFFF, 0},
                                                        {30268, 30092}, {3, 708}};
    std::mt19937 rng(21);
    for (int i = 0; i < 24; ++i) {
        const uint16_t x = static_cast<uint16_t>(rng());
        table.emplace_back(x, second_generator(x));
    }
    for (const auto& [seed, next] : table) {
        ASSERT_EQ(second_generator(seed), next) << "model at " << seed;
        bench::Case c;
        c.name = "second generator from " + std::to_string(seed);
        c.ram32(brmk::random_seed, static_cast<uint32_t>(seed) << 16 | 0xC324);
        bench::Registers r;
        r.d[0] = 0xDEADBEEF;
        c.call(kSecondGenerator, r);
        c.expect = {{"registers", {{"d0", next}}},
                    {"flags", {{"n", false}, {"z", next == 0}}},
                    {"memory", {{{"at", "random_seed"}, {"long", h32(static_cast<uint32_t>(next) << 16 | 0xC324)}}}}};
        benchtest::expect_case(c);
    }
}

TEST(RangeDraw, SeedsAndWidths) {
    // The worked values (a zero seed word taken as 3, widths that give 0
    // without touching the seed), then model values over random seeds and
    // ranges. D1.w becomes the width, D2's upper word the quotient.
    struct Row {
        uint16_t seed, low, high;
    };
    std::vector<Row> rows = {{0, 0, 10},  {1, 0, 10},      {0x1234, 5, 5}, {0x1234, 10, 3},
                             {0x1234, 0, 0x9000}, {0xFFFF, 7, 8}, {0xFFFF, 100, 200}, {0x8000, 0xFFF6, 90}};
    std::mt19937 rng(22);
    for (int i = 0; i < 24; ++i)
        rows.push_back({static_cast<uint16_t>(rng()), static_cast<uint16_t>(rng() % 500),
                        static_cast<uint16_t>(rng() % 3000)});
    ASSERT_EQ(range_draw(0, 0, 10).seed, 0xEA9F);
    ASSERT_EQ(range_draw(1, 0, 10).seed, 0x4E35);
    for (const Row& row : rows) {
        const Draw d = range_draw(row.seed, row.low, row.high);
        bench::Case c;
        c.name = "range draw from seed " + std::to_string(row.seed) + " in [" + std::to_string(row.low) + ", " +
                 std::to_string(row.high) + ")";
        c.ram32(brmk::random_seed, static_cast<uint32_t>(row.seed) << 16 | 0x6D88);
        bench::Registers r;
        r.d[0] = 0xAAAA0000u | row.low;
        r.d[1] = 0xBBBB0000u | row.high;
        r.d[2] = 0xCCCCDDDDu;
        c.call(kRangeDraw, r);
        json regs = {{"d0", h32(d.drawn ? 0xAAAA0000u | d.value : 0)},
                     {"d1", h32(0xBBBB0000u | static_cast<uint16_t>(row.high - row.low))}};
        if (d.drawn) regs["d2"] = h32(static_cast<uint32_t>(d.quotient) << 16 | 0xDDDD);
        c.expect = {{"registers", regs},
                    {"a7_balance", 0},
                    {"memory", {{{"at", "random_seed"}, {"long", h32(static_cast<uint32_t>(d.seed) << 16 | 0x6D88)}}}}};
        benchtest::expect_case(c);
    }
}

TEST(RangeDraw, TranslationAgreesWithTheFloor) {
    std::mt19937 rng(23);
    for (uint64_t seed = 1; seed <= 10; ++seed) {
        bench::Case c;
        c.name = "range draw from random state " + std::to_string(seed);
        c.random_seed = seed;
        for (int i = 0; i < 10; ++i) {
            bench::Registers r;
            r.d[0] = static_cast<uint32_t>(rng()) & 0xFFFF01FF;
            r.d[1] = static_cast<uint32_t>(rng()) & (i % 3 ? 0xFFFF0FFF : 0xFFFFFFFF);
            c.call(kRangeDraw, r);
        }
        const bench::Comparison cmp = benchtest::expect_floor_agrees(c);
        EXPECT_TRUE(cmp.cycles_compared) << c.name;
    }
}

TEST(RandomFlow, ALevelsFirstFramesDrawAndPrintAsTheModelSays) {
    // As at level start: the seed $B807C324 and the pad flag set. Then each
    // frame: wait for the vertical blank, the random step, a draw from
    // [1000, 4000) (which steps the seed's upper word again) and its decimal
    // text. Each frame's seed, draw and text against the host model.
    constexpr uint16_t kLow = 1000, kHigh = 4000;
    bench::Case c;
    c.name = "a level's first frames";
    std::vector<uint8_t> powers;
    for (uint32_t p : {100000000u, 10000000u, 1000000u, 100000u, 10000u, 1000u, 100u, 10u, 1u, 0u})
        for (int i = 3; i >= 0; --i) powers.push_back(static_cast<uint8_t>(p >> (8 * i)));
    c.piece_bytes(brmk::decimal_power_table, powers);
    // The draw's word as the text's value (zero-extended).
    c.piece_asm(0x1FF000, "        moveq   #0,d1\n        move.w  d0,d1\n        rts\n");
    c.ram32(brmk::random_seed, 0xB807C324);
    c.ram8(brmk::number_pad_flag, 0xFF);
    c.keep_frames = true;
    c.frame_limit = 6;
    bench::Registers draw;
    draw.d[0] = kLow;
    draw.d[1] = kHigh;
    for (int frame = 0; frame < 3; ++frame) {
        c.call(kWaitForVblank);
        c.call(kRandomStep);
        c.call(kRangeDraw, draw);
        c.call(0x1FF000);
        c.call(kDecimalText);
    }
    const bench::Result r = benchtest::expect_case(c);
    ASSERT_EQ(r.calls.size(), 15u);
    ASSERT_GE(r.frame_ends.size(), 3u);

    uint32_t seed = 0xB807C324;
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        seed = random_step(seed);
        EXPECT_EQ(r.calls[5 * frame + 1].out.D[0], seed);
        const Draw d = range_draw(static_cast<uint16_t>(seed >> 16), kLow, kHigh);
        ASSERT_TRUE(d.drawn);
        seed = static_cast<uint32_t>(d.seed) << 16 | (seed & 0xFFFF);
        EXPECT_EQ(r.calls[5 * frame + 2].out.D[0] & 0xFFFF, d.value);
        EXPECT_EQ(r.calls[5 * frame + 2].frame_out, frame);
        const std::vector<uint8_t>& ram = r.frame_ends[frame].ram;
        const auto at = [&](uint32_t addr) { return ram[addr & 0xFFFF]; };
        const uint32_t stored = static_cast<uint32_t>(at(brmk::random_seed)) << 24 | at(brmk::random_seed + 1) << 16 |
                                at(brmk::random_seed + 2) << 8 | at(brmk::random_seed + 3);
        EXPECT_EQ(stored, seed);
        std::string text;
        for (uint32_t a = brmk::number_text_buffer; at(a); ++a) text += static_cast<char>(at(a));
        EXPECT_EQ(text, decimal_text(d.value, true));
    }
}

}  // namespace
