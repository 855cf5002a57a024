// A kind-9 block over 14 frames with the drawing, the update, the struck
// routine and the player's contact working together, reached through the
// contact test and the contact resolution as the game reaches them: a player rising into
// a hidden block strikes it (it shows itself with a puff, flies up and
// falls back onto its rest row), then lands on it through a stand-in
// landing that makes it ride, so that the block dips through its phases,
// and rises back once the player's release marks it. A driver of the
// case's own runs the frames and logs the block after each update; the
// same run is compared with the floor.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "kinds_fixture.h"

namespace {

constexpr uint32_t kDriver = 0x1FF000;
constexpr uint32_t kLoop = 0x0A8ED8;
constexpr uint32_t kLanding = 0x0A8B84;
constexpr uint32_t kSound = 0x1FD922;
constexpr uint32_t kPuff = 0x0A4BF6;
constexpr int kFrames = 14;

// Each frame: the player's scripted move (rising into the block at frame
// 0, standing below it after, falling onto it at frame 4, gone from it
// and letting go at frame 9), the update, a log entry of 8 bytes (Y long,
// vertical state, phase, ride word) and the wait for the next frame.
const char* kDriverSource = R"(
        movea.l #0xFFFF46AC,a0
        movea.l #0xFFFFFA06,a2
        moveq   #0,d7
.frame: tst.w   d7
        beq.s   .update
        move.w  (player_record_a+4).w,(player_record_a+10).w
        cmpi.w  #4,d7
        bne.s   .not_landing
        move.w  #86,(player_record_a+4).w
        move.w  #83,(player_record_a+10).w
.not_landing:
        cmpi.w  #9,d7
        bne.s   .update
        move.w  #300,(player_record_a).w
        jsr     (0x0A8B2A).l
| The player's contact box: 16 px wide, from its higher head to its lower
| feet of the two frames.
.update:
        move.w  (player_record_a).w,d0
        subq.w  #8,d0
        move.w  d0,(contact_box).w
        addi.w  #16,d0
        move.w  d0,(contact_box+8).w
        move.w  (player_record_a+4).w,d0
        move.w  (player_record_a+10).w,d1
        cmp.w   d0,d1
        bcc.s   .ordered
        exg     d0,d1
.ordered:
        move.w  d1,(contact_box+10).w
        subi.w  #32,d0
        move.w  d0,(contact_box+2).w
        movem.l d7/a0/a2,-(sp)
        jsr     (0x0A6F80).l
        movem.l (sp)+,d7/a0/a2
        lea     (work_buffer).l,a5
        move.w  d7,d0
        lsl.w   #3,d0
        move.l  object_y(a0),0(a5,d0.w)
        move.b  object_y_dir(a0),4(a5,d0.w)
        move.b  object_ride_phase+1(a0),5(a5,d0.w)
        move.w  object_ridden(a0),6(a5,d0.w)
        movem.l d7/a0/a2,-(sp)
        jsr     (0x0B61C0).l
        movem.l (sp)+,d7/a0/a2
        addq.w  #1,d7
        cmpi.w  #14,d7
        bne.w   .frame
        rts
)";

bench::Case flow_case() {
    bench::Case c;
    std::string error;
    EXPECT_TRUE(bench::load_case_file(std::string(BRMK_KINDS_CASES) + "/kind9_struck_takes_half_a_rising_speed.json", &c, &error))
        << error;
    c.name = "kind-9 block struck, ridden and let go";
    c.patches.clear();
    c.calls.clear();
    c.stand_ins.clear();
    c.bypass.clear();
    c.expect = nlohmann::json::object();
    c.frame_limit = kFrames + 4;
    c.piece_asm(kDriver, kDriverSource);
    // The landing makes the player ride the block.
    c.piece_asm(kLanding, "        move.w  #0xFF00,ride_state(a2)\n        move.l  a0,ride_target(a2)\n        rts\n");
    for (uint32_t at : {kDriver, kLanding}) c.stand_in(at, bench::StandInKind::Floor);
    for (uint32_t at : {kLoop, kSound, kPuff}) c.stand_in(at, bench::StandInKind::Return);
    c.bypass = {kLoop, kLanding, kSound, kPuff};
    // A hidden block of type 1 (next $0902) at X 200 resting on row 100.
    const uint32_t b = brmk::object_pool;
    c.ram16(b + brmk::object_kind, 0x0901).ram8(b + brmk::object_type_index, 1);
    c.ram16(b + brmk::object_x, 200).ram16(b + brmk::object_y, 100);
    c.ram16(b + brmk::object_half_width, 8).ram16(b + brmk::object_width, 16).ram16(b + brmk::object_height, 16);
    c.ram8(b + brmk::object_y_dir, 1).ram16(b + brmk::object_rest_y, 100).ram16(b + brmk::object_spawn_y, 100);
    c.ram16(b + brmk::object_box_left, 192).ram16(b + brmk::object_box_top, 84);
    c.ram16(b + brmk::object_struck_word, 0x0902).ram8(b + brmk::object_map_request, 0xFF);
    // The player, rising into it: its head at 96, 102 the frame before.
    const uint32_t p = brmk::player_record_a;
    c.ram32(brmk::player_object_ptr, kinds::sx(p));
    c.ram16(p + brmk::object_x, 200).ram16(p + brmk::object_y, 128).ram16(p + brmk::player_prev_y, 134);
    c.ram16(p + brmk::object_half_width, 8).ram16(p + brmk::object_height, 32);
    c.ram32(p + brmk::object_y_speed, 0x40000).ram8(p + brmk::object_y_dir, 0xFF);
    c.ram32(brmk::y_accel, 0x10000);
    c.ram32(brmk::display_record_ptr, 0xFFFF5874u);
    c.ram16(brmk::view_window + 2, 224).ram16(brmk::view_window + 6, 336);
    c.call(kDriver);
    return c;
}

struct Logged {
    uint16_t y;
    uint8_t state;
    uint8_t phase;
    uint16_t ride;
};

TEST(KindNineFlow, StruckThenRiddenThenLetGo) {
    const bench::Case c = flow_case();
    const bench::Result r = bench::run(c);
    ASSERT_TRUE(r.error.empty()) << r.error;
    ASSERT_EQ(r.end, bench::End::Returned);
    ASSERT_TRUE(r.floor_halts.empty());
    // Struck at frame 0 (half of $40000 up, less y_accel: 1 px), speed 0 at
    // frame 1, falling from frame 2, back on row 100 at frame 3; landed on
    // at 4 and dipping 0, 1, 3, 5, 6 px; let go at 9: 6, 5, 3, 1, 0 px and
    // the ride words cleared at 13.
    const std::array<Logged, kFrames> want = {{{99, 0xFF, 0, 0},      {99, 0xFF, 0, 0},      {99, 0, 0, 0},
                                               {100, 1, 0, 0},        {100, 1, 1, 0x0100},   {101, 1, 2, 0x0100},
                                               {103, 1, 3, 0x0100},   {105, 1, 4, 0x0100},   {106, 1, 4, 0x0100},
                                               {106, 1, 3, 0xFF00},   {105, 1, 2, 0xFF00},   {103, 1, 1, 0xFF00},
                                               {101, 1, 0, 0xFF00},   {100, 1, 0, 0}}};
    const auto& ram = r.final.ram;
    for (int f = 0; f < kFrames; ++f) {
        const uint32_t at = (brmk::work_buffer & 0xFFFF) + 8u * static_cast<uint32_t>(f);
        const uint16_t y = static_cast<uint16_t>(ram[at] << 8 | ram[at + 1]);
        const uint16_t ride = static_cast<uint16_t>(ram[at + 6] << 8 | ram[at + 7]);
        EXPECT_EQ(y, want[f].y) << "frame " << f;
        EXPECT_EQ(ram[at + 4], want[f].state) << "frame " << f;
        EXPECT_EQ(ram[at + 5], want[f].phase) << "frame " << f;
        EXPECT_EQ(ride, want[f].ride) << "frame " << f;
    }
    // The block turned visible (type 2, look 2) with sound 63 and the puff
    // at its X/Y, marked its cell, and the player was put under it, then
    // rode it and let go.
    const uint32_t b = brmk::object_pool & 0xFFFF;
    EXPECT_EQ(ram[b + brmk::object_kind] << 8 | ram[b + brmk::object_kind + 1], 0x0902);
    const uint32_t cell = (brmk::level_map & 0xFFFF) + 24 + 768;
    EXPECT_EQ(ram[cell] << 8 | ram[cell + 1], 0x1000);
    int puffs = 0, sounds = 0, landings = 0;
    for (const auto& j : r.journal) {
        if (j.at == kPuff) {
            ++puffs;
            EXPECT_EQ(j.regs.D[1] & 0xFFFF, 200u);
            EXPECT_EQ(j.regs.D[2] & 0xFFFF, 100u);
            EXPECT_EQ(j.frame, 0);
        }
        if (j.at == kSound) {
            ++sounds;
            EXPECT_EQ(j.regs.D[0] & 0xFFFF, 63u);
        }
        if (j.at == kLanding) {
            ++landings;
            EXPECT_EQ(j.regs.A[0], kinds::slot(0));
        }
    }
    EXPECT_EQ(puffs, 1);
    EXPECT_EQ(sounds, 1);
    EXPECT_EQ(landings, 1);
    const uint32_t pl = brmk::player_record_a & 0xFFFF;
    EXPECT_EQ(ram[pl + brmk::ride_state] << 8 | ram[pl + brmk::ride_state + 1], 0);
}

TEST(KindNineFlow, AgreesWithTheFloor) {
    bench::Case c = flow_case();
    c.floor_bypass = {0x0A6F80, 0x0A70E6, 0x0A7130, 0x0A7468, 0x0B0496, 0x0AF5C6, 0x0AF620};
    benchtest::expect_floor_agrees(c);
}

}  // namespace
