// A kind-4 walker through object passes, updated by the ordinary objects'
// update from a small type descriptor whose state-0 routine runs the mover
// by mode: it walks right, turns back at a wall (the floor probe, a piece
// that blocks from X 672 on), walks left; then the view slides right 32
// pixels a pass, so the walker goes out of sight, waits frozen past the
// window's side and is removed once its box lies 368 + half_width pixels
// left of the window, its layout cell getting its word back. Every pass
// returns with A7 and the host stack as it found them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bench_gtest.h"
#include "object_records.h"

namespace {

using objects::ram16;
using objects::ram8;

constexpr uint32_t kPass = 0x0A8E80;
constexpr uint32_t kDraw = 0x0B75F6;
constexpr uint32_t kContact = 0x0AF4BE;
constexpr uint32_t kFloorProbe = 0x0AEDAE;
constexpr uint32_t kStateRoutine = 0x1FF000;
constexpr uint32_t kCommonRoutine = 0x1FF080;
// After each pass: the walker's X, kind and dir_x into a log; the second
// also slides the view right by 32 pixels.
constexpr uint32_t kLog = 0x1FF300;
constexpr uint32_t kLogAndSlide = 0x1FF340;
constexpr uint32_t kLogArea = 0xFFFF0E00;
constexpr uint32_t kLogPtr = 0xFFFF0F80;
constexpr uint32_t kCell = 0xFFFF0200;
constexpr int kWalker = 0;
constexpr uint16_t kWall = 672;
constexpr uint16_t kViewLeft = 0x200;

constexpr const char* kLogSource = R"(
        movea.l (0xFFFF0F80).l,a3
        move.w  (0xFFFF46AC).l,(a3)+
        move.b  (0xFFFF46CA).l,(a3)+
        move.b  (0xFFFF46E0).l,(a3)+
        move.l  a3,(0xFFFF0F80).l
        rts
)";
constexpr const char* kLogAndSlideSource = R"(
        jsr     (0x1FF300).l
        addi.w  #32,(view_window+view_left).w
        addi.w  #32,(view_window+view_right).w
        rts
)";
constexpr const char* kStateSource = R"(
        jsr     (0x0A9484).l
        rts
)";
constexpr const char* kWallSource = R"(
        cmpi.w  #672,object_x(a0)
        blo.s   .free
        moveq   #-1,d0
        rts
.free:  moveq   #0,d0
        rts
)";

std::vector<uint8_t> descriptor() {
    std::vector<uint8_t> d(64, 0);
    auto put32 = [&d](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) d[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
    };
    put32(8, kStateRoutine);
    put32(24, 0x0CA000);
    put32(28, 0x0CA000);
    d[37] = 12;  // the mover's look-ahead
    put32(56, kCommonRoutine);
    return d;
}

TEST(OrdinaryUpdateFlow, WalkerTurnsFreezesAndIsRemoved) {
    constexpr int kStill = 8, kSliding = 18;
    bench::Case c;
    c.name = "a walker through object passes";
    c.piece_bytes(0x0C9B10, {0x01, 0x00});
    c.piece_bytes(0x0C9C10, descriptor());
    c.piece_bytes(0x0CA000, {0x01, 0x00, 0x05, 0x03});
    c.piece_asm(kStateRoutine, kStateSource);
    c.piece_asm(kFloorProbe, kWallSource);
    c.piece_asm(kLog, kLogSource);
    c.piece_asm(kLogAndSlide, kLogAndSlideSource);
    for (uint32_t at : {kStateRoutine, kFloorProbe, kLog, kLogAndSlide}) c.stand_in(at, bench::StandInKind::Floor);
    c.bypass.push_back(kFloorProbe);
    c.stand_in(kCommonRoutine, bench::StandInKind::Return);
    c.bypass.push_back(kContact);
    c.stand_in(kContact, bench::StandInKind::Return);
    c.bypass.push_back(kDraw);
    c.stand_in(kDraw, bench::StandInKind::Return);

    c.ram32(brmk::player_object_ptr, 0xFFFFFA06);
    c.ram32(brmk::object_free_stack_top, objects::kStackBase);
    c.ram16(brmk::layer_a + brmk::limit_x, 0x1000);
    c.ram16(brmk::layer_a + brmk::limit_y, 0x1000);
    c.ram16(brmk::view_window + brmk::view_top, 0x200);
    c.ram16(brmk::view_window + brmk::view_bottom, 0x2E0);
    c.ram16(brmk::view_window + brmk::view_left, kViewLeft);
    c.ram16(brmk::view_window + brmk::view_right, kViewLeft + 336);
    c.ram32(kLogPtr, kLogArea);
    c.ram16(kCell, 0x8412);
    for (int s = 0; s < 32; ++s) c.ram8(objects::slot(s) + brmk::object_kind, 0xFF);
    const uint32_t w = objects::slot(kWalker);
    c.ram8(w + brmk::object_kind, 4);
    c.ram16(w + brmk::object_x, 656);
    c.ram16(w + brmk::object_y, 0x280);
    c.ram16(w + brmk::object_box_left, 648);
    c.ram16(w + brmk::object_box_top, 0x270);
    c.ram16(w + brmk::object_half_width, 8);
    c.ram16(w + brmk::object_width, 16);
    c.ram16(w + brmk::object_height, 16);
    c.ram8(w + brmk::object_keep, 1);
    c.ram32(w + brmk::object_script, 0x0C5FB8);
    c.ram32(w + brmk::object_anim_script, 0x0C5FB8);
    c.ram8(w + brmk::object_turn_lock, 0xFF);
    c.ram32(w + brmk::object_layout_slot, kCell);
    c.ram16(w + brmk::object_layout_word, 0x0412);
    c.ram32(w + brmk::object_x_speed, 0x00040000);
    for (int pass = 0; pass < kStill + kSliding; ++pass) {
        c.call(kPass);
        c.call(pass < kStill ? kLog : kLogAndSlide);
    }

    const bench::Result r = benchtest::expect_case(c);
    ASSERT_TRUE(r.error.empty()) << r.error;
    ASSERT_EQ(r.calls.size(), static_cast<size_t>(2 * (kStill + kSliding)));
    for (size_t i = 0; i < r.calls.size(); i += 2) {
        EXPECT_TRUE(r.calls[i].returned) << "pass " << i / 2;
        EXPECT_EQ(r.calls[i].a7_balance, 0) << "pass " << i / 2;
        EXPECT_EQ(r.calls[i].out.A[7], r.calls[0].in.A[7]) << "pass " << i / 2;
    }

    // The log: X, kind and dir_x after each pass.
    struct After {
        uint16_t x;
        uint8_t kind, dir;
    };
    std::vector<After> log;
    for (int pass = 0; pass < kStill + kSliding; ++pass) {
        const uint32_t at = kLogArea + 4 * static_cast<uint32_t>(pass);
        log.push_back({ram16(r.final, at), ram8(r.final, at + 2), ram8(r.final, at + 3)});
    }
    // Still view: 660, 664, 668, then 672 meets the wall and turns it, and
    // it walks back 4 pixels a pass.
    const uint16_t still[kStill] = {660, 664, 668, 672, 668, 664, 660, 656};
    for (int pass = 0; pass < kStill; ++pass) {
        EXPECT_EQ(log[pass].x, still[pass]) << "pass " << pass;
        EXPECT_EQ(log[pass].dir, pass < 3 ? 0x00 : 0xFF) << "pass " << pass;
    }
    // Sliding view: the window test sees the box the last pass left (X - 8).
    // Within 64 pixels of the window's left the walker walks on (undrawn
    // from 16 on), from 64 on it stands frozen past the side, and it goes
    // in the pass where its box lies 376 (368 + half_width) or more left.
    int removed_at = -1, frozen_passes = 0;
    for (int pass = kStill; pass < kStill + kSliding; ++pass) {
        const int view_left = kViewLeft + 32 * (pass - kStill);  // during this pass
        const int previous_x = log[pass - 1].x;
        const int beyond = view_left - (previous_x - 8);
        if (beyond >= 376) {
            removed_at = pass;
            EXPECT_EQ(log[pass].kind, 0xFF) << "pass " << pass;
            break;
        }
        EXPECT_EQ(log[pass].kind, 4) << "pass " << pass;
        if (beyond >= 64) {
            EXPECT_EQ(log[pass].x, previous_x) << "frozen, pass " << pass;
            ++frozen_passes;
        } else {
            EXPECT_EQ(log[pass].x, previous_x - 4) << "walking, pass " << pass;
        }
    }
    ASSERT_GE(removed_at, 0) << "never removed";
    EXPECT_GT(frozen_passes, 0);
    EXPECT_EQ(ram16(r.final, kCell), 0x0412);
    EXPECT_EQ(ram8(r.final, w + brmk::object_kind), 0xFF);
    EXPECT_EQ(objects::ram32(r.final, objects::kStackBase), w);

    // The walker is drawn in the passes where its box is within 16 pixels
    // of the window (the window test before the mover sees the last box),
    // and every pass's update begins on the same host stack.
    std::vector<bool> drawn(kStill + kSliding, false);
    std::vector<uintptr_t> state_sp;
    size_t pass = 0;
    uint32_t last = 0;
    for (const bench::JournalEntry& e : r.journal) {
        // A pass ends at its log (the sliding log calls the plain one).
        if (e.at == kLogAndSlide || (e.at == kLog && last != kLogAndSlide)) ++pass;
        last = e.at;
        if (e.at == kDraw && pass < drawn.size()) drawn[pass] = true;
        if (e.at == kStateRoutine) state_sp.push_back(e.native_sp);
    }
    for (int p = 0; p < removed_at; ++p) {
        const int view_left = p < kStill ? kViewLeft : kViewLeft + 32 * (p - kStill);
        const int previous_box = (p == 0 ? 656 : log[p - 1].x) - 8;
        EXPECT_EQ(drawn[p], view_left - previous_box < 16) << "pass " << p;
    }
    ASSERT_FALSE(state_sp.empty());
    for (uintptr_t sp : state_sp) EXPECT_EQ(sp, state_sp[0]);
}

}  // namespace
