// The camera follow (func_0B2CBA), the view window (func_0B2EBE), the
// placement (func_0B2F9E) and the follow window (func_0B2FEE with its jump
// func_0B3012) on the routine bench: the worked examples as case files, a
// horizontally still target wherever it stands, the translation against the
// floor from seeded random levels, and the two dispatch entries inside
// instructions, which trap.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "bench_gtest.h"
#include "brmk_layout.h"
#include "camera_fixture.h"

namespace {

using camfix::ram16;
using camfix::ram32;
using camfix::Target;

TEST(CameraFollow, Cases) {
    for (const auto& file : benchtest::case_files(BRMK_CAMERA_CASES, "follow_")) benchtest::expect_case_file(file);
}

TEST(CameraPlacement, Cases) {
    for (const auto& file : benchtest::case_files(BRMK_CAMERA_CASES, "place_")) benchtest::expect_case_file(file);
}

// Without horizontal movement the speed is 0: neither the camera's X nor
// the window moves, left of the screen, inside the window, between the
// window and the screen's edges, at the edges or beyond them, whatever the
// target does vertically.
TEST(CameraFollow, AHorizontallyStillTargetNeverMovesTheCameraSideways) {
    constexpr uint16_t kCameraX = 2000, kCameraY = 1000;
    const int16_t screen_xs[] = {-300, -1, 0, 40, 127, 128, 150, 191, 192, 250, 319, 320, 700};
    const uint16_t windows[][2] = {{0, 128}, {64, 192}, {192, 320}};
    const int16_t dys[] = {0, -6, 9};
    for (const auto& w : windows)
        for (int16_t sx : screen_xs)
            for (int16_t dy : dys) {
                const uint16_t x = static_cast<uint16_t>(kCameraX + sx), y = kCameraY + 140;
                bench::Case c;
                c.name = "screen X " + std::to_string(sx) + ", window " + std::to_string(w[0]) + ".." +
                         std::to_string(w[1]) + ", dy " + std::to_string(dy);
                camfix::level_state(c, Target{x, y, x, static_cast<uint16_t>(y - dy)}, kCameraX, kCameraY, w[0], w[1]);
                c.ram16(brmk::camera_x + 2, 0x4321);
                c.call(camfix::kFollow);
                const bench::Result r = benchtest::expect_case(c);
                ASSERT_TRUE(r.error.empty()) << r.error;
                EXPECT_EQ(ram32(r.final, brmk::camera_x), static_cast<uint32_t>(kCameraX) << 16 | 0x4321) << c.name;
                EXPECT_EQ(ram16(r.final, brmk::camera_lookahead), w[0]) << c.name;
                EXPECT_EQ(ram16(r.final, brmk::camera_lookahead + 2), w[1]) << c.name;
                EXPECT_EQ(ram16(r.final, brmk::camera_follow_dx), 0) << c.name;
            }
}

// A random level around the target: player record A or B current, the
// target (the player, or an object at camera_table_ptr) near the camera or
// off the screen, moving by up to 20 pixels each way or not at all, with
// random direction, airborne, carry and special-state bytes, a random
// follow window (mostly a placed one), level limits, smallest position and
// hold line, and the camera path off, pending, started or held in a fade,
// with a random list of speeds and points around the camera.
void random_level(bench::Case& c, std::mt19937& rng) {
    auto pick = [&](std::initializer_list<uint32_t> v) { return *(v.begin() + rng() % v.size()); };
    auto near = [&](uint16_t v, int spread) { return static_cast<uint16_t>(v + static_cast<int>(rng() % (2 * spread + 1)) - spread); };
    const uint32_t player = rng() % 2 ? 0xFFFA06 : 0xFFFAEE;
    const uint32_t target = rng() % 3 ? player : camfix::kObject;
    c.ram32(brmk::player_object_ptr, 0xFF000000u | player);
    c.ram32(brmk::camera_table_ptr, target == player ? 0 : 0xFF000000u | target);
    const uint16_t x = static_cast<uint16_t>(rng() % 4000), y = static_cast<uint16_t>(rng() % 2000);
    c.ram16(target + brmk::player_x, x).ram16(target + brmk::player_y, y);
    c.ram16(target + brmk::player_prev_x, rng() % 4 ? near(x, 20) : x);
    c.ram16(target + brmk::player_prev_y, rng() % 4 ? near(y, 20) : y);
    c.ram8(player + brmk::object_x_dir, pick({0, 1, 0xFF})).ram8(player + brmk::object_y_dir, pick({0, 1, 0xFF}));
    c.ram8(player + brmk::object_airborne, pick({0, 1})).ram8(player + brmk::player_carry_mode, pick({0, 0, 1}));
    c.ram8(player + brmk::player_lives_held, pick({0, 0, 4}));
    c.ram32(brmk::camera_x, static_cast<uint32_t>(near(x, 300) - 160) << 16 | (rng() & 0xFFFF));
    c.ram32(brmk::camera_y, static_cast<uint32_t>(near(y, 200) - 112) << 16 | (rng() & 0xFFFF));
    const uint16_t l = rng() % 5 ? static_cast<uint16_t>(rng() % 193) : static_cast<uint16_t>(rng());
    c.ram16(brmk::camera_lookahead, l).ram16(brmk::camera_lookahead + 2, rng() % 5 ? l + 128 : static_cast<uint16_t>(rng()));
    c.ram16(brmk::layer_a + brmk::limit_x, static_cast<uint16_t>(400 + rng() % 6000));
    c.ram16(brmk::layer_a + brmk::limit_y, static_cast<uint16_t>(300 + rng() % 3000));
    c.ram16(brmk::camera_limits, rng() % 3 ? 0 : static_cast<uint16_t>(rng() % 2000));
    c.ram16(brmk::camera_limits + 2, rng() % 3 ? 0 : static_cast<uint16_t>(rng() % 1000));
    c.ram16(brmk::camera_y_hold, static_cast<uint16_t>(rng() % 2000));
    c.ram8(brmk::palette_fade_count, pick({0, 0, 0, 3}));
    std::vector<uint16_t> list;
    for (int i = 0, n = 1 + static_cast<int>(rng() % 4); i < n; ++i) {
        if (rng() % 2) list.push_back(static_cast<uint16_t>(0x8000 | (1 + rng() % 40)));
        list.push_back(static_cast<uint16_t>(1 + rng() % 3000));
        list.push_back(static_cast<uint16_t>(rng() % 2000));
    }
    list.push_back(0);
    std::vector<uint8_t> bytes;
    for (uint16_t w : list) bytes.insert(bytes.end(), {static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(w)});
    c.piece_bytes(camfix::kPathList, bytes);
    c.ram8(brmk::camera_smoothing, pick({0, 0, 0x80, 0x01}));
    c.ram8(brmk::camera_smoothing + brmk::camera_path_speed, static_cast<uint8_t>(1 + rng() % 20));
    c.ram32(brmk::camera_smoothing + brmk::camera_path_list, camfix::kPathList);
    c.ram16(brmk::camera_smoothing + brmk::camera_path_count, 0);
    c.ram8(brmk::camera_path_started, pick({0, 0xFF}));
}

TEST(CameraFollow, TranslationAgreesWithTheFloorOverRandomLevels) {
    std::mt19937 rng(48);
    for (uint64_t seed = 1; seed <= 30; ++seed) {
        bench::Case c;
        c.name = "camera follow in random level " + std::to_string(seed);
        c.random_seed = seed;
        random_level(c, rng);
        for (int frame = 0; frame < 8; ++frame) c.call(camfix::kFollow);
        const bench::Comparison cmp = benchtest::expect_floor_agrees(c);
        EXPECT_TRUE(cmp.cycles_compared) << c.name;
    }
}

// Two routine entries lie inside instructions: the address words $F920 of
// the path's load of camera_x and $F91C of the follow window's store of its
// left edge. Read as code they are line-F opcodes, whose trap ends the
// process.
TEST(CameraPlacement, TheEntriesInsideInstructionsStopAtTheirLineFOpcodes) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Trap {
        uint32_t at;
        const char* line;
    };
    for (const Trap& t : {Trap{camfix::kPathTrap, "\\[ILLEGAL\\] m68k trap vec=11 pc=0B2F94 opcode=F920 — abort"},
                          Trap{camfix::kWindowTrap, "\\[ILLEGAL\\] m68k trap vec=11 pc=0B2FFA opcode=F91C — abort"}}) {
        bench::Case c;
        c.name = "the entry at " + std::to_string(t.at);
        c.call(t.at);
        EXPECT_DEATH(bench::run(c), t.line) << c.name;
    }
}

}  // namespace
