// A player falling onto a movable block piece that rises a pixel a frame,
// run by the physics once a frame with the collision response, the piece
// test, the landing reaction and the body scan as the game has them. The
// test stands in for the probes: the full collision pass only moves the
// probe's Y by the step, the mode-0 ground probe puts the feet back on the
// floor row of the ridden piece's block map; both then jump on into the
// collision response, as the game's do (the start of a piece ride is stood
// in for too). Once landed, each frame commits
// the probe position in the piece's frame twice (the ground probe's chain
// and the physics' own), so the player rises with the piece. At a set frame
// the ground probe finds the player off the piece: the physics lets go of
// it (the delay before landing again is 8) and the player falls through the
// piece while the delay runs. With the delay already run out, the same fall
// lands again at once.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "player_bench.h"

namespace {

constexpr uint32_t kLoop = 0x1FF000;
constexpr uint32_t kBlockTable = 0x1C0000;  // cartridge space no routine uses
constexpr uint32_t kCounter = 0xFF8000;     // work RAM the routines leave alone
constexpr uint32_t kNoDelay = 0xFF8002;
constexpr uint32_t kEntity = 0xFF8100;
constexpr uint32_t kMap = 0xFF8200;
constexpr uint32_t kFrames = 36;
constexpr uint32_t kWalkOff = 16;  // the counter's value in the frame the player leaves the piece
constexpr uint16_t kTop = 0x180;   // the entity's top at the start
constexpr uint16_t kSurface = 36;  // the floor under column 5, below the entity's top
constexpr uint32_t kRideAt = 0x0A4610;

// One frame each: the wait for the vertical blank; the delay before a new
// landing counted down as player control does (or cleared, in the run where
// it has already run out); the entity rises a pixel; the physics of
// record A.
const char* const kFrameLoop =
    "1:      jsr     (0x0B61C0).l\n"
    "        lea     (player_record_a).w,a0\n"
    "        tst.b   (0x00FF8002).l\n"
    "        beq.s   2f\n"
    "        clr.b   reland_delay(a0)\n"
    "2:      tst.b   reland_delay(a0)\n"
    "        beq.s   3f\n"
    "        subq.b  #1,reland_delay(a0)\n"
    "3:      subq.w  #1,(0x00FF8104).l\n"
    "        jsr     (0x0B419A).l\n"
    "        subq.w  #1,(0x00FF8000).l\n"
    "        bne.s   1b\n"
    "        rts\n";

// The full collision pass: the probe's Y moved by the step; a negative fall
// reference takes the Y; on into the collision response.
const char* const kFullPass =
    "        move.l  (probe_step_y).w,d0\n"
    "        tst.b   object_y_dir(a0)\n"
    "        bmi.s   1f\n"
    "        add.l   d0,(probe_pos+4).w\n"
    "        bra.s   2f\n"
    "1:      sub.l   d0,(probe_pos+4).w\n"
    "2:      tst.w   player_y_mark(a0)\n"
    "        bpl.s   3f\n"
    "        move.w  object_y(a0),player_y_mark(a0)\n"
    "3:      jmp     (0x0B44F6).l\n";

// The mode-0 ground probe on the ridden piece: the feet on its floor row
// (16 + 36 below the frame's origin, 16 above the entity's top); in the
// frame the counter reaches 16 the player has walked off (airborne); on
// into the collision response.
const char* const kGroundProbe =
    "        move.l  #0x00340000,(probe_pos+4).w\n"
    "        cmpi.w  #16,(0x00FF8000).l\n"
    "        bne.s   1f\n"
    "        st      object_airborne(a0)\n"
    "1:      jmp     (0x0B44F6).l\n";

// The start of a piece ride: the ride state 1 on the entity, no piece
// record for a one-piece entity.
const char* const kPieceRide =
    "        move.w  #1,ride_state(a0)\n"
    "        move.l  a4,ride_target(a0)\n"
    "        moveq   #0,d0\n"
    "        cmpa.l  a4,a5\n"
    "        beq.s   1f\n"
    "        move.l  a5,d0\n"
    "1:      move.l  d0,player_ride_piece(a0)\n"
    "        rts\n";

struct Frame {
    uint16_t ride = 0;
    uint8_t delay = 0;
    bool airborne = false;
    uint16_t x = 0, y = 0, top = 0;
    uint16_t counter = 0;  // the loop's frames still to run after this one
    int long_writes = 0;  // long writes to the record's X: the commits
    int word_writes = 0;  // word writes to it: the probe's X taken by the test for a piece landing
};

struct Flow {
    std::vector<Frame> frames;
    std::vector<int> rides;  // the frames the piece ride started in
    size_t off = 0;          // the frame the player walks off the piece in
    bench::Result r;
};

Flow run(bool delay_run_out) {
    const uint32_t a = brmk::player_record_a;
    bench::Case c;
    c.name = delay_run_out ? "riding flow, the delay run out" : "riding flow";
    c.frame_limit = kFrames + 4;
    c.piece_asm(kLoop, kFrameLoop).stand_in(kLoop, bench::StandInKind::Floor);
    c.piece_asm(0x0B4842, kFullPass).stand_in(0x0B4842, bench::StandInKind::Floor);
    c.piece_asm(0x0B48A0, kGroundProbe).stand_in(0x0B48A0, bench::StandInKind::Floor);
    c.piece_asm(kRideAt, kPieceRide).stand_in(kRideAt, bench::StandInKind::Floor);
    c.bypass.push_back(kRideAt);
    // The music start, the sparkle step, the airborne step, the riding
    // update, the landing impact and the bare return; the built ones and the
    // two pieces above bypassed.
    for (uint32_t at : {0x1FD83Cu, 0x0A4C64u, 0x0B510Eu, 0x0B492Au, 0x0B34DCu, 0x0B4840u})
        c.stand_in(at, bench::StandInKind::Return);
    for (uint32_t at : {0x0B4842u, 0x0B48A0u, 0x0B510Eu, 0x0B492Au, 0x0B4840u}) c.bypass.push_back(at);
    c.trace.push_back({a + brmk::object_x, a + brmk::object_x + 3});

    // Block 3: a flat floor face of shape 1 (heights = the column).
    c.piece_bytes(kBlockTable, benchtest::big_endian_words({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0001, 0, 0, 0}));
    std::vector<uint8_t> heights(32, 0);
    for (uint8_t col = 0; col < 16; ++col) heights[16 + col] = col;
    c.piece_bytes(brmk::block_shape_tables, heights);
    c.piece_bytes(brmk::block_shape_types, std::vector<uint8_t>(32, 0));
    c.ram32(brmk::block_table_ptr, kBlockTable);
    // One entity of one piece, 32 x 48: its block map two cells wide, the
    // second row solid.
    c.ram32(brmk::pool_b_live_list, player::sx(kEntity)).ram32(brmk::pool_b_live_list + 4, 0);
    c.ram32(kEntity + brmk::pool_b_left, 0x01000000)
        .ram32(kEntity + brmk::pool_b_top, static_cast<uint32_t>(kTop) << 16)
        .ram16(kEntity + brmk::pool_b_width, 32)
        .ram16(kEntity + brmk::pool_b_height, 48)
        .ram8(kEntity + brmk::pool_b_solid, 1)
        .ram32(kEntity + brmk::pool_b_block_map, player::sx(kMap));
    c.patches.push_back({bench::Space::Ram, kMap, {2, 0, 0, 0, 0, 0, 0x40, 0x03, 0x40, 0x03, 0, 0, 0, 0}});

    // The player: over column 5, its feet 20 below the entity's top, falling
    // from rest.
    c.ram16(kCounter, kFrames).ram8(kNoDelay, delay_run_out ? 1 : 0);
    c.ram32(brmk::y_accel, 0x4000);
    c.ram32(brmk::player_object_ptr, player::sx(a));
    c.ram32(a + brmk::player_layer, player::sx(brmk::layer_a));
    c.ram32(a + brmk::object_x, 0x01050000).ram32(a + brmk::object_y, static_cast<uint32_t>(kTop + 20) << 16);
    c.ram16(a + brmk::object_half_width, 4).ram16(a + brmk::object_width, 8).ram16(a + brmk::object_height, 16);
    c.ram8(a + brmk::object_kind, 0x70);  // a player record
    c.ram16(a + brmk::player_y_mark, kTop + 20);
    c.ram8(a + brmk::object_airborne, 0xFF).ram8(a + brmk::object_y_dir, 0);
    c.call(kLoop);

    Flow flow;
    c.after_frame = [&](int frame) {
        const bench::Memories m = bench::memories_now();
        flow.frames.resize(static_cast<size_t>(frame) + 1);
        Frame& f = flow.frames[static_cast<size_t>(frame)];
        f.counter = benchtest::ram16(m, kCounter);
        f.ride = benchtest::ram16(m, a + brmk::ride_state);
        f.delay = benchtest::ram8(m, a + brmk::reland_delay);
        f.airborne = benchtest::ram8(m, a + brmk::object_airborne) != 0;
        f.x = benchtest::ram16(m, a + brmk::object_x);
        f.y = benchtest::ram16(m, a + brmk::object_y);
        f.top = benchtest::ram16(m, kEntity + brmk::pool_b_top);
    };
    flow.r = benchtest::expect_case(c);
    for (const bench::Write& w : flow.r.writes) {
        if (w.frame < 0 || static_cast<size_t>(w.frame) >= flow.frames.size()) continue;
        Frame& f = flow.frames[static_cast<size_t>(w.frame)];
        (w.bytes.size() == 4 ? f.long_writes : f.word_writes) += w.at == (a & 0xFFFFFF) ? 1 : 0;
    }
    for (const bench::JournalEntry& j : flow.r.journal) {
        if (j.at != kRideAt) continue;
        EXPECT_EQ(j.regs.A[4], player::sx(kEntity));
        EXPECT_EQ(j.regs.A[5], player::sx(kEntity));
        flow.rides.push_back(j.frame);
    }
    for (size_t k = 0; k < flow.frames.size(); ++k)
        if (flow.frames[k].counter == kWalkOff - 1 && flow.off == 0) flow.off = k;
    return flow;
}

TEST(RidingFlow, FallsOntoARisingPieceRidesItAndLeavesIt) {
    const Flow flow = run(false);
    ASSERT_TRUE(flow.r.error.empty()) << flow.r.error;
    EXPECT_TRUE(flow.r.misses.empty()) << "a routine neither built nor stood in for";
    const std::vector<Frame>& frames = flow.frames;
    ASSERT_EQ(flow.rides.size(), 1u) << "one landing on the piece";
    const size_t landed = static_cast<size_t>(flow.rides[0]);
    const size_t off = flow.off;
    ASSERT_GT(landed, 1u);
    ASSERT_LT(landed + 4, off);
    ASSERT_LT(off + 8, frames.size());

    // Falling onto the piece: airborne, no ride, the feet above the surface.
    for (size_t k = 1; k < landed; ++k) {
        EXPECT_TRUE(frames[k].airborne) << k;
        EXPECT_EQ(frames[k].ride, 0) << k;
        EXPECT_LT(frames[k].y, frames[k].top + kSurface) << k;
        EXPECT_GE(frames[k].y, frames[k - 1].y) << k;
    }
    // The landing: on the surface of the piece, on the ground, the ride
    // taken and the landing reaction's delay.
    EXPECT_EQ(frames[landed].y, frames[landed].top + kSurface);
    EXPECT_FALSE(frames[landed].airborne);
    EXPECT_EQ(frames[landed].ride, 1);
    EXPECT_EQ(frames[landed].delay, 2);
    // Riding: the feet on the rising piece's surface every frame (the probe
    // held in the piece's frame, so committed with its origin), committed
    // twice a frame, with no test for a piece landing.
    for (size_t k = landed + 1; k < off; ++k) {
        EXPECT_EQ(frames[k].ride, 1) << k;
        EXPECT_FALSE(frames[k].airborne) << k;
        EXPECT_EQ(frames[k].top, frames[k - 1].top - 1) << k;
        EXPECT_EQ(frames[k].y, frames[k].top + kSurface) << k;
        EXPECT_EQ(frames[k].x, 0x105) << k;
        EXPECT_EQ(frames[k].long_writes, 2) << k;
        EXPECT_EQ(frames[k].word_writes, 0) << k;
    }
    // Walked off: the ride let go, the delay 8; the commit of the probe
    // chain and the one after the release, both in the piece's frame.
    EXPECT_TRUE(frames[off].airborne);
    EXPECT_EQ(frames[off].ride, 0);
    EXPECT_EQ(frames[off].delay, 8);
    EXPECT_EQ(frames[off].y, frames[off].top + kSurface);
    EXPECT_EQ(frames[off].long_writes, 2);
    EXPECT_EQ(frames[off].word_writes, 0);
    // Falling through the piece while the delay runs: the feet within the
    // piece's landing reach at first, yet no landing test (no word write),
    // one commit a frame.
    EXPECT_GE(frames[off + 1].y, frames[off + 1].top + kSurface);
    EXPECT_LT(frames[off + 1].y, frames[off + 1].top + 48);
    for (size_t k = off + 1; k < off + 8; ++k) {
        EXPECT_EQ(frames[k].delay, 8 - (k - off)) << k;
        EXPECT_TRUE(frames[k].airborne) << k;
        EXPECT_EQ(frames[k].ride, 0) << k;
        EXPECT_EQ(frames[k].long_writes, 1) << k;
        EXPECT_EQ(frames[k].word_writes, 0) << k;
    }
    // The delay out: the landing test runs again, the player already below
    // the piece's reach.
    EXPECT_EQ(frames[off + 8].delay, 0);
    EXPECT_EQ(frames[off + 8].word_writes, 1);
    EXPECT_GT(frames[off + 8].y, frames[off + 8].top + 48);
    for (size_t k = off + 1; k < frames.size(); ++k) EXPECT_EQ(frames[k].ride, 0) << k;
}

TEST(RidingFlow, WithTheDelayRunOutTheFallLandsAgainAtOnce) {
    const Flow flow = run(true);
    ASSERT_TRUE(flow.r.error.empty()) << flow.r.error;
    const size_t off = flow.off;
    ASSERT_GT(off, 0u);
    ASSERT_EQ(flow.rides.size(), 2u);
    EXPECT_LT(static_cast<size_t>(flow.rides[0]), off);
    EXPECT_EQ(static_cast<size_t>(flow.rides[1]), off + 1);
    EXPECT_EQ(flow.frames[off + 1].ride, 1);
    EXPECT_EQ(flow.frames[off + 1].y, flow.frames[off + 1].top + kSurface);
}

}  // namespace
