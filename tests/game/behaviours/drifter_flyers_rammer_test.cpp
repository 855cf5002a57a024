// The jumping drifter, the two flapping flyers and the charging rammer on
// the routine bench (the case files in cases/: drifter_, flyer_, rammer_):
// the drifter's reach (16 and 200 up or down and 48 across start the leap,
// 15, 201 and 49 do not, nor a player beside it), the first swing to the
// left, the fall held at $8000 (slower kept, $8000 written again), the caps
// of a long fall and the landing; the flyers' probe reach (80 below for the
// hovering one, 48 for the cruising one), the landing bit and the attribute
// byte, the own cell, the wall turn, flaps of 91 and 21 to 25 frames and the
// last flap frame that still climbs; the rammer's reach (32 and 180 in
// front start the charge, 31, 181 and behind do not), 8 pixels a frame on
// its 64th charge frame with Y untouched and sound 7 every frame. Every
// case lays a branch to the closing routine where the handlers return (the
// cartridge's own bytes, run in the floor). Then the ground probe and the
// three main routines against the floor from random maps and records.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>

#include "bench_gtest.h"
#include "brmk_layout.h"
#include "collision_fixture.h"
#include "object_records.h"

namespace {

constexpr uint32_t kDrifter = 0x0AC076;
constexpr uint32_t kHoverer = 0x0AC13C;
constexpr uint32_t kCruiser = 0x0AC154;
constexpr uint32_t kProbe = 0x0AC1FE;
constexpr uint32_t kRammer = 0x0AC246;
constexpr uint32_t kMover = 0x0A9484;
constexpr uint32_t kSound = 0x1FD922;
constexpr uint32_t kDescriptor = 0x0C9C10;

TEST(DrifterFlyersRammer, Cases) {
    for (const char* prefix : {"drifter_", "flyer_", "rammer_"}) {
        const auto files = benchtest::case_files(BRMK_BEHAVIOURS_CASES, prefix);
        ASSERT_FALSE(files.empty()) << prefix;
        for (const auto& file : files) benchtest::expect_case_file(file);
    }
}

// The end of each family's frame as the cases lay it: a BRA.W to the
// closing routine.
void frame_ends(bench::Case& c) {
    c.piece_bytes(brmk::drifter_frame_end, benchtest::big_endian_words({0x6000, 0xD462}));
    c.piece_bytes(brmk::flyer_frame_end, benchtest::big_endian_words({0x6000, 0xD368}));
    c.piece_bytes(brmk::rammer_frame_end, benchtest::big_endian_words({0x6000, 0xD292}));
}

// The translation against the floor from seeded random states, each run
// returning from every call with no miss declined (a handler's return that
// did not reach the end of the frame would decline it).
void agrees_over_seeds(const std::string& what, uint64_t seeds, const std::function<void(bench::Case&, std::mt19937&)>& fill) {
    collision::expect_floor_agrees_over_seeds(what, seeds, fill, [](const bench::Case& c, const bench::Comparison& cmp) {
        ASSERT_TRUE(cmp.translated.error.empty()) << c.name << ": " << cmp.translated.error;
        EXPECT_EQ(cmp.translated.calls.size(), c.calls.size()) << c.name;
        for (const bench::CallResult& call : cmp.translated.calls) EXPECT_TRUE(call.returned) << c.name;
        for (const bench::Miss& m : cmp.translated.misses) EXPECT_FALSE(m.declined) << c.name << std::hex << " at $" << m.at;
    });
}

// Plane A collided with over a random map (work RAM is random), random block
// tables, the cells' landing bits set in about half of them.
void random_map(bench::Case& c, std::mt19937& rng) {
    collision::plane_a(c);
    collision::random_block_tables(c, rng);
    c.ram32(brmk::block_table_ptr, collision::kBlockTable);
    for (int k = 0; k < 256; ++k) {
        const uint32_t at = brmk::level_map + 2 * static_cast<uint32_t>(rng() % 0x1000);
        c.ram16(at, static_cast<uint16_t>((rng() & 0xBFFF) | (rng() % 2 ? 0x4000 : 0)));
    }
}

// The player somewhere near; a record per slot around him with random
// speeds, directions, states and scratch fields.
void random_objects(bench::Case& c, std::mt19937& rng, uint32_t routine, int calls) {
    const uint16_t px = static_cast<uint16_t>(0x180 + rng() % 0x100), py = static_cast<uint16_t>(0x180 + rng() % 0x100);
    c.ram32(brmk::player_object_ptr, objects::sx(brmk::player_record_a))
        .ram16(brmk::player_record_a + brmk::object_x, px)
        .ram16(brmk::player_record_a + brmk::object_y, py);
    for (int r = 0; r < 6; ++r) {
        const uint32_t o = objects::slot(r);
        const int dx = static_cast<int>(rng() % 400) - 200, dy = static_cast<int>(rng() % 440) - 220;
        c.ram16(o + brmk::object_x, static_cast<uint16_t>(px + dx))
            .ram16(o + brmk::object_y, static_cast<uint16_t>(py + dy))
            .ram8(o + brmk::object_state, static_cast<uint8_t>(rng() % 2))
            .ram8(o + brmk::object_facing_x, static_cast<uint8_t>(rng() % 3 == 0 ? 0xFF : rng() % 3 == 0 ? 1 : 0))
            .ram32(o + brmk::object_x_speed, rng() % 0xA0000)
            .ram32(o + brmk::object_y_speed, rng() % 0xA0000)
            .ram8(o + brmk::object_x_dir, static_cast<uint8_t>(rng() % 3 == 0 ? 1 : rng() % 2 ? 0xFF : 0))
            .ram8(o + brmk::object_y_dir, static_cast<uint8_t>(rng() % 2 ? 0xFF : 0))
            .ram8(o + brmk::object_airborne, static_cast<uint8_t>(rng() % 2 ? 0xFF : 0))
            .ram16(o + brmk::object_flap_count, static_cast<uint16_t>(rng() % 4 - 1))
            .ram32(o + brmk::object_sway_cap, 0x4000 * (1 + rng() % 8));
        bench::Registers at;
        at.a[0] = o;
        at.a[1] = kDescriptor;
        at.a[2] = objects::sx(brmk::player_record_a);
        for (int k = 0; k < calls; ++k) c.call(routine, at);
    }
}

// The probe alone: objects over random map columns, any depth 0-9 (and now
// and then one of the whole word's range, which walks on down the map).
TEST(DrifterFlyersRammer, GroundProbeAgreesWithTheFloor) {
    agrees_over_seeds("ground probe", 24, [](bench::Case& c, std::mt19937& rng) {
        random_map(c, rng);
        for (int r = 0; r < 10; ++r) {
            const uint32_t o = objects::slot(r % 4);
            c.ram16(o + brmk::object_x, static_cast<uint16_t>(rng()))
                .ram16(o + brmk::object_y, static_cast<uint16_t>(rng()))
                .ram16(o + brmk::object_probe_depth, static_cast<uint16_t>(r == 9 ? 40 + rng() % 200 : rng() % 10));
            bench::Registers at;
            at.a[0] = o;
            c.call(kProbe, at);
        }
    });
}

// The main routines, their handlers and the end of the frame, the move and
// the draw stood in.
void stand_ins(bench::Case& c) {
    frame_ends(c);
    c.stand_in(kMover, bench::StandInKind::Return);
    c.stand_in(kSound, bench::StandInKind::Return);
    c.bypass = {kMover, kSound};
}

TEST(DrifterFlyersRammer, DrifterAgreesWithTheFloor) {
    agrees_over_seeds("drifter", 16, [](bench::Case& c, std::mt19937& rng) {
        stand_ins(c);
        random_objects(c, rng, kDrifter, 4);
    });
}

TEST(DrifterFlyersRammer, FlyersAgreeWithTheFloor) {
    agrees_over_seeds("flyers", 16, [](bench::Case& c, std::mt19937& rng) {
        stand_ins(c);
        random_map(c, rng);
        random_objects(c, rng, rng() % 2 ? kHoverer : kCruiser, 3);
    });
}

TEST(DrifterFlyersRammer, RammerAgreesWithTheFloor) {
    agrees_over_seeds("rammer", 16, [](bench::Case& c, std::mt19937& rng) {
        stand_ins(c);
        random_objects(c, rng, kRammer, 4);
    });
}

}  // namespace
