// The player's motion on the routine bench: the collision pass and the
// probe entries, the ride follow, the playfield and screen limits with the
// stops, the horizontal speed, the launch, leaving the ground and the spin
// start from their case files; the limits and the speed against the floor
// from random record states.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player_bench.h"

namespace {

TEST(CollisionPass, Cases) {
    player::expect_cases("pass_");
    player::expect_cases("probe_mode");
}

TEST(RideFollow, Cases) { player::expect_cases("ride_follow_"); }

TEST(PlayfieldLimits, Cases) {
    player::expect_cases("limits_");
    player::expect_cases("screen_");
    player::expect_cases("stops_");
}

TEST(HorizontalSpeed, Cases) { player::expect_cases("speed_"); }

TEST(LaunchAndSpin, Cases) {
    player::expect_cases("takeoff_");
    player::expect_cases("spin_start_");
}

// The knock-backs and the life loss (built: bypassed) return.
void stand_in_for_the_life_loss(bench::Case& c) {
    for (uint32_t at : {0x0B3696u, 0x0B3718u, 0x0B36A4u}) {
        c.stand_in(at, bench::StandInKind::Return);
        c.bypass.push_back(at);
    }
}

// A byte drawn from the values that choose paths, now and then any value.
uint8_t some_flag(player::Picker& p) {
    const uint32_t flag[] = {0, 0, 0xFF, 1};
    return static_cast<uint8_t>(p.in(0, 3) ? p.one_of(flag) : p.any());
}

// Positions near the edges that matter: the layer's sides and wrap, the
// screen's edges and the depths below it.
uint16_t some_position(player::Picker& p, uint16_t limit) {
    const uint32_t near[] = {0, 23, 24, 25, 0x8000, 0xFFC0, 0xFFC1, 0xFFFF};
    switch (p.in(0, 3)) {
        case 0: return static_cast<uint16_t>(p.one_of(near));
        case 1: return static_cast<uint16_t>(limit + p.in(0, 60) - 30);
        default: return static_cast<uint16_t>(p.in(0, 0x600));
    }
}

TEST(PlayfieldLimits, TranslationAgreesWithTheFloorOverRandomStates) {
    for (uint64_t seed = 1; seed <= 32; ++seed) {
        player::Picker p(seed);
        bench::Case c;
        c.name = "limits from random state " + std::to_string(seed);
        c.random_seed = seed;
        stand_in_for_the_life_loss(c);
        const uint32_t rec = player::sx(p.in(0, 1) ? brmk::player_record_a : brmk::player_record_b);
        const uint16_t limit_x = static_cast<uint16_t>(p.in(0, 1) ? 1000 : p.any());
        const uint16_t limit_y = static_cast<uint16_t>(p.in(0x100, 0x400));
        c.ram16(brmk::layer_a + brmk::limit_x, limit_x);
        c.ram16(brmk::layer_a + brmk::limit_y, limit_y);
        c.ram8(brmk::camera_smoothing, some_flag(p));
        const uint16_t cam_x = static_cast<uint16_t>(p.in(0, 0x300)), cam_y = static_cast<uint16_t>(p.in(0, 0x200));
        c.ram16(brmk::camera_x, cam_x);
        c.ram16(brmk::camera_right, static_cast<uint16_t>(cam_x + 320));
        c.ram16(brmk::camera_y, cam_y);
        c.ram16(brmk::camera_prev, static_cast<uint16_t>(cam_x + p.in(0, 4) - 2));
        c.ram16(brmk::camera_prev + 2, static_cast<uint16_t>(cam_y + p.in(0, 4) - 2));
        c.ram16(brmk::probe_pos, some_position(p, p.in(0, 1) ? limit_x - 24 : cam_x));
        c.ram16(brmk::probe_pos + 4, some_position(p, p.in(0, 1) ? limit_y : cam_y + 272));
        c.ram16(rec + brmk::object_half_width, static_cast<uint16_t>(p.in(0, 16)));
        c.ram16(rec + brmk::object_height, static_cast<uint16_t>(p.in(0, 32)));
        c.ram16(rec + brmk::ride_state, static_cast<uint16_t>(p.in(0, 3) ? 0 : 0xFF00));
        c.ram8(rec + brmk::object_move_mode, static_cast<uint8_t>(p.in(0, 3)));
        for (uint32_t at : {brmk::player_lives_held, brmk::object_airborne}) c.ram8(rec + at, some_flag(p));
        bench::Registers start;
        start.a[0] = rec;
        c.call(0x0B4E30, start);
        benchtest::expect_floor_agrees(c);
    }
}

TEST(HorizontalSpeed, TranslationAgreesWithTheFloorOverRandomStates) {
    for (uint64_t seed = 1; seed <= 32; ++seed) {
        player::Picker p(seed);
        bench::Case c;
        c.name = "horizontal speed from random state " + std::to_string(seed);
        c.random_seed = seed;
        std::vector<uint16_t> vectors(240 * 2);
        for (auto& v : vectors) v = static_cast<uint16_t>(p.in(0, 1) ? p.any() : p.in(0, 1) ? 0xB500 : 0xB4FF);
        c.piece_bytes(brmk::direction_vectors, benchtest::big_endian_words(vectors));
        const uint32_t rec = player::sx(p.in(0, 1) ? brmk::player_record_a : brmk::player_record_b);
        const uint32_t speeds[] = {0, 0x1000, 0x3000, 0x5A80, 0x2E0000, 0x2DA580};
        auto speed = [&] { return p.in(0, 1) ? p.one_of(speeds) : p.in(0, 0x400000); };
        c.ram32(brmk::momentum_decay, p.in(0, 2) ? 0x3000 : p.in(0, 0x10000));
        c.ram32(rec + brmk::player_momentum, speed());
        c.ram32(rec + brmk::player_push2, speed());
        c.ram8(rec + brmk::object_surface_angle, static_cast<uint8_t>(p.in(0, 119)));
        for (uint32_t at : {brmk::object_airborne, brmk::player_lives_held, brmk::player_slow, brmk::player_fuel_icon,
                            brmk::player_bounce_item, brmk::player_carry_mode, brmk::player_momentum_dir,
                            brmk::player_push2_dir})
            c.ram8(rec + at, some_flag(p));
        bench::Registers start;
        start.a[0] = rec;
        c.call(0x0B4FA6, start);
        benchtest::expect_floor_agrees(c);
    }
}

}  // namespace
