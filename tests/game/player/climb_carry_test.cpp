// The four-way climb and the carry-mode control on the routine bench: the
// case files (climbing on level-map cells, the carry-mode entry, the
// thrust, the item button, the fuel, the pushes and the end steps), the
// two pushes against the floor over random states, the computed jump of a
// carry mode above 3, and a flow of carry mode 1 over eight frames of the
// item button and down.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "player_bench.h"

namespace {

TEST(Climbing, Cases) { player::expect_cases("climb_"); }

TEST(CarryControl, Cases) { player::expect_cases("carry_"); }

// The routines of the chain after the pushes, run in the floor with them.
constexpr uint32_t kChainAfterThePushes[] = {0x0B4D08, 0x0B4D12, 0x0B4D16, 0x0B4D1A, 0x0B4D1E, 0x0B4D22,
                                             0x0B4D2C, 0x0B4D36, 0x0B4D40, 0x0B4D86, 0x0B4D8A, 0x0B4D8E,
                                             0x0B4D92, 0x0B4D96, 0x0B4D9A, 0x0B4DB8, 0x0B4DCC, 0x0B4DEE,
                                             0x0B416C, 0x0B508E, 0x0B50B0};

TEST(CarryControl, PushesAgreeWithTheFloorOverRandomStates) {
    const uint32_t directions[] = {0, 0xFF, 1, 0x80, 0x7F};
    const uint32_t indices[] = {0, 4, 8, 12};
    const uint32_t records[] = {brmk::player_record_a, brmk::player_record_b};
    const uint32_t pushes[] = {0x5000, 0x2000};
    for (uint64_t seed = 1; seed <= 24; ++seed) {
        player::Picker p(seed);
        bench::Case c;
        c.name = "carry-mode pushes from random state " + std::to_string(seed);
        c.random_seed = seed;
        for (uint32_t at : {0x1FD922u, 0x0B5406u}) {
            c.stand_in(at, bench::StandInKind::Return);
            c.bypass.push_back(at);
        }
        for (uint32_t at : kChainAfterThePushes) c.floor_bypass.push_back(at);
        const uint32_t rec = p.one_of(records);
        const uint16_t top = static_cast<uint16_t>(p.in(0, 7));
        // The momentum near the top speed (above, at, below) or anything.
        const uint32_t pixels = p.in(0, 3) ? static_cast<uint32_t>(top + p.in(0, 2)) - 1 : p.any();
        c.ram32(rec + brmk::player_momentum, (pixels << 16) | (p.any() & 0xFFFF));
        c.ram8(rec + brmk::player_momentum_dir, static_cast<uint8_t>(p.one_of(directions)));
        c.ram8(rec + brmk::object_map_flags, static_cast<uint8_t>(p.in(0, 3) ? 0 : p.any()));
        bench::Registers r;
        r.a[0] = player::sx(rec);
        r.d[1] = p.in(0, 1) ? p.one_of(pushes) : p.any() & 0x3FFFF;
        r.d[2] = (p.any() & 0xFFFF0000u) | top;
        r.d[7] = (p.any() & 0xFFFF0000u) | p.one_of(indices);
        c.call(p.in(0, 1) ? 0x0B4CC2 : 0x0B4D40, r);
        benchtest::expect_floor_agrees(c);
    }
}

// A carry mode of 4 (an outside write) gives the index 12: the jump action's
// computed jump lands 12 bytes into its table, inside the thrust's first
// instruction, by address, as the 68000 would.
TEST(CarryControl, ModeFourJumpsByAddressIntoTheThrust) {
    const uint32_t a = brmk::player_record_a;
    bench::Case c;
    c.name = "carry mode 4 with the jump action";
    for (uint32_t at : {0x0B4FA6u, 0x0B419Au, 0x1FD922u}) {
        c.stand_in(at, bench::StandInKind::Return);
        c.bypass.push_back(at);
    }
    bench::Registers zero;
    zero.d[0] = 0;
    zero.flags_set = 0x0004;  // Z: no life lost
    c.stand_in(0x0B361C, bench::StandInKind::Registers, zero);
    c.bypass.push_back(0x0B361C);
    c.ram8(a + brmk::player_carry_mode, 4);
    c.ram8(brmk::jump_action, 0xFF);
    bench::Registers r;
    r.a[0] = player::sx(a);
    c.call(0x0B4B04, r);
    const bench::Result res = bench::run(c);
    ASSERT_TRUE(res.error.empty()) << res.error;
    EXPECT_EQ(res.searches.count(0x0B4B52), 1u) << "the computed jump is made by address";
    // The address is the second word of the thrust's fuel test, whose word
    // $00D3 the 68000 cannot run: the floor halts there and reports it, and
    // nothing of the thrust is done.
    ASSERT_EQ(res.misses.size(), 1u);
    EXPECT_EQ(res.misses[0].at, 0x0B4B52u);
    EXPECT_TRUE(res.misses[0].declined);
    EXPECT_EQ(res.misses[0].halt_opcode, 0x00D3);
    EXPECT_EQ(benchtest::ram16(res.final, a + brmk::player_empty_jump_count), 0u);
    EXPECT_EQ(benchtest::ram32(res.final, a + brmk::object_y_speed), 0u);
}

// Carry mode 1 through the carry-mode entry once a frame for eight frames,
// with the speed composition and the physics stood in for: the item button
// held from the pickup (latch set) to frame 3, released on frame 4, pressed
// again on frame 5 only; down held on frames 1, 4 and 5.
constexpr uint32_t kLoop = 0x1FF000;
constexpr uint32_t kButtons = 0x1FF100;
constexpr int kFrames = 8;
constexpr uint32_t kFrameCount = 0xFF8000;

const char* const kFrameLoop =
    "1:      jsr     (0x0B61C0).l\n"
    "        clr.l   (button_flags).w\n"
    "        clr.l   (button_flags+4).w\n"
    "        clr.b   (action_flags).w\n"
    "        clr.b   (jump_action).w\n"
    "        clr.b   (item_action).w\n"
    "        move.w  (0x00FF8000).l,d0\n"
    "        add.w   d0,d0\n"
    "        lea     (0x1FF100).l,a1\n"
    "        move.b  0(a1,d0.w),(item_action).w\n"
    "        move.b  1(a1,d0.w),(button_down).w\n"
    "        lea     (player_record_a).w,a0\n"
    "        jsr     (0x0B4B04).l\n"
    "        addq.w  #1,(0x00FF8000).l\n"
    "        cmpi.w  #8,(0x00FF8000).l\n"
    "        bne.s   1b\n"
    "        rts\n";

TEST(CarryControlFlow, ModeOneRisesNudgesAndDropsOnAFreshPress) {
    const uint32_t a = brmk::player_record_a;
    // Per frame: the item button, down.
    const std::array<std::array<uint8_t, 2>, kFrames> buttons = {{
        {0xFF, 0x00}, {0xFF, 0xFF}, {0xFF, 0x00}, {0xFF, 0x00},
        {0x00, 0xFF}, {0xFF, 0xFF}, {0x00, 0x00}, {0x00, 0x00}}};
    std::vector<uint8_t> table;
    for (const auto& f : buttons) table.insert(table.end(), f.begin(), f.end());

    bench::Case c;
    c.name = "carry mode 1 over eight frames";
    c.frame_limit = kFrames + 3;
    c.piece_asm(kLoop, kFrameLoop);
    c.stand_in(kLoop, bench::StandInKind::Floor);
    c.piece_bytes(kButtons, table);
    for (uint32_t at : {0x0B4FA6u, 0x0B419Au, 0x1FD922u, 0x0B53BCu}) {
        c.stand_in(at, bench::StandInKind::Return);
        c.bypass.push_back(at);
    }
    bench::Registers alive;
    alive.d[0] = 0;
    alive.flags_set = 0x0004;  // Z: no life lost
    c.stand_in(0x0B361C, bench::StandInKind::Registers, alive);
    c.bypass.push_back(0x0B361C);
    c.ram8(a + brmk::player_carry_mode, 1);
    c.ram8(a + brmk::player_third_latch, 0xFF);  // as the pickup leaves it
    c.ram16(a + brmk::player_y, 0x100);
    c.ram8(a + brmk::object_y_dir, 0xFF);
    std::vector<uint16_t> y_at_end;
    std::vector<uint16_t> counter_at_end;
    c.after_frame = [&](int) {
        const bench::Memories m = bench::memories_now();
        if (y_at_end.size() < static_cast<size_t>(benchtest::ram16(m, kFrameCount))) {
            y_at_end.push_back(benchtest::ram16(m, a + brmk::player_y));
            counter_at_end.push_back(benchtest::ram16(m, brmk::frame_counter));
        }
    };
    c.call(kLoop);
    const bench::Result r = benchtest::expect_case(c);
    ASSERT_TRUE(r.error.empty()) << r.error;
    ASSERT_EQ(y_at_end.size(), static_cast<size_t>(kFrames));

    // Each frame's Y change: the drift of 2, less 1 with down; none on the
    // frame of the drop, whose frame ends before the D-pad.
    const int expected_step[kFrames] = {-2, -1, -2, -2, -1, 0, -2, -2};
    uint16_t y = 0x100;
    for (int f = 0; f < kFrames; ++f) {
        EXPECT_EQ(static_cast<int16_t>(y_at_end[f] - y), expected_step[f]) << "frame " << f;
        y = y_at_end[f];
    }

    // The drop once, on frame 5; the rise's sound on the frames whose counter
    // has its low three bits clear (the drop's frame has no end step).
    int drops = 0;
    std::vector<int> sound_frames;
    int first_frame = -1;
    for (const auto& j : r.journal) {
        if (j.at == 0x0B4FA6 && first_frame < 0) first_frame = j.frame;
        if (j.at == 0x0B53BC) {
            ++drops;
            EXPECT_EQ(j.frame - first_frame, 5) << "the drop comes with the fresh press";
        }
        if (j.at == 0x1FD922) {
            EXPECT_EQ(j.regs.D[0] & 0xFFFF, 10u);
            sound_frames.push_back(j.frame - first_frame);
        }
    }
    EXPECT_EQ(drops, 1);
    std::vector<int> expected_sounds;
    for (int f = 0; f < kFrames; ++f)
        if (f != 5 && (counter_at_end[f] & 7) == 0) expected_sounds.push_back(f);
    EXPECT_EQ(sound_frames, expected_sounds);
    EXPECT_FALSE(expected_sounds.empty()) << "the eight frames meet a counter with its low bits clear";
    EXPECT_EQ(benchtest::ram8(r.final, a + brmk::player_third_latch), 0);
}

}  // namespace
