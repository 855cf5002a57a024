// The push speed steps, the kind-8 spawn at an offset with the drop of carry
// mode 1, and the release of the attached object by its type, on the
// routine bench: the case files, and the steps against the floor over random
// speeds, directions and amounts.
#include <gtest/gtest.h>

#include <string>

#include "player_bench.h"

namespace {

TEST(PushSteps, Cases) {
    const auto files = benchtest::case_files(BRMK_PLAYER_CASES, "push_");
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) benchtest::expect_case_file(file);
}

TEST(PushSteps, TranslationsAgreeWithTheFloorOverRandomSpeeds) {
    // Directions: right, left, at rest, and any byte (only its sign and zero
    // matter); magnitudes and amounts from small (the rest snap) to any.
    const uint32_t directions[] = {0, 0xFF, 1, 0x80, 0x7F};
    for (uint64_t seed = 1; seed <= 16; ++seed) {
        player::Picker p(seed);
        bench::Case c;
        c.name = "push steps from random state " + std::to_string(seed);
        c.random_seed = seed;
        for (int i = 0; i < 24; ++i) {
            bench::Registers r;
            r.d[1] = p.in(0, 1) ? p.in(0, 0x3000) : p.any() & 0x3FFFFF;
            r.d[6] = p.in(0, 1) ? p.in(0, 0x3000) : p.any() & 0x3FFFFF;
            r.d[7] = (p.any() & 0xFFFFFF00u) | p.one_of(directions);
            c.call(p.in(0, 1) ? 0x0B508E : 0x0B50B0, r);
        }
        benchtest::expect_floor_agrees(c);
    }
}

}  // namespace
