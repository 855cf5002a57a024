// The player's placement, the new game's records, the start markers, the
// reset to standing, the contact set-up, the landing impact and the palette
// state on the routine bench: the case files of each group (the neighbours
// stood in for and journalled, the built ones bypassed), and the contact
// set-up and the reset against the floor from random record states.
#include <gtest/gtest.h>

#include <string>

#include "player_bench.h"

namespace {

TEST(Placement, Cases) {
    player::expect_cases("new_game_");
    player::expect_cases("start_marker_");
    player::expect_cases("placement_");
    player::expect_cases("type_setup_");
    player::expect_cases("second_enters_");
}

TEST(StandingReset, Cases) { player::expect_cases("standing_reset_"); }

TEST(ContactSetUp, Cases) { player::expect_cases("contact_setup_"); }

TEST(Landing, Cases) { player::expect_cases("landing_"); }

TEST(PaletteState, Cases) { player::expect_cases("palette_state_"); }

// A record with the fields the contact set-up reads drawn from their
// meaningful values, now and then any value.
void random_contact_record(bench::Case& c, player::Picker& p, uint32_t rec) {
    auto pick_or_any = [&](uint32_t v) { return p.in(0, 5) ? v : p.any(); };
    const uint32_t gate[] = {0, 0, 0, 1, 0x80, 0xFF};
    const uint32_t x = p.in(0, 2000), y = p.in(0, 2000);
    c.ram16(rec + brmk::player_x, static_cast<uint16_t>(x));
    c.ram16(rec + brmk::player_y, static_cast<uint16_t>(y));
    c.ram16(rec + brmk::player_prev_x, static_cast<uint16_t>(pick_or_any(x + p.in(0, 16) - 8)));
    c.ram16(rec + brmk::player_prev_y, static_cast<uint16_t>(pick_or_any(y + p.in(0, 16) - 8)));
    c.ram16(rec + brmk::object_box_left, static_cast<uint16_t>(pick_or_any(x - 8)));
    c.ram16(rec + brmk::object_box_top, static_cast<uint16_t>(pick_or_any(y - 16)));
    c.ram16(rec + brmk::object_width, static_cast<uint16_t>(pick_or_any(p.in(8, 40))));
    c.ram16(rec + brmk::object_height, static_cast<uint16_t>(pick_or_any(p.in(8, 40))));
    c.ram8(rec + brmk::side_offset, static_cast<uint8_t>(p.any()));
    c.ram8(rec + brmk::object_facing_x, static_cast<uint8_t>(p.in(0, 1) ? 0 : 0xFF));
    for (uint32_t at : {brmk::player_four_way, brmk::player_contact_action, brmk::player_third_latch,
                        brmk::player_action, brmk::player_protect_count})
        c.ram8(rec + at, static_cast<uint8_t>(p.in(0, 2) ? 0 : p.one_of(gate)));
    c.ram16(rec + brmk::attached_kind, static_cast<uint16_t>(p.in(0, 3) ? 0 : p.any()));
}

TEST(ContactSetUp, TranslationAgreesWithTheFloorOverRandomRecords) {
    for (uint64_t seed = 1; seed <= 24; ++seed) {
        player::Picker p(seed);
        bench::Case c;
        c.name = "contact set-up from random state " + std::to_string(seed);
        c.random_seed = seed;
        const uint32_t rec = p.in(0, 3) ? brmk::player_record_a : brmk::player_record_b;
        random_contact_record(c, p, rec);
        c.ram32(brmk::player_object_ptr, player::sx(rec));
        c.ram8(brmk::alt_character_flag, static_cast<uint8_t>(p.in(0, 2) ? 0 : 0xFF));
        c.call(0x0B340A);
        benchtest::expect_floor_agrees(c);
    }
}

TEST(StandingReset, TranslationAgreesWithTheFloorOverRandomRecords) {
    for (uint64_t seed = 1; seed <= 16; ++seed) {
        player::Picker p(seed);
        bench::Case c;
        c.name = "reset to standing from random state " + std::to_string(seed);
        c.random_seed = seed;
        c.ram8(brmk::option_bytes + 11, static_cast<uint8_t>(p.in(0, 1) ? 0 : p.any()));
        bench::Registers r;
        r.a[0] = player::sx(p.in(0, 1) ? brmk::player_record_a : brmk::player_record_b);
        c.call(0x0B312C, r);
        benchtest::expect_floor_agrees(c);
    }
}

}  // namespace
