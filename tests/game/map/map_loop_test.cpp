// Map mode's start on the routine bench: the start node from the entry
// index or the progress, the marker's place and map, the message request
// and the three tile transfers queued, up to the frame loop's entry.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"

namespace {

TEST(MapStart, Cases) {
    for (const auto& file : benchtest::case_files(BRMK_MAP_CASES, "start_")) benchtest::expect_case_file(file);
}

TEST(MapLoop, Cases) {
    for (const auto& file : benchtest::case_files(BRMK_MAP_CASES, "loop_")) benchtest::expect_case_file(file);
}

TEST(MapStatusLine, Cases) {
    for (const auto& file : benchtest::case_files(BRMK_MAP_CASES, "status_")) benchtest::expect_case_file(file);
}

// The status line, with the real text printer, cell writer and DMA queue,
// from random states over random names, counters, nodes and flags.
TEST(MapStatusLine, AgreesWithTheFloor) {
    constexpr uint32_t kName = 0xFF0100;
    for (uint64_t seed = 1; seed <= 24; ++seed) {
        std::mt19937 rng(static_cast<uint32_t>(seed));
        bench::Case c;
        c.name = "status line from random state " + std::to_string(seed);
        c.random_seed = seed;
        const uint32_t node = rng() % 4;
        const uint8_t type = static_cast<uint8_t>(rng() % 3 == 0 ? 0x80 | rng() : rng() % 2);
        c.piece_bytes(brmk::map_node_table + 14u * node,
                      {type, static_cast<uint8_t>(kName >> 16), static_cast<uint8_t>(kName >> 8), static_cast<uint8_t>(kName),
                       0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0});
        const size_t length = rng() % 30;
        for (size_t i = 0; i < length; ++i) c.ram8(kName + static_cast<uint32_t>(i), static_cast<uint8_t>(0x20 + rng() % 0x5B));
        c.ram8(kName + static_cast<uint32_t>(length), 0);
        c.ram16(brmk::map_node, static_cast<uint16_t>(node));
        c.ram16(brmk::map_rest_node, static_cast<uint16_t>(seed % 3 ? node : node + 1));
        c.ram8(brmk::level_flag_table + 1 + node, static_cast<uint8_t>(rng()));
        c.ram8(brmk::map_frames_since_move, static_cast<uint8_t>(rng() % 0x81));
        c.ram16(brmk::frame_counter, static_cast<uint16_t>(rng()));
        c.ram8(brmk::game_mode, seed % 5 == 0 ? 0xFF : 0);
        c.ram8(brmk::sb_map_art_loaded, seed % 4 == 0 ? 0 : 0xFF);
        c.ram16(brmk::player_record_a + brmk::player_lives, static_cast<uint16_t>(rng() % 14));
        c.call(0x0A22A4);
        EXPECT_EQ(benchtest::expect_floor_agrees(c).translated.end, bench::End::Returned) << c.name;
    }
}

}  // namespace
