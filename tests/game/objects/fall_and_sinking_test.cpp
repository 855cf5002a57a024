// The fall step, the animation selection and the sinking step: the case
// files (a small type descriptor with its two animation tables in the
// cartridge, the map movement step and the effect player as journalled
// stand-ins), and each routine against the floor from seeded random
// speeds, accelerations, states and frame counts.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "bench_gtest.h"
#include "object_records.h"

namespace {

TEST(FallAndSinking, Cases) {
    for (const char* prefix : {"fall_", "anim_", "sink_"}) {
        const auto files = benchtest::case_files(BRMK_OBJECTS_CASES, prefix);
        ASSERT_FALSE(files.empty()) << prefix;
        for (const auto& file : files) benchtest::expect_case_file(file);
    }
}

// Each seed: a case file's fixture (its image, RAM and stand-ins) under a
// seeded random machine, its calls and expectations dropped, with `vary`
// laying random fields and giving the registers of one call of `entry`.
template <typename Vary>
void expect_floor_agrees_over_seeds(const char* file, uint32_t routine, uint32_t entry, Vary vary) {
    for (uint64_t seed = 1; seed <= 24; ++seed) {
        bench::Case c;
        std::string error;
        EXPECT_TRUE(bench::load_case_file(std::string(BRMK_OBJECTS_CASES) + "/" + file, &c, &error)) << error;
        c.expect = nlohmann::json::object();
        c.calls.clear();
        c.random_seed = routine * 64 + seed;
        c.name = "routine " + std::to_string(routine) + " from random state " + std::to_string(seed);
        std::mt19937 rng(static_cast<uint32_t>(seed));
        c.call(entry, vary(c, rng));
        benchtest::expect_floor_agrees(c);
    }
}

TEST(FallAndSinking, FallStepAgreesWithTheFloorOverSeededSpeeds) {
    expect_floor_agrees_over_seeds("fall_rising_turns.json", 0x0A93EC, 0x0A93EC, [](bench::Case& c, std::mt19937& rng) {
        const uint32_t record = objects::slot(static_cast<int>(rng() % 32));
        c.ram32(brmk::y_accel, rng() % 4 ? rng() % 0x40000 : rng());
        c.ram32(record + brmk::object_y_speed, rng() % 3 ? rng() % 0x200000 : rng());
        c.ram8(record + brmk::object_y_dir, static_cast<uint8_t>(rng()));
        c.ram8(record + brmk::object_type_flags_2, static_cast<uint8_t>(rng()));
        bench::Registers r;
        r.a[0] = record;
        return r;
    });
}

TEST(FallAndSinking, AnimationSelectionAgreesWithTheFloorOverSeededStates) {
    expect_floor_agrees_over_seeds("anim_state2_new.json", 0x0A939E, 0x0A939E, [](bench::Case& c, std::mt19937& rng) {
        const uint32_t record = objects::slot(static_cast<int>(rng() % 32));
        const uint8_t state = static_cast<uint8_t>(rng() % 2 ? rng() % 4 : rng());
        c.ram8(record + brmk::object_type_state, state);
        // Now and then the script its state chooses is running already.
        if (rng() % 2) c.ram32(record + brmk::object_script, 0x0C5EB8 + 0x100 * (state % 4 + 1));
        bench::Registers r;
        r.a[0] = record;
        r.a[1] = rng() % 4 ? 0x0C9C10 : 0x0C9C50;
        return r;
    });
}

// The sinking step runs from the case file's loop over frame counts 0-D6.
TEST(FallAndSinking, SinkingAgreesWithTheFloorOverSeededFrameCounts) {
    expect_floor_agrees_over_seeds("sink_kind4_height16.json", 0x0A8E36, 0x1FF200, [](bench::Case& c, std::mt19937& rng) {
        const uint32_t record = objects::sx(brmk::object_pool);
        c.ram8(record + brmk::object_kind, rng() % 2 ? 8 : static_cast<uint8_t>(4 + rng() % 4));
        c.ram16(record + brmk::object_height, static_cast<uint16_t>(rng() % 4 ? rng() % 8 : rng()));
        c.ram16(record + brmk::object_sink_count, static_cast<uint16_t>(rng() % 8));
        c.ram8(record + brmk::object_move_mode, static_cast<uint8_t>(rng() % 2));
        c.ram32(record + brmk::object_link_prev, 0);
        c.ram32(record + brmk::object_link, 0);
        bench::Registers r;
        r.a[0] = record;
        r.d[6] = rng() % 40;
        return r;
    });
}

}  // namespace
