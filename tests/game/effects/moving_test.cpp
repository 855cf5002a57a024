// The points display, the spiral and the attached effect on the routine
// bench: the case files (the camera's motion halved, the edges that end the
// display, a frozen display, the spiral's last updates, the attached
// effect's two halves of directions and its end), the display's rise over
// its whole life, the spiral's growing step, and the three handlers'
// translations against the floor from seeded random records, camera
// positions, owners and tables.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "moving_fixture.h"

namespace {

using namespace moving;

TEST(PointsDisplay, Cases) {
    for (const auto& file : benchtest::case_files(BRMK_EFFECTS_CASES, "points_")) benchtest::expect_case_file(file);
}

TEST(Spiral, Cases) {
    for (const auto& file : benchtest::case_files(BRMK_EFFECTS_CASES, "spiral_")) benchtest::expect_case_file(file);
}

TEST(AttachedEffect, Cases) {
    for (const auto& file : benchtest::case_files(BRMK_EFFECTS_CASES, "attached_")) benchtest::expect_case_file(file);
}

// A display at base (150, 100) with step 2 and duration 80 and a still
// camera: drawn at (150, 99) up to (150, 61), one pixel a frame, and ended
// on its 40th update (age 80) without being moved again.
TEST(PointsDisplay, RisesOnePixelAFrameAndEndsOnItsFortiethUpdate) {
    bench::Case c;
    c.name = "points display over its life";
    stand_in_tails(c);
    c.ram16(brmk::camera_x, 600).ram16(brmk::camera_y, 300);
    lay_record(c, kRecord, record({{0, {2, 150}}, {4, {2, 100}}, {8, {2, 36}}, {14, {2, 600}}, {16, {2, 300}}, {18, {2, 2}},
                                   {20, {2, 80}}, {30, {2, 150}}, {34, {2, 100}}}));
    for (int i = 0; i < 40; ++i) c.call(kPoints, a0(kRecord));
    c.trace.push_back({kRecord, kRecord + 7});
    const bench::Result r = benchtest::expect_case(c);
    ASSERT_TRUE(r.error.empty()) << r.error;
    std::vector<uint32_t> want_tails(39, kDrawScreen), want_x(39, 150), want_y;
    want_tails.push_back(kEnd);
    for (uint32_t y = 99; y >= 61; --y) want_y.push_back(y);
    EXPECT_EQ(tails(r), want_tails);
    EXPECT_EQ(field_writes(r, kRecord + brmk::effect_x), want_x);
    EXPECT_EQ(field_writes(r, kRecord + brmk::effect_y), want_y);
}

// The spiral from radius 47 (the largest its spawn gives): the step is 1
// while the spin's integer word is 0 or 1 (21 updates), then the integer
// word of 0x1800 x update; the radius shrinks by the step and the angle
// turns by 8 steps, until the radius reaches 0 or below, which ends it
// without moving it again.
TEST(Spiral, StepGrowsWithTheSpinUntilTheRadiusIsUsedUp) {
    bench::Case c;
    c.name = "spiral from radius 47";
    stand_in_tails(c);
    lay_record(c, kRecord, record({{8, {2, 18}}, {20, {2, 500}}, {22, {2, 47}}, {30, {2, 1000}}, {34, {2, 400}}}));
    std::vector<uint32_t> want_radius, want_angle, want_tails;
    int radius = 47, angle = 500;
    for (uint32_t update = 1;; ++update) {
        const int s = std::max<int>(1, static_cast<int>((update * 0x1800u) >> 16));
        radius -= s;
        want_radius.push_back(static_cast<uint16_t>(radius));
        if (radius <= 0) {
            want_tails.push_back(kEnd);
            break;
        }
        angle += 8 * s;
        want_angle.push_back(static_cast<uint16_t>(angle));
        want_tails.push_back(kDrawLevel);
    }
    for (size_t i = 0; i < want_tails.size(); ++i) c.call(kSpiral, a0(kRecord));
    c.trace.push_back({kRecord + brmk::effect_angle, kRecord + brmk::effect_radius + 1});
    const bench::Result r = benchtest::expect_case(c);
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_EQ(tails(r), want_tails);
    EXPECT_EQ(field_writes(r, kRecord + brmk::effect_radius), want_radius);
    EXPECT_EQ(field_writes(r, kRecord + brmk::effect_angle), want_angle);
}

// ---------------------------------------------------------------------------
// Against the floor.

// Each handler over random records (the kinds' own fields in their usual
// ranges half the time), random camera positions and frame counters, an
// owner player record of random bytes (its form byte 0 now and then, its
// direction entry 0-7 or any byte), and random fixture tables: quarter wave,
// velocity tables, the direction table and the frame tables.
TEST(MovingEffects, EveryHandlerAgreesWithTheFloorOverRandomRecords) {
    std::mt19937 rng(116);
    uint64_t seed = 100;
    for (uint32_t entry : {kPoints, kSpiral, kAttached}) {
        for (int n = 0; n < 6; ++n, ++seed) {
            bench::Case c = random_case(entry, seed);
            c.piece_bytes(brmk::quarter_wave_table, random_bytes(rng, 256));
            c.piece_bytes(brmk::velocity_direction_bytes, random_bytes(rng, 32));
            std::vector<uint8_t> offsets(30);
            for (int k = 0; k < 15; ++k) put16(offsets, 2 * k, static_cast<uint16_t>(0x40 + 4 * (rng() % 32)));
            c.piece_bytes(brmk::velocity_speed_tables, offsets);
            c.piece_bytes(brmk::velocity_speed_tables + 0x40, random_bytes(rng, 256));
            c.piece_bytes(brmk::effect18_frames, random_bytes(rng, 32));
            std::vector<uint8_t> dirs(8);
            for (uint8_t& d : dirs) d = static_cast<uint8_t>(rng() % 4 ? rng() % 32 : rng());
            c.piece_bytes(brmk::effect26_directions, dirs);
            c.ram16(brmk::camera_x, static_cast<uint16_t>(rng())).ram16(brmk::camera_y, static_cast<uint16_t>(rng()));
            c.ram16(brmk::frame_counter, static_cast<uint16_t>(rng()));
            std::vector<uint8_t> owner = random_bytes(rng, 232);
            if (rng() % 3 == 0) owner[brmk::object_form] = 0;
            if (rng() % 2) owner[brmk::player_attach_dir] = static_cast<uint8_t>(rng() % 8);
            c.patches.push_back({bench::Space::Ram, kOwner, owner});
            std::vector<uint8_t> rec = random_bytes(rng, kRecordSize);
            if (rng() % 2) {
                put16(rec, brmk::points_age, static_cast<uint16_t>(rng() % 80));
                put16(rec, brmk::points_age_step, static_cast<uint16_t>(rng() % 3));
                put16(rec, brmk::points_age_limit, rng() % 2 ? 80 : 150);
            }
            if (entry == kSpiral && rng() % 2) put16(rec, brmk::effect_radius, static_cast<uint16_t>(1 + rng() % 47));
            if (entry == kAttached) {
                rec[brmk::effect_owner] = 0;
                rec[brmk::effect_owner + 1] = 0xFF;
                put16(rec, brmk::effect_owner + 2, static_cast<uint16_t>(kOwner));
            }
            lay_record(c, kRecord, rec);
            for (int u = 0; u < 3; ++u) c.call(entry, a0(kRecord));
            expect_floor_agrees_over_records(c, 1);
        }
    }
}

}  // namespace
