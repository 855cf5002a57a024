// Ten level frames of a patrolling pool-B entity under the per-frame
// update, with the player landing on it and later letting go: in frame 3
// the landing step's call of the ride start (as the player's landing code
// makes it: the entity stored in +184 first, then func_0A4610 while +208 is
// 0), in frame 7 the release func_0A8B2A. While ridden the player moves
// with the entity by exactly its motion; before and after the entity steps
// and is drawn the same way, the player left where it is. Run translated
// and again with the update, the ride start and the release in the floor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"

namespace {

constexpr uint32_t kLoop = 0x1FF000;
constexpr uint32_t kStructure = 0x1FF400;
constexpr uint32_t kCounter = 0xFF8000;  // work RAM nothing else here uses
constexpr uint32_t kEntity = 0xFFFFDC8Cu;  // record 1
constexpr uint32_t kFrames = 10;
constexpr uint16_t kLandFrame = 3, kReleaseFrame = 7;  // passes of the loop

// One frame: the wait for the vertical blank; the display records handed
// out from the first again (as the sprite build does); in the landing frame
// the ride start, in the release frame the release; then the pool-B update.
const char* const kFrameLoop =
    "1:      jsr     (0x0B61C0).l\n"
    "        move.l  #0xFFFF5874,(display_record_ptr).l\n"
    "        lea     (player_record_a).w,a0\n"
    "        cmpi.w  #10-3+1,(0x00FF8000).l\n"
    "        bne.s   2f\n"
    "        movea.l #0xFFFFDC8C,a4\n"
    "        movea.l a4,a5\n"
    "        move.l  a4,184(a0)\n"
    "        tst.b   208(a0)\n"
    "        bne.s   2f\n"
    "        jsr     (0x0A4610).l\n"
    "2:      cmpi.w  #10-7+1,(0x00FF8000).l\n"
    "        bne.s   3f\n"
    "        jsr     (0x0A8B2A).l\n"
    "3:      jsr     (0x0A3B3C).l\n"
    "        subq.w  #1,(0x00FF8000).l\n"
    "        bne.s   1b\n"
    "        rts\n";

bench::Case flow_case() {
    const uint32_t p = brmk::player_record_a;
    bench::Case c;
    c.name = "pool-B ride flow";
    c.frame_limit = kFrames + 3;
    c.piece_asm(kLoop, kFrameLoop).stand_in(kLoop, bench::StandInKind::Floor);
    c.ram16(kCounter, kFrames);
    // Type row 0: motion 4 (the horizontal patrol), no flags, speed 2.
    c.piece_bytes(brmk::pool_b_type_table, {0, 0, 0, 4, 0, 2, 0, 0});
    // A 2 x 1-cell structure.
    c.piece_bytes(kStructure, {2, 1, 0x12, 0x34, 0x56, 0x78});
    for (uint32_t i = 0; i < 8; ++i)
        if (i != 1) c.ram16(0xFFDBC0u + 204u * i + brmk::pool_b_state, 0xFFFF);
    c.ram32(kEntity + brmk::pool_b_left, 100u << 16).ram32(kEntity + brmk::pool_b_top, 300u << 16);
    c.ram16(kEntity + brmk::pool_b_width, 32).ram16(kEntity + brmk::pool_b_height, 16);
    c.ram16(kEntity + brmk::pool_b_state, 0x0A00).ram16(kEntity + brmk::pool_b_sprite_slot, 334);
    c.ram32(kEntity + brmk::pool_b_block_map, kStructure);
    c.ram8(kEntity + brmk::pool_b_speed, 2);
    c.ram16(brmk::view_window + brmk::view_top, 200).ram16(brmk::view_window + brmk::view_bottom, 424);
    c.ram16(brmk::view_window + brmk::view_left, 0).ram16(brmk::view_window + brmk::view_right, 336);
    c.ram32(brmk::cell_request_list_ptr, 0xFFFF0000u | brmk::cell_request_list);
    c.ram32(brmk::player_object_ptr, 0xFF000000u | p);
    c.ram32(p + brmk::object_x, 110u << 16).ram32(p + brmk::object_y, 284u << 16);
    c.call(kLoop);
    return c;
}

struct Frame {
    uint16_t entity_x = 0, player_x = 0, player_y = 0, drawn_x = 0, ride = 0;
    uint32_t target = 0;
};

TEST(PoolBRideFlow, ThePlayerMovesWithTheEntityOnlyWhileRiding) {
    bench::Case c = flow_case();
    // passes[k]: at the end of the frame of the loop's k-th pass (the pass
    // runs in the vertical blank, so the last one's frame ends the run).
    std::vector<Frame> passes(1);
    auto look = [&](const bench::Memories& m) {
        Frame f;
        const uint32_t p = brmk::player_record_a;
        f.entity_x = benchtest::ram16(m, kEntity + brmk::pool_b_left);
        f.player_x = benchtest::ram16(m, p + brmk::object_x);
        f.player_y = benchtest::ram16(m, p + brmk::object_y);
        f.drawn_x = benchtest::ram16(m, brmk::display_records);
        f.ride = benchtest::ram16(m, p + brmk::ride_state);
        f.target = benchtest::ram32(m, p + brmk::ride_target);
        passes.push_back(f);
    };
    c.after_frame = [&](int) { look(bench::memories_now()); };
    const bench::Result r = benchtest::expect_case(c);
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_TRUE(r.misses.empty());
    ASSERT_EQ(passes.size(), kFrames + 1);
    // After the k-th pass the entity has stepped k times.
    for (uint16_t k = 1; k <= kFrames; ++k) {
        SCOPED_TRACE(k);
        const Frame& f = passes[k];
        EXPECT_EQ(f.entity_x, 100 + 2 * k);
        EXPECT_EQ(f.drawn_x, f.entity_x + 128) << "drawn every frame";
        const bool riding = k >= kLandFrame && k < kReleaseFrame;
        EXPECT_EQ(f.ride, riding ? 1 : 0);
        EXPECT_EQ(f.target, riding ? kEntity : 0u);
        // Carried by the entity's 2 pixels in each pass from the landing one
        // (the update runs after the landing) up to the one before the
        // release (the release comes before the update).
        const int carried = k < kLandFrame ? 0 : std::min<int>(k, kReleaseFrame - 1) - kLandFrame + 1;
        EXPECT_EQ(f.player_x, 110 + 2 * carried);
        EXPECT_EQ(f.player_y, 284);
    }
    // The landing filled the window with the structure's two cells.
    EXPECT_EQ(benchtest::ram32(r.final, brmk::ride_window_first_cell), 0x12345678u);
}

TEST(PoolBRideFlow, AgreesWithTheFloor) {
    bench::Case c = flow_case();
    c.floor_bypass = {0x0A3B3C, 0x0A3C52, 0x0A3C9E, 0x0A3DD8, 0x0A3E8C, 0x0A3FE4, 0x0A46D4, 0x0A4610, 0x0A45DC, 0x0A8B2A};
    const bench::Comparison cmp = benchtest::expect_floor_agrees(c);
    EXPECT_EQ(cmp.translated.end, bench::End::Returned);
    EXPECT_EQ(cmp.floor.end, bench::End::Returned);
    EXPECT_GE(cmp.translated.frames, static_cast<int>(kFrames) - 1);
}

}  // namespace
