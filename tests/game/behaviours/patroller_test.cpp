// The six-state patroller on the routine bench: the hit count, the arrival
// and the idle countdown of its main routine, the rise and the voice wait,
// the sweeps and their ends, the height class, the bob and the shots, the
// debris and the defeat's travel, sink and end (the case files in cases/:
// patroller_); and the height class, the bob and the fire against the
// floor from random positions, phases, counters and tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "bench_gtest.h"
#include "brmk_layout.h"
#include "collision_fixture.h"
#include "object_records.h"

namespace {

using collision::random_bytes;

constexpr uint32_t kHeightClass = 0x0AD636;
constexpr uint32_t kBob = 0x0AD5D2;
constexpr uint32_t kFire = 0x0AD662;

TEST(Patroller, Cases) {
    const auto files = benchtest::case_files(BRMK_BEHAVIOURS_CASES, "patroller_");
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) benchtest::expect_case_file(file);
}

// Patrollers around the player: the player from below to far above, bob
// phases anywhere (out of range too), fire counters near 100 or anywhere,
// either side; random tables; the spawn and the sound answered at once,
// the shot written into a record of the pool.
void random_patrollers(bench::Case& c, std::mt19937& rng, uint32_t routine) {
    c.piece_bytes(brmk::patroller_bob_table, random_bytes(rng, 64));
    c.piece_bytes(brmk::patroller_shot_offsets, random_bytes(rng, 24));
    for (uint32_t at : {0x0A59AEu, 0x1FD922u}) {
        c.bypass.push_back(at);
        c.stand_in(at, bench::StandInKind::Return);
    }
    const uint32_t player = objects::sx(brmk::player_record_a);
    const uint16_t py = static_cast<uint16_t>(0x200 + rng() % 0x100);
    c.ram32(brmk::player_object_ptr, player).ram16(brmk::player_record_a + brmk::object_y, py);
    c.ram32(brmk::last_spawned_object, objects::slot(7));
    for (int r = 0; r < 6; ++r) {
        const uint32_t o = objects::slot(r);
        const uint16_t y = static_cast<uint16_t>(py - 16 + rng() % 140);
        c.ram32(o + brmk::object_x, static_cast<uint32_t>(0x2C0 + rng() % 0x1A0) << 16 | (rng() & 0xFFFF))
            .ram32(o + brmk::object_y, static_cast<uint32_t>(y) << 16 | (rng() & 0xFFFF))
            .ram16(o + brmk::patroller_phase, static_cast<uint16_t>(rng() % 4 ? rng() % 128 : rng()))
            .ram16(o + brmk::patroller_fire_count, static_cast<uint16_t>(rng() % 2 ? 95 + rng() % 5 : rng() % 100))
            .ram8(o + brmk::patroller_side, static_cast<uint8_t>(rng() % 2 ? 0xFF : 0));
        bench::Registers at;
        at.a[0] = o;
        for (int k = 0; k < 4; ++k) {
            if (routine == kFire) c.call(kHeightClass, at);
            c.call(routine, at);
        }
    }
}

TEST(Patroller, HeightClassAgreesWithTheFloor) {
    collision::expect_floor_agrees_over_seeds("patroller height class", 16, [](bench::Case& c, std::mt19937& rng) {
        random_patrollers(c, rng, kHeightClass);
    });
}

TEST(Patroller, BobAgreesWithTheFloor) {
    collision::expect_floor_agrees_over_seeds("patroller bob", 16, [](bench::Case& c, std::mt19937& rng) {
        random_patrollers(c, rng, kBob);
    });
}

TEST(Patroller, FireAgreesWithTheFloor) {
    collision::expect_floor_agrees_over_seeds("patroller fire", 16, [](bench::Case& c, std::mt19937& rng) {
        random_patrollers(c, rng, kFire);
    });
}

}  // namespace
