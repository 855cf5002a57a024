// The double shooter, the dropping weight, the emitter with the straight
// projectile and the homing flyer, and the dropping swooper on the routine
// bench (the case files in cases/: shooter_, weight_, emitter_,
// projectile_, flyer_, swooper_): the shooter's reach (100 each way in
// front, 101 and behind not), its salvo frame by frame (shots on the 26th
// and 52nd frames with offset index 1 then 0, the end on the 78th with the
// cool-down 100, the next look on the 101st frame), a shot facing left and
// a full pool; the weight's release (its reach exactly, one more, a player
// level or above), the landing at $AAA that settles after its move, the
// bounces of $800 and $802; the emitter's mask and rows, the raise by 16
// and the fractions kept, a full pool; the projectile's deletion when not
// drawn and its flight; the flyer's climb when level, its sinking and its
// bursts; the swooper's hang, drop, brake and hover with its height kept.
// Then each main routine against the floor from seeded random states, the
// weight over random speeds, positions and flag bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>

#include "bench_gtest.h"
#include "brmk_layout.h"
#include "collision_fixture.h"
#include "object_records.h"

namespace {

using collision::random_bytes;

TEST(ShootersDroppers, Cases) {
    for (const char* prefix : {"shooter_", "weight_", "emitter_", "projectile_", "flyer_", "swooper_"}) {
        const auto files = benchtest::case_files(BRMK_BEHAVIOURS_CASES, prefix);
        ASSERT_FALSE(files.empty()) << prefix;
        for (const auto& file : files) benchtest::expect_case_file(file);
    }
}

// The neighbours the families call that belong to other areas answer at
// once (the spawn, the sound, the effect, the move by mode, the delete
// tail), so that the comparison is of these routines' own code; the
// proximity test, the speed steps and the closing routine run as built.
void stand_in_neighbours(bench::Case& c) {
    for (uint32_t at : {0x0A59AEu, 0x1FD922u, 0x0A4DECu, 0x0A9484u, 0x0A9A64u})
        c.stand_in(at, bench::StandInKind::Return);
    c.bypass = {0x0A59AE, 0x1FD922, 0x0A4DEC, 0x0A9484, 0x0A9A64};
}

// A few objects near a player, each run for a few frames by `routine`;
// `fields` lays each record's own fields.
void random_objects(bench::Case& c, std::mt19937& rng, uint32_t routine,
                    const std::function<void(bench::Case&, std::mt19937&, uint32_t)>& fields) {
    stand_in_neighbours(c);
    const uint32_t player = objects::sx(brmk::player_record_a);
    const uint16_t px = static_cast<uint16_t>(0x180 + rng() % 0x100), py = static_cast<uint16_t>(0x180 + rng() % 0x100);
    c.ram32(brmk::player_object_ptr, player)
        .ram16(brmk::player_record_a + brmk::object_x, px)
        .ram16(brmk::player_record_a + brmk::object_y, py)
        .ram32(brmk::last_spawned_object, objects::slot(8));
    for (int r = 0; r < 5; ++r) {
        const uint32_t o = objects::slot(r);
        c.ram16(o + brmk::object_x, static_cast<uint16_t>(px - 0xA0 + rng() % 0x140))
            .ram16(o + brmk::object_y, static_cast<uint16_t>(py - 0xD0 + rng() % 0x1A0));
        fields(c, rng, o);
        bench::Registers at;
        at.a[0] = o;
        at.a[1] = 0x0C9C10;
        at.a[2] = player;
        for (int k = 0; k < 4; ++k) c.call(routine, at);
    }
}

// Landing speeds about the settling bound and anywhere, released or not,
// in the air or not, any flag byte.
TEST(ShootersDroppers, WeightAgreesWithTheFloor) {
    collision::expect_floor_agrees_over_seeds("dropping weight", 24, [](bench::Case& c, std::mt19937& rng) {
        random_objects(c, rng, 0x0ABD38, [](bench::Case& k, std::mt19937& g, uint32_t o) {
            const uint32_t near_bound = 0xA80 + g() % 0x80;
            k.ram8(o + brmk::object_release, static_cast<uint8_t>(g() % 2 ? 0 : g()))
                .ram8(o + brmk::object_airborne, static_cast<uint8_t>(g()))
                .ram32(o + brmk::object_landing_speed, g() % 2 ? near_bound : static_cast<uint32_t>(g()))
                .ram32(o + brmk::object_y_speed, static_cast<uint32_t>(g()))
                .ram16(o + brmk::object_release_reach, static_cast<uint16_t>(g() % 200))
                .ram8(o + brmk::object_type_flags_3, static_cast<uint8_t>(g()));
        });
    });
}

TEST(ShootersDroppers, ShooterAgreesWithTheFloor) {
    collision::expect_floor_agrees_over_seeds("double shooter", 16, [](bench::Case& c, std::mt19937& rng) {
        c.piece_bytes(brmk::shooter_shot_offsets, random_bytes(rng, 2));
        random_objects(c, rng, 0x0ABC34, [](bench::Case& k, std::mt19937& g, uint32_t o) {
            k.ram8(o + brmk::object_state, static_cast<uint8_t>(g() % 2))
                .ram16(o + brmk::object_cool_down, static_cast<uint16_t>(g() % 3 - 1))
                .ram8(o + brmk::object_shots_left, static_cast<uint8_t>(g() % 3))
                .ram8(o + brmk::object_shot_timer, static_cast<uint8_t>(g() % 3));
        });
    });
}

TEST(ShootersDroppers, EmitterProjectileAndFlyerAgreeWithTheFloor) {
    collision::expect_floor_agrees_over_seeds("emitter", 8, [](bench::Case& c, std::mt19937& rng) {
        c.piece_bytes(brmk::emission_table, random_bytes(rng, 32));
        random_objects(c, rng, 0x0ABE82, [](bench::Case& k, std::mt19937& g, uint32_t o) {
            k.ram16(o + brmk::object_emit_mask, static_cast<uint16_t>(g() % 2 ? 0 : g()));
        });
    });
    collision::expect_floor_agrees_over_seeds("straight projectile", 8, [](bench::Case& c, std::mt19937& rng) {
        random_objects(c, rng, 0x0ABF06, [](bench::Case&, std::mt19937&, uint32_t) {});
    });
    collision::expect_floor_agrees_over_seeds("homing flyer", 8, [](bench::Case& c, std::mt19937& rng) {
        random_objects(c, rng, 0x0ABF18, [](bench::Case& k, std::mt19937& g, uint32_t o) {
            k.ram8(o + brmk::object_map_flags, static_cast<uint8_t>(g() % 2 ? 0 : g()));
        });
    });
}

TEST(ShootersDroppers, SwooperAgreesWithTheFloor) {
    collision::expect_floor_agrees_over_seeds("dropping swooper", 16, [](bench::Case& c, std::mt19937& rng) {
        random_objects(c, rng, 0x0ABF6C, [](bench::Case& k, std::mt19937& g, uint32_t o) {
            k.ram8(o + brmk::object_state, static_cast<uint8_t>(g() % 4));
        });
    });
}

}  // namespace
