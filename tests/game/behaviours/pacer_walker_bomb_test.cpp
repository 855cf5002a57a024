// The pacing shooter, the closing-in walker and the hanging bomb on the
// routine bench (the case files in cases/: pacing_shooter_, closing_walker_,
// hanging_bomb_): the shooter's pose step (11 frames a step, step 36 shown
// as step 0, a step from 128 read past the table), its reach (32 and 160
// across and 64 up or down in reach, 31, 161 and 65 not; pose byte 0 looks
// ahead, 10 behind, any other byte not at all), the shot's side for each
// facing and pose byte, the limit of four type-59 objects, a full pool and
// the facing kept through a wall turn; the walker's reach of 16 by 16 on
// the ground, the air, the player's X its own, the step taken back after a
// wall turn and the armed burst; the bomb's first frame, its 20 frames of
// hanging and the burst the frame after a map contact or at a touch. Then
// the pose step against the floor over every step and timer byte, and the
// three main routines against the floor from random records.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"
#include "collision_fixture.h"
#include "object_records.h"

namespace {

constexpr uint32_t kShooter = 0x0AC2B6;
constexpr uint32_t kPoseStep = 0x0AC3B6;
constexpr uint32_t kWalker = 0x0AC402;
constexpr uint32_t kBomb = 0x0AC4B8;
constexpr uint32_t kDescriptor = 0x0C9C10;

TEST(PacerWalkerBomb, Cases) {
    for (const char* prefix : {"pacing_shooter_", "closing_walker_", "hanging_bomb_"}) {
        const auto files = benchtest::case_files(BRMK_BEHAVIOURS_CASES, prefix);
        ASSERT_FALSE(files.empty()) << prefix;
        for (const auto& file : files) benchtest::expect_case_file(file);
    }
}

std::vector<uint8_t> random_bytes(std::mt19937& rng, size_t n) {
    std::vector<uint8_t> bytes(n);
    for (auto& v : bytes) v = static_cast<uint8_t>(rng());
    return bytes;
}

// Every step byte and every timer byte: sixteen step values a case, each
// with all 256 timer values, on records 4 bytes apart (the step, the timer
// and its reload of one record fall on other bytes than those of every
// other record), under a random pose table and random reloads.
TEST(PacerWalkerBomb, PoseStepAgreesWithTheFloorOverEveryStepAndTimer) {
    collision::expect_floor_agrees_over_seeds("pose step", 16, [](bench::Case& c, std::mt19937& rng) {
        c.piece_bytes(brmk::pacer_pose_table, random_bytes(rng, 36));
        const uint32_t group = static_cast<uint32_t>(c.random_seed - 1);
        for (uint32_t k = 0; k < 16 * 256; ++k) {
            const uint32_t a0 = 0xFFFF0100 + 4 * k;
            c.ram8(a0 + brmk::object_pose_step, static_cast<uint8_t>(16 * group + k / 256))
                .ram8(a0 + brmk::object_pose_timer, static_cast<uint8_t>(k % 256));
            bench::Registers at;
            at.a[0] = a0;
            c.call(kPoseStep, at);
        }
    });
}

// The main routines from random records about the player (work RAM is
// random), the ends of the shooter's and the walker's frames laid as
// branches to the closing routine, the neighbours that spawn, defeat,
// delete, sound and move stood in; the proximity tests, the count of
// type-59 objects (over a random run list) and the closing routine run.
void random_objects(bench::Case& c, std::mt19937& rng, uint32_t routine, int calls) {
    c.piece_bytes(brmk::pacer_frame_end, benchtest::big_endian_words({0x6000, 0xD216}));
    c.piece_bytes(brmk::walker_frame_end, benchtest::big_endian_words({0x6000, 0xD0D6}));
    c.piece_bytes(brmk::pacer_pose_table, random_bytes(rng, 36));
    for (uint32_t at : {0x0A59AEu, 0x0A4DECu, 0x1FD922u, 0x0A9484u, 0x0B0690u, 0x0AEC54u, 0x0A9A64u}) {
        c.stand_in(at, bench::StandInKind::Return);
        c.bypass.push_back(at);
    }
    const uint16_t px = static_cast<uint16_t>(0x180 + rng() % 0x100), py = static_cast<uint16_t>(0x180 + rng() % 0x100);
    c.ram32(brmk::player_object_ptr, objects::sx(brmk::player_record_a))
        .ram16(brmk::player_record_a + brmk::object_x, px)
        .ram16(brmk::player_record_a + brmk::object_y, py)
        .ram32(brmk::last_spawned_object, objects::slot(7));
    // A short run list: some records of type 59, some not, a kind past 8.
    const int listed = static_cast<int>(rng() % 7);
    for (int k = 0; k < listed; ++k) {
        const uint32_t r = objects::slot(8 + k);
        c.ram32(brmk::object_run_list + 4 * static_cast<uint32_t>(k), r)
            .ram8(r + brmk::object_kind, static_cast<uint8_t>(rng() % 3 ? 4 : 9))
            .ram8(r + brmk::object_type_index, static_cast<uint8_t>(rng() % 4 ? 59 : 60));
    }
    c.ram32(brmk::object_run_list + 4 * static_cast<uint32_t>(listed), 0)
        .ram32(brmk::object_run_split, objects::sx(brmk::object_run_list + 4 * static_cast<uint32_t>(listed)));
    for (int r = 0; r < 6; ++r) {
        const uint32_t o = objects::slot(r);
        const int dx = static_cast<int>(rng() % 360) - 180, dy = static_cast<int>(rng() % 160) - 80;
        c.ram16(o + brmk::object_x, static_cast<uint16_t>(rng() % 8 == 0 ? px : px + dx))
            .ram16(o + brmk::object_y, static_cast<uint16_t>(py + dy))
            .ram8(o + brmk::object_state, static_cast<uint8_t>(routine == kShooter ? 0 : rng() % 2))
            .ram8(o + brmk::object_facing_x, static_cast<uint8_t>(rng() % 2 ? 0xFF : 0))
            .ram8(o + brmk::object_x_dir, static_cast<uint8_t>(rng() % 3 == 0 ? 1 : rng() % 2 ? 0xFF : 0))
            .ram8(o + brmk::object_airborne, static_cast<uint8_t>(rng() % 3 == 0 ? 0xFF : 0))
            .ram8(o + brmk::object_type_flags_b, static_cast<uint8_t>(rng() % 4 == 0 ? 0x80 : 0))
            .ram8(o + brmk::object_highlight, static_cast<uint8_t>(rng() % 3))
            .ram8(o + brmk::object_turn_lock, static_cast<uint8_t>(rng() % 2 ? 0xFF : rng() % 11))
            .ram8(o + brmk::object_pose_step, static_cast<uint8_t>(rng() % 37))
            .ram8(o + brmk::object_pose_timer, static_cast<uint8_t>(rng() % 11))
            .ram16(o + brmk::object_fire_delay, static_cast<uint16_t>(rng() % 4))
            .ram8(o + brmk::object_set_up, static_cast<uint8_t>(rng() % 2 ? 0xFF : 0))
            .ram16(o + brmk::object_hang_count, static_cast<uint16_t>(rng() % 3))
            .ram8(o + brmk::object_last_map_flags, static_cast<uint8_t>(rng() % 4 == 0 ? 4 : 0));
        bench::Registers at;
        at.a[0] = o;
        at.a[1] = kDescriptor;
        at.a[2] = objects::sx(brmk::player_record_a);
        for (int k = 0; k < calls; ++k) c.call(routine, at);
    }
}

void agrees_over_seeds(const std::string& what, uint32_t routine) {
    collision::expect_floor_agrees_over_seeds(what, 16, [routine](bench::Case& c, std::mt19937& rng) {
        random_objects(c, rng, routine, 3);
    }, [](const bench::Case& c, const bench::Comparison& cmp) {
        ASSERT_TRUE(cmp.translated.error.empty()) << c.name << ": " << cmp.translated.error;
        for (const bench::CallResult& call : cmp.translated.calls) EXPECT_TRUE(call.returned) << c.name;
        for (const bench::Miss& m : cmp.translated.misses) EXPECT_FALSE(m.declined) << c.name << std::hex << " at $" << m.at;
    });
}

TEST(PacerWalkerBomb, ShooterAgreesWithTheFloor) { agrees_over_seeds("pacing shooter", kShooter); }
TEST(PacerWalkerBomb, WalkerAgreesWithTheFloor) { agrees_over_seeds("closing-in walker", kWalker); }
TEST(PacerWalkerBomb, BombAgreesWithTheFloor) { agrees_over_seeds("hanging bomb", kBomb); }

}  // namespace
