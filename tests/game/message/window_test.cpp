// The message window's entry, driver, set-up, sprite preparation and exits
// on the routine bench: the case files (the driver's skips, drops and
// graphic cut short, the set-up's size limits, placements and special
// descriptors, the sprite walks, the exits) and the set-up against the
// floor from seeded random descriptors, scroll values and presentation
// states.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"
#include "message_fixture.h"

namespace {

using namespace msgfix;

TEST(MessageWindow, DriverSkipsDropsAndGraphicCutShort) {
    for (const auto& file : benchtest::case_files(BRMK_MESSAGE_CASES, "driver_")) benchtest::expect_case_file(file);
}

TEST(MessageWindow, SetUpLimits) {
    for (const auto& file : benchtest::case_files(BRMK_MESSAGE_CASES, "setup_limit_"))
        benchtest::expect_case_file(file);
}

TEST(MessageWindow, SetUpPlacement) {
    for (const auto& file : benchtest::case_files(BRMK_MESSAGE_CASES, "setup_placement_"))
        benchtest::expect_case_file(file);
}

TEST(MessageWindow, SetUpOfTheComposedAndPasswordMessages) {
    for (const auto& file : benchtest::case_files(BRMK_MESSAGE_CASES, "setup_descriptor_"))
        benchtest::expect_case_file(file);
}

TEST(MessageWindow, SpritePreparation) {
    for (const auto& file : benchtest::case_files(BRMK_MESSAGE_CASES, "sprites_")) benchtest::expect_case_file(file);
}

TEST(MessageWindow, Exits) {
    for (const auto& file : benchtest::case_files(BRMK_MESSAGE_CASES, "exit_")) benchtest::expect_case_file(file);
}

// A header that passes the limits often and fails each of them now and
// then: widths and heights around the thresholds and past the area limits,
// graphics, the three kinds of style and both layouts.
std::vector<uint8_t> random_header(std::mt19937& rng) {
    auto pick = [&rng](std::initializer_list<uint8_t> values) {
        return *(values.begin() + std::uniform_int_distribution<size_t>(0, values.size() - 1)(rng));
    };
    auto size = [&rng]() {
        switch (rng() % 3) {
        case 0: return static_cast<uint8_t>(8 + rng() % 7);    // around 10 and 13
        case 1: return static_cast<uint8_t>(14 + rng() % 28);  // up to the area limits
        default: return static_cast<uint8_t>(rng());
        }
    };
    const uint8_t left = static_cast<uint8_t>(rng() % 64), top = static_cast<uint8_t>(rng() % 40);
    const uint8_t width = size(), height = size();
    const uint8_t graphic = pick({0, 0, 1, 3});
    const uint8_t style = pick({0, 0xFE, static_cast<uint8_t>(rng())});
    const uint8_t layout = pick({0, 1});
    return {left, top, width, height, graphic, style, layout, 0};
}

TEST(MessageWindow, SetUpAgreesWithTheFloorOverRandomHeadersAndScrolls) {
    for (uint64_t seed = 1; seed <= 24; ++seed) {
        std::mt19937 rng(static_cast<uint32_t>(seed));
        bench::Case c;
        c.name = "set-up from random state " + std::to_string(seed);
        c.random_seed = seed;
        c.piece_bytes(kDescriptor, random_header(rng));
        c.ram32(brmk::sequence_pointer, kDescriptor);
        const uint8_t states[] = {1, 0, 0xFF, static_cast<uint8_t>(rng())};
        c.ram8(brmk::presentation_state, states[rng() % 4]);
        c.ram8(brmk::vdp_scroll_mode, static_cast<uint8_t>(rng() % 8));
        c.ram16(brmk::level_number, static_cast<uint16_t>(rng() % 2 ? rng() : 0));
        // The sprite list ends within a few entries of the reserved ones.
        const uint16_t reserved = static_cast<uint16_t>(rng() % 8);
        c.ram16(brmk::reserved_sprite_count, reserved);
        c.ram8(brmk::sprite_table + 8 * (reserved + rng() % 8) + 3, 0);
        // The scroll values and plane A under any box.
        std::vector<uint8_t> plane(0x1000), scroll(0x80), vscroll(2);
        for (auto& b : plane) b = static_cast<uint8_t>(rng());
        for (auto& b : scroll) b = static_cast<uint8_t>(rng());
        for (auto& b : vscroll) b = static_cast<uint8_t>(rng());
        c.patches.push_back({bench::Space::Vram, 0xC000, plane});
        c.patches.push_back({bench::Space::Vram, 0xBC00, scroll});
        c.patches.push_back({bench::Space::Vsram, 0, vscroll});
        bench::Registers in;
        in.a[0] = kDescriptor;
        c.call(kSetUp, in);
        benchtest::expect_floor_agrees(c);
    }
}

}  // namespace
