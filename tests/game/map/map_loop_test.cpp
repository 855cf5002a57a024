// Map mode on the routine bench: the start, the frame loop, the status line,
// the map-to-map change and its raster wipe, each routine stood in for by
// the others (journalled), with floor comparisons of the line and the fill.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"
#include "effects_fixture.h"
#include "map_nodes.h"

namespace {

constexpr uint32_t kMapChange = 0x0BC1C4;
constexpr uint32_t kWipe = 0x0BC2DC;

// The map change with every routine it calls stood in for (returning), the
// wipe among them unless it is where the case ends.
bench::Case map_change_case(const std::string& name, bool end_at_wipe) {
    bench::Case c;
    c.name = name;
    for (uint32_t at : {0x0A2A2Eu, 0x0A2750u, 0x0A3336u, 0x0B61C0u, 0x0B6230u, 0x0B5AE6u, 0x0B5C3Cu, 0x0B5D3Eu, 0x0B5DEAu,
                        0x0B6A4Au, 0x0B687Eu, 0x0B6A3Au, 0x0B697Cu, 0x0A29C2u, 0x0B1DB6u, 0x0B1DD0u, 0x0A22A4u}) {
        c.bypass.push_back(at);
        c.stand_in(at, bench::StandInKind::Return);
    }
    c.bypass.push_back(kWipe);
    c.stand_in(kWipe, end_at_wipe ? bench::StandInKind::Arrive : bench::StandInKind::Return);
    return c;
}

// One returning wipe frame of band height h over the vertical scroll base:
// the fill runs, and the case ends at the wipe.
bench::Case band_fill_case(uint16_t h, uint16_t base, uint64_t seed) {
    bench::Case c = map_change_case("band fill h " + std::to_string(h) + " seed " + std::to_string(seed), true);
    c.random_seed = seed;
    c.ram8(brmk::game_mode, 0).ram16(brmk::wipe_band_height, h).ram16(brmk::layer_a + brmk::layer_vscroll, base);
    for (uint32_t i = 0; i < 240; ++i) c.ram16(brmk::raster_table + 2 * i, 0xAAAA);
    c.call(kMapChange);
    return c;
}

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

// Bands of h entries from (h >> 1) + base, rising by h, whole bands until
// 208 entries are covered: h = 29 fills 232.
TEST(MapChange, BandFillCoversWholeBands) {
    struct Row { uint16_t h, base; uint32_t filled; };
    for (const Row& row : {Row{1, 0, 208}, Row{2, 100, 208}, Row{29, 0xFFF0, 232}, Row{31, 7, 217}, Row{32, 300, 224}}) {
        const bench::Result r = bench::run(band_fill_case(row.h, row.base, 0));
        ASSERT_EQ(r.end, bench::End::Arrived) << row.h;
        for (uint32_t i = 0; i < row.filled; ++i)
            ASSERT_EQ(benchtest::ram16(r.final, brmk::raster_table + 2 * i),
                      static_cast<uint16_t>(row.base + (row.h >> 1) + (i / row.h) * row.h))
                << "h " << row.h << " entry " << i;
        EXPECT_EQ(benchtest::ram16(r.final, brmk::raster_table + 2 * row.filled), 0xAAAA) << "h " << row.h;
    }
}

TEST(MapChange, BandFillAgreesWithTheFloor) {
    for (uint64_t seed = 1; seed <= 16; ++seed) {
        std::mt19937 rng(static_cast<uint32_t>(seed));
        const bench::Case c = band_fill_case(static_cast<uint16_t>(1 + rng() % 32), static_cast<uint16_t>(rng()), seed);
        EXPECT_EQ(benchtest::expect_floor_agrees(c).translated.end, bench::End::Arrived) << c.name;
    }
}

// The whole change from the upper map: 31 dissolving wipe frames with h 1
// to 31, the switch, 32 returning ones with h 32 down to 1.
TEST(MapChange, ThirtyOneDissolvingAndThirtyTwoReturningWipeFrames) {
    bench::Case c = map_change_case("whole change", false);
    c.piece_bytes(brmk::map_node_table + 14 * 3, {1, 0, 0, 0, 0x01, 0x90, 0x03, 0xC0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0});
    c.ram16(brmk::map_node, 3).ram8(brmk::game_mode, 0xFF).ram8(brmk::sprite_attr_mode, 0);
    c.ram32(brmk::map_position, 0x00C81234).ram32(brmk::map_position + 4, 0x012C5678);
    for (uint32_t i = 0; i < 4; ++i) c.ram32(brmk::level_palette_ptrs + 4 * i, 0x00110000 + i);
    c.call(kMapChange);
    const bench::Result r = bench::run(c);
    ASSERT_EQ(r.end, bench::End::Returned);
    std::vector<uint16_t> heights;
    for (const bench::JournalEntry& j : r.journal)
        if (j.at == kWipe) heights.push_back(static_cast<uint16_t>(j.regs.D[1]));
    std::vector<uint16_t> expected;
    for (uint16_t h = 1; h <= 31; ++h) expected.push_back(h);
    for (uint16_t h = 32; h >= 1; --h) expected.push_back(h);
    EXPECT_EQ(heights, expected);
    // The start (one sprite table for the whole change) and the switch, in order.
    std::vector<uint32_t> calls;
    for (const bench::JournalEntry& j : r.journal) calls.push_back(j.at);
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(std::vector<uint32_t>(calls.begin(), calls.begin() + 3), (std::vector<uint32_t>{0x0A2A2E, 0x0A2750, 0x0A3336}));
    EXPECT_EQ(std::count(calls.begin(), calls.end(), 0x0A3336u), 1);
    const auto pause = std::find(calls.begin(), calls.end(), 0x0B6230u);
    ASSERT_NE(pause, calls.end());
    EXPECT_EQ(std::count(calls.begin(), pause, kWipe), 31);
    EXPECT_EQ(std::vector<uint32_t>(pause, pause + 12),
              (std::vector<uint32_t>{0x0B6230, 0x0B5DEA, 0x0A29C2, 0x0B1DB6, 0x0B1DD0, 0x0A22A4, 0x0A2A2E, 0x0A2750, 0x0B5D3E,
                                     0x0B6A3A, 0x0B697C, 0x0B61C0}));
    EXPECT_EQ(r.journal[static_cast<size_t>(pause - calls.begin())].regs.D[7] & 0xFFFF, 20u);  // 21 frames
    EXPECT_EQ(benchtest::ram8(r.final, brmk::game_mode), 0);
    EXPECT_EQ(benchtest::ram16(r.final, brmk::wipe_band_height), 0);
    EXPECT_EQ(benchtest::ram8(r.final, brmk::sprite_attr_mode), 0xFF);
    EXPECT_EQ(benchtest::ram32(r.final, brmk::map_position), 0x01901234u);  // fractions kept
    EXPECT_EQ(benchtest::ram32(r.final, brmk::map_position + 4), 0x03B85678u);
    EXPECT_EQ(benchtest::ram32(r.final, brmk::display_record_ptr), 0xFFFF5874u);
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(benchtest::ram32(r.final, brmk::palette_source_ptrs + 4 * i), 0x00110000u + i);
}

// --- the flow: the map start and the loop's passes with the map's own
// routines; the sprite table build, the music fade and the message window
// stood in for (the window by a piece that closes it at once), the frame
// waits, the node logic and the wipe journalled where they run (their own
// code in the floor), the level entry where the flow arrives ---

constexpr uint32_t kMapStart = 0x0A1D44;
constexpr uint32_t kFrameWait = 0x0B61C0;
constexpr uint32_t kNodeLogic = 0x0A1F36;
constexpr uint32_t kMessage = 0x0A089A;
constexpr uint32_t kMusicFade = 0x1FDC4A;
constexpr uint32_t kLevelEntry = 0x0B7274;

// Node 0 a level node, node 1 a map-change node to node 2, node 2 a cleared
// level node of the lower map whose link up leads back to node 1.
bench::Case map_flow_case(const std::string& name, uint16_t progress, std::vector<std::array<uint16_t, 2>> pads) {
    bench::Case c;
    c.name = name;
    maptest::Map map;
    map.nodes[0] = {.type = 0, .x = 120, .y = 80};
    map.nodes[1] = {.type = 1, .x = 200, .y = 80, .destination = 2};
    map.nodes[2] = {.type = 0, .x = 200, .y = 1000, .links = {1, 0xFF, 0xFF, 0xFF}};
    map.flags[2] = 0x80;
    map.lay(c);
    // The tile animation's descriptors: one 16-word tile each.
    for (uint32_t d = 0; d < 8; ++d) {
        const uint32_t at = brmk::map_tile_anim_table + brmk::map_tile_anim_size * d;
        c.piece_bytes(at, {0, 0, 0xD3, 0xC0, 0, 16});
        for (uint32_t f = 0; f < 4; ++f) c.piece_bytes(at + 6 + 4 * f, {0, 0x03, 0x8C, 0x00});
    }
    benchtest::pads_as_given(c);
    c.pads = std::move(pads);
    c.ram16(brmk::progress_level, progress).ram16(brmk::map_entry_index, 0);
    // As the level entry leaves them for map mode: 48 effect records, free;
    // no animated tiles of the level.
    c.ram16(brmk::effect_count, 48).ram16(brmk::animated_tile_records, 0xFFFF);
    c.call(effects::kSetUp);
    for (uint32_t at : {0x0A3336u, kMusicFade}) {
        c.bypass.push_back(at);
        c.stand_in(at, bench::StandInKind::Return);
    }
    c.piece_asm(kMessage, "clr.l (sequence_pointer).w\nrts");
    for (uint32_t at : {kMessage, kNodeLogic, kWipe}) {
        c.bypass.push_back(at);
        c.stand_in(at, bench::StandInKind::Floor);
    }
    c.bypass.push_back(kLevelEntry);
    c.stand_in(kLevelEntry, bench::StandInKind::Arrive);
    c.call(kMapStart);
    return c;
}

std::vector<size_t> journal_at(const bench::Result& r, uint32_t at) {
    std::vector<size_t> v;
    for (size_t i = 0; i < r.journal.size(); ++i)
        if (r.journal[i].at == at) v.push_back(i);
    return v;
}

// Start held from the screen before (latched), a message requested while a
// fade runs, Start released and pressed again on the level node.
TEST(MapFlow, MessageThenNodeLogicThenStartOnALevelNodeLeavesForItsLevel) {
    std::vector<std::array<uint16_t, 2>> pads(20, {0x80, 0});
    pads.insert(pads.end(), 3, {0, 0});
    pads.insert(pads.end(), 3, {0x80, 0});
    pads.push_back({0, 0});
    bench::Case c = map_flow_case("start on a level node", 1, pads);
    c.ram8(brmk::joypad_buttons, 0x80).ram8(brmk::map_message_request, 0xFF).ram8(brmk::palette_fade_count, 5);
    c.frame_limit = 80;
    struct Sample {
        uint8_t fade, request, since_move;
    };
    std::vector<Sample> at_end;
    c.after_frame = [&at_end](int) {
        const bench::Memories m = bench::memories_now();
        at_end.push_back({benchtest::ram8(m, brmk::palette_fade_count), benchtest::ram8(m, brmk::level_change_request),
                          benchtest::ram8(m, brmk::map_frames_since_move)});

    };
    const bench::Result r = bench::run(c);
    ASSERT_EQ(r.error, "");
    ASSERT_EQ(r.end, bench::End::Arrived);
    EXPECT_EQ(r.arrived_at, kLevelEntry);

    // The message opens in the first pass without a fade, the node logic
    // runs only after it.
    const std::vector<size_t> message = journal_at(r, kMessage), logic = journal_at(r, kNodeLogic);
    ASSERT_EQ(message.size(), 1u);
    const int opened = r.journal[message[0]].frame;
    ASSERT_GE(opened, 1);
    EXPECT_EQ(at_end[static_cast<size_t>(opened)].fade, 0);
    EXPECT_NE(at_end[static_cast<size_t>(opened - 1)].fade, 0);
    ASSERT_EQ(logic.size(), 1u);
    EXPECT_GT(logic[0], message[0]);

    // The held Start is no press: the level is asked for only after the
    // new press (pads from frame 23); then the map stands still (no
    // controller counting) until the fade-out has ended.
    int asked = -1;
    for (size_t f = 0; f < at_end.size() && asked < 0; ++f)
        if (at_end[f].request) asked = static_cast<int>(f);
    ASSERT_GE(asked, 23);
    for (size_t f = static_cast<size_t>(asked); f < at_end.size(); ++f)
        EXPECT_EQ(at_end[f].since_move, at_end[static_cast<size_t>(asked)].since_move) << "frame " << f;
    EXPECT_EQ(at_end.back().fade, 0);
    ASSERT_EQ(journal_at(r, kMusicFade).size(), 1u);

    for (uint32_t word : {brmk::level_number, brmk::progress_level, brmk::exit_level_number})
        EXPECT_EQ(benchtest::ram16(r.final, word), 2);
    EXPECT_EQ(benchtest::ram8(r.final, brmk::level_running_flag), 0);
    EXPECT_EQ(benchtest::ram16(r.final, brmk::map_entry_index), 0);
}

// Start on the map-change node: the next pass runs the whole change (63
// wipe frames), and the destination's node logic runs in that same pass:
// between the change's last write of the band height (0, as it returns)
// and the node logic's first write no frame wait arms its flag.
TEST(MapFlow, AMapChangeNodeRunsTheWholeChangeThenTheDestinationsNodeLogicInOnePass) {
    std::vector<std::array<uint16_t, 2>> pads(3, {0, 0});
    pads.insert(pads.end(), 3, {0x80, 0});
    pads.push_back({0, 0});
    bench::Case c = map_flow_case("start on a map-change node", 3, pads);
    const uint32_t band = brmk::wipe_band_height & 0xFFFFFF, armed = brmk::vblank_armed_flag & 0xFFFFFF,
                   done = brmk::map_node_logic_done & 0xFFFFFF;
    c.trace = {{band, band + 1}, {armed, armed}, {done, done}};
    c.frame_limit = 180;
    const bench::Result r = bench::run(c);
    ASSERT_EQ(r.error, "");
    ASSERT_EQ(r.end, bench::End::FrameLimit);
    const std::vector<size_t> wipes = journal_at(r, kWipe), logic = journal_at(r, kNodeLogic);
    ASSERT_EQ(wipes.size(), 63u);
    ASSERT_EQ(logic.size(), 2u) << "node 1 at the start, node 2 after the change";
    EXPECT_GT(logic[1], wipes.back());
    size_t returned = r.writes.size();
    for (size_t i = 0; i < r.writes.size(); ++i)
        if (r.writes[i].at == band && r.writes[i].bytes == std::vector<uint8_t>{0, 0}) returned = i;
    ASSERT_LT(returned, r.writes.size());
    size_t i = returned + 1;
    while (i < r.writes.size() && r.writes[i].at != done) {
        EXPECT_NE(r.writes[i].at, armed) << "a frame wait after the change, before the node logic";
        ++i;
    }
    ASSERT_LT(i, r.writes.size()) << "the node logic ran after the change";
    EXPECT_EQ(r.writes[i].bytes, std::vector<uint8_t>{0xFF});

    EXPECT_EQ(benchtest::ram8(r.final, brmk::game_mode), 0);
    EXPECT_EQ(benchtest::ram8(r.final, brmk::sprite_attr_mode), 0xFF);
    for (uint32_t word : {brmk::map_node, brmk::map_rest_node, brmk::map_came_from_node})
        EXPECT_EQ(benchtest::ram16(r.final, word), 2);
    EXPECT_EQ(benchtest::ram16(r.final, brmk::map_position), 200);
    EXPECT_EQ(benchtest::ram16(r.final, brmk::map_position + 4), 992);
    EXPECT_EQ(benchtest::ram16(r.final, brmk::map_direction_targets), 0x0101) << "node 2's way up to node 1";
}

}  // namespace
