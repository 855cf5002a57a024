// Three object passes over one never-drawn object (kind 11, its own update),
// a kind-8 object and two ordinary ones, whose updates are pieces that push
// the draw rule's return point, move their object with the mover by mode
// and end by RTS; one of the two removes itself in the second pass. The
// updates and draws follow the run list, every pass leaves A7 and the host
// stack as it found them, and the removed object is not drawn and is gone
// from the third pass.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bench_gtest.h"
#include "object_records.h"

namespace {

using objects::slot;

constexpr uint32_t kPass = 0x0A8E80;
constexpr uint32_t kOrdinaryUpdate = 0x0A9010;
constexpr uint32_t kKind8Update = 0x0A65A8;
constexpr uint32_t kDraw = 0x0B75F6;
constexpr uint32_t kContact = 0x0AF5C6;
constexpr uint32_t kEffect = 0x0A4CCC;
constexpr uint32_t kFloorProbe = 0x0AEDAE;
// A marker called after each pass: its journal entry shows the host stack
// between passes.
constexpr uint32_t kMarker = 0x1FF000;
constexpr uint32_t kDescriptor = 0xFFFF0100;

// The ordinary objects' update: the draw rule as its return point, one step
// of the mover, and a countdown in the type's work bytes that removes the
// object when it reaches 0 (the removal's RTS then lands on the draw rule,
// which passes over the freed record).
constexpr const char* kOrdinarySource = R"(
        pea     (0x0A8EFC).l
        movea.l #0xFFFF0100,a1
        jsr     (0x0A9484).l
        subq.b  #1,object_type_work(a0)
        bne.s   .keep
        jmp     (0x0A87EE).l
.keep:  rts
)";
constexpr const char* kKind8Source = R"(
        pea     (0x0A8EFC).l
        rts
)";

constexpr int kNeverDrawn = 1, kKind8 = 3, kWalkerA = 4, kWalkerB = 6;

void place(bench::Case& c, int s, uint8_t kind, uint16_t x, uint16_t y, uint16_t slot_word) {
    const uint32_t r = slot(s);
    c.ram8(r + brmk::object_kind, kind);
    c.ram16(r + brmk::object_x, x);
    c.ram16(r + brmk::object_y, y);
    c.ram16(r + brmk::object_half_width, 8);
    c.ram16(r + brmk::object_height, 16);
    c.ram16(r + brmk::object_slot_word, slot_word);
    c.ram32(r + brmk::object_anim_script, 0x0C6158);
    c.ram32(r + brmk::object_x_speed, 0x00010000);
}

TEST(ObjectPassFlow, ThreePassesFollowTheListAndKeepTheStacks) {
    bench::Case c;
    c.name = "three object passes";
    c.ram32(brmk::player_object_ptr, 0xFFFFFA06);
    c.ram16(brmk::view_window + brmk::view_top, 0x200);
    c.ram16(brmk::view_window + brmk::view_bottom, 0x2E0);
    c.ram16(brmk::view_window + brmk::view_left, 0x100);
    c.ram16(brmk::view_window + brmk::view_right, 0x250);
    c.ram32(brmk::object_free_stack_top, objects::kStackBase);
    c.ram16(0xFF0124, 12);  // the descriptor's look-ahead
    for (int s = 0; s < 32; ++s) c.ram8(slot(s) + brmk::object_kind, 0xFF);
    place(c, kNeverDrawn, 11, 0x180, 0x260, 0x0010);
    place(c, kKind8, 8, 0x190, 0x260, 0x0030);
    place(c, kWalkerA, 4, 0x1A0, 0x260, 0x0040);
    place(c, kWalkerB, 5, 0x1B0, 0x260, 0x0060);
    c.ram8(slot(kWalkerB) + brmk::object_type_work, 2);  // removed in the second pass
    c.piece_asm(kOrdinaryUpdate, kOrdinarySource);
    c.piece_asm(kKind8Update, kKind8Source);
    c.bypass.push_back(kKind8Update);
    c.bypass.push_back(kOrdinaryUpdate);
    c.stand_in(kOrdinaryUpdate, bench::StandInKind::Floor);
    c.stand_in(kKind8Update, bench::StandInKind::Floor);
    bench::Registers clear;
    clear.flags_clear = 0x08;  // N clear: the way ahead is free
    c.bypass.push_back(kFloorProbe);
    c.stand_in(kFloorProbe, bench::StandInKind::Registers, clear);
    c.bypass.push_back(kContact);
    c.stand_in(kContact, bench::StandInKind::Return);
    c.bypass.push_back(kEffect);
    c.stand_in(kEffect, bench::StandInKind::Return);
    c.stand_in(kMarker, bench::StandInKind::Return);
    c.bypass.push_back(kDraw);
    c.stand_in(kDraw, bench::StandInKind::Return);
    for (int pass = 0; pass < 3; ++pass) {
        c.call(kPass);
        c.call(kMarker);
    }

    const bench::Result r = benchtest::expect_case(c);
    ASSERT_TRUE(r.error.empty()) << r.error;
    ASSERT_EQ(r.calls.size(), 6u);
    for (int pass = 0; pass < 3; ++pass) {
        const bench::CallResult& call = r.calls[2 * pass];
        EXPECT_TRUE(call.returned) << "pass " << pass;
        EXPECT_EQ(call.a7_balance, 0) << "pass " << pass;
        EXPECT_EQ(call.out.A[7], r.calls[0].in.A[7]) << "pass " << pass;
    }

    // The journal, pass by pass: the never-drawn object's effect and contact
    // test, each walker's update, probe and draw, then the kind-8 object.
    struct Step {
        uint32_t at;
        int slot;
    };
    std::vector<Step> expected;
    for (int pass = 0; pass < 3; ++pass) {
        expected.push_back({kEffect, kNeverDrawn});
        expected.push_back({kContact, kNeverDrawn});
        for (int walker : {kWalkerA, kWalkerB}) {
            if (walker == kWalkerB && pass == 2) continue;
            expected.push_back({kOrdinaryUpdate, walker});
            expected.push_back({kFloorProbe, walker});
            if (walker == kWalkerB && pass == 1) continue;  // removed: not drawn
            expected.push_back({kDraw, walker});
        }
        expected.push_back({kKind8Update, kKind8});
        expected.push_back({kDraw, kKind8});
        expected.push_back({kMarker, -1});
    }
    ASSERT_EQ(r.journal.size(), expected.size());
    std::vector<uintptr_t> marker_sp, first_sp;
    for (size_t i = 0; i < expected.size(); ++i) {
        const bench::JournalEntry& e = r.journal[i];
        EXPECT_EQ(e.at, expected[i].at) << "journal " << i;
        if (expected[i].slot >= 0) {
            EXPECT_EQ(e.regs.A[0], slot(expected[i].slot)) << "journal " << i;
        }
        if (e.at == kMarker) marker_sp.push_back(e.native_sp);
        if (i == 0 || expected[i - 1].at == kMarker) first_sp.push_back(e.native_sp);
    }
    // The host stack: the same between passes, and the same at the first
    // object of each pass.
    ASSERT_EQ(marker_sp.size(), 3u);
    EXPECT_EQ(marker_sp[1], marker_sp[0]);
    EXPECT_EQ(marker_sp[2], marker_sp[0]);
    ASSERT_EQ(first_sp.size(), 3u);
    EXPECT_EQ(first_sp[1], first_sp[0]);
    EXPECT_EQ(first_sp[2], first_sp[0]);

    // The walkers moved three and two pixels; the removed one is free and
    // stacked, and left out of the third pass's list.
    EXPECT_EQ(objects::ram16(r.final, slot(kWalkerA) + brmk::object_x), 0x1A3);
    EXPECT_EQ(objects::ram8(r.final, slot(kWalkerB) + brmk::object_kind), 0xFF);
    EXPECT_EQ(objects::ram16(r.final, slot(kWalkerB) + brmk::object_x), 0x1B2);
    EXPECT_EQ(objects::ram32(r.final, objects::kStackBase), slot(kWalkerB));
    const uint32_t list = objects::sx(brmk::object_run_list);
    EXPECT_EQ(objects::ram32(r.final, list), slot(kNeverDrawn));
    EXPECT_EQ(objects::ram32(r.final, list + 4), slot(kWalkerA));
    EXPECT_EQ(objects::ram32(r.final, list + 8), slot(kKind8));
    EXPECT_EQ(objects::ram32(r.final, list + 12), 0u);
    EXPECT_EQ(objects::ram32(r.final, brmk::object_run_split), list + 8);
}

}  // namespace
