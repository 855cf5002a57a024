// The per-frame update func_0A5126 with its loop, kind branches and tails
// (level space func_0A51D4, screen-fixed func_0A521E, the display record
// func_0A523A, the next record func_0A52AA, the end func_0A588E) on the
// routine bench: the case files (the bounds of both tests, the marker
// frame, the full display list, an empty pool, kind 37 running into the
// level-space tail), and the update against the floor over random pools,
// positions, sizes, camera words and display list fill.
#include <gtest/gtest.h>

#include <random>

#include "bench_gtest.h"
#include "effects_fixture.h"

namespace {

using namespace effects;

TEST(EffectDraw, Cases) {
    const auto files = benchtest::case_files(BRMK_EFFECTS_CASES, "draw_");
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) benchtest::expect_case_file(file);
}

TEST(EffectUpdate, Cases) {
    const auto files = benchtest::case_files(BRMK_EFFECTS_CASES, "update_");
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) benchtest::expect_case_file(file);
}

// Random pools: each record free ($FFFF or another negative word) or live
// with a kind whose handler draws in level space, draws fixed on the
// screen, ends on its third run, or kind 37; positions over the whole word
// range and near the camera, random sizes and frames (marker frames among
// them), the camera anywhere, the view window from it, the display list
// anywhere from empty to full, in a level or in map mode. Two updates a
// case, so that the records ended by the first are free in the second.
TEST(EffectUpdate, UpdateAndTailsAgreeWithTheFloor) {
    std::mt19937 rng(8912);
    for (uint64_t seed = 1; seed <= 24; ++seed) {
        bench::Case c;
        c.name = "update from random state " + std::to_string(seed);
        c.random_seed = seed;
        lay_handlers(c);
        const int count = seed % 3 ? 24 : 48;
        c.ram16(brmk::effect_count, static_cast<uint16_t>(count));
        const uint16_t cam_x = static_cast<uint16_t>(rng() % 3 ? rng() % 2048 : rng());
        const uint16_t cam_y = static_cast<uint16_t>(rng() % 3 ? rng() % 1024 : rng());
        c.ram16(brmk::camera_x, cam_x);
        c.ram16(brmk::camera_y, cam_y);
        const uint16_t top = cam_y & 0xFFF0, left = cam_x & 0xFFF0;
        c.ram16(brmk::view_window + brmk::view_top, top);
        c.ram16(brmk::view_window + brmk::view_bottom, static_cast<uint16_t>(top + 224));
        c.ram16(brmk::view_window + brmk::view_left, left);
        c.ram16(brmk::view_window + brmk::view_right, static_cast<uint16_t>(left + 336));
        c.ram16(brmk::level_hud_offset, seed % 2 ? 16 : 0);
        c.ram32(brmk::display_record_ptr, sx(brmk::display_records + brmk::display_record_size * (rng() % 80)));
        c.ram32(brmk::effect_free_stack_top, kStackBase + 4 * (rng() % static_cast<uint32_t>(count)));
        for (int i = 0; i < count; ++i) {
            const uint32_t r = record(i);
            static constexpr uint16_t kKinds[] = {0xFFFF, 0x8123, 2, 3, 17, 37};
            c.ram16(r + brmk::effect_kind, kKinds[rng() % 6]);
            const bool near = rng() % 4 != 0;
            c.ram16(r + brmk::effect_x, static_cast<uint16_t>(near ? cam_x + rng() % 400 - 40 : rng()));
            c.ram16(r + brmk::effect_y, static_cast<uint16_t>(near ? cam_y + rng() % 300 - 40 : rng()));
            c.ram16(r + brmk::effect_work, static_cast<uint16_t>(rng() % 4));
            c.ram8(r + brmk::effect_width, static_cast<uint8_t>(rng()));
            c.ram8(r + brmk::effect_height, static_cast<uint8_t>(rng()));
            c.ram32(r + brmk::effect_frame, rng() % 4 ? rng() & 0x7FFFFFFF : rng() | 0x80000000u);
        }
        c.call(kUpdate, regs_a6());
        c.call(kUpdate, regs_a6());
        const bench::Comparison cmp = benchtest::expect_floor_agrees(c);
        EXPECT_TRUE(cmp.cycles_compared) << c.name;
    }
}

}  // namespace
