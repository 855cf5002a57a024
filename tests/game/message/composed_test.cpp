// The composed map and level-end messages on the routine bench: the case
// files (the map message's values, complete texts, left-out lines, label
// widths, distance classes and second-area tail; the level-end message with
// and without its extra line; the copy, pad, value and count blocks), both
// composers against the floor from seeded random progress, flags and marker
// positions, and the window's set-up composing the map message twice, the
// second time after the progress changed.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"
#include "message_fixture.h"

namespace {

using namespace msgfix;

constexpr uint32_t kComposeMap = 0x0A1A66;
constexpr uint32_t kComposeLevelEnd = 0x0A1C8C;

TEST(ComposedMessages, MapMessage) {
    for (const auto& file : benchtest::case_files(BRMK_MESSAGE_CASES, "composed_map_"))
        benchtest::expect_case_file(file);
}

TEST(ComposedMessages, LevelEndMessage) {
    for (const auto& file : benchtest::case_files(BRMK_MESSAGE_CASES, "composed_level_end_"))
        benchtest::expect_case_file(file);
}

TEST(ComposedMessages, Blocks) {
    for (const auto& file : benchtest::case_files(BRMK_MESSAGE_CASES, "composed_block_"))
        benchtest::expect_case_file(file);
}

// A case file's fixture (its image pieces and RAM) without its call and
// expectations.
bench::Case fixture(const std::string& name) {
    bench::Case c;
    std::string error;
    const std::string path = std::string(BRMK_MESSAGE_CASES) + "/" + name + ".json";
    EXPECT_TRUE(bench::load_case_file(path, &c, &error)) << path << ": " << error;
    c.calls.clear();
    c.expect = nlohmann::json();
    return c;
}

bench::Registers a0(uint32_t v) {
    bench::Registers r;
    r.a[0] = v;
    return r;
}

uint16_t ram16(const bench::Memories& m, uint32_t a) {
    return static_cast<uint16_t>(m.ram[a & 0xFFFF] << 8 | m.ram[(a + 1) & 0xFFFF]);
}

// The composed text up to its closing zero byte.
std::vector<uint8_t> composed(const bench::Memories& m, uint32_t at) {
    std::vector<uint8_t> out(m.ram.begin() + (at & 0xFFFF), m.ram.begin() + (at & 0xFFFF) + 8);
    for (uint32_t p = (at & 0xFFFF) + 8; p < m.ram.size() && m.ram[p] != 0; ++p) out.push_back(m.ram[p]);
    return out;
}

TEST(ComposedMessages, MapComposerAgreesWithTheFloorOverRandomProgress) {
    for (uint64_t seed = 1; seed <= 24; ++seed) {
        std::mt19937 rng(static_cast<uint32_t>(seed));
        bench::Case c = fixture("composed_map_line1_complete_language_2");
        c.name = "map message from random state " + std::to_string(seed);
        c.random_seed = seed;
        // Flags with and without bit 7, progress bytes, marks, language,
        // padding, area; the marker within 82 pixels of (880, 56), so within
        // the fixture's two distance classes.
        for (uint32_t i = 0; i < 111; ++i) c.ram8(brmk::level_flag_table + i, static_cast<uint8_t>(rng()));
        for (uint32_t i = 0; i < 7; ++i)
            c.ram8(brmk::progress_vars + i, static_cast<uint8_t>(rng() % 3 ? rng() : 0));
        c.ram8(brmk::language_index, static_cast<uint8_t>(rng() % 6));
        c.ram8(brmk::number_pad_flag, static_cast<uint8_t>(rng() % 2 ? rng() : 0));
        c.ram8(brmk::sprite_attr_mode, static_cast<uint8_t>(rng() % 3 ? 0 : rng() | 1));
        c.ram16(brmk::map_position, static_cast<uint16_t>(820 + rng() % 121));
        c.ram16(brmk::map_position + 4, static_cast<uint16_t>(rng() % 113));
        c.call(kComposeMap, a0(brmk::map_message));
        benchtest::expect_floor_agrees(c);
    }
}

TEST(ComposedMessages, LevelEndComposerAgreesWithTheFloorOverRandomFlags) {
    for (uint64_t seed = 1; seed <= 16; ++seed) {
        bench::Case c = fixture("composed_level_end_extra_line");
        c.name = "level-end message from random state " + std::to_string(seed);
        c.random_seed = seed;
        c.ram8(brmk::level_start_flag, static_cast<uint8_t>(seed % 2 ? 0 : seed * 37));
        c.call(kComposeLevelEnd, a0(brmk::pause_message));
        benchtest::expect_floor_agrees(c);
    }
}

// The window's set-up of the map message in map mode: the composed header
// places the box. `calls` run one after another.
bench::Case map_set_up(const std::string& fixture_name) {
    bench::Case c = fixture(fixture_name);
    c.ram32(brmk::sequence_pointer, brmk::map_message);
    c.ram8(brmk::presentation_state, 0xFF);
    c.ram16(brmk::level_number, 0);
    c.ram8(brmk::map_message_pending, 0xFF);
    return c;
}

TEST(ComposedMessages, SetUpComposesTheMapMessageOnEveryShowing) {
    // Line 4 left out: the box one row lower and two shorter; the map
    // message due: style $FF.
    bench::Case first = map_set_up("composed_map_line4_left_out");
    first.call(kSetUp, a0(brmk::map_message));
    const bench::Result one = benchtest::expect_case(first);
    EXPECT_EQ(ram16(one.final, brmk::msg_box_top), 0x200) << "template top 3, + 1";
    EXPECT_EQ(ram16(one.final, brmk::msg_height), 16) << "template height 18, - 2";
    EXPECT_EQ(ram16(one.final, brmk::msg_width), 36);
    EXPECT_EQ(one.final.ram[brmk::msg_window_style & 0xFFFF], 0xFF);
    EXPECT_EQ(one.cpu.A[0], (brmk::map_message_buffer + 7) | 0xFF000000u) << "the set-up read the buffer";

    // The same showing, then every count complete and the message no longer
    // due, then a second showing: the buffer is the one a single showing of
    // the new progress composes, and the box and style follow it.
    bench::Case again = map_set_up("composed_map_line4_left_out");
    again.call(kSetUp, a0(brmk::map_message));
    again.piece_asm(0x1FF000, {"        move.b  #0xFF,(progress_vars).l\n"
                               "        move.b  #0x7F,(progress_vars+1).l\n"
                               "        move.b  #0x1F,(progress_vars+2).l\n"
                               "        clr.b   (map_message_pending).l\n"
                               "        rts\n"});
    again.stand_in(0x1FF000, bench::StandInKind::Floor);
    again.call(0x1FF000);
    again.call(kSetUp, a0(brmk::map_message));
    const bench::Result two = benchtest::expect_case(again);

    bench::Case single = map_set_up("composed_map_line4_left_out");
    single.ram8(brmk::progress_vars, 0xFF);
    single.ram8(brmk::progress_vars + 1, 0x7F);
    single.ram8(brmk::progress_vars + 2, 0x1F);
    single.ram8(brmk::map_message_pending, 0);
    single.call(kSetUp, a0(brmk::map_message));
    const bench::Result fresh = benchtest::expect_case(single);

    EXPECT_EQ(ram16(two.final, brmk::msg_box_top), 0x180) << "no line left out: the template's top 3";
    EXPECT_EQ(ram16(two.final, brmk::msg_height), 18);
    EXPECT_EQ(two.final.ram[brmk::msg_window_style & 0xFFFF], 0) << "not due: style 0";
    const auto rebuilt = composed(two.final, brmk::map_message_buffer);
    EXPECT_EQ(rebuilt, composed(fresh.final, brmk::map_message_buffer));
    EXPECT_NE(rebuilt, composed(one.final, brmk::map_message_buffer));
}

}  // namespace
