// The background scroll on the routine bench: the dispatcher's two paths,
// the handlers of the thirteen modes and the frame's shake and jolts. The
// case files (the tables of the row modes, the vertical mappings, the views
// of each path, the shake and the jolts, mode 11's sway and mode 7's queued
// copies), the bobbing of mode 6 and the countdowns over many frames, mode
// 7's pattern in VRAM after the queue run, the translations against the
// floor in every mode from seeded random states, and a mode byte of 13.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "background_fixture.h"
#include "quarter_wave.h"

namespace {

using namespace brmk;
using namespace background;
using benchtest::ram16;
using benchtest::ram32;
using benchtest::ram8;
using bench::Registers;

constexpr uint32_t kQueueRun = 0x0B5D3E;

// A handler's entry registers: the view (X, Y), the mode x 4, the layers.
Registers handler_in(int mode, uint16_t x, uint16_t y) {
    Registers in;
    in.d[0] = x;
    in.d[1] = y;
    in.d[2] = static_cast<uint32_t>(mode * 4);
    in.a[0] = 0xFF000000u | layer_a;
    in.a[1] = 0xFF000000u | layer_b;
    return in;
}

TEST(BackgroundScroll, Cases) {
    for (const auto& file : benchtest::case_files(BRMK_BACKGROUND_CASES, "scroll_")) benchtest::expect_case_file(file);
}

// Mode 6 over many frames from offset 0, step 0, rising: the first frame
// turns it to sinking at 0, then -1 a frame down to -144, held one frame,
// then rising by 1 back to 0, where it turns again.
TEST(BackgroundScroll, Mode6BobsBetweenZeroAndMinus144) {
    struct Row {
        int calls;
        int16_t offset;
        uint8_t direction;
    };
    for (const Row& t : {Row{1, 0, 0xFF}, Row{2, -1, 0xFF}, Row{145, -144, 0xFF}, Row{146, -144, 0}, Row{147, -143, 0},
                         Row{289, -1, 0}, Row{290, 0, 0xFF}, Row{291, -1, 0xFF}}) {
        bench::Case c;
        c.name = "mode 6 after " + std::to_string(t.calls) + " frames";
        for (int i = 0; i < t.calls; ++i) c.call(kScrollModes[6], handler_in(6, 1000, 600));
        const bench::Result r = bench::run(c);
        ASSERT_TRUE(r.error.empty()) << r.error;
        EXPECT_EQ(ram16(r.final, scroll_values + 2), static_cast<uint16_t>(t.offset)) << c.name;
        EXPECT_EQ(ram8(r.final, scroll_values + 4), t.direction) << c.name;
        EXPECT_EQ(ram8(r.final, scroll_values + 5), 1) << c.name;
    }
}

// The countdowns frame by frame: a shake count of 1 shakes one frame and
// then no more; the vertical jolt from 3 applies entries 3, 2, 1 (+3, -2,
// +1) and then nothing; the view's Y is the camera's plus that frame's
// offset only.
TEST(BackgroundScroll, CountdownsRunOutFrameByFrame) {
    struct Row {
        uint8_t shake;
        uint16_t jolt_b;
        int frames;
        int16_t dx, dy;
    };
    for (const Row& t : {Row{1, 0, 1, 0, -1}, Row{1, 0, 2, 0, 0}, Row{0, 3, 1, 0, 3}, Row{0, 3, 2, 0, -2},
                         Row{0, 3, 3, 0, 1}, Row{0, 3, 4, 0, 0}, Row{0, 3, 5, 0, 0}}) {
        bench::Case c;
        c.name = "shake " + std::to_string(t.shake) + ", jolt " + std::to_string(t.jolt_b) + ", frame " +
                 std::to_string(t.frames);
        lay_shake_table(c);
        c.ram32(camera_x, 1000u << 16).ram32(camera_y, 600u << 16).ram8(bg_scroll_mode, 1);
        c.ram8(screen_shake, t.shake).ram8(screen_shake + 1, 5).ram16(shake_index_b, t.jolt_b);
        c.ram32(random_seed, 0x0100FFFF);
        for (int i = 0; i < t.frames; ++i) c.call(kScroll);
        const bench::Result r = bench::run(c);
        ASSERT_TRUE(r.error.empty()) << r.error;
        EXPECT_EQ(ram16(r.final, view_offset), static_cast<uint16_t>(t.dx)) << c.name;
        EXPECT_EQ(ram16(r.final, view_offset + 2), static_cast<uint16_t>(t.dy)) << c.name;
        EXPECT_EQ(ram16(r.final, layer_b + layer_view_y), static_cast<uint16_t>(600 + t.dy)) << c.name;
        EXPECT_EQ(ram16(r.final, shake_index_b), t.jolt_b > t.frames ? t.jolt_b - t.frames : 0) << c.name;
    }
}

// Mode 7's pattern after the queue run (mode7_pattern), the view it
// returns, and its copies: four of 128 bytes when the line r is 0, else
// eight whose two lengths add up to 128.
TEST(BackgroundScroll, Mode7DrawsThePatternShifted) {
    constexpr uint16_t kBase = 0x0100;  // the versions' first tile
    constexpr uint16_t kBlockWord = 0xA345;  // block 317's first word: tile $345
    const uint32_t source = kBase * 32u, dest = (kBlockWord & 0x7FF) * 32u;
    std::vector<uint8_t> vram(0x10000, 0xEE);
    for (uint32_t i = 0; i < 8 * 512; ++i) vram[source + i] = static_cast<uint8_t>(i * 7 + i / 251);
    std::mt19937 rng(7);
    std::vector<std::pair<uint16_t, uint16_t>> views = {{0, 0}, {0xFFFA, 0xFFC0}, {0x0014, 0x0011}, {0x0F0E, 0x0040},
                                                        {0xFFFF, 0xFFFF}, {0x8000, 0x7FFF}};
    for (int n = 0; n < 12; ++n) views.emplace_back(static_cast<uint16_t>(rng()), static_cast<uint16_t>(rng()));
    for (const auto& [x, y] : views) {
        const int r = (static_cast<uint16_t>(-y) >> 1) & 31;
        bench::Case c;
        c.name = "mode 7 from (" + std::to_string(x) + ", " + std::to_string(y) + ")";
        c.patches.push_back({bench::Space::Vram, 0, vram});
        c.ram16(sprite_tile_table, kBase).ram16(block_tile_set1, kBlockWord);
        c.call(kScrollModes[7], handler_in(7, x, y));
        const bench::Result queued_only = bench::run(c);
        ASSERT_TRUE(queued_only.error.empty()) << queued_only.error;
        EXPECT_EQ(queued_only.calls[0].out.D[0] & 0xFFFF, static_cast<uint32_t>(x >> 2)) << c.name;
        EXPECT_EQ(queued_only.calls[0].out.D[1] & 0xFFFF, static_cast<uint32_t>(y >> 2)) << c.name;
        EXPECT_EQ(queued_only.calls[0].a7_balance, 0) << c.name;
        const std::vector<uint8_t> entries = queued(queued_only.final.ram);
        ASSERT_EQ(entries.size(), r == 0 ? 40u : 80u) << c.name;
        for (size_t e = 0; e < entries.size() / 10; ++e)
            EXPECT_EQ(entries[10 * e + 1] | entries[10 * e + 2] << 8, r == 0 ? 128 : e < 4 ? 128 - 4 * r : 4 * r)
                << c.name << ", copy " << e;

        c.call(kQueueRun);
        const bench::Result drawn = bench::run(c);
        ASSERT_TRUE(drawn.error.empty()) << drawn.error;
        const std::vector<uint8_t> got(drawn.final.vram.begin() + dest, drawn.final.vram.begin() + dest + 512);
        EXPECT_EQ(got, mode7_pattern(vram, source, x, y)) << c.name;
        EXPECT_EQ(drawn.final.vram[dest - 1], 0xEE) << c.name;
        EXPECT_EQ(drawn.final.vram[dest + 512], 0xEE) << c.name;
    }
}

// The whole frame's scroll in every mode, translated and in the floor, from
// random states with random cameras, offsets, counters, seeds and limits.
TEST(BackgroundScroll, AgreesWithTheFloorInEveryMode) {
    std::mt19937 rng(115);
    for (int mode = 0; mode < 13; ++mode)
        for (uint64_t seed = 1; seed <= 3; ++seed) {
            bench::Case c;
            c.name = "scroll in mode " + std::to_string(mode) + " from random state " + std::to_string(seed);
            c.random_seed = seed * 13 + static_cast<uint64_t>(mode);
            lay_shake_table(c);
            gametest::lay_quarter_wave(c, 32767.0);
            c.ram8(bg_scroll_mode, static_cast<uint8_t>(mode)).ram8(plane_b_offset_mode, static_cast<uint8_t>(rng() % 2));
            c.ram32(camera_x, rng()).ram32(camera_y, rng());
            c.ram8(screen_shake, static_cast<uint8_t>(rng() % 3)).ram8(screen_shake + 1, static_cast<uint8_t>(rng() % 18));
            c.ram16(shake_index_a, static_cast<uint16_t>(rng() % 40)).ram16(shake_index_b, static_cast<uint16_t>(rng() % 40));
            c.ram8(tile_object_flag, rng() % 2 ? 0xFF : 0);
            c.ram16(camera_limits + 6, static_cast<uint16_t>(rng() % 3 == 0 ? 0 : rng() % 40));
            for (int frame = 0; frame < 2; ++frame) c.call(kScroll);
            benchtest::expect_floor_agrees(c);
        }
}

// A mode byte of 13 lands on the handler path itself, which calls the table
// again with the same byte: each level pushes its return address and grows
// the native stack. With the stack below the mode byte in work RAM nothing
// stops the chain until the runtime's stack runaway stop.
TEST(BackgroundScrollDeathTest, Mode13RunsAwayWithTheStackBelowTheModeByte) {
    bench::Case c;
    c.name = "mode 13, stack at $FF8000";
    c.ram8(bg_scroll_mode, 13);
    Registers in;
    in.a[7] = 0xFFFF8000;
    c.call(kScroll, in);
    c.frame_limit = 100;
    EXPECT_EXIT(bench::run(c), testing::ExitedWithCode(2), "game fiber stack runaway");
}

// With the stack at the top of work RAM, as the game's start-up leaves it,
// the chain's own return addresses reach the mode byte: the long pushed at
// $FFF828 (the 501st level) is the return address into the handler path,
// $0B2568, whose high byte turns the mode to 0, and the chain unwinds. (The
// pushes have run over the RAM jump slots too: the frame's vertical blank
// finds no code there.)
TEST(BackgroundScroll, Mode13WithTheStackAtTheTopOverwritesItsModeByte) {
    bench::Case c;
    c.name = "mode 13, stack at the top of work RAM";
    c.ram8(bg_scroll_mode, 13);
    c.call(kScroll);
    const bench::Result r = bench::run(c);
    ASSERT_TRUE(r.error.empty()) << r.error;
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_TRUE(r.calls[0].returned);
    EXPECT_EQ(r.calls[0].a7_balance, 0);
    EXPECT_EQ(ram16(r.final, bg_scroll_mode), 0x000Bu);
    EXPECT_EQ(r.searches.at(kScrollHandlerPath), 501u);
}

}  // namespace
