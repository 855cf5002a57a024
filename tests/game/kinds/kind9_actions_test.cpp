// What a struck kind-9 block does next: the type change and look, the
// content spawn and the actions behind the action table. The case files
// (which brmk_routine runs too) stand in for the spawn, the sounds, the
// script start, the effects, the delete and the error halt, and read them
// from the journal; the content spawn and the action dispatch are compared
// with the floor from seeded random machines, content words and strikers;
// three hidden blocks struck twice through the strike entry run to their
// endings, translated and in the floor.
#include <gtest/gtest.h>

#include "kinds_fixture.h"

namespace {

TEST(KindNineActions, Cases) { kinds::expect_cases({"kind9_type_", "kind9_content_", "kind9_action_"}); }

constexpr uint32_t kBlock = brmk::object_pool;
constexpr uint32_t kStriker = brmk::object_pool + 2 * 130;

// The striker's fields the content spawn and the actions read, at random.
template <typename Rng>
void vary_striker(bench::Case& c, Rng& rng) {
    c.ram32(kStriker + brmk::object_x_speed, rng());
    c.ram32(kStriker + brmk::object_y_speed, rng());
    c.ram8(kStriker + brmk::object_x_dir, static_cast<uint8_t>(rng()));
    c.ram8(kStriker + brmk::object_y_dir, static_cast<uint8_t>(rng()));
    c.ram8(kStriker + brmk::object_facing_x, static_cast<uint8_t>(rng()));
    c.ram8(kStriker + brmk::player_piece_mode, static_cast<uint8_t>(rng() % 2));
    c.ram8(kStriker + brmk::player_held_kind, static_cast<uint8_t>(rng() % 2 ? 9 : rng()));
    c.ram8(kStriker + brmk::object_weapon, static_cast<uint8_t>(rng() % 6));
}

template <typename Rng>
void vary_block(bench::Case& c, Rng& rng) {
    c.ram32(kBlock + brmk::object_x, rng());
    c.ram32(kBlock + brmk::object_y, rng());
    c.ram16(kBlock + brmk::object_kind, static_cast<uint16_t>(0x0900 | (rng() & 0xFF)));
    c.ram16(kBlock + brmk::object_anim_index, static_cast<uint16_t>(rng() % 16));
    c.ram8(kBlock + brmk::object_layout_type, static_cast<uint8_t>(rng() % 8));
    c.ram32(brmk::last_spawned_object, rng() % 4 ? 0xFF000000u | (kBlock + 5 * 130) : 0xFFFFDA9Eu);
}

bench::Registers strike(uint16_t content) {
    bench::Registers r;
    r.a[0] = 0xFF000000u | kBlock;
    r.a[2] = 0xFF000000u | kStriker;
    r.d[0] = content;
    return r;
}

TEST(KindNineActions, DispatchAgreesWithTheFloorOverSeededActions) {
    kinds::expect_floor_agrees_over_seeds("kind9_action_shower_third_list.json", 0x0A75C8, 40, [](bench::Case& c, std::mt19937& rng) {
        vary_block(c, rng);
        vary_striker(c, rng);
        c.ram16(brmk::frame_counter, static_cast<uint16_t>(rng()));
        c.ram16(brmk::random_seed, static_cast<uint16_t>(rng()));
        const int action = 2 + static_cast<int>(rng() % 13);
        uint8_t param = static_cast<uint8_t>(rng());
        if (action == 11) param = rng() % 2 ? static_cast<uint8_t>(0x80 | param) : static_cast<uint8_t>(4 * (rng() % 4));
        const uint16_t content = static_cast<uint16_t>(((256 - action) & 0xFF) << 8 | param);
        c.ram16(kBlock + brmk::object_struck_word, content);
        c.ram16(kBlock + brmk::object_dispense_type, static_cast<uint16_t>(rng() % 2 ? 0 : 0x081D));
        c.ram16(kBlock + brmk::object_dispense_count, static_cast<uint16_t>(rng() % 4));
        c.ram16(kBlock + brmk::object_action, static_cast<uint16_t>(rng() % 2 ? 0 : 4));
        return strike(content);
    });
}

TEST(KindNineActions, ContentSpawnAgreesWithTheFloorOverSeededContents) {
    kinds::expect_floor_agrees_over_seeds("kind9_content_linked_to_the_block.json", 0x0A7514, 40, [](bench::Case& c, std::mt19937& rng) {
        vary_block(c, rng);
        vary_striker(c, rng);
        const uint16_t types[] = {0x0805, 0x0810, 0x0811, 0x0815, 0x0817, 0x0819, 0x081A, 0x0816};
        return strike(rng() % 4 ? types[rng() % 8] : static_cast<uint16_t>(0x0800 | (rng() % 0x20)));
    });
}

// Three hidden blocks struck twice each through the strike entry, the
// second strike running their contents: a fixed content, the burst and a
// random content; then the same run against the floor.
TEST(KindNineActions, StrikeFlowThroughTheContents) {
    const std::string file = std::string(BRMK_KINDS_CASES) + "/kind9_strike_flow_three_blocks.json";
    benchtest::expect_case_file(file);
    bench::Case c;
    std::string error;
    ASSERT_TRUE(bench::load_case_file(file, &c, &error)) << error;
    benchtest::expect_floor_agrees(c);
}

}  // namespace
