// A six-state patroller through the ordinary objects' update, pass after
// pass, with the animation step stood in by a piece that plays the part of
// its scripts: at an end it waits 20 frames and starts the next sweep, and
// a turning look becomes the travel of its direction. The player stands 38
// pixels below it. The patroller arrives (music 3, eight hits, the camera
// held), rises 10 pixels to 48 above him, speaks, waits, idles 50 frames,
// sweeps left and right firing every 100 sweeping frames; eight scripted
// hits send it home (turning first) and down to its spawn Y, where it
// deletes itself, lets the camera go and clears plane B; the 68000 stack
// is balanced after every pass. The translation and the floor run the
// whole flow alike.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"
#include "object_records.h"
#include "ordinary_object_fixture.h"

namespace {

using objects::ram16;
using objects::ram32;
using objects::ram8;

constexpr uint32_t kLog = 0x1FF300;
constexpr uint32_t kAnim = 0x1FF500;
constexpr uint32_t kLogArea = 0xFFFF0400;
constexpr uint32_t kLogPtr = 0xFFFF0380;
constexpr uint32_t kLogLine = 16;
constexpr int kPasses = 1100;
constexpr uint16_t kStartX = 720, kStartY = 640, kHomeX = 1000, kHomeY = 700;

// After each pass: state, look, strength, hits left, X, Y, idle word, fire
// count, the camera limit; then the scripted hits: every 16th pass from
// pass 304 on while the patroller is in states 0-3.
constexpr const char* kLogSource = R"(
        movea.l (0xFFFF0380).l,a3
        lea     (0xFFFF46AC).l,a0
        move.b  object_state(a0),(a3)+
        move.b  object_type_state(a0),(a3)+
        move.b  object_keep(a0),(a3)+
        move.b  patroller_hits(a0),(a3)+
        move.w  (a0),(a3)+
        move.w  object_y(a0),(a3)+
        move.w  patroller_idle(a0),(a3)+
        move.w  patroller_fire_count(a0),(a3)+
        move.w  (camera_limits+2).w,(a3)+
        move.w  #0,(a3)+
        move.l  a3,(0xFFFF0380).l
        addq.w  #1,(0xFFFF0392).l
        move.w  (0xFFFF0392).l,d0
        cmpi.w  #304,d0
        blo.s   .no
        andi.w  #15,d0
        bne.s   .no
        cmpi.b  #4,object_state(a0)
        bhs.s   .no
        move.b  #50,object_keep(a0)
.no:    rts
)";

// The animation scripts' part: ends wait 20 frames, turns become travels.
// Nothing new starts (D0 = 1, Z clear).
constexpr const char* kAnimSource = R"(
        cmpi.b  #1,object_state(a0)
        beq.s   .endl
        cmpi.b  #3,object_state(a0)
        beq.s   .endr
        cmpi.b  #0x84,object_type_state(a0)
        bne.s   .t2
        move.b  #0x80,object_type_state(a0)
.t2:    cmpi.b  #0x85,object_type_state(a0)
        bne.s   .out
        move.b  #0x82,object_type_state(a0)
        bra.s   .out
.endl:  addq.w  #1,(0xFFFF0390).l
        cmpi.w  #20,(0xFFFF0390).l
        bne.s   .out
        clr.w   (0xFFFF0390).l
        move.b  #2,object_state(a0)
        move.b  #0x82,object_type_state(a0)
        bra.s   .out
.endr:  addq.w  #1,(0xFFFF0390).l
        cmpi.w  #20,(0xFFFF0390).l
        bne.s   .out
        clr.w   (0xFFFF0390).l
        move.b  #0,object_state(a0)
        move.b  #0x80,object_type_state(a0)
.out:   moveq   #1,d0
        rts
)";

struct Line {
    uint8_t state, look, keep, hits;
    int16_t x, y, idle, fire, camera;
};

bench::Case flow_case(int passes) {
    bench::Case c = ordinary::object_case("a patroller through object passes", 0x80, 0x0AD432);
    c.frame_limit = 400;
    c.piece_bytes(brmk::patroller_bob_table, std::vector<uint8_t>(64, 0));
    c.piece_bytes(brmk::patroller_shot_offsets, std::vector<uint8_t>(24, 0));
    ordinary::run_piece_at(c, kLog, kLogSource);
    // The animation step's place: a jump to the scripts' part.
    c.piece_asm(0x0A939E, "        jmp     (0x1FF500).l\n");
    c.stand_in(0x0A939E, bench::StandInKind::Floor);
    c.piece_asm(kAnim, kAnimSource);
    c.stand_in(kAnim, bench::StandInKind::Floor);
    for (uint32_t at : {0x1FD83Cu, 0x0B1CF6u}) c.stand_in(at, bench::StandInKind::Return);
    ordinary::run_piece_at(c, 0x0A59AE, ordinary::kSpawnSlot1Source);
    bench::Registers zero;
    zero.d[0] = 0;
    c.stand_in(0x0C2372, bench::StandInKind::Registers, zero);
    for (uint32_t at : {0x0A939Eu, 0x1FD83Cu, 0x0B1CF6u, 0x0A59AEu, 0x0C2372u}) c.bypass.push_back(at);
    const uint32_t o = ordinary::kObject;
    c.ram16(o + brmk::object_x, kStartX).ram16(o + brmk::object_y, kStartY).ram8(o + brmk::object_keep, 30)
        .ram16(o + brmk::object_spawn_x, kHomeX).ram16(o + brmk::object_spawn_y, kHomeY)
        .ram16(o + brmk::object_half_width, 16).ram16(o + brmk::object_width, 32).ram16(o + brmk::object_height, 32);
    c.ram16(brmk::player_record_a + brmk::object_x, 800).ram16(brmk::player_record_a + brmk::object_y, kStartY + 38);
    c.ram16(brmk::view_window + brmk::view_right, 0x500)
        .ram16(brmk::voice_slot_last, 0xFFFF)
        .ram16(brmk::layout_area + brmk::layout_limit_y, 0x0A40);
    c.ram32(kLogPtr, kLogArea);
    for (int pass = 0; pass < passes; ++pass) c.call(ordinary::kUpdate, ordinary::update_registers()).call(kLog);
    return c;
}

std::vector<Line> read_log(const bench::Result& r, int passes) {
    std::vector<Line> log;
    for (int pass = 0; pass < passes; ++pass) {
        const uint32_t at = kLogArea + kLogLine * static_cast<uint32_t>(pass);
        log.push_back({ram8(r.final, at), ram8(r.final, at + 1), ram8(r.final, at + 2), ram8(r.final, at + 3),
                       static_cast<int16_t>(ram16(r.final, at + 4)), static_cast<int16_t>(ram16(r.final, at + 6)),
                       static_cast<int16_t>(ram16(r.final, at + 8)), static_cast<int16_t>(ram16(r.final, at + 10)),
                       static_cast<int16_t>(ram16(r.final, at + 12))});
    }
    return log;
}

// A first run finds the pass of the deletion (the camera let go), so that
// the runs checked stop there and nothing updates the freed record; -1 when
// the patroller is never deleted.
int deletion_pass() {
    const bench::Result r = bench::run(flow_case(kPasses));
    EXPECT_TRUE(r.error.empty()) << r.error;
    if (!r.error.empty()) return -1;
    const std::vector<Line> log = read_log(r, kPasses);
    for (int pass = 1; pass < kPasses; ++pass)
        if (log[pass].camera == 0) return pass;
    return -1;
}

TEST(PatrollerFlow, ArrivalPatrolHitsAndDefeat) {
    const int gone = deletion_pass();
    ASSERT_GT(gone, 0);
    const int passes = gone + 1;
    bench::Case c = flow_case(passes);
    c.patches.push_back({bench::Space::Vram, 0xE000, std::vector<uint8_t>(0x1000, 0x5A)});
    const bench::Result r = benchtest::expect_case(c);
    ASSERT_TRUE(r.error.empty()) << r.error;
    ASSERT_EQ(r.calls.size(), static_cast<size_t>(2 * passes));
    for (int pass = 0; pass < passes; ++pass) {
        EXPECT_TRUE(r.calls[2 * pass].returned) << "pass " << pass;
        EXPECT_EQ(r.calls[2 * pass].a7_balance, 0) << "pass " << pass;
    }
    const std::vector<Line> log = read_log(r, passes);

    // The arrival and the rise: eight hits, state 4, the camera held; 10
    // pixels up to 48 above the player, where the voice starts the wait.
    EXPECT_EQ(log[0].hits, 8);
    EXPECT_EQ(log[0].keep, 100);
    EXPECT_EQ(log[0].camera, 0x08D0);
    for (int pass = 0; pass < 10; ++pass) {
        EXPECT_EQ(log[pass].state, 4) << "pass " << pass;
        EXPECT_EQ(log[pass].y, kStartY - 1 - pass) << "pass " << pass;
        EXPECT_EQ(log[pass].idle, pass == 9 ? -256 : 0) << "pass " << pass;
    }
    // No voice recorded: music 14 on the first waiting frame, then 50 idle.
    EXPECT_EQ(log[10].state, 0);
    EXPECT_EQ(log[10].idle, 50);
    for (int pass = 11; pass <= 60; ++pass) {
        EXPECT_EQ(log[pass].idle, 60 - pass) << "pass " << pass;
        EXPECT_EQ(log[pass].x, kStartX) << "pass " << pass;
    }
    EXPECT_EQ(log[61].x, kStartX - 2);

    // The sweeps, the shots and the hits, pass by pass until the defeat.
    int defeat = -1, left_end = -1, right_end = -1, shots = 0;
    for (int pass = 61; pass < passes && defeat < 0; ++pass) {
        const Line& was = log[pass - 1];
        const Line& now = log[pass];
        const bool hit = pass >= 304 && pass % 16 == 0 && was.state < 4;
        if (hit) {
            EXPECT_EQ(now.hits, was.hits - 1) << "pass " << pass;
        }
        if (now.state == 5) {
            EXPECT_TRUE(hit && now.hits == 0) << "pass " << pass;
            defeat = pass;
            break;
        }
        const bool sweeping = was.state == 0 || was.state == 2;
        EXPECT_EQ(now.fire, sweeping ? (was.fire + 1) % 100 : was.fire) << "pass " << pass;
        if (sweeping && now.fire == 0) ++shots;
        if (was.state == 0) {
            EXPECT_EQ(now.x, was.x - 2) << "pass " << pass;
            if (now.state == 1) {
                EXPECT_EQ(now.x, 704);
                EXPECT_EQ(now.look, 0x81);
                left_end = pass;
            }
        }
        if (was.state == 2) {
            EXPECT_EQ(now.x, was.x + 2) << "pass " << pass;
            if (now.state == 3) {
                EXPECT_EQ(now.x, 1106);
                EXPECT_EQ(now.look, 0x83);
                right_end = pass;
            }
        }
    }
    EXPECT_GT(left_end, 0);
    EXPECT_GT(right_end, left_end);
    EXPECT_GT(shots, 0);
    ASSERT_GT(defeat, right_end);
    EXPECT_NE(log[defeat].x, kHomeX);  // it has a way to go home

    // Home a pixel a frame (after a turn when the look is the other way),
    // then down a pixel a frame until the spawn Y, where it is deleted.
    for (int pass = defeat + 1; pass < passes; ++pass) {
        const Line& was = log[pass - 1];
        const Line& now = log[pass];
        if (was.x != kHomeX) {
            const int dir = kHomeX > was.x ? 1 : -1;
            const uint8_t travel = dir > 0 ? 0x82 : 0x80;
            EXPECT_EQ(now.y, was.y) << "pass " << pass;
            EXPECT_EQ(now.x, was.look == travel ? was.x + dir : was.x) << "pass " << pass;
        } else {
            EXPECT_EQ(now.x, kHomeX) << "pass " << pass;
            EXPECT_EQ(now.y, was.y + 1) << "pass " << pass;
        }
    }
    EXPECT_EQ(log[gone].y, kHomeY);
    EXPECT_EQ(log[gone].keep, 0);
    EXPECT_EQ(ram32(r.final, brmk::object_free_stack_top), objects::kStackBase + 4);
    EXPECT_EQ(ram32(r.final, brmk::object_free_stack), ordinary::kObject);
    EXPECT_EQ(ram16(r.final, brmk::layer_a + brmk::limit_y), 0x0A40);
    EXPECT_EQ(ram8(r.final, brmk::layer_a + brmk::layer_redraw), 0xFF);
    EXPECT_EQ(ram8(r.final, brmk::scroll_values + 10), 0xFF);
    for (uint32_t a = 0xE000; a < 0xF000; ++a) ASSERT_EQ(r.final.vram[a], 0) << "VRAM " << a;
}

TEST(PatrollerFlow, TranslationAgreesWithTheFloor) {
    const int gone = deletion_pass();
    ASSERT_GT(gone, 0);
    bench::Case c = flow_case(gone + 1);
    c.floor_bypass = {ordinary::kUpdate};
    const bench::Comparison cmp = benchtest::expect_floor_agrees(c);
    ASSERT_TRUE(cmp.translated.error.empty()) << cmp.translated.error;
    ASSERT_TRUE(cmp.floor.error.empty()) << cmp.floor.error;
    ASSERT_EQ(cmp.floor.calls.size(), cmp.translated.calls.size());
}

}  // namespace
