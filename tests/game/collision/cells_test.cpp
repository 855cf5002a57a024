// The block map's lookups on the routine bench: the worked examples as case
// files (cases/cells_*, faces_*, neighbours_*, vector_*), and each lookup's
// translation against the floor from seeded random states, over random
// block tables, shape types, maps and direction vectors laid where the
// cartridge's would be.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "arith_bench.h"
#include "bench_gtest.h"
#include "brmk_layout.h"
#include "collision_fixture.h"

namespace {

using arith::regs;
using collision::kBlockTable;
using collision::random_bytes;

constexpr uint32_t kCellLookup = 0x0B85E6;
constexpr uint32_t kFaceReaders[] = {0x0B8AAE, 0x0B901E, 0x0B93C0, 0x0B96CA};
constexpr uint32_t kNeighbourTests[] = {0x0B8984, 0x0B9298};
constexpr uint32_t kDirectionVector = 0x0BA2CE;

TEST(MapCells, Cases) {
    for (const char* prefix : {"cells_", "faces_", "neighbours_", "vector_"})
        for (const auto& file : benchtest::case_files(BRMK_COLLISION_CASES, prefix)) benchtest::expect_case_file(file);
}

TEST(MapCells, FaceReadersAgreeWithTheFloor) {
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        std::mt19937 rng(static_cast<uint32_t>(seed));
        bench::Case c;
        c.name = "face readers from random state " + std::to_string(seed);
        c.random_seed = seed;
        c.piece_bytes(kBlockTable, random_bytes(rng, 512 * brmk::block_entry_size));
        c.piece_bytes(brmk::block_shape_types, random_bytes(rng, 32));
        for (int i = 0; i < 16; ++i)
            c.call(kFaceReaders[i % 4], regs({{2, rng()}, {10, kBlockTable}, {12, brmk::block_shape_types}}));
        benchtest::expect_floor_agrees(c);
    }
}

TEST(MapCells, CellLookupAndNeighbourTestsAgreeWithTheFloor) {
    // The random work RAM is the map; the layer record and the masks are
    // plane A's, as the level set-up leaves them. Column and row offsets
    // come as the cell lookup leaves them (even, under the masks) with
    // random upper words.
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        std::mt19937 rng(static_cast<uint32_t>(seed));
        bench::Case c;
        c.name = "cell lookup and neighbour tests from random state " + std::to_string(seed);
        c.random_seed = seed;
        c.ram32(brmk::layer_a + brmk::layer_map, brmk::level_map)
            .ram16(brmk::layer_a + brmk::layer_last_row, 0x1F80)
            .ram16(brmk::layer_a + brmk::layer_y_mask, 0x03F0)
            .ram32(brmk::collision_layer_ptr, brmk::layer_a);
        for (int i = 0; i < 8; ++i) {
            c.call(kCellLookup, regs({{0, rng()}, {1, rng()}}));
            c.call(kNeighbourTests[i % 2]);
            c.call(kNeighbourTests[(i + 1) % 2],
                   regs({{0, (rng() & 0xFFFF0000u) | (rng() & 0x7E)}, {1, (rng() & 0xFFFF0000u) | (rng() & 0x1F80)}}));
        }
        benchtest::expect_floor_agrees(c);
    }
}

TEST(MapCells, DirectionVectorAgreesWithTheFloor) {
    // Indices of the table's 128 entries with random upper words, and a few
    // of any value, which read the image around the table.
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        std::mt19937 rng(static_cast<uint32_t>(seed));
        bench::Case c;
        c.name = "direction vector from random state " + std::to_string(seed);
        c.random_seed = seed;
        c.piece_bytes(brmk::direction_vectors, random_bytes(rng, 128 * 8));
        for (int i = 0; i < 12; ++i) c.call(kDirectionVector, regs({{0, i % 4 == 3 ? rng() : rng() & 0xFFFF007Fu}}));
        benchtest::expect_floor_agrees(c);
    }
}

}  // namespace
