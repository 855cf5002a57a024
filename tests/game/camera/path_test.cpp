// The camera path (func_0B2EF6) on the routine bench, entered from the
// follow (func_0B2CBA) as the level frame does once a frame: the travel
// along the list, the hand-back to the follow, the hold at the end of the
// list, a point on the camera, and the translation against the floor over
// random lists.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "bench_gtest.h"
#include "brmk_layout.h"
#include "camera_fixture.h"

namespace {

using camfix::logged;
using camfix::Logged;
using camfix::ram16;
using camfix::ram32;
using camfix::ram8;
using camfix::Target;

uint32_t pixels(uint16_t p) { return static_cast<uint32_t>(p) << 16; }

// The camera at (100, 100), the list {speed 4, point (140, 100), end}: the
// path starts at once (the player is not moving right and down), the camera
// advances 4 pixels a frame on its 16.16 X and is at 140 after frame 10. In
// frame 11 the list ends: the negative mode byte hands back, the mode byte
// is cleared and the follow window is centred on the player at X 340
// (screen X 200: L = 136, R = 264). From frame 12 the follow runs: the
// player, 4 pixels right of its previous X, slides the window left by 8 and
// brings the camera 8 right.
TEST(CameraPath, TravelsItsPointsThenHandsBackToTheFollow) {
    bench::Case c;
    c.name = "path {$8004, 140, 100, 0}, mode $80";
    camfix::level_state(c, Target{340, 200, 336, 200}, 100, 100);
    camfix::path(c, 0x80, {0x8004, 140, 100, 0});
    camfix::add_logger(c);
    constexpr int kFrames = 13;
    for (int frame = 1; frame <= kFrames; ++frame) camfix::log_after(c, camfix::kFollow);
    const bench::Result r = benchtest::expect_case(c);
    ASSERT_TRUE(r.error.empty()) << r.error;
    for (int frame = 1; frame <= 10; ++frame) {
        const Logged l = logged(r.final, frame - 1);
        EXPECT_EQ(l.camera_x, pixels(static_cast<uint16_t>(100 + 4 * frame))) << "frame " << frame;
        EXPECT_EQ(l.camera_y, pixels(100)) << "frame " << frame;
    }
    const Logged handed = logged(r.final, 10);
    EXPECT_EQ(handed.camera_x, pixels(140));
    EXPECT_EQ(handed.l, 136) << "the player's screen X less 64";
    EXPECT_EQ(handed.r, 264);
    const Logged followed = logged(r.final, 11);
    EXPECT_EQ(followed.camera_x, pixels(148));
    EXPECT_EQ(followed.l, 128);
    EXPECT_EQ(followed.r, 256);
    const Logged settled = logged(r.final, 12);
    EXPECT_EQ(settled.camera_x, pixels(148)) << "the player now stands at screen X 192";
    EXPECT_EQ(settled.l, 120);
    const auto& m = r.final;
    EXPECT_EQ(ram8(m, brmk::camera_smoothing), 0);
    EXPECT_EQ(ram8(m, brmk::camera_path_started), 0xFF);
    EXPECT_EQ(ram8(m, brmk::shared_params), 0xFF);
    EXPECT_EQ(ram16(m, brmk::camera_follow_dx), 4) << "written by the follow of frames 12 and 13";
    EXPECT_EQ(ram16(m, brmk::camera_prev), 148) << "the camera before frame 13's follow";
    EXPECT_EQ(ram32(m, brmk::camera_smoothing + brmk::camera_path_list), camfix::kPathList + 6)
        << "the list's address is kept after the last point, not after its end word";
}

// With a positive mode byte the end of the list holds the camera: the count
// is set to $8000 with zero increments, and whenever it has run down (after
// $8000 / 4 = 8192 frames) the end word is read again. 8210 frames in, the
// camera is still at the end point and the count was set again 6 frames
// before.
TEST(CameraPath, APositiveModeHoldsTheCameraAtTheEndForGood) {
    bench::Case c;
    c.name = "path {$8004, 140, 100, 0}, mode $01, 8210 frames";
    camfix::level_state(c, Target{340, 200, 336, 200}, 100, 100);
    camfix::path(c, 0x01, {0x8004, 140, 100, 0});
    constexpr int kFrames = 8210;
    for (int frame = 1; frame <= kFrames; ++frame) c.call(camfix::kFollow);
    c.frame_limit = 100;
    const bench::Result r = benchtest::expect_case(c);
    ASSERT_TRUE(r.error.empty()) << r.error;
    const auto& m = r.final;
    EXPECT_EQ(ram32(m, brmk::camera_x), pixels(140));
    EXPECT_EQ(ram32(m, brmk::camera_y), pixels(100));
    EXPECT_EQ(ram8(m, brmk::camera_smoothing), 0x01);
    EXPECT_EQ(ram16(m, brmk::camera_smoothing + brmk::camera_path_count), 0x8000 - 4 * 6);
    EXPECT_EQ(ram32(m, brmk::camera_smoothing + brmk::camera_path_dx), 0u);
    EXPECT_EQ(ram32(m, brmk::camera_smoothing + brmk::camera_path_dy), 0u);
    EXPECT_EQ(ram16(m, brmk::camera_lookahead), 0) << "the follow window is never placed";
}

// A point on the camera's own pixel position gives no steps: the frame
// makes 65536 steps of nothing, and the next frame reads the next point.
TEST(CameraPath, APointOnTheCameraCostsAFrameWithoutMovement) {
    bench::Case c;
    c.name = "path {$8004, 100, 100, 140, 100, 0}";
    camfix::level_state(c, Target{340, 200, 336, 200}, 100, 100);
    camfix::path(c, 0x80, {0x8004, 100, 100, 140, 100, 0});
    camfix::add_logger(c);
    for (int frame = 1; frame <= 11; ++frame) camfix::log_after(c, camfix::kFollow);
    c.frame_limit = 100;
    const bench::Result r = benchtest::expect_case(c);
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_EQ(logged(r.final, 0).camera_x, pixels(100));
    EXPECT_EQ(logged(r.final, 0).camera_y, pixels(100));
    for (int frame = 2; frame <= 11; ++frame)
        EXPECT_EQ(logged(r.final, frame - 1).camera_x, pixels(static_cast<uint16_t>(100 + 4 * (frame - 1))))
            << "frame " << frame;
}

// Random lists of speed words and points around the camera (or far away),
// with the path at the start of the list or in the middle of a leg, run
// directly for a few frames; one list begins with speed 0.
TEST(CameraPath, TranslationAgreesWithTheFloorOverRandomLists) {
    std::mt19937 rng(102);
    for (uint64_t seed = 1; seed <= 24; ++seed) {
        bench::Case c;
        c.name = "camera path over random list " + std::to_string(seed);
        c.random_seed = seed;
        const uint16_t x = static_cast<uint16_t>(rng() % 3000), y = static_cast<uint16_t>(rng() % 2000);
        camfix::level_state(c, Target{static_cast<uint16_t>(rng()), 0, 0, 0}, x, y);
        c.ram16(brmk::camera_x + 2, static_cast<uint16_t>(rng())).ram16(brmk::camera_y + 2, static_cast<uint16_t>(rng()));
        std::vector<uint16_t> list;
        if (seed == 1) list.push_back(0x8000);
        for (int i = 0, n = 1 + static_cast<int>(rng() % 4); i < n; ++i) {
            for (int s = static_cast<int>(rng() % 3); s > 0; --s) list.push_back(static_cast<uint16_t>(0x8000 | rng()));
            const int spread = rng() % 2 ? 8 : 600;
            list.push_back(static_cast<uint16_t>(x + rng() % (2 * spread + 1) - spread) & 0x7FFF);
            list.push_back(static_cast<uint16_t>(y + rng() % (2 * spread + 1) - spread));
            if (list[list.size() - 2] == 0) list[list.size() - 2] = 1;
        }
        list.push_back(0);
        camfix::path(c, rng() % 2 ? 0x80 : 0x01, list);
        c.ram8(brmk::camera_smoothing + brmk::camera_path_speed, static_cast<uint8_t>(1 + rng() % 12));
        if (seed % 3 == 0) {
            c.ram32(brmk::camera_smoothing + brmk::camera_path_dx, rng() % 0x30000 - 0x18000);
            c.ram32(brmk::camera_smoothing + brmk::camera_path_dy, rng() % 0x30000 - 0x18000);
            c.ram16(brmk::camera_smoothing + brmk::camera_path_count, static_cast<uint16_t>(1 + rng() % 30));
        }
        // Speed 0 makes 65536 unit steps a frame, about 30 frames' time each.
        for (int frame = 0, frames = seed == 1 ? 2 : 12; frame < frames; ++frame) c.call(camfix::kPath);
        c.frame_limit = 100;
        benchtest::expect_floor_agrees(c);
    }
}

}  // namespace
