// The pool-B entities in play on the routine bench: the patrol's map check
// func_0A46D4, the motion types (table func_0A3DC8, gate func_0A3E8C,
// handlers func_0A3EA0 to func_0A4034), the per-frame update func_0A3B3C
// with its step func_0A3C9E and ride carry func_0A3C52, and the
// ridden-piece window (func_0A45DC, func_0A4610): the case files, then the
// map check, the chain and the step against the floor from seeded random
// records and maps.
#include <gtest/gtest.h>

#include <random>

#include "bench_gtest.h"
#include "brmk_layout.h"

namespace {

constexpr uint32_t kMapCheck = 0x0A46D4;
constexpr uint32_t kChain = 0x0A3EEC;
constexpr uint32_t kStep = 0x0A3C9E;
constexpr uint32_t kEntity = 0xFFFFDC8Cu;  // record 1
constexpr uint32_t kPlayer = 0xFFFFFA06u;

TEST(PoolBPlay, CaseFiles) {
    for (const char* prefix : {"patrol_", "motion_", "update_", "window_"}) {
        SCOPED_TRACE(prefix);
        const auto files = benchtest::case_files(BRMK_POOL_B_CASES, prefix);
        ASSERT_FALSE(files.empty());
        for (const auto& file : files) benchtest::expect_case_file(file);
    }
}

// A level map with obstacle cells (any of bits 9, 10, 11, 14, among other
// bits) scattered over the 64 x 64 cells.
void lay_map(bench::Case& c, std::mt19937& rng) {
    std::vector<uint16_t> map(64 * 64);
    for (auto& cell : map) {
        cell = static_cast<uint16_t>(rng() & 0xB1FF);
        if (rng() % 6 == 0) cell |= static_cast<uint16_t>(0x0200u << (rng() % 3));
        if (rng() % 20 == 0) cell |= 0x4000;
    }
    c.patches.push_back({bench::Space::Ram, brmk::level_map, benchtest::big_endian_words(map)});
}

// An entity of random position (all over the 1024-pixel wrap), size 16-127
// and direction bits at record 1.
void lay_entity(bench::Case& c, std::mt19937& rng) {
    c.ram32(kEntity, rng());
    c.ram32(kEntity + 4, rng());
    c.ram16(kEntity + 8, static_cast<uint16_t>(16 + rng() % 112));
    c.ram16(kEntity + 10, static_cast<uint16_t>(16 + rng() % 112));
    c.ram8(kEntity + 62, static_cast<uint8_t>(rng()));
}

TEST(PoolBMapCheck, AgreesWithTheFloorOverRandomMaps) {
    std::mt19937 rng(16105);
    for (uint64_t seed = 1; seed <= 24; ++seed) {
        bench::Case c;
        c.name = "patrol map check from random state " + std::to_string(seed);
        c.random_seed = seed;
        lay_map(c, rng);
        for (int i = 0; i < 4; ++i) {
            lay_entity(c, rng);
            bench::Registers in;
            in.a[0] = kEntity;
            c.call(kMapCheck, in);
        }
        benchtest::expect_floor_agrees(c);
    }
}

// A quarter-wave table for the circle point: a rising curve of random steps.
void lay_quarter_wave(bench::Case& c, std::mt19937& rng) {
    std::vector<uint16_t> wave(128);
    uint16_t v = 0;
    for (auto& w : wave) {
        w = v;
        v = static_cast<uint16_t>(v + rng() % 512);
    }
    c.piece_bytes(brmk::quarter_wave_table, benchtest::big_endian_words(wave));
}

// The chain from its set-up on, 2-10 parts, over many frames, now and then
// from a random angle and speed within the swing.
TEST(PoolBChain, AgreesWithTheFloorOverRandomChains) {
    std::mt19937 rng(16106);
    for (uint64_t seed = 1; seed <= 16; ++seed) {
        bench::Case c;
        c.name = "chain from random state " + std::to_string(seed);
        c.random_seed = seed;
        lay_quarter_wave(c, rng);
        c.ram8(kEntity + 12, static_cast<uint8_t>(rng() & 0xFB));  // no gate
        c.ram8(kEntity + 13, static_cast<uint8_t>(2 + rng() % 9));
        c.ram32(kPlayer + 0xA2, 0);
        if (rng() % 2) {
            c.ram16(kEntity + 42, 0);
            c.ram16(kEntity + 68, static_cast<uint16_t>(16 + rng() % 96));
        } else {
            c.ram16(kEntity + 42, static_cast<uint16_t>(16 + rng() % 96));
            c.ram16(kEntity + 44, static_cast<uint16_t>(1 + rng() % 9));
            c.ram32(kEntity + 46, (128u + rng() % 257) << 16 | (rng() & 0xFFFF));
            c.ram32(kEntity + 50, rng() % 0x40000);
        }
        for (int i = 0; i < 12; ++i) {
            bench::Registers in;
            in.a[0] = kEntity;
            in.a[2] = kPlayer;
            c.call(kChain, in);
        }
        const auto cmp = benchtest::expect_floor_agrees(c);
        EXPECT_EQ(cmp.translated.end, bench::End::Returned);
        EXPECT_EQ(cmp.translated.calls.size(), 12u);
    }
}

// The step of random entities of each motion type (type rows 0-7 naming
// motions 0-7), one-box or many-part, against a random window, ridden now
// and then, each stepped twice (a chain from its set-up, with 2-10 parts): the box, the margins, the free and every
// motion. The map check,
// the gate, the handlers and the free run in the floor with the step.
TEST(PoolBStep, AgreesWithTheFloorOverRandomRecords) {
    std::mt19937 rng(16107);
    for (uint64_t seed = 1; seed <= 24; ++seed) {
        bench::Case c;
        c.name = "entity step from random state " + std::to_string(seed);
        c.random_seed = seed;
        c.floor_bypass = {0x0A3DC8, 0x0A3DCC, 0x0A3DD0, 0x0A3DD4, 0x0A3DD8, 0x0A3DDC, 0x0A3DE0, 0x0A3DE4,
                          0x0A3E8C, 0x0A3E9E, 0x0A3EA0, 0x0A3EB8, 0x0A3ED2, 0x0A3EEC, 0x0A3FE4, 0x0A400A,
                          0x0A4034, 0x0A409A, 0x0A45C0, kMapCheck};
        lay_map(c, rng);
        lay_quarter_wave(c, rng);
        std::vector<uint16_t> rows;
        for (uint16_t t = 0; t < 8; ++t) {
            rows.push_back(0);
            rows.push_back(t);
            rows.push_back(static_cast<uint16_t>(rng()));
            rows.push_back(0);
        }
        c.piece_bytes(brmk::pool_b_type_table, benchtest::big_endian_words(rows));
        std::vector<uint8_t> wave(32);
        for (auto& b : wave) b = static_cast<uint8_t>(rng());
        c.piece_bytes(brmk::wave_offset_table, wave);
        c.ram32(brmk::pool_b_free_stack_top, 0xFFFF6A18u);
        const uint16_t vx = static_cast<uint16_t>(rng() % 1024), vy = static_cast<uint16_t>(rng() % 1024);
        c.ram16(brmk::view_window + 0, vy);
        c.ram16(brmk::view_window + 2, static_cast<uint16_t>(vy + 224));
        c.ram16(brmk::view_window + 4, vx);
        c.ram16(brmk::view_window + 6, static_cast<uint16_t>(vx + 336));
        for (uint32_t i = 1; i <= 6; ++i) {
            const uint32_t e = 0xFFFFDBC0u + 204u * i;
            c.ram32(e, static_cast<uint32_t>(vx - 500 + rng() % 1300) << 16 | (rng() & 0xFFFF));
            c.ram32(e + 4, static_cast<uint32_t>(vy - 500 + rng() % 1200) << 16 | (rng() & 0xFFFF));
            c.ram16(e + 8, static_cast<uint16_t>(16 + rng() % 112));
            c.ram16(e + 10, static_cast<uint16_t>(16 + rng() % 112));
            const uint8_t type = static_cast<uint8_t>(rng() % 8);
            c.ram8(e + 15, type);
            c.ram8(e + 12, static_cast<uint8_t>(rng()));
            c.ram8(e + 13, static_cast<uint8_t>(type == 3 || rng() % 3 == 0 ? 2 + rng() % 9 : 0));
            c.ram16(e + 42, 0);  // a chain sets itself up from part 0
            c.ram16(e + 68, static_cast<uint16_t>(16 + rng() % 96));
        }
        c.ram32(kPlayer + 0xA2, 0xFFFFDBC0u + 204u * (1 + rng() % 8));
        for (int n = 0; n < 12; ++n) {
            bench::Registers in;
            in.a[0] = 0xFFFFDBC0u + 204u * static_cast<uint32_t>(1 + n % 6);
            in.a[2] = kPlayer;
            c.call(kStep, in);
        }
        const auto cmp = benchtest::expect_floor_agrees(c);
        EXPECT_EQ(cmp.translated.end, bench::End::Returned);
        EXPECT_EQ(cmp.translated.calls.size(), 12u);
    }
}

}  // namespace
