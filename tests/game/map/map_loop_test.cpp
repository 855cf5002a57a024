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

// The wipe with the V counter running: both scrolls 0, then one pair of
// values for each of 208 lines, entry i minus (i - 1), the first at V $FF.
TEST(MapWipe, WritesEntryMinusLineForEachOf208Lines) {
    bench::Case c;
    c.name = "wipe";
    for (uint32_t i = 0; i < 232; ++i) c.ram16(brmk::raster_table + 2 * i, static_cast<uint16_t>(1000 + 3 * i));
    c.trace.push_back({0xC00000, 0xC00001});  // the data port
    c.call(0x0BC2DC);
    const bench::Comparison cmp = benchtest::expect_floor_agrees(c);
    const bench::Result& r = cmp.translated;
    ASSERT_EQ(r.end, bench::End::Returned);
    ASSERT_EQ(r.writes.size(), 2u + 2u * 208u);
    auto word = [&](size_t k) { return static_cast<uint16_t>(r.writes[k].bytes[0] << 8 | r.writes[k].bytes[1]); };
    EXPECT_EQ(word(0), 0);
    EXPECT_EQ(word(1), 0);
    for (uint32_t i = 0; i < 208; ++i) {
        const uint16_t expected = static_cast<uint16_t>(1000 + 3 * i - (static_cast<int>(i) - 1));
        EXPECT_EQ(word(2 + 2 * i), expected) << "line " << i;
        EXPECT_EQ(word(3 + 2 * i), expected) << "line " << i;
    }
}

}  // namespace
