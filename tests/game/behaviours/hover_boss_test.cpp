// The hover boss on the routine bench: the camera limit (off, Y 112 and
// 113), the hit counter (two hits between runs counted once, the eighth
// with and without a child out), the delay byte, the rise's acceleration by
// the tile offset, the target point either side of X 1872, the level timer
// (21 pixels off, 9 pixels off, 8 pixels off for 25 and 26 frames, 20 off
// for 26 frames and then 8), the attack (its spawn either way, the child
// held for 100 frames, no request, a zero count) and the defeat (braking,
// explosions, the landing with its sound and shake once, the level end),
// from the case files in cases/ (hover_boss_); and the level timer and the
// steering against the floor from random positions, timers and speeds; the
// attack's end with no child or the sink record in its pointer against the
// floor.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "bench_gtest.h"
#include "brmk_layout.h"
#include "collision_fixture.h"
#include "object_records.h"

namespace {

constexpr uint32_t kSteer = 0x0AD97A;
constexpr uint32_t kLevelTimer = 0x0AD9B2;
constexpr uint32_t kAttack = 0x0AD88A;

TEST(HoverBoss, Cases) {
    const auto files = benchtest::case_files(BRMK_BEHAVIOURS_CASES, "hover_boss_");
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) benchtest::expect_case_file(file);
}

// A boss of random speeds and directions near a random target, the player
// somewhere around it; each record steered a few frames with the real
// speed steps and move.
TEST(HoverBoss, SteeringAgreesWithTheFloor) {
    collision::expect_floor_agrees_over_seeds("hover boss steering", 16, [](bench::Case& c, std::mt19937& rng) {
        for (int r = 0; r < 4; ++r) {
            const uint32_t o = objects::slot(r);
            const uint16_t x = static_cast<uint16_t>(0x600 + rng() % 0x300), y = static_cast<uint16_t>(rng() % 0x400);
            c.ram32(o + brmk::object_x, static_cast<uint32_t>(x) << 16 | (rng() & 0xFFFF))
                .ram32(o + brmk::object_y, static_cast<uint32_t>(y) << 16 | (rng() & 0xFFFF))
                .ram16(o + brmk::object_target_x, static_cast<uint16_t>(x - 4 + rng() % 9))
                .ram16(o + brmk::object_target_y, static_cast<uint16_t>(y - 4 + rng() % 9))
                .ram32(o + brmk::object_x_speed, rng() % 0x24000)
                .ram32(o + brmk::object_y_speed, rng() % 0x24000)
                .ram8(o + brmk::object_x_dir, static_cast<uint8_t>(rng() % 2 ? 0xFF : 0))
                .ram8(o + brmk::object_y_dir, static_cast<uint8_t>(rng() % 2 ? 0xFF : 0));
            bench::Registers at;
            at.a[0] = o;
            for (int k = 0; k < 3; ++k) c.call(kSteer, at);
        }
    });
}

// Bosses within a few pixels of 8 and 20 off the player's height, their
// timers near running out and anywhere.
TEST(HoverBoss, LevelTimerAgreesWithTheFloor) {
    collision::expect_floor_agrees_over_seeds("hover boss level timer", 16, [](bench::Case& c, std::mt19937& rng) {
        const uint16_t py = static_cast<uint16_t>(rng() % 0x800);
        c.ram16(brmk::player_record_a + brmk::object_y, py);
        for (int r = 0; r < 6; ++r) {
            const uint32_t o = objects::slot(r);
            const int off = static_cast<int>(rng() % 51) - 25;
            c.ram16(o + brmk::object_y, static_cast<uint16_t>(py + 20 + off))
                .ram8(o + brmk::object_level_timer, static_cast<uint8_t>(rng() % 2 ? rng() % 3 : rng()))
                .ram8(o + brmk::object_state, 1);
            bench::Registers at;
            at.a[0] = o;
            at.a[5] = objects::sx(brmk::player_record_a);
            for (int k = 0; k < 3; ++k) c.call(kLevelTimer, at);
        }
    });
}

// The attack's end deletes whatever its child pointer holds, unchecked: no
// child (0) or the allocator's sink record after a failed spawn, through
// the real deletion, as the 68000 does it.
TEST(HoverBoss, AttackEndWithoutARealChildAgreesWithTheFloor) {
    for (const uint32_t child : {0u, objects::sx(brmk::spawn_sink_record), objects::slot(1)}) {
        bench::Case c;
        c.name = "hover boss attack end with child " + std::to_string(child);
        c.random_seed = child | 1;
        c.stand_in(kSteer, bench::StandInKind::Return);
        c.bypass = {kSteer};
        c.ram8(objects::slot(0) + brmk::object_state, 2)
            .ram8(objects::slot(0) + brmk::object_spawn_request, 0)
            .ram8(objects::slot(0) + brmk::object_attack_count, 1)
            .ram32(objects::slot(0) + brmk::object_attack_child, child)
            .ram32(brmk::object_free_stack_top, objects::kStackBase);
        bench::Registers at;
        at.a[0] = objects::slot(0);
        c.call(kAttack, at);
        const bench::Comparison cmp = benchtest::expect_floor_agrees(c);
        EXPECT_EQ(cmp.translated.end, bench::End::Returned) << c.name;
        EXPECT_EQ(objects::ram8(cmp.translated.final, objects::slot(0) + brmk::object_state), 1) << c.name;
        EXPECT_EQ(objects::ram32(cmp.translated.final, objects::slot(0) + brmk::object_attack_child), 0u) << c.name;
    }
}

}  // namespace
