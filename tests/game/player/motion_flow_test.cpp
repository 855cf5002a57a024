// An airborne player moving left at 3 pixels a frame from X 28 over an empty
// map of plane A, run by the physics once a frame with the real collision
// pass, map pass, layer limits and collision response: the first frame
// takes it to 25; the second would take it to 22 and the left limit holds
// it at 24 with the left contact bit and its horizontal speeds stopped; the
// third, with no speed left, ends at 24 again, and exactly 24 is a hit of
// the limit too.
#include <gtest/gtest.h>

#include <vector>

#include "player_bench.h"

namespace {

constexpr uint32_t kLoop = 0x1FF000;
constexpr uint32_t kBlockTable = 0x1C0000;
constexpr uint32_t kFrames = 3;

// One frame each: the wait for the vertical blank, the contact bits
// cleared as the control's closing step clears them, then the physics of
// record A; a frame count in work RAM nothing else touches.
const char* const kFrameLoop =
    "1:      jsr     (0x0B61C0).l\n"
    "        lea     (player_record_a).w,a0\n"
    "        clr.b   object_map_flags(a0)\n"
    "        jsr     (0x0B419A).l\n"
    "        subq.w  #1,(0x00FF8000).l\n"
    "        bne.s   1b\n"
    "        rts\n";

struct Frame {
    uint16_t x = 0;
    uint8_t bits = 0;
    uint32_t speed = 0, momentum = 0, walk = 0;
    uint8_t dir = 0;
};

TEST(MotionFlow, AirbornePlayerMovingLeftStopsAtTheLayerEdge) {
    const uint32_t a = brmk::player_record_a;
    bench::Case c;
    c.name = "motion flow: moving left into the layer's left limit";
    c.frame_limit = kFrames + 4;
    c.piece_asm(kLoop, kFrameLoop).stand_in(kLoop, bench::StandInKind::Floor);
    c.ram16(0xFF8000, kFrames);
    // Plane A: an empty block map (block 0 everywhere, its faces all 0), a
    // 1000-pixel square layout, no camera path.
    c.piece_bytes(kBlockTable, std::vector<uint8_t>(16, 0));
    c.ram32(brmk::block_table_ptr, kBlockTable);
    c.ram32(brmk::layer_a + brmk::layer_map, brmk::level_map)
        .ram16(brmk::layer_a + brmk::layer_last_row, 0x1F80)
        .ram16(brmk::layer_a + brmk::layer_y_mask, 0x03F0)
        .ram16(brmk::layer_a + brmk::limit_x, 1000)
        .ram16(brmk::layer_a + brmk::limit_y, 1000);
    c.ram32(brmk::player_object_ptr, player::sx(a));
    c.ram32(a + brmk::object_x, 28u << 16).ram32(a + brmk::object_y, 200u << 16);
    c.ram16(a + brmk::object_half_width, 8).ram16(a + brmk::object_width, 16).ram16(a + brmk::object_height, 16);
    c.ram8(a + brmk::object_airborne, 0xFF).ram8(a + brmk::object_y_dir, 1);
    c.ram32(a + brmk::object_x_speed, 3u << 16).ram8(a + brmk::object_x_dir, 0xFF);
    c.ram32(a + brmk::player_momentum, 3u << 16).ram8(a + brmk::player_momentum_dir, 0xFF);
    c.ram32(a + brmk::player_push2, 0x8000).ram8(a + brmk::player_push2_dir, 0xFF);
    c.ram32(a + brmk::player_layer, player::sx(brmk::layer_a));
    c.ram16(a + brmk::player_y_mark, 0xFFFF);
    c.call(kLoop);
    std::vector<Frame> frames;
    c.after_frame = [&](int) {
        const bench::Memories m = bench::memories_now();
        if (frames.size() >= kFrames) return;
        Frame f;
        f.x = benchtest::ram16(m, a + brmk::object_x);
        f.bits = benchtest::ram8(m, a + brmk::object_map_flags);
        f.speed = benchtest::ram32(m, a + brmk::object_x_speed);
        f.momentum = benchtest::ram32(m, a + brmk::player_momentum);
        f.walk = benchtest::ram32(m, a + brmk::player_push2);
        f.dir = benchtest::ram8(m, a + brmk::object_x_dir);
        frames.push_back(f);
    };
    const bench::Result r = benchtest::expect_case(c);
    ASSERT_TRUE(r.error.empty()) << r.error;
    ASSERT_EQ(frames.size(), kFrames);

    EXPECT_EQ(frames[0].x, 25);
    EXPECT_EQ(frames[0].bits & 4, 0);
    EXPECT_EQ(frames[0].speed, 3u << 16);
    EXPECT_EQ(frames[0].dir, 0xFF);
    for (size_t i = 1; i < kFrames; ++i) {
        EXPECT_EQ(frames[i].x, 24) << i;
        EXPECT_EQ(frames[i].bits & 4, 4) << i;
        EXPECT_EQ(frames[i].speed, 0u) << i;
        EXPECT_EQ(frames[i].momentum, 0u) << i;
        EXPECT_EQ(frames[i].walk, 0u) << i;
        EXPECT_EQ(frames[i].dir, 1) << i;
    }
    // Nothing stood in for: the whole chain is the game's own.
    EXPECT_EQ(r.journal.size(), 1u);
}

}  // namespace
