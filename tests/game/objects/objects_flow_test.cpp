// The pool over three frames: set-up, allocations from layout cells in work
// RAM, a chain whose head is removed (taking its members with it) and the
// removal of the rest, then new allocations. Each record goes on the free
// stack once, the cells lose their in-use bit when their objects are
// removed, and the new objects get the last freed records first.
#include <gtest/gtest.h>

#include <map>

#include "bench_gtest.h"
#include "object_records.h"

namespace {

using objects::slot;
using objects::sx;

constexpr uint32_t kPoolSetUp = 0x0A58A6;
constexpr uint32_t kAllocate = 0x0A58F4;
constexpr uint32_t kRemove = 0x0A87EE;
constexpr uint32_t kFrameWait = 0x0B61C0;
// Joins A0 -> A1 -> A2 into a chain, as the layout's group reader does.
constexpr uint32_t kLinkChain = 0x0F8000;
constexpr const char* kLinkChainSource = R"(
        clr.l   object_link_prev(a0)
        move.l  a1,object_link(a0)
        move.l  a0,object_link_prev(a1)
        move.l  a2,object_link(a1)
        move.l  a1,object_link_prev(a2)
        clr.l   object_link(a2)
        rts
)";

// Three layout cells; the chain's members come from no cell.
constexpr uint32_t kCell[] = {0xFF0100, 0xFF0102, 0xFF0104};
constexpr uint16_t kCellWord[] = {0x0405, 0x0512, 0x0620};

bench::Registers allocation_from_cell(int i) {
    bench::Registers r;
    r.d[0] = kCellWord[i];
    r.d[1] = sx(kCell[i]);
    r.d[2] = sx(kCell[i]);
    return r;
}

bench::Registers allocation_without_cell(uint16_t word) {
    bench::Registers r;
    r.d[0] = word;
    r.d[1] = sx(brmk::number_text_buffer);
    r.d[2] = 0;
    return r;
}

bench::Registers a0_is(uint32_t record) {
    bench::Registers r;
    r.a[0] = record;
    return r;
}

TEST(ObjectPoolFlow, AllocateRemoveAndReuseOverThreeFrames) {
    bench::Case c;
    c.name = "pool flow over three frames";
    for (int i = 0; i < 3; ++i) c.ram16(kCell[i], kCellWord[i]);
    c.piece_asm(kLinkChain, kLinkChainSource);
    c.trace.push_back({brmk::object_free_stack, brmk::object_free_stack + 4 * 32 - 1});
    c.keep_frames = true;

    // Frame 0: the set-up, then cell 0 (slot 0), two members (slots 1, 2),
    // cells 1 and 2 (slots 3, 4).
    c.call(kPoolSetUp);
    c.call(kAllocate, allocation_from_cell(0));
    c.call(kAllocate, allocation_without_cell(0x0701));
    c.call(kAllocate, allocation_without_cell(0x0702));
    c.call(kAllocate, allocation_from_cell(1));
    c.call(kAllocate, allocation_from_cell(2));
    // The wait returns at this frame's vertical blank, the second one at the
    // next frame's: the work of frame 1 runs from there.
    c.call(kFrameWait);
    c.call(kFrameWait);
    // Frame 1: slots 0-1-2 chained; the head removed, then slots 3 and 4.
    bench::Registers chain;
    chain.a[0] = slot(0);
    chain.a[1] = slot(1);
    chain.a[2] = slot(2);
    c.call(kLinkChain, chain);
    c.call(kRemove, a0_is(slot(0)));
    c.call(kRemove, a0_is(slot(3)));
    c.call(kRemove, a0_is(slot(4)));
    c.call(kFrameWait);
    // Frame 2: three objects again, from cells 2, 1 and 0.
    c.call(kAllocate, allocation_from_cell(2));
    c.call(kAllocate, allocation_from_cell(1));
    c.call(kAllocate, allocation_from_cell(0));
    c.frame_limit = 4;

    const bench::Result r = benchtest::expect_case(c);
    ASSERT_TRUE(r.error.empty()) << r.error;
    ASSERT_EQ(r.calls.size(), 16u);
    for (const auto& call : r.calls) ASSERT_TRUE(call.returned) << "call at $" << std::hex << call.at;

    // Frame 0: slots 0-4 in order, Z clear, each cell marked in use.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(r.calls[1 + i].out.A[0], slot(i)) << "allocation " << i;
        EXPECT_EQ(r.calls[1 + i].out.D[1], 1u) << "allocation " << i;
    }
    EXPECT_EQ(r.calls[8].frame_in, 1);
    EXPECT_EQ(r.calls[13].frame_in, 2);
    ASSERT_GE(r.frame_ends.size(), 2u);
    const bench::Memories& after0 = r.frame_ends[0];
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(objects::ram16(after0, kCell[i]), kCellWord[i] | 0x8000) << "cell " << i << " after frame 0";

    // Frame 1: the cells have their words back; the five records are free and
    // stacked head, members in chain order, then slots 3 and 4.
    const bench::Memories& after1 = r.frame_ends[1];
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(objects::ram16(after1, kCell[i]), kCellWord[i]) << "cell " << i << " after frame 1";
    const uint32_t top = objects::ram32(after1, brmk::object_free_stack_top);
    EXPECT_EQ(top, objects::kStackBase + 4 * 32);
    const int order[] = {0, 1, 2, 3, 4};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(objects::ram32(after1, top - 4 * (5 - k)), slot(order[k])) << "stack entry " << k;
        EXPECT_EQ(objects::ram8(after1, slot(order[k]) + brmk::object_kind), 0xFF) << "slot " << order[k];
    }

    // Frame 2: the last freed first: slots 4, 3, 2.
    EXPECT_EQ(r.calls[13].out.A[0], slot(4));
    EXPECT_EQ(r.calls[14].out.A[0], slot(3));
    EXPECT_EQ(r.calls[15].out.A[0], slot(2));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(objects::ram16(r.final, kCell[i]), kCellWord[i] | 0x8000) << "cell " << i;

    // Every record went on the stack once (32 at the set-up, the five once
    // more when freed), and nothing was pushed twice in between.
    std::map<uint32_t, int> pushes;
    for (const bench::Write& w : r.writes) {
        if (w.bytes.size() != 4) continue;
        pushes[static_cast<uint32_t>(w.bytes[0]) << 24 | w.bytes[1] << 16 | w.bytes[2] << 8 | w.bytes[3]]++;
    }
    for (int n = 0; n < 32; ++n) EXPECT_EQ(pushes[slot(n)], n < 5 ? 2 : 1) << "slot " << n;
}

}  // namespace
