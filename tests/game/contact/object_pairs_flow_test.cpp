// A slow kind-8 mover falls onto an object that catches slow movers, over
// frames: once a frame a loop of the test moves it 8 pixels down (its last
// position kept as the previous one) and runs the mover's pass. Three
// frames bring no overlap (the third only touches the object's top); in
// the fourth its middle crosses the top edge, the side relation (its own
// code) tells a landing, and the mover is set onto the box top. The contact step is a
// piece of the test that jumps to its continuation, and the code there is
// the cartridge's own stretch without a routine, a piece here as well,
// which the floor runs until it returns into the landing; the stack comes
// back as the pass found it.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "contact_bench.h"

namespace {

constexpr uint32_t kLoop = 0x1FF400;
constexpr uint32_t kPasses = 0xFF8000;     // passes left, then passes done
constexpr uint32_t kContinued = 0xFF8004;  // counted by the continuation
constexpr uint32_t kStackBefore = 0xFF8008;
constexpr uint32_t kStackAfter = 0xFF800C;
constexpr uint32_t kMover = 0xFFFF4BC0;    // slot 10
constexpr uint32_t kObject = 0xFFFF46AC;   // slot 0
constexpr uint32_t kRow = brmk::kind8_type_table + 16 * 3;

const char* const kFrameLoop =
    "1:      jsr     (0x0B61C0).l\n"
    "        movea.l #0xFFFF4BC0,a0\n"
    "        move.w  object_x(a0),object_prev_x(a0)\n"
    "        move.w  object_y(a0),object_prev_y(a0)\n"
    "        addq.w  #8,object_y(a0)\n"
    "        movea.l #0x0CB518,a3\n"
    "        move.l  sp,(0x00FF8008).l\n"
    "        jsr     (0x0B09F0).l\n"
    "        move.l  sp,(0x00FF800C).l\n"
    "        addq.w  #1,(0x00FF8002).l\n"
    "        subq.w  #1,(0x00FF8000).l\n"
    "        bne.s   1b\n"
    "        rts\n";

// The contact step: straight on to the continuation in A5.
const char* const kContactStep = "        jmp     (a5)\n";
// The continuation, code without a routine: counts and returns.
const char* const kContinuation =
    "        addq.w  #1,(0x00FF8004).l\n"
    "        rts\n";

struct Frame {
    uint16_t y = 0, prev_y = 0, continued = 0;
    uint32_t first_pair = 0, sp_before = 0, sp_after = 0;
    uint8_t surface = 0;
};

TEST(ObjectPassFlow, ASlowMoverFallsOntoAnObjectThatCatchesIt) {
    bench::Case c;
    c.name = "a slow mover falls onto an object over four frames";
    c.frame_limit = 8;
    c.piece_asm(kLoop, kFrameLoop);
    c.stand_in(kLoop, bench::StandInKind::Floor);
    c.piece_asm(brmk::landing_step_end, kContinuation);
    c.piece_asm(0x0AEC92, kContactStep);
    c.bypass.push_back(0x0AEC92);
    c.stand_in(0x0AEC92, bench::StandInKind::Floor);
    c.bypass.push_back(0x1FD922);
    c.stand_in(0x1FD922, bench::StandInKind::Return);
    c.ram16(kPasses, 4);
    // The mover: 16 x 16, X 256, its bottom at 224, falling, airborne,
    // whole X speed 1, contact state 3.
    c.ram8(kMover + brmk::object_kind, 8);
    c.ram8(kMover + brmk::object_type_index, 3);
    c.ram8(kMover + brmk::object_contact_state, 3);
    c.ram16(kMover + brmk::object_x, 0x100);
    c.ram16(kMover + brmk::object_half_width, 8);
    c.ram16(kMover + brmk::object_width, 16);
    c.ram16(kMover + brmk::object_height, 16);
    c.ram16(kMover + brmk::object_y, 224);
    c.ram8(kMover + brmk::object_airborne, 0xFF);
    c.ram32(kMover + brmk::object_x_speed, 0x00018000);
    c.ram8(kMover + brmk::object_surface_angle, 0x0F);
    // The object: box 240-272 x 248-264, taking part in object contact,
    // catching slow movers.
    c.ram8(kObject + brmk::object_kind, 0);
    c.ram16(kObject + brmk::object_box_left, 240);
    c.ram16(kObject + brmk::object_width, 32);
    c.ram16(kObject + brmk::object_half_width, 16);
    c.ram16(kObject + brmk::object_box_top, 248);
    c.ram16(kObject + brmk::object_height, 16);
    c.ram8(kObject + brmk::object_type_flags_3, 0x80);
    c.ram8(kObject + brmk::object_type_flags_4, 0x20);
    c.ram8(kObject + brmk::object_keep, 3);
    c.ram32(brmk::object_run_list, kObject);
    c.ram32(brmk::object_run_list + 4, kMover);
    c.ram32(brmk::object_run_list + 8, 0);
    c.ram32(brmk::object_run_split, contact::sx(brmk::object_run_list + 4));
    c.call(kLoop);
    std::map<uint16_t, Frame> after;  // by passes done
    c.after_frame = [&](int) {
        const bench::Memories m = bench::memories_now();
        Frame f;
        f.y = benchtest::ram16(m, kMover + brmk::object_y);
        f.prev_y = benchtest::ram16(m, kMover + brmk::object_prev_y);
        f.surface = benchtest::ram8(m, kMover + brmk::object_surface_angle);
        f.continued = benchtest::ram16(m, kContinued);
        f.first_pair = benchtest::ram32(m, brmk::pair_list);
        f.sp_before = benchtest::ram32(m, kStackBefore);
        f.sp_after = benchtest::ram32(m, kStackAfter);
        after[benchtest::ram16(m, kPasses + 2)] = f;
    };
    const bench::Result r = benchtest::expect_case(c);
    ASSERT_TRUE(r.error.empty()) << r.error;
    ASSERT_EQ(r.end, bench::End::Returned);

    // Frames 1 to 3: bottoms at 232, 240 and 248 (touching the top): no
    // overlap, the list empty, the mover as moved.
    for (uint16_t n = 1; n <= 3; ++n) {
        ASSERT_TRUE(after.count(n)) << "pass " << n;
        EXPECT_EQ(after[n].y, 224 + 8 * n) << "pass " << n;
        EXPECT_EQ(after[n].first_pair, 0u) << "pass " << n;
        EXPECT_EQ(after[n].continued, 0) << "pass " << n;
        EXPECT_EQ(after[n].surface, 0x0F) << "pass " << n;
    }
    // Frame 4: the bottom at 256, the middle from 240 to 248 across the
    // top edge: landed on the box top, the map attribute cleared, the
    // continuation run once.
    ASSERT_TRUE(after.count(4));
    EXPECT_EQ(after[4].prev_y, 248);
    EXPECT_EQ(after[4].y, 248);
    EXPECT_EQ(after[4].first_pair, kObject);
    EXPECT_EQ(after[4].surface, 0);
    EXPECT_EQ(after[4].continued, 1);
    for (const auto& [n, f] : after) EXPECT_EQ(f.sp_after, f.sp_before) << "pass " << n;

    // The landing's sound and the contact step with its continuation, in
    // the fourth frame only.
    std::vector<std::pair<uint32_t, int>> calls;
    for (const auto& j : r.journal) {
        if (j.at == kLoop) continue;
        calls.push_back({j.at, j.frame});
        if (j.at == 0x0AEC92) {
            EXPECT_EQ(j.regs.A[5], brmk::landing_step_end);
            EXPECT_EQ(j.regs.A[0], kMover);
        }
        if (j.at == 0x1FD922) {
            EXPECT_EQ(j.regs.D[0] & 0xFFFF, 16u);
        }
    }
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].first, 0x1FD922u);
    EXPECT_EQ(calls[1].first, 0x0AEC92u);
    EXPECT_EQ(calls[0].second, calls[1].second);
    EXPECT_TRUE(r.misses.empty());
}

}  // namespace
