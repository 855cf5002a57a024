// The pool-B pool (set-up func_0A409C, free func_0A45C0), the block and tile
// copies into sprite tiles (func_0A4346, func_0A4308, func_0A436E), the spawn
// func_0A40DA with its single-list build and the part-list build
// func_0A4496 on the routine bench: the case files, then the copies and the
// spawn against the floor from seeded random structures.
#include <gtest/gtest.h>

#include <random>

#include "bench_gtest.h"
#include "brmk_layout.h"

namespace {

constexpr uint32_t kSetUp = 0x0A409C;
constexpr uint32_t kSpawn = 0x0A40DA;
constexpr uint32_t kFree = 0x0A45C0;
constexpr uint32_t kBlockCopy = 0x0A4346;
// The routines the spawn and the copies jump and run into, so that the
// floor runs each chain whole.
const std::vector<uint32_t> kChain = {0x0A42D4, 0x0A42FC, 0x0A4302, 0x0A4304, 0x0A4308, 0x0A436E, 0x0A4496};
// The level's block data, laid in the case's own part of the image.
constexpr uint32_t kBlocks = 0x1FF000;

uint32_t record(int i) { return 0xFFFF0000u | (brmk::pool_b_records + 204u * static_cast<uint32_t>(i)); }

// Block data with four structures of random sizes up to 8 x 8 cells (block
// numbers up to 63, bit 12 and bit 11 now and then), type rows 0-3 naming
// them (single-list builds), and the sprite tile runs: a long run, or short
// runs that give out during a build.
void lay_level(bench::Case& c, std::mt19937& rng) {
    std::vector<uint8_t> data(0x20, 0);
    std::vector<uint16_t> offsets;
    for (int n = 0; n < 4; ++n) {
        offsets.push_back(static_cast<uint16_t>(data.size()));
        const int w = 1 + static_cast<int>(rng() % 8), h = 1 + static_cast<int>(rng() % 8);
        data.push_back(static_cast<uint8_t>(w));
        data.push_back(static_cast<uint8_t>(h));
        for (int i = 0; i < w * h; ++i) {
            uint16_t cell = static_cast<uint16_t>(rng() % 4 ? rng() % 64 : 0);
            if (rng() % 5 == 0) cell |= 0x1000;
            if (rng() % 5 == 0) cell |= 0x0800;
            data.push_back(static_cast<uint8_t>(cell >> 8));
            data.push_back(static_cast<uint8_t>(cell));
        }
    }
    for (size_t n = 0; n < offsets.size(); ++n) {
        data[6 + 2 * n] = static_cast<uint8_t>(offsets[n] >> 8);
        data[7 + 2 * n] = static_cast<uint8_t>(offsets[n]);
    }
    c.piece_bytes(kBlocks, data);
    std::vector<uint16_t> rows;
    for (uint16_t t = 0; t < 4; ++t) {
        rows.push_back(t);
        rows.push_back(static_cast<uint16_t>(rng() % 6));
        rows.push_back(static_cast<uint16_t>(rng()));
        rows.push_back(0);
    }
    c.piece_bytes(brmk::pool_b_type_table, benchtest::big_endian_words(rows));
    c.ram32(brmk::level_block_data_ptr, kBlocks);
    const bool short_runs = rng() % 3 == 0;
    c.ram32(brmk::sprite_free_runs, 0xFFFF0000u | brmk::sprite_free_run_list);
    const std::vector<uint16_t> runs = short_runs ? std::vector<uint16_t>{0x40, static_cast<uint16_t>(1 + rng() % 12), 0x60,
                                                                          static_cast<uint16_t>(1 + rng() % 8), 0xFFFF, 0xFFFF}
                                                  : std::vector<uint16_t>{0x40, 0x120, 0xFFFF, 0xFFFF};
    c.patches.push_back({bench::Space::Ram, brmk::sprite_free_run_list, benchtest::big_endian_words(runs)});
    c.ram32(brmk::cell_request_list_ptr, 0xFFFF0000u | brmk::cell_request_list);
    c.ram32(brmk::dma_queue_ptr, 0xFFFF63AEu + 10u * static_cast<uint32_t>(rng() % 129));
    c.ram8(brmk::level_header_bytes + 1, static_cast<uint8_t>(rng() % 8 ? 0 : rng()));
    c.ram32(brmk::player_object_ptr, 0xFFFFFA06u);
}

// The case files of each routine group: the pool, the tile copy, the block
// copy, the spawn and the part lists.
TEST(PoolB, CaseFiles) {
    for (const char* prefix : {"pool_", "tile_", "block_", "spawn_", "parts_"}) {
        SCOPED_TRACE(prefix);
        const auto files = benchtest::case_files(BRMK_POOL_B_CASES, prefix);
        ASSERT_FALSE(files.empty());
        for (const auto& file : files) benchtest::expect_case_file(file);
    }
}

// A block at a random destination with a random column distance, from
// random block tiles (both flips among them) and a random queue fill, so
// that queued, immediate and read-back copies all run.
TEST(PoolBBlockCopy, AgreesWithTheFloorOverRandomBlocks) {
    std::mt19937 rng(95);
    for (uint64_t seed = 1; seed <= 24; ++seed) {
        bench::Case c;
        c.name = "block copy from random state " + std::to_string(seed);
        c.random_seed = seed;
        c.floor_bypass = kChain;
        c.ram32(brmk::dma_queue_ptr, 0xFFFF63AEu + 10u * static_cast<uint32_t>(rng() % 130));
        for (int i = 0; i < 3; ++i) {
            bench::Registers in;
            in.d[1] = rng();
            in.d[2] = rng();
            in.d[3] = (rng() & 0xFFFF0000u) | (32u << (rng() % 3));
            in.a[2] = 0xFFFF0000u | brmk::block_tile_table;
            c.call(kBlockCopy, in);
        }
        benchtest::expect_floor_agrees(c);
    }
}

// The set-up, then spawns of the four types with and without layout slots
// (slots met again among them), frees of what they made, and a pool run
// dry, over random structures up to 8 x 8 cells, random block tiles, tile
// runs that may give out, a queue at a random fill and now and then a
// closed gate.
TEST(PoolBSpawn, AgreesWithTheFloorOverRandomStructures) {
    std::mt19937 rng(16103);
    for (uint64_t seed = 1; seed <= 16; ++seed) {
        bench::Case c;
        c.name = "spawns from random state " + std::to_string(seed);
        c.random_seed = seed;
        c.frame_limit = 60;  // a spawn of flipped tiles into a full queue takes two frames
        c.floor_bypass = kChain;
        lay_level(c, rng);
        c.call(kSetUp);
        std::vector<uint32_t> live;
        int taken = 7;
        const int spawns = 2 + static_cast<int>(rng() % 9);
        for (int i = 0; i < spawns; ++i) {
            bench::Registers in;
            in.d[0] = (rng() & 0xFFFF0000u) | 0x0A00u | (rng() % 4);
            in.d[1] = rng() % 2 ? 0u : 0xFFFF8200u + 2u * (rng() % 3);
            in.d[3] = rng();
            in.d[6] = rng() & 0xFFFF03FFu;
            c.call(kSpawn, in);
            if (taken > 0) live.push_back(record(taken--));
            if (!live.empty() && rng() % 4 == 0) {
                bench::Registers a0;
                a0.a[0] = live.back();
                live.pop_back();
                ++taken;
                c.call(kFree, a0);
            }
        }
        benchtest::expect_floor_agrees(c);
    }
}

}  // namespace
