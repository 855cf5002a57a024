// The block map's lookups on the routine bench: the worked examples as case
// files (cases/cells_*, faces_*, neighbours_*, vector_*), and each lookup's
// translation against the floor from seeded random states, over random
// block tables, shape types, maps and direction vectors laid where the
// cartridge's would be.
#include <gtest/gtest.h>

#include <random>

#include "arith_bench.h"
#include "bench_gtest.h"
#include "brmk_layout.h"
#include "collision_fixture.h"

namespace {

using arith::regs;
using collision::expect_floor_agrees_over_seeds;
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
    expect_floor_agrees_over_seeds("face readers", 12, [](bench::Case& c, std::mt19937& rng) {
        c.piece_bytes(kBlockTable, random_bytes(rng, 512 * brmk::block_entry_size));
        c.piece_bytes(brmk::block_shape_types, random_bytes(rng, 32));
        for (int i = 0; i < 16; ++i)
            c.call(kFaceReaders[i % 4], regs({{2, rng()}, {10, kBlockTable}, {12, brmk::block_shape_types}}));
    });
}

TEST(MapCells, CellLookupAndNeighbourTestsAgreeWithTheFloor) {
    // The random work RAM is the map; the layer record and the masks are
    // plane A's, as the level set-up leaves them. Column and row offsets
    // come as the cell lookup leaves them (even, under the masks) with
    // random upper words.
    expect_floor_agrees_over_seeds("cell lookup and neighbour tests", 12, [](bench::Case& c, std::mt19937& rng) {
        collision::plane_a(c);
        for (int i = 0; i < 8; ++i) {
            c.call(kCellLookup, regs({{0, rng()}, {1, rng()}}));
            c.call(kNeighbourTests[i % 2]);
            c.call(kNeighbourTests[(i + 1) % 2],
                   regs({{0, (rng() & 0xFFFF0000u) | (rng() & 0x7E)}, {1, (rng() & 0xFFFF0000u) | (rng() & 0x1F80)}}));
        }
    });
}

TEST(MapCells, DirectionVectorAgreesWithTheFloor) {
    // Indices of the table's 128 entries with random upper words, and a few
    // of any value, which read the image around the table.
    expect_floor_agrees_over_seeds("direction vector", 12, [](bench::Case& c, std::mt19937& rng) {
        c.piece_bytes(brmk::direction_vectors, random_bytes(rng, 128 * 8));
        for (int i = 0; i < 12; ++i) c.call(kDirectionVector, regs({{0, i % 4 == 3 ? rng() : rng() & 0xFFFF007Fu}}));
    });
}

}  // namespace
