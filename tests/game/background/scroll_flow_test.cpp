// Six level frames of the background scroll as the frame body runs it: the
// camera placed at level start, then each frame the player moves, the
// camera follows, the scroll sets the views and the next frame's queue run
// carries out the copies. Frames 1-3 run mode 7 (layer B at a quarter of the
// camera, the pattern redrawn); before frame 4 the level turns to mode 9
// with a vertical jolt of 3. After each frame the views, the row table, the
// pattern in VRAM and the view offsets must match a reference worked out
// from the camera that frame.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "background_fixture.h"
#include "brmk_layout.h"
#include "camera_fixture.h"

namespace {

using namespace brmk;
using namespace background;
using benchtest::ram16;

constexpr uint32_t kMovePlayer = 0x1FF000;  // the case's own code: the player's move of the frame
constexpr uint32_t kToMode9 = 0x1FF100;     // the case's own code: mode 9 and a vertical jolt
constexpr uint32_t kQueueRun = 0x0B5D3E;
constexpr uint16_t kLimitY = 1800;
constexpr uint16_t kBase = 0x0080;       // mode 7's versions from tile $80
constexpr uint16_t kBlockWord = 0x0345;  // its pattern at tile $345

// The view offsets' stop: a view at or above 0 that the offset would carry
// below 0 stops at 0.
uint16_t shaken(uint16_t view, int16_t offset) {
    const uint16_t v = static_cast<uint16_t>(view + offset);
    return (v & 0x8000) && !(view & 0x8000) ? 0 : v;
}

TEST(BackgroundScrollFlow, SixFramesOfCameraScrollAndCopies) {
    std::vector<uint8_t> vram(0x10000, 0x11);
    const uint32_t source = kBase * 32u, dest = kBlockWord * 32u;
    for (uint32_t i = 0; i < 8 * 512; ++i) vram[source + i] = static_cast<uint8_t>(i * 13 + i / 509);
    std::vector<uint8_t> drawn_before;  // the pattern the last mode-7 frame left
    for (int frames = 1; frames <= 6; ++frames) {
        bench::Case c;
        c.name = "scroll flow, frame " + std::to_string(frames);
        camfix::level_state(c, {1200, 1500, 1200, 1500}, 0, 0);
        c.ram16(layer_a + limit_y, kLimitY);
        c.ram8(bg_scroll_mode, 7).ram16(sprite_tile_table, kBase).ram16(block_tile_set1, kBlockWord);
        lay_shake_table(c);
        c.patches.push_back({bench::Space::Vram, 0, vram});
        c.piece_asm(kMovePlayer,
                    "        move.w  (player_record_a+player_x).w,(player_record_a+player_prev_x).w\n"
                    "        move.w  (player_record_a+player_y).w,(player_record_a+player_prev_y).w\n"
                    "        addi.w  #37,(player_record_a+player_x).w\n"
                    "        subi.w  #23,(player_record_a+player_y).w\n"
                    "        rts\n");
        c.stand_in(kMovePlayer, bench::StandInKind::Floor);
        c.piece_asm(kToMode9,
                    "        move.b  #9,(bg_scroll_mode).w\n"
                    "        move.w  #3,(shake_index_b).w\n"
                    "        rts\n");
        c.stand_in(kToMode9, bench::StandInKind::Floor);
        bench::Registers at;
        at.d[2] = 1200;
        at.d[3] = 1500;
        c.call(camfix::kPlace, at);
        for (int f = 1; f <= frames; ++f) {
            if (f > 1) c.call(kQueueRun);  // the frame's head carries out the last frame's copies
            if (f == 4) c.call(kToMode9);
            c.call(kMovePlayer).call(camfix::kFollow).call(kScroll);
        }
        c.call(kQueueRun);
        const bench::Result r = benchtest::expect_case(c);
        ASSERT_TRUE(r.error.empty()) << r.error;

        const uint16_t x = ram16(r.final, camera_x), y = ram16(r.final, camera_y);
        const int16_t jolt = frames < 4 ? 0 : std::array<int16_t, 3>{3, -2, 1}[frames - 4];
        EXPECT_EQ(ram16(r.final, view_offset), 0) << c.name;
        EXPECT_EQ(ram16(r.final, view_offset + 2), static_cast<uint16_t>(jolt)) << c.name;
        EXPECT_EQ(ram16(r.final, layer_a + layer_view_x), x) << c.name;
        EXPECT_EQ(ram16(r.final, layer_a + layer_view_y), shaken(y, jolt)) << c.name;
        if (frames < 4) {
            EXPECT_EQ(ram16(r.final, layer_b + layer_view_x), x >> 2) << c.name;
            EXPECT_EQ(ram16(r.final, layer_b + layer_view_y), y >> 2) << c.name;
            const std::vector<uint8_t> got(r.final.vram.begin() + dest, r.final.vram.begin() + dest + 512);
            EXPECT_EQ(got, mode7_pattern(vram, source, x, y)) << c.name << ": the pattern";
            drawn_before = got;
        } else {
            EXPECT_EQ(ram16(r.final, layer_b + layer_view_x), x >> 4) << c.name;
            const uint16_t row = static_cast<uint16_t>(304 - (static_cast<uint16_t>(kLimitY - 208 - y) >> 5));
            EXPECT_EQ(ram16(r.final, layer_b + layer_view_y), shaken(row, jolt)) << c.name;
            for (int n = 0; n < 32; ++n) {
                const uint16_t want = n < 21   ? x / 16
                                      : n < 24 ? x / 10
                                      : n < 26 ? x / 8
                                      : n == 26 ? x / 6
                                      : n == 27 ? x / 4
                                                : x / 2;
                EXPECT_EQ(ram16(r.final, block_row_x_table + 2u * n), want) << c.name << ", row " << n;
            }
            const std::vector<uint8_t> got(r.final.vram.begin() + dest, r.final.vram.begin() + dest + 512);
            EXPECT_EQ(got, drawn_before) << c.name << ": mode 9 leaves the pattern alone";
            EXPECT_TRUE(queued(r.final.ram).empty()) << c.name;
        }
    }
}

}  // namespace
