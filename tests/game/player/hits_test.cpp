// Hits, lives, the reset and drop, the bounces, the shield and the stop on
// the routine bench: the case files of each group (the neighbours stood in
// for and journalled, the built ones bypassed), and the hit and the death
// check against the floor from random record states.
#include <gtest/gtest.h>

#include <string>

#include "player_bench.h"

namespace {

TEST(Hits, Cases) {
    player::expect_cases("hit_");
    player::expect_cases("knock_back_");
}

TEST(Lives, Cases) {
    player::expect_cases("death_");
    player::expect_cases("life_lost_");
    player::expect_cases("extra_life_");
}

TEST(ResetAndDrop, Cases) {
    player::expect_cases("reset_");
    player::expect_cases("drop_");
}

TEST(BouncesShieldAndStop, Cases) {
    player::expect_cases("bounce_");
    player::expect_cases("high_bounce_");
    player::expect_cases("shield_");
    player::expect_cases("carry_mode_");
    player::expect_cases("stop_");
}

// The neighbours the hit and the death check reach: the sound and music
// (built: bypassed), the airborne step, the drops and the release (all
// built: bypassed), the burst and the piece launch of the shield break.
void stand_in_for_the_neighbours(bench::Case& c) {
    for (uint32_t at : {0x1FD922u, 0x1FD83Cu, 0x0B510Eu, 0x0A4DECu, 0x0A5BFAu, 0x0B52D4u, 0x0B5346u, 0x0B530Eu,
                        0x0B53BCu, 0x0B53C2u, 0x0B54E0u})
        c.stand_in(at, bench::StandInKind::Return);
    for (uint32_t at : {0x1FD922u, 0x1FD83Cu, 0x0B510Eu, 0x0A4DECu, 0x0A5BFAu, 0x0B52D4u, 0x0B5346u, 0x0B530Eu,
                        0x0B53BCu, 0x0B53C2u, 0x0B54E0u})
        c.bypass.push_back(at);
}

// The fields that choose the paths of the hit and the death check, drawn
// from their meaningful values and now and then any value.
void random_player(bench::Case& c, player::Picker& p, uint32_t rec) {
    const uint32_t life[] = {0, 0, 0, 1, 4};
    const uint32_t hurt[] = {0, 0, 0, 5, 200};
    const uint32_t lock[] = {0, 0, 0, 1, 0xFF};
    const uint32_t timer[] = {0, 0, 1, 100, 101, 0xFF00};
    const uint32_t shield[] = {0, 0, 1, 2, 3};
    const uint32_t hits[] = {0, 1, 2};
    const uint32_t health[] = {0, 1, 2, 5, 0xFFFF};
    const uint32_t lives[] = {1, 2, 9};
    const uint32_t flag[] = {0, 0xFF, 1};
    const uint32_t layers[] = {0, 0xFFF89E, 0xFFAB00};
    auto pick_or_any = [&](uint32_t v) { return p.in(0, 7) ? v : p.any(); };
    c.ram8(rec + brmk::player_lives_held, static_cast<uint8_t>(p.one_of(life)));
    c.ram8(rec + brmk::player_hurt_timer, static_cast<uint8_t>(p.one_of(hurt)));
    c.ram8(rec + brmk::player_control_lock, static_cast<uint8_t>(p.one_of(lock)));
    c.ram16(rec + brmk::object_invuln_timer, static_cast<uint16_t>(pick_or_any(p.one_of(timer))));
    c.ram8(rec + brmk::player_protect_count, static_cast<uint8_t>(p.one_of(shield)));
    c.ram8(rec + brmk::player_protect_hits, static_cast<uint8_t>(p.one_of(hits)));
    c.ram16(rec + brmk::player_health, static_cast<uint16_t>(p.one_of(health)));
    c.ram16(rec + brmk::player_lives, static_cast<uint16_t>(p.one_of(lives)));
    c.ram8(rec + brmk::object_move_mode, static_cast<uint8_t>(p.in(0, 3)));
    c.ram8(rec + brmk::object_map_flags, static_cast<uint8_t>(p.in(0, 15)));
    c.ram8(rec + brmk::object_airborne, static_cast<uint8_t>(p.one_of(flag)));
    c.ram16(rec + brmk::ride_state, static_cast<uint16_t>(p.in(0, 2) ? 0 : 0xFFFF));
    for (uint32_t at : {brmk::player_layer, brmk::player_block_top, brmk::player_block_bottom, brmk::player_block_left,
                        brmk::player_block_right})
        c.ram32(rec + at, pick_or_any(p.one_of(layers)));
    for (uint32_t at : {brmk::player_bounce_item, brmk::player_fuel_icon, brmk::player_piece_mode})
        c.ram8(rec + at, static_cast<uint8_t>(p.in(0, 2) ? 0 : p.any()));
    c.ram8(rec + brmk::player_carry_mode, static_cast<uint8_t>(p.in(0, 3)));
    c.ram16(rec + brmk::player_contact_kind, static_cast<uint16_t>(p.in(0, 1) ? 0 : 0x0811));
    c.ram32(rec + brmk::player_contact_object, player::sx(brmk::object_pool + brmk::object_record_size * p.in(0, 31)));
    c.ram8(brmk::sound_option, static_cast<uint8_t>(p.in(0, 2)));
    c.ram8(brmk::alt_character_flag, static_cast<uint8_t>(p.in(0, 1) ? 0 : 0xFF));
}

// The shield's piece lists and the angle table the break reads.
void lay_shield_data(bench::Case& c) {
    c.piece_bytes(brmk::shield_pieces_1, {0x08, 0x11, 0x00, 0x00, 0x08, 0x12, 0x00, 0x40, 0x80, 0x00});
    c.piece_bytes(brmk::shield_pieces_2, {0x08, 0x13, 0x00, 0x10, 0x00, 0x00, 0x01, 0xF0, 0xFF, 0xFF});
    c.piece_bytes(brmk::shield_pieces_3, {0x80, 0x00});
}

TEST(Hits, TranslationsAgreeWithTheFloorOverRandomRecordStates) {
    for (uint64_t seed = 1; seed <= 32; ++seed) {
        player::Picker p(seed);
        bench::Case c;
        c.name = "hit and death check from random state " + std::to_string(seed);
        c.random_seed = seed;
        stand_in_for_the_neighbours(c);
        lay_shield_data(c);
        const uint32_t a = player::sx(brmk::player_record_a);
        random_player(c, p, a);
        c.ram32(brmk::player_object_ptr, a);
        bench::Registers hit, check;
        hit.d[7] = p.in(0, 1) ? 0 : p.any();
        check.a[0] = a;
        if (p.in(0, 1)) c.call(0x0B356C, hit).call(0x0B361C, check);
        else c.call(0x0B361C, check).call(0x0B356A, hit);
        benchtest::expect_floor_agrees(c);
    }
}

}  // namespace
