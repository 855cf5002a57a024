// What the collision tables share: where the fixtures' block table lies in
// the cartridge, random table contents and the seeded floor comparisons.
#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"

namespace collision {

// The fixtures' block table: 512 entries of four face words, in cartridge
// space that no routine of the program uses.
constexpr uint32_t kBlockTable = 0x1C0000;

inline std::vector<uint8_t> random_bytes(std::mt19937& rng, size_t n) {
    std::vector<uint8_t> bytes(n);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(rng());
    return bytes;
}

// Random contents for the block table at kBlockTable (512 entries) and the
// cartridge's shape tables.
inline void random_block_tables(bench::Case& c, std::mt19937& rng) {
    c.piece_bytes(kBlockTable, random_bytes(rng, 512 * brmk::block_entry_size));
    c.piece_bytes(brmk::block_shape_tables, random_bytes(rng, 32 * 16));
    c.piece_bytes(brmk::block_shape_types, random_bytes(rng, 32));
}

// The same and the tables the surface probes' take-off reads: the take-off
// table and the direction vectors.
inline void random_probe_tables(bench::Case& c, std::mt19937& rng) {
    random_block_tables(c, rng);
    c.piece_bytes(brmk::take_off_table, random_bytes(rng, 120));
    c.piece_bytes(brmk::direction_vectors, random_bytes(rng, 120 * 8));
}

// Plane A as the level set-up leaves it (its map, row mask and Y mask),
// collided with.
inline void plane_a(bench::Case& c) {
    c.ram32(brmk::layer_a + brmk::layer_map, brmk::level_map)
        .ram16(brmk::layer_a + brmk::layer_last_row, 0x1F80)
        .ram16(brmk::layer_a + brmk::layer_y_mask, 0x03F0)
        .ram32(brmk::collision_layer_ptr, brmk::layer_a);
}

// The translation against the floor from seeded random states: `fill` lays
// each seed's tables and calls into a case whose work RAM is random; `check`,
// when given, looks further at each comparison.
inline void expect_floor_agrees_over_seeds(
    const std::string& what, uint64_t seeds, const std::function<void(bench::Case&, std::mt19937&)>& fill,
    const std::function<void(const bench::Case&, const bench::Comparison&)>& check = nullptr) {
    for (uint64_t seed = 1; seed <= seeds; ++seed) {
        std::mt19937 rng(static_cast<uint32_t>(seed));
        bench::Case c;
        c.name = what + " from random state " + std::to_string(seed);
        c.random_seed = seed;
        fill(c, rng);
        const bench::Comparison cmp = benchtest::expect_floor_agrees(c);
        if (check) check(c, cmp);
    }
}

}  // namespace collision
