// The layout entry readers (func_0A7E9E, func_0A7EDC), the block set-up and
// the two stampers (func_0A7F06, func_0A7F2E, func_0A8016, func_0A808A), and
// place by kind (func_0A8098 with the rows of kind_place_table): the case
// files (a small block table and the ring maps of layer A, stamped upright,
// upside down, across the ring's edges, within and past the initial bound,
// overlapping in either order; every row of the table reached with the row
// inputs as read, through journalled stand-ins), and both readers with both
// stampers against the floor from seeded random block tables, entries and
// ring maps.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "bench_gtest.h"
#include "object_records.h"

namespace {

TEST(LayoutEntries, StampingCases) {
    const auto files = benchtest::case_files(BRMK_OBJECTS_CASES, "stamp_");
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) benchtest::expect_case_file(file);
}

TEST(LayoutEntries, PlaceByKindCases) {
    const auto files = benchtest::case_files(BRMK_OBJECTS_CASES, "kindrow_");
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) benchtest::expect_case_file(file);
}

constexpr uint32_t kReaderInitial = 0x0A7E9E;
constexpr uint32_t kReaderColumn = 0x0A7EDC;
constexpr uint32_t kStamperLastWins = 0x0A7F2E;
constexpr uint32_t kStamperByOwner = 0x0A8016;
constexpr uint32_t kBlockTable = 0xFF3000;
constexpr int kBlocks = 12;

// A random level: layer A's record, a block table of kBlocks blocks of 1-4
// by 1-4 cells (a third of the cells empty, the rest with random flip bits)
// with their sizes, over random ring maps; then four entries read one after
// another by one reader and stamper, block words with bit 9 at random, X
// anywhere in the level, rows anywhere in the ring.
bench::Case random_stamping(uint32_t reader, uint32_t stamper, uint64_t seed) {
    bench::Case c;
    char name[80];
    std::snprintf(name, sizeof name, "reader $%06X, stamper $%06X, from random state %llu", reader, stamper,
                  static_cast<unsigned long long>(seed));
    c.name = name;
    c.random_seed = reader * 131 + stamper * 7 + seed;
    std::mt19937 rng(static_cast<uint32_t>(c.random_seed));
    auto pick = [&rng](uint32_t lo, uint32_t hi) { return std::uniform_int_distribution<uint32_t>(lo, hi)(rng); };
    c.ram32(brmk::layer_a + brmk::layer_map, objects::sx(brmk::level_map));
    c.ram16(brmk::layer_a + brmk::layer_map_size, 0x2000);
    c.ram32(brmk::layer_a + brmk::layout_ptr, objects::sx(brmk::layout_area));
    c.ram32(brmk::stream_layer_ptr, objects::sx(brmk::layer_a));
    c.ram16(brmk::plane_stream_params + 2, 0x1F80);
    c.ram32(brmk::level_block_data_ptr, objects::sx(kBlockTable));
    c.ram16(kBlockTable + 4, kBlocks);
    uint32_t record = kBlockTable + 6 + 2 * kBlocks;
    for (int n = 0; n < kBlocks; ++n) {
        const uint32_t w = pick(1, 4), hgt = pick(1, 4);
        c.ram16(kBlockTable + 6 + 2 * n, static_cast<uint16_t>(record - kBlockTable));
        c.ram16(brmk::block_data_sizes + 2 * n, static_cast<uint16_t>(2 * w * hgt));
        c.ram8(record, static_cast<uint8_t>(w));
        c.ram8(record + 1, static_cast<uint8_t>(hgt));
        for (uint32_t i = 0; i < w * hgt; ++i)
            c.ram16(record + 2 + 2 * i, pick(0, 2) == 0 ? 0 : static_cast<uint16_t>(pick(1, 0xFFFF)));
        record += 2 + 2 * w * hgt;
    }
    for (int i = 0; i < 4; ++i) {
        bench::Registers r;
        const uint32_t row = pick(0, 255);
        r.a[0] = objects::sx(brmk::layer_a);
        r.d[0] = pick(0, 0xFFFF) << 16 | pick(0, kBlocks - 1) | (pick(0, 1) ? 0x200 : 0);
        r.d[1] = objects::sx(brmk::layout_area + 4 * pick(1, 0x400));
        r.d[3] = pick(0, 0xFFFF) << 16 | pick(0, 0xFFF);
        r.d[5] = pick(0, 0xFFFF) << 16 | pick(0, 0x1000);
        r.d[6] = pick(0, 0xFFFF) << 16 | (2 * row);
        r.d[7] = pick(0, 0xFFFF) << 16 | ((row * 128) & 0xFFFF);
        r.a[4] = stamper;
        c.call(reader, r);
    }
    return c;
}

TEST(LayoutEntries, ReadersAgreeWithTheFloorOverSeededStates) {
    const struct {
        uint32_t reader, stamper;
    } pairs[] = {{kReaderInitial, kStamperLastWins}, {kReaderColumn, kStamperLastWins}, {kReaderColumn, kStamperByOwner}};
    for (const auto& p : pairs)
        for (uint64_t seed = 1; seed <= 12; ++seed) benchtest::expect_floor_agrees(random_stamping(p.reader, p.stamper, seed));
}

}  // namespace
