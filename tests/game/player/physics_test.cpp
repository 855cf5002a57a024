// The physics step on the routine bench: the case files (the neighbours it
// calls and jumps to stood in for and journalled), and its translation
// against the floor from random record states.
#include <gtest/gtest.h>

#include <string>

#include "player_bench.h"

namespace {

TEST(Physics, Cases) {
    const auto files = benchtest::case_files(BRMK_PLAYER_CASES, "physics_");
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) benchtest::expect_case_file(file);
}

// Random work RAM with the fields that choose the step's paths drawn from
// their meaningful values (and now and then any value): life state, lock,
// timer, carry mode, movement mode, the ride and its records, the bouncing
// item, the flags.
void random_player(bench::Case& c, player::Picker& p, uint32_t rec) {
    const uint32_t life[] = {0, 0, 0, 1, 4, 6};
    const uint32_t lock[] = {0, 0, 1, 0xFF, 0x80};
    const uint32_t timer[] = {0, 1, 99, 100, 101, 0x0200};
    const uint32_t carry[] = {0, 0, 1, 2, 3};
    const uint32_t ride[] = {0, 0, 1, 0xFFFF};
    const uint32_t held[] = {0, 11, 14};
    const uint32_t flag[] = {0, 0xFF, 1};
    auto pick_or_any = [&](uint32_t v) { return p.in(0, 7) ? v : p.any(); };
    const uint32_t other = player::sx(brmk::object_pool + brmk::object_record_size * p.in(0, 31));
    c.ram8(rec + brmk::player_lives_held, static_cast<uint8_t>(pick_or_any(p.one_of(life))));
    c.ram8(rec + brmk::player_control_lock, static_cast<uint8_t>(p.one_of(lock)));
    c.ram16(rec + brmk::object_invuln_timer, static_cast<uint16_t>(pick_or_any(p.one_of(timer))));
    c.ram8(rec + brmk::player_carry_mode, static_cast<uint8_t>(p.one_of(carry)));
    c.ram8(rec + brmk::object_move_mode, static_cast<uint8_t>(p.in(0, 9) ? p.in(0, 3) : 4));
    c.ram16(rec + brmk::ride_state, static_cast<uint16_t>(pick_or_any(p.one_of(ride))));
    c.ram32(rec + brmk::ride_target, other);
    c.ram32(rec + brmk::player_ride_piece, p.in(0, 1) ? 0 : player::sx(brmk::object_pool + 2 * p.in(0, 1000)));
    c.ram8(rec + brmk::player_held_kind, static_cast<uint8_t>(p.one_of(held)));
    c.ram8(rec + brmk::player_bounce_item, static_cast<uint8_t>(p.one_of(flag)));
    c.ram8(rec + brmk::player_script_byte, static_cast<uint8_t>(p.one_of(flag)));
    c.ram8(rec + brmk::object_airborne, static_cast<uint8_t>(p.one_of(flag)));
    c.ram8(rec + brmk::player_piece_base, static_cast<uint8_t>(p.in(0, 3) ? 0 : 0xFF));
    c.ram8(rec + brmk::object_y_dir, static_cast<uint8_t>(p.one_of(flag)));
    c.ram8(rec + brmk::player_h_input, static_cast<uint8_t>(p.one_of(flag)));
    c.ram8(brmk::alt_character_flag, static_cast<uint8_t>(p.in(0, 1) ? 0 : 0xFF));
    c.ram8(brmk::endless_lives_flag, static_cast<uint8_t>(p.in(0, 3) ? 0 : 0xFF));
    c.ram8(brmk::endless_invuln_flag, static_cast<uint8_t>(p.in(0, 3) ? 0 : 0xFF));
}

TEST(Physics, TranslationAgreesWithTheFloorOverRandomRecordStates) {
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        player::Picker p(seed);
        bench::Case c;
        c.name = "physics from random state " + std::to_string(seed);
        c.random_seed = seed;
        player::stand_in_for_the_physics_neighbours(c);
        const uint32_t a = player::sx(brmk::player_record_a), b = player::sx(brmk::player_record_b);
        random_player(c, p, a);
        random_player(c, p, b);
        bench::Registers ra, rb;
        ra.a[0] = a;
        rb.a[0] = b;
        c.call(0x0B419A, ra).call(0x0B419A, rb);
        benchtest::expect_floor_agrees(c);
    }
}

}  // namespace
