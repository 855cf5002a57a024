// The background effect cells and their dot tile on the routine bench: the
// case files (the seed's cell place, a dot over an empty tile and its erase,
// a cell over a tile, the wrap at the plane's edge, scroll_variant, both
// effects in one frame; the dot's pixel by the scroll words), the dot's
// colour over a whole cycle of the frame counter, and the update's
// translation against the floor from seeded random cells, scrolls, seeds
// and name tables.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "background_fixture.h"

namespace {

using namespace brmk;
using namespace background;

TEST(EffectCells, Cases) {
    for (const auto& file : benchtest::case_files(BRMK_BACKGROUND_CASES, "cells_"))
        benchtest::expect_case_file(file);
}

TEST(DotTile, Cases) {
    for (const auto& file : benchtest::case_files(BRMK_BACKGROUND_CASES, "dot_tile_"))
        benchtest::expect_case_file(file);
}

// Frames 0-7, 8-15, 16-23 and 24-31 of every 32 give colours 12 to 15; bit
// 7 of the level header's flag byte gives 15 on every frame. The dot is at
// column 1 (scroll word -1): the low nibble of byte 0.
TEST(DotTile, ColourStepsEveryEightFramesUnlessSteady) {
    for (int steady = 0; steady < 2; ++steady) {
        for (uint16_t frame = 0; frame < 64; frame += 3) {
            bench::Case c;
            c.name = "dot colour at frame " + std::to_string(frame) + (steady ? " steady" : "");
            c.ram16(layer_b + layer_hscroll, 0xFFFF);
            c.ram16(frame_counter, frame);
            c.ram8(level_header_bytes, steady ? 0x80 : 0x7F);
            c.call(kDotTile);
            const bench::Result r = benchtest::expect_case(c);
            ASSERT_TRUE(r.error.empty()) << r.error;
            const uint8_t want = steady ? 15 : static_cast<uint8_t>(12 + (frame % 32) / 8);
            EXPECT_EQ(r.final.ram[dot_tile_image & 0xFFFF], want) << c.name;
            EXPECT_EQ(r.final.vram[dot_tile_vram], want) << c.name;
        }
    }
}

// The update from random states: random cell offsets (in range and not),
// command longs, scroll words of both records, scroll_variant, seed words
// (with the effect bits clear now and then) and a plane B name table of
// random words, a third of them empty tiles; the port writes logged.
TEST(EffectCells, UpdateAgreesWithTheFloorOverRandomCellsAndScrolls) {
    std::mt19937 rng(121);
    for (uint64_t seed = 1; seed <= 24; ++seed) {
        bench::Case c;
        c.name = "cell update from random state " + std::to_string(seed);
        c.random_seed = seed;
        c.stand_in(kStartEffect, bench::StandInKind::Return);
        c.bypass.push_back(kStartEffect);
        std::vector<uint8_t> table(0x1000);
        for (size_t i = 0; i < table.size(); i += 2) {
            const uint32_t w = rng();
            const uint16_t word = rng() % 3 ? static_cast<uint16_t>(w) : static_cast<uint16_t>(w & 0xF800);
            table[i] = static_cast<uint8_t>(word >> 8);
            table[i + 1] = static_cast<uint8_t>(word);
        }
        c.patches.push_back({bench::Space::Vram, 0xE000, table});
        if (rng() % 2) {
            for (uint32_t n = 0; n < bg_effect_cell_count; ++n) {
                c.ram16(bg_effect_cells + 8 * n, static_cast<uint16_t>(4 + 2 * (rng() % 36)));
                c.ram16(bg_effect_cells + 8 * n + 2, static_cast<uint16_t>(128 * (2 + rng() % 22)));
            }
        }
        const uint16_t seed_word = static_cast<uint16_t>(rng() % 3 ? rng() : rng() & 0xFF00);
        c.ram16(random_seed, seed_word);
        c.ram8(scroll_variant, static_cast<uint8_t>(rng() % 3 ? 0 : rng() | 1));
        c.trace.push_back({vdp_data_port, vdp_ctrl_port + 3});
        c.call(kUpdate, [] { bench::Registers r; r.a[6] = vdp_data_port; return r; }());
        const bench::Comparison cmp = benchtest::expect_floor_agrees(c);
        EXPECT_TRUE(cmp.cycles_compared) << c.name;
    }
}

// The seed and the erase from random states as well (the erase after an
// update, so that it finds commands to send).
TEST(EffectCells, SeedAndEraseAgreeWithTheFloor) {
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        bench::Case c;
        c.name = "cell seed, update and erase from random state " + std::to_string(seed);
        c.random_seed = seed;
        c.stand_in(kStartEffect, bench::StandInKind::Return);
        c.bypass.push_back(kStartEffect);
        bench::Registers a6;
        a6.a[6] = vdp_data_port;
        c.call(kSeed, a6).call(kUpdate, a6).call(kErase, a6);
        c.trace.push_back({vdp_data_port, vdp_ctrl_port + 3});
        const bench::Comparison cmp = benchtest::expect_floor_agrees(c);
        EXPECT_TRUE(cmp.cycles_compared) << c.name;
    }
}

}  // namespace
