// The entry screen's cursor and buttons on the routine bench: the glides,
// the edges and the bottom row's passes, the button mask and its presses
// and page changes on their worked examples (case files), and both
// routines against the floor from random states.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "bench_gtest.h"
#include "brmk_layout.h"
#include "glyph_fixture.h"

namespace {

using bench::StandInKind;

constexpr uint32_t kCursor = 0x0C188C;
constexpr uint32_t kButtons = 0x0C1810;
constexpr uint32_t kKeyPress = 0x0C1FE8;
constexpr uint32_t kSound = 0x1FD922;

TEST(PasswordCursor, Glides) {
    for (const auto& file : benchtest::case_files(BRMK_PASSWORD_CASES, "cursor_")) benchtest::expect_case_file(file);
}

TEST(PasswordButtons, PressesAndPages) {
    for (const auto& file : benchtest::case_files(BRMK_PASSWORD_CASES, "buttons_")) benchtest::expect_case_file(file);
}

// Random work RAM (so random positions, glide states, masks and held
// buttons) and a random direction table; several frames in a row.
bench::Case random_case(const std::string& name, uint64_t seed) {
    bench::Case c;
    c.name = name + " from random state " + std::to_string(seed);
    c.random_seed = seed;
    std::mt19937 rng(static_cast<uint32_t>(seed));
    c.piece_bytes(brmk::password_direction_table, glyphfix::random_bytes(rng, 32));
    return c;
}

TEST(PasswordCursor, AgreesWithTheFloor) {
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        bench::Case c = random_case("cursor", seed);
        for (int i = 0; i < 6; ++i) c.call(kCursor);
        benchtest::expect_floor_agrees(c);
    }
}

TEST(PasswordButtons, AgreeWithTheFloor) {
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        bench::Case c = random_case("buttons", seed);
        c.piece_asm(kKeyPress, "        addq.b  #1,(password_picked_char).l\n        rts\n");
        c.stand_in(kKeyPress, StandInKind::Floor);
        c.bypass.push_back(kKeyPress);
        c.stand_in(kSound, StandInKind::Return);
        c.bypass.push_back(kSound);
        for (int i = 0; i < 4; ++i) {
            c.call(kCursor);
            c.call(kButtons);
        }
        benchtest::expect_floor_agrees(c);
    }
}

}  // namespace
