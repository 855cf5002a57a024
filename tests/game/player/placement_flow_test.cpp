// A new game into an odd level: the new game's records, the layout's start
// markers 0 and 1, the placement with the powered option and no marker
// search (start number 0), then three level frames of the palette state and
// the contact set-up in the game's order (each frame ends in the wait), the player moved 3 pixels right
// and 2 down before each frame's contact set-up as the physics would move
// it (its stored box left where it stood). The player stands at marker 1's point, starts powered, the palette is
// brightened (mode 4) from the first frame on and the contact box follows
// each move. The camera, the clear, the brightened palette and the vertical
// blank wait are the game's own.
#include <gtest/gtest.h>

#include <vector>

#include "player_bench.h"

namespace {

constexpr uint32_t kFlow = 0x1FF000;
constexpr uint32_t kFrames = 3;

const char* const kNewGameAndLevel =
    "        jsr     (0x0B334E).l\n"
    "        move.w  #0x0100,d0\n"          // start marker 0 at X 24, row 3
    "        move.w  #24,d1\n"
    "        moveq   #3,d7\n"
    "        jsr     (0x0B33D8).l\n"
    "        move.w  #0x1101,d0\n"          // start marker 1 at X 200, row 7
    "        move.w  #200,d1\n"
    "        moveq   #7,d7\n"
    "        jsr     (0x0B33D8).l\n"
    "        jsr     (0x0B3016).l\n"
    "1:      jsr     (0x0BD412).l\n"
    "        lea     (player_record_a).w,a0\n"
    "        move.w  player_x(a0),player_prev_x(a0)\n"
    "        move.w  player_y(a0),player_prev_y(a0)\n"
    "        move.w  player_x(a0),object_box_left(a0)\n"
    "        move.w  player_y(a0),object_box_top(a0)\n"
    "        addq.w  #3,player_x(a0)\n"
    "        addq.w  #2,player_y(a0)\n"
    "        jsr     (0x0B340A).l\n"
    "        movea.l (0x00FF8002).l,a1\n"   // what the frame left, 18 bytes a frame
    "        move.b  (palette_mode).w,(a1)+\n"
    "        move.b  (contact_flag).w,(a1)+\n"
    "        move.w  (player_record_a+player_x).w,(a1)+\n"
    "        move.w  (player_record_a+player_y).w,(a1)+\n"
    "        lea     (contact_box).w,a2\n"
    "        moveq   #5,d0\n"
    "2:      move.w  (a2)+,(a1)+\n"
    "        dbra    d0,2b\n"
    "        move.l  a1,(0x00FF8002).l\n"
    "        jsr     (0x0B61C0).l\n"
    "        subq.w  #1,(0x00FF8000).l\n"
    "        bne.s   1b\n"
    "        rts\n";

constexpr uint32_t kLog = 0xFF8010;

TEST(PlacementFlow, NewGameIntoAnOddLevelThenThreeFrames) {
    const uint32_t a = brmk::player_record_a;
    bench::Case c;
    c.name = "placement flow: new game, markers, odd level, three frames";
    c.frame_limit = kFrames + 4;
    c.piece_asm(kFlow, kNewGameAndLevel).stand_in(kFlow, bench::StandInKind::Floor);
    c.ram16(0xFF8000, kFrames).ram32(0xFF8002, player::sx(kLog));
    c.ram16(brmk::start_health, 4).ram16(brmk::start_lives, 3);
    c.ram16(brmk::level_number, 3);
    c.ram8(brmk::option_bytes + 8, 0xFF);  // the powered start
    c.ram16(brmk::layer_a + brmk::limit_x, 1024).ram16(brmk::layer_a + brmk::limit_y, 1024);
    c.call(kFlow);
    const bench::Result r = benchtest::expect_case(c);
    ASSERT_TRUE(r.error.empty()) << r.error;

    const bench::Memories& end = r.final;
    EXPECT_EQ(benchtest::ram32(end, brmk::player_object_ptr), player::sx(a));
    EXPECT_EQ(benchtest::ram8(end, a + brmk::object_form), 1);  // powered
    EXPECT_EQ(benchtest::ram8(end, brmk::player_record_b + brmk::object_form), 0);
    EXPECT_EQ(benchtest::ram16(end, a + brmk::player_lives), 3);
    EXPECT_EQ(benchtest::ram16(end, a + brmk::player_health), 4);
    // Marker 1's point: (200 + 8, 7 x 16 + 16), then three moves.
    for (uint32_t i = 0; i < kFrames; ++i) {
        const uint32_t log = kLog + 18 * i;
        const uint16_t x = static_cast<uint16_t>(208 + 3 * (i + 1)), y = static_cast<uint16_t>(128 + 2 * (i + 1));
        EXPECT_EQ(benchtest::ram8(end, log), 4) << i;  // palette mode: brightened
        EXPECT_EQ(benchtest::ram8(end, log + 1), 0xFF) << i;  // contact_flag
        EXPECT_EQ(benchtest::ram16(end, log + 2), x) << i;
        EXPECT_EQ(benchtest::ram16(end, log + 4), y) << i;
        // The stored box (16 x 16, its origin where the player stood)
        // moved by this frame's step: at the new position, inset 4/2, its
        // point at X and the middle.
        const uint16_t box[6] = {static_cast<uint16_t>(x + 4),  static_cast<uint16_t>(y + 2),
                                 x,                               static_cast<uint16_t>(y + 8),
                                 static_cast<uint16_t>(x + 12), static_cast<uint16_t>(y + 14)};
        for (uint32_t k = 0; k < 6; ++k) EXPECT_EQ(benchtest::ram16(end, log + 6 + 2 * k), box[k]) << i << " " << k;
    }
}

}  // namespace
