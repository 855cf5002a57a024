// The phase routines of the rolling behaviours on the routine bench: the
// worked rows as case files (cases/: phase_ for the phase of the surface,
// limit_ for the speed limit and step, speed_ for speeding up and slowing
// down), and the phase and the limit against the floor over every surface
// byte and every phase byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "bench_gtest.h"
#include "brmk_layout.h"

namespace {

constexpr uint32_t kPhase = 0x0AB358;
constexpr uint32_t kLimit = 0x0AB3CE;
constexpr uint32_t kSpeedUp = 0x0AB39C;
constexpr uint32_t kSlowDown = 0x0AB3B2;

TEST(PhaseRoutines, Cases) {
    for (const char* prefix : {"phase_", "limit_", "speed_"}) {
        const auto files = benchtest::case_files(BRMK_BEHAVIOURS_CASES, prefix);
        ASSERT_FALSE(files.empty()) << prefix;
        for (const auto& file : files) benchtest::expect_case_file(file);
    }
}

// Eight runs of the 32 records: record r of run k holds byte 32k + r as its
// surface direction and as its phase. Each record's limit is taken from the
// phase as laid, then the phase is made from the surface and its limit taken
// again, and the speed steps run on random speeds and directions.
TEST(PhaseRoutines, AgreeWithTheFloorOverEveryByte) {
    for (uint32_t run = 0; run < 8; ++run) {
        bench::Case c;
        c.name = "phase routines over bytes " + std::to_string(run * 32) + "-" + std::to_string(run * 32 + 31);
        c.random_seed = run + 1;
        for (uint32_t r = 0; r < 32; ++r) {
            const uint32_t o = brmk::object_pool + r * brmk::object_record_size;
            const uint8_t b = static_cast<uint8_t>(run * 32 + r);
            c.ram8(o + brmk::object_surface_angle, b).ram8(o + brmk::object_phase, b);
            bench::Registers at;
            at.a[0] = 0xFF000000u | o;
            c.call(kLimit, at).call(kPhase, at).call(kLimit, at).call(kSpeedUp, at).call(kSlowDown, at);
        }
        benchtest::expect_floor_agrees(c);
    }
}

}  // namespace
