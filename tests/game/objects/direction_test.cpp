// The direction codes on the routine bench: the case files (the worked
// displacements, the velocity forms, the candidates left below the stack
// pointer), and both entries against the floor on their own code over
// random vectors up to 4095 per axis laid on seeded random states. Each call
// gets its own stack, so the ten bytes below every call's return address
// are compared with the rest of work RAM.
#include <gtest/gtest.h>

#include <random>

#include "bench_gtest.h"
#include "brmk_layout.h"

namespace {

constexpr uint32_t kFromDisplacement = 0x0A89C4;
constexpr uint32_t kFromVelocity = 0x0A8A84;
constexpr int kCallsPerCase = 40;
// Each call's stack pointer: 16 bytes apart from $FF8000 down.
uint32_t call_stack(int i) { return 0xFFFF8000u - 16u * static_cast<uint32_t>(i); }

TEST(DirectionCodes, Cases) {
    const auto files = benchtest::case_files(BRMK_OBJECTS_CASES, "direction_");
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) benchtest::expect_case_file(file);
}

// A magnitude up to 4095, small ones (the too-short limit, the diagonal)
// often.
int magnitude(std::mt19937& rng) {
    const int band = std::uniform_int_distribution<int>(0, 3)(rng);
    const int hi = band == 0 ? 8 : band == 1 ? 40 : 4095;
    return std::uniform_int_distribution<int>(0, hi)(rng);
}

TEST(DirectionCodes, DisplacementAgreesWithTheFloor) {
    for (uint64_t seed = 1; seed <= 25; ++seed) {
        std::mt19937 rng(static_cast<uint32_t>(seed));
        bench::Case c;
        c.name = "direction from random displacements " + std::to_string(seed);
        c.random_seed = seed;
        auto word = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        for (int i = 0; i < kCallsPerCase; ++i) {
            const int ox = word(-20000, 20000);
            const int oy = word(-20000, 20000);
            int dx = magnitude(rng), dy = magnitude(rng);
            if (word(0, 5) == 0) dy = dx;  // the diagonal
            if (word(0, 1)) dx = -dx;
            if (word(0, 1)) dy = -dy;
            bench::Registers r;
            const uint32_t hi = static_cast<uint32_t>(word(0, 0xFFFF)) << 16;  // upper words of no account
            r.d[0] = hi | static_cast<uint16_t>(ox + dx);
            r.d[1] = hi | static_cast<uint16_t>(oy + dy);
            r.d[2] = hi | static_cast<uint16_t>(ox);
            r.d[3] = hi | static_cast<uint16_t>(oy);
            r.a[7] = call_stack(i);
            c.call(kFromDisplacement, r);
        }
        benchtest::expect_floor_agrees(c);
    }
}

TEST(DirectionCodes, VelocityAgreesWithTheFloor) {
    // One record-sized area per call in the upper half of work RAM.
    for (uint64_t seed = 1; seed <= 25; ++seed) {
        std::mt19937 rng(static_cast<uint32_t>(seed + 1000));
        bench::Case c;
        c.name = "direction from random velocities " + std::to_string(seed);
        c.random_seed = seed;
        static constexpr uint8_t kDirs[] = {0, 0xFF, 1, 0x80, 0x7F};
        auto any = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        for (int i = 0; i < kCallsPerCase; ++i) {
            const uint32_t obj = 0xFF9000u + 64u * static_cast<uint32_t>(i);
            // Bits 8-23 up to 4095 (below 16 pixels a frame), junk above and below.
            auto speed = [&](void) {
                const uint32_t mid = static_cast<uint32_t>(any(0, 3) == 0 ? any(0, 2) : magnitude(rng));
                return (any(0, 3) == 0 ? static_cast<uint32_t>(any(0, 255)) << 24 : 0u) | mid << 8 |
                       static_cast<uint32_t>(any(0, 255));
            };
            c.ram32(obj + brmk::object_x_speed, speed());
            c.ram32(obj + brmk::object_y_speed, any(0, 4) == 0 ? 0 : speed());
            c.ram8(obj + brmk::object_x_dir, kDirs[any(0, 4)]);
            c.ram8(obj + brmk::object_y_dir, kDirs[any(0, 4)]);
            bench::Registers r;
            r.a[0] = 0xFF000000u | obj;
            r.a[7] = call_stack(i);
            c.call(kFromVelocity, r);
        }
        benchtest::expect_floor_agrees(c);
    }
}

}  // namespace
