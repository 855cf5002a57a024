// The contract under which the generic update of the ordinary objects runs
// a behaviour, through the real update, over a fixture type descriptor in
// the cartridge whose four slots and post routine are journalled
// stand-ins: the slot the selector picks and the registers it gets, the
// animation record started after it, the selector $FF that only falls;
// and a behaviour that deletes its object by a plain call, by the delete
// tail from its main routine and from a state handler: no post routine, no
// animation step, the stack as found. The program runs with a JSR stack
// mismatch fatal, so an unbalanced unwind ends it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"
#include "object_records.h"
#include "ordinary_object_fixture.h"

namespace {

using namespace ordinary;
constexpr uint32_t kMarker = 0xFFFF0F00;
using objects::ram16;
using objects::ram32;
using objects::ram8;

std::vector<bench::JournalEntry> behaviour_calls(const bench::Result& r) {
    std::vector<bench::JournalEntry> out;
    for (const bench::JournalEntry& e : r.journal)
        if ((e.at >= kSlots && e.at < kSlot(4)) || e.at == kPost) out.push_back(e);
    return out;
}

void expect_balanced(const bench::Result& r, const std::string& name) {
    ASSERT_TRUE(r.error.empty()) << r.error;
    ASSERT_EQ(r.calls.size(), 1u) << name;
    EXPECT_TRUE(r.calls[0].returned) << name;
    EXPECT_EQ(r.calls[0].a7_balance, 0) << name;
    EXPECT_EQ(r.calls[0].unwound, 0) << name;
}

struct SlotRow {
    uint8_t selector;
    uint32_t slot;     // 0: no behaviour routine
    uint32_t d0;
    uint32_t shown;    // the frame list started after the update
    uint8_t length, byte55;
};

TEST(BehaviourContract, SelectorPicksSlotAndAnimation) {
    const SlotRow rows[] = {
        {0x00, kSlots, 0, brmk::anim_bank + kFirstOffsets[0], 5, 3},
        {0x03, kSlot(3), 12, brmk::anim_bank + kFirstOffsets[3], 8, 6},
        {0x83, kSlots, 0, brmk::anim_bank + kFirstOffsets[3], 8, 6},
        {0xA0, kSlots, 0, brmk::anim_bank + kSecondOffset, 9, 2},
        {0xFF, 0, 0, brmk::anim_bank + kSecondOffset, 9, 2},
    };
    for (const SlotRow& row : rows) {
        const std::string name = "selector " + std::to_string(row.selector);
        bench::Case c = object_case(name, row.selector);
        c.call(kUpdate, update_registers());
        const bench::Result r = benchtest::expect_case(c);
        expect_balanced(r, name);
        const auto calls = behaviour_calls(r);
        if (row.slot == 0) {
            // $FF: no slot, no post routine; the fall's map step ran.
            EXPECT_TRUE(calls.empty()) << name;
            bool fell = false;
            for (const bench::JournalEntry& e : r.journal) fell = fell || e.at == kMapStep;
            EXPECT_TRUE(fell) << name;
        } else {
            ASSERT_EQ(calls.size(), 2u) << name;
            const M68KState& in = calls[0].regs;
            EXPECT_EQ(calls[0].at, row.slot) << name;
            EXPECT_EQ(in.A[0], kObject) << name;
            EXPECT_EQ(in.A[1], kDescriptor) << name;
            EXPECT_EQ(in.A[2], kPlayer) << name;
            EXPECT_EQ(in.A[5], row.slot) << name;
            EXPECT_EQ(in.D[0], row.d0) << name;
            EXPECT_EQ(in.D[1] & 0xFF, row.selector) << name;
            EXPECT_EQ(calls[1].at, kPost) << name;
            EXPECT_EQ(calls[1].regs.A[0], kObject) << name;
            EXPECT_EQ(calls[1].regs.A[2], kPlayer) << name;
        }
        EXPECT_EQ(ram32(r.final, kObject + brmk::object_anim_script), row.shown) << name;
        EXPECT_EQ(ram8(r.final, kObject + brmk::object_frame_length), row.length) << name;
        EXPECT_EQ(ram8(r.final, kObject + 55), row.byte55) << name;
        EXPECT_EQ(ram16(r.final, kObject + brmk::object_anim_step), 0) << name;
    }
}

struct DeletionRow {
    const char* name;
    const char* source;  // slot 0's behaviour
};

TEST(BehaviourContract, DeletingEndsTheUpdate) {
    const DeletionRow rows[] = {
        {"deleted by a call, then a return", R"(
        jsr     (0x0A8810).l
        rts
)"},
        {"the delete tail from the main routine", R"(
        jmp     (0x0A9A64).l
)"},
        {"the delete tail from a state handler", R"(
        bsr.s   .handler
        move.b  #1,(0xFFFF0F00).l
        jmp     (0x0A94EE).l
.handler:
        jmp     (0x0A9A64).l
)"},
    };
    for (const DeletionRow& row : rows) {
        bench::Case c = object_case(row.name, 0x00);
        run_piece_at(c, kSlots, row.source);
        c.call(kUpdate, update_registers());
        const bench::Result r = benchtest::expect_case(c);
        expect_balanced(r, row.name);
        const auto calls = behaviour_calls(r);
        ASSERT_EQ(calls.size(), 1u) << row.name << ": the post routine must not run";
        EXPECT_EQ(calls[0].at, kSlots) << row.name;
        EXPECT_EQ(ram8(r.final, kObject + brmk::object_kind), 0xFF) << row.name;
        EXPECT_EQ(ram8(r.final, kObject + brmk::object_keep), 0) << row.name;
        EXPECT_EQ(ram16(r.final, kObject + brmk::object_spawn_x), brmk::object_deleted_mark) << row.name;
        EXPECT_EQ(ram32(r.final, objects::kStackBase), kObject) << row.name;
        // No animation step: the frame list is the one shown before.
        EXPECT_EQ(ram32(r.final, kObject + brmk::object_anim_script), kShowing) << row.name;
        // The rest of the main routine did not run.
        EXPECT_EQ(ram8(r.final, kMarker), 0) << row.name;
    }
}

}  // namespace
