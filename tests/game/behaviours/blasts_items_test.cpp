// The delayed blasts, the shield pickup, the held and thrown item and the
// homing score drainer on the routine bench (the case files in cases/:
// blast_single_, blast_mode1_, shield_, held_, thrown_, drainer_): a delay
// of 3 hidden three frames and going off on the fourth, 0 at once, a
// negative one only shaking, the shake's amplitude left or set to 1; the
// pickup's strength, message and refusals; the hand's place by facing and
// jump, the timer cut, the launch speed and direction, the trail and the
// deletions; the drainer's home square, arrival, drain beat, score floor,
// links and hold. Then the drainer against the floor from random records
// with the real direction code and random velocity tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"
#include "collision_fixture.h"
#include "object_records.h"

namespace {

constexpr uint32_t kDrainer = 0x0A9B32;

TEST(BlastsAndItems, Cases) {
    for (const char* prefix : {"blast_single_", "blast_mode1_", "shield_", "held_", "thrown_", "drainer_"}) {
        const auto files = benchtest::case_files(BRMK_BEHAVIOURS_CASES, prefix);
        ASSERT_FALSE(files.empty()) << prefix;
        for (const auto& file : files) benchtest::expect_case_file(file);
    }
}

// Drainers near and far from their spawn points, homing or not, linked to
// records that may or may not pass the link's tests (one carried by the
// first player now and then), touching or not on any frame, with small
// scores, some held by the player; the closing, deleting, effect and sound
// routines stood in.
TEST(BlastsAndItems, DrainerAgreesWithTheFloor) {
    collision::expect_floor_agrees_over_seeds("drainer", 16, [](bench::Case& c, std::mt19937& rng) {
        for (uint32_t at : {0x0A94EEu, 0x0A9A64u, 0x0A4CA4u, 0x1FD922u}) {
            c.stand_in(at, bench::StandInKind::Return);
            c.bypass.push_back(at);
        }
        std::vector<uint8_t> dir_bytes(32);
        for (uint8_t& d : dir_bytes) d = static_cast<uint8_t>(4 * (rng() % 16));
        c.piece_bytes(brmk::velocity_direction_bytes, dir_bytes);
        c.piece_bytes(brmk::velocity_speed_tables, benchtest::big_endian_words(std::vector<uint16_t>(15, 0x0040)));
        c.piece_bytes(brmk::velocity_speed_tables + 0x40, collision::random_bytes(rng, 64));
        const uint32_t player = objects::sx(brmk::player_record_a);
        auto near = [&rng](uint16_t centre, int reach) {
            return static_cast<uint16_t>(centre + static_cast<int>(rng() % (2 * reach + 1)) - reach);
        };
        c.ram16(player + brmk::object_x, near(0x300, 120))
            .ram16(player + brmk::object_y, near(0x300, 120))
            .ram8(player + brmk::object_map_flags, static_cast<uint8_t>(rng()))
            .ram16(player + brmk::player_shot_origin_x, near(0x300 + 120, 40))
            .ram16(player + brmk::player_shot_origin_y, near(0x300 + 128, 40))
            .ram16(objects::sx(brmk::player_record_b) + brmk::object_x, near(0x300, 40))
            .ram16(objects::sx(brmk::player_record_b) + brmk::object_y, near(0x300, 40))
            .ram16(brmk::frame_counter, static_cast<uint16_t>(rng()))
            .ram32(brmk::score, rng() % 40);
        for (int r = 0; r < 8; ++r) {
            const uint32_t o = objects::slot(r);
            const uint16_t x = near(0x300, 110), y = near(0x300, 110);
            c.ram16(o + brmk::object_x, x)
                .ram16(o + brmk::object_y, y)
                .ram16(o + brmk::object_spawn_x, near(x, 106))
                .ram16(o + brmk::object_spawn_y, near(y, 106))
                .ram16(o + brmk::object_home_flag, rng() % 2 ? 0 : static_cast<uint16_t>(rng()))
                .ram16(o + brmk::object_aim_x, near(x, 12))
                .ram16(o + brmk::object_aim_y, near(y, 12))
                .ram8(o + brmk::object_type_flags_b, static_cast<uint8_t>(rng()))
                .ram8(o + brmk::object_touch_copy, static_cast<uint8_t>(rng()))
                .ram16(o + brmk::object_kind, rng() % 3 ? 0x0803 : static_cast<uint16_t>(rng()))
                .ram16(o + brmk::object_impact_count, rng() % 3 ? 20 : 19)
                .ram8(o + brmk::object_contact_state, static_cast<uint8_t>(rng() % 3));
            const uint32_t link = rng() % 4 ? objects::slot(static_cast<int>(rng() % 8)) : 0;
            c.ram32(o + brmk::object_drain_link, link);
        }
        c.ram32(player + brmk::player_attached, rng() % 2 ? objects::slot(static_cast<int>(rng() % 8)) : 0)
            .ram32(player + brmk::ride_target, objects::slot(static_cast<int>(rng() % 4)))
            .ram8(brmk::shared_params, static_cast<uint8_t>(rng()));
        for (int k = 0; k < 12; ++k) {
            bench::Registers at;
            at.a[0] = objects::slot(static_cast<int>(rng() % 8));
            at.a[1] = 0x0C9C10;
            at.a[2] = player;
            c.call(kDrainer, at);
        }
    });
}

}  // namespace
