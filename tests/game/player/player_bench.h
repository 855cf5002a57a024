// What the player tests share: the sign-extended record pointers the game
// keeps, the neighbours the physics reaches (stood in for, journalled), and a
// seeded picker for the random comparisons.
#pragma once

#include <cstdint>

#include "brmk_layout.h"
#include "bench_gtest.h"

namespace player {

// Work-RAM addresses as the game holds them in registers and pointer longs.
constexpr uint32_t sx(uint32_t ram_addr) { return 0xFF000000u | (ram_addr & 0xFFFFFF); }

// The routines the physics calls or jumps to that these tests stand in for:
// the music start, the sparkle step, the four probe stubs, the release, the
// collision response, the commit in a piece's frame, the airborne step, the
// riding update, the full collision pass and the bare return (all built:
// bypassed).
constexpr uint32_t kPhysicsNeighbours[] = {0x1FD83C, 0x0A4C64, 0x0B510E, 0x0B492A, 0x0B44E6, 0x0B44EA, 0x0B44EE,
                                           0x0B44F2, 0x0A8B2A, 0x0B4842, 0x0B44F6, 0x0B460C, 0x0B4840};

inline void stand_in_for_the_physics_neighbours(bench::Case& c) {
    for (uint32_t at : kPhysicsNeighbours) c.stand_in(at, bench::StandInKind::Return);
    for (uint32_t at : {0x1FD83Cu, 0x0A4C64u, 0x0B44E6u, 0x0B44EAu, 0x0B44EEu, 0x0B44F2u, 0x0A8B2Au, 0x0B44F6u,
                        0x0B460Cu, 0x0B510Eu, 0x0B492Au, 0x0B4842u, 0x0B4840u})
        c.bypass.push_back(at);
}

// Runs every case file of the player's cases/ folder whose name starts with
// prefix (at least one must).
inline void expect_cases(const char* prefix) {
    const auto files = benchtest::case_files(BRMK_PLAYER_CASES, prefix);
    ASSERT_FALSE(files.empty()) << prefix;
    for (const auto& file : files) benchtest::expect_case_file(file);
}

// Values drawn for one seeded case.
using Picker = benchtest::Picker;

}  // namespace player

namespace player {

// The routines the control calls or jumps to that its tests stand in for:
// the speed composition, the physics, the death check, the shield break,
// the four-way and carry-mode control, the drops, the fire, the release,
// the airborne step, the take-off, the sound and the camera's follow
// window (the built ones bypassed).
constexpr uint32_t kControlNeighbours[] = {0x0B4FA6, 0x0B419A, 0x0B361C, 0x0B38DE, 0x0B49A8, 0x0B4B04,
                                           0x0B530E, 0x0B5346, 0x0B5270, 0x0B54E0, 0x0B510E, 0x0B50D0,
                                           0x1FD922, 0x0B2FEE};

inline void stand_in_for_the_control_neighbours(bench::Case& c) {
    for (uint32_t at : kControlNeighbours) c.stand_in(at, bench::StandInKind::Return);
    for (uint32_t at : {0x0B4FA6u, 0x0B419Au, 0x0B361Cu, 0x0B38DEu, 0x0B49A8u, 0x0B4B04u, 0x0B530Eu, 0x0B5346u,
                        0x0B5270u, 0x0B54E0u, 0x0B510Eu, 0x0B50D0u, 0x1FD922u, 0x0B2FEEu})
        c.bypass.push_back(at);
}

}  // namespace player
