// The player's contact with a kind-9 block: its case files (the struck,
// destroy and landing routines stood in for and journalled, the two side
// responses laid as small pieces), and the translation against the floor
// from seeded random blocks, players and boxes.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "contact_bench.h"

namespace {

constexpr uint32_t kContact = 0x0B0496;

TEST(KindNineContact, Cases) { contact::expect_cases("kind9_contact_"); }

TEST(KindNineContact, AgreesWithTheFloorOverSeededContacts) {
    for (int seed = 1; seed <= 40; ++seed) {
        bench::Case c;
        std::string error;
        ASSERT_TRUE(bench::load_case_file(std::string(BRMK_CONTACT_CASES) + "/kind9_contact_head_97_goes_to_the_side.json",
                                          &c, &error))
            << error;
        c.expect = nlohmann::json::object();
        c.calls.clear();
        c.random_seed = 0x9B0496ull * 64 + static_cast<uint64_t>(seed);
        c.name = "kind-9 contact from random state " + std::to_string(seed);
        std::mt19937 rng(static_cast<uint32_t>(seed));
        const uint32_t b = brmk::object_pool;
        const uint32_t p = brmk::player_record_a;
        // Positions around the block's edges and rows, so that every path
        // is taken now and then.
        const uint16_t x = static_cast<uint16_t>(100 + rng() % 200);
        const uint16_t y = static_cast<uint16_t>(100 + rng() % 100);
        c.ram16(b + brmk::object_x, x).ram16(b + brmk::object_y, y);
        c.ram16(b + brmk::object_half_width, static_cast<uint16_t>(rng() % 24));
        c.ram16(b + brmk::object_width, static_cast<uint16_t>(rng() % 48));
        c.ram16(b + brmk::object_height, static_cast<uint16_t>(rng() % 32));
        c.ram32(b + brmk::object_y_speed, rng() % 2 ? 0 : rng() % 0x20000);
        const uint8_t states[] = {0, 1, 0xFF};
        c.ram8(b + brmk::object_y_dir, states[rng() % 3]);
        c.ram32(b + brmk::object_anim_script, rng() % 4 ? 0x1FF000 : 0);
        c.ram8(b + brmk::object_type_index, static_cast<uint8_t>(rng() % 2 ? 71 : rng()));
        c.ram16(b + brmk::object_spawn_y, static_cast<uint16_t>(y + rng() % 3 - 1));
        c.ram16(p + brmk::object_x, static_cast<uint16_t>(x - 40 + rng() % 80));
        c.ram16(p + brmk::object_y, static_cast<uint16_t>(y + rng() % 40));
        c.ram16(p + brmk::player_prev_y, static_cast<uint16_t>(y + rng() % 40));
        c.ram16(p + brmk::object_height, static_cast<uint16_t>(rng() % 40));
        c.ram8(p + brmk::object_y_dir, static_cast<uint8_t>(rng() % 2 ? 0xFF : 0));
        c.ram8(p + brmk::player_held_kind, static_cast<uint8_t>(rng() % 2 ? 14 : rng()));
        c.ram16(brmk::contact_box + 2, static_cast<uint16_t>(y - 40 + rng() % 50));
        c.ram16(brmk::contact_box + 10, static_cast<uint16_t>(y - 20 + rng() % 60));
        bench::Registers r;
        r.a[0] = contact::sx(b);
        r.a[2] = contact::sx(p);
        c.call(kContact, r);
        benchtest::expect_floor_agrees(c);
    }
}

}  // namespace
