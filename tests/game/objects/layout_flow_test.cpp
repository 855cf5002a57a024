// A layout row read, the level cleared, the row read again: a driver of our
// own walks the row's entries as the layout streaming hands them over (the
// word read from each slot, func_0A7E9E per entry): objects of kinds 4, 5,
// 6 and 11, an object group of three, a pool-B entity and a block. Then
// func_0A888C, then the row again. Every object entry is marked while its
// object lives, unmarked by the clearing and placed anew; the group comes
// back whole, headed by the member that saves the group's word; the live
// pool-B record and each live effect record are freed once each (the pool-B
// spawn and free and the effect free are journalled stand-ins).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <tuple>
#include <vector>

#include "bench_gtest.h"
#include "object_records.h"

namespace {

using objects::ram16;
using objects::ram32;
using objects::ram8;

constexpr uint32_t kRow = 0xFF0100;  // the row's entries: word, X
const std::vector<std::array<uint16_t, 2>> kEntries = {
    {0x0401, 16}, {0x0002, 32}, {0x0502, 64}, {0x0B00, 96}, {0x1401, 128}, {0x0A07, 160}, {0x0603, 192},
};
constexpr uint32_t kRowEnd = kRow + 4 * 7;
constexpr uint32_t kDriver = 0x1FF300;
constexpr uint32_t kPoolBSpawn = 0x0A40DA;
constexpr uint32_t kPoolBFree = 0x0A45C0;
constexpr uint32_t kEffectFree = 0x0A5894;
constexpr std::array<int, 2> kLiveEffects = {3, 10};

const char* const kDriverSource = R"(
        movea.l #0xFFFF0100,a3
.entry: move.w  (a3),d0
        move.l  a3,d1
        move.w  2(a3),d3
        move.w  #320,d5
        jsr     (0x0A7E9E).l               | the initial placement's reader
        addq.l  #4,a3
        cmpa.l  #0xFFFF011C,a3
        bcs.s   .entry
        rts
)";

// Makes pool-B record 0 from the entry unless it lives (then Z set).
const char* const kPoolBSpawnSource = R"(
        movem.l d0/a0,-(sp)
        lea     (pool_b_records).w,a0
        tst.w   pool_b_state(a0)
        bpl.s   .lives
        move.w  d0,pool_b_state(a0)
        move.w  d0,pool_b_saved_word(a0)
        move.l  d1,pool_b_layout_slot(a0)
        move.w  d3,(a0)
        move.l  a0,(last_pool_b_entity).w
        movem.l (sp)+,d0/a0
        andi.b  #0xFB,ccr
        rts
.lives: movem.l (sp)+,d0/a0
        ori.b   #0x04,ccr
        rts
)";

// Frees pool-B record A0, giving its slot the saved word back.
const char* const kPoolBFreeSource = R"(
        movea.l pool_b_layout_slot(a0),a5
        move.w  pool_b_saved_word(a0),(a5)
        move.w  #0xFFFF,pool_b_state(a0)
        rts
)";

// The flow's stages: the row read; read and cleared; read, cleared, read.
bench::Case flow(int stages) {
    bench::Case c;
    std::string error;
    EXPECT_TRUE(bench::load_case_file(std::string(BRMK_OBJECTS_CASES) + "/group_members_chained.json", &c, &error)) << error;
    c.expect = nlohmann::json::object();
    c.calls.clear();
    c.name = "layout flow, stages " + std::to_string(stages);
    c.ram32(brmk::layer_a + brmk::layer_map, objects::sx(brmk::level_map));
    c.ram16(brmk::layer_a + brmk::layer_map_size, 0x2000);
    c.ram32(brmk::layer_a + brmk::layout_ptr, objects::sx(brmk::layout_area));
    c.ram32(brmk::stream_layer_ptr, objects::sx(brmk::layer_a));
    c.ram16(brmk::plane_stream_params + 2, 0x1F80);
    c.ram32(brmk::level_block_data_ptr, objects::sx(0xFF3000));
    c.ram16(0xFF3004, 3).ram16(0xFF3006, 0x10).ram16(0xFF3008, 0x10).ram16(0xFF300A, 0x10);
    c.ram16(0xFF3010, 0x0201).ram16(0xFF3012, 0x0031).ram16(0xFF3014, 0x0032);  // 2 x 1
    c.ram16(brmk::block_data_sizes + 4, 4);
    for (size_t i = 0; i < kEntries.size(); ++i) c.ram16(kRow + 4 * i, kEntries[i][0]).ram16(kRow + 4 * i + 2, kEntries[i][1]);
    for (int n = 0; n < 8; ++n) c.ram16(brmk::pool_b_records + brmk::pool_b_record_size * n + brmk::pool_b_state, 0xFFFF);
    c.ram16(brmk::effect_count, 24);
    for (int n = 0; n < 25; ++n)
        c.ram16(brmk::effect_records + brmk::effect_record_size * n + brmk::effect_kind,
                std::find(kLiveEffects.begin(), kLiveEffects.end(), n) != kLiveEffects.end() ? 0x0005 : 0xFFFF);
    c.piece_asm(kDriver, kDriverSource).stand_in(kDriver, bench::StandInKind::Floor);
    c.piece_asm(kPoolBSpawn, kPoolBSpawnSource).stand_in(kPoolBSpawn, bench::StandInKind::Floor);
    c.piece_asm(kPoolBFree, kPoolBFreeSource).stand_in(kPoolBFree, bench::StandInKind::Floor);
    c.bypass.push_back(kPoolBSpawn);
    c.bypass.push_back(kPoolBFree);
    c.stand_in(kEffectFree, bench::StandInKind::Return);
    c.bypass.push_back(kEffectFree);
    bench::Registers row;
    row.a[0] = objects::sx(brmk::layer_a);
    row.d[6] = 20;        // row 10
    row.d[7] = 10 * 128;
    c.call(0x0A58A6);
    c.call(kDriver, row);
    if (stages >= 2) c.call(0x0A888C);
    if (stages >= 3) c.call(kDriver, row);
    return c;
}

// What the flow checks of an object: kind/type, position, saved word, slot.
using ObjectView = std::tuple<uint16_t, uint16_t, uint16_t, uint16_t, uint32_t>;

std::vector<ObjectView> live_objects(const bench::Memories& m) {
    std::vector<ObjectView> out;
    for (int n = 0; n < 32; ++n) {
        const uint32_t r = objects::slot(n);
        if (ram8(m, r + brmk::object_kind) & 0x80) continue;
        out.emplace_back(ram16(m, r + brmk::object_kind), ram16(m, r + brmk::object_x), ram16(m, r + brmk::object_y),
                         ram16(m, r + brmk::object_layout_word), ram32(m, r + brmk::object_layout_slot));
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The object group's chain: from the object that saves the group's word,
// along its links, each later member naming the first as its group.
void expect_group_whole(const bench::Memories& m, const std::string& when) {
    SCOPED_TRACE(when);
    uint32_t head = 0;
    for (int n = 0; n < 32; ++n)
        if (!(ram8(m, objects::slot(n) + brmk::object_kind) & 0x80) &&
            ram16(m, objects::slot(n) + brmk::object_layout_word) == 0x1401)
            head = objects::slot(n);
    ASSERT_NE(head, 0u);
    EXPECT_EQ(ram16(m, head + brmk::object_kind), 0x0402);
    const uint32_t second = ram32(m, head + brmk::object_link);
    ASSERT_NE(second, 0u);
    const uint32_t third = ram32(m, second + brmk::object_link);
    ASSERT_NE(third, 0u);
    EXPECT_EQ(ram16(m, second + brmk::object_kind), 0x0503);
    EXPECT_EQ(ram16(m, third + brmk::object_kind), 0x0402);
    EXPECT_EQ(ram8(m, third + brmk::object_type_state), 0x9C);
    for (uint32_t member : {second, third}) EXPECT_EQ(ram32(m, member + brmk::object_link_group), head);
    EXPECT_EQ(ram32(m, second + brmk::object_link_prev), head);
    EXPECT_EQ(ram32(m, third + brmk::object_link_prev), second);
}

int journal_calls(const bench::Result& r, uint32_t at, uint32_t a0) {
    return static_cast<int>(std::count_if(r.journal.begin(), r.journal.end(), [&](const bench::JournalEntry& e) {
        return e.at == at && (a0 == 0 || e.regs.A[0] == a0);
    }));
}

TEST(LayoutFlow, ReadClearedAndReadAgain) {
    const bench::Result read = benchtest::expect_case(flow(1));
    const bench::Result cleared = benchtest::expect_case(flow(2));
    const bench::Result again = benchtest::expect_case(flow(3));
    const uint32_t pool_b0 = objects::sx(brmk::pool_b_records);

    // Read: every object entry marked, seven objects (the group's three
    // among them), the pool-B record made, the block stamped.
    const auto placed = live_objects(read.final);
    EXPECT_EQ(placed.size(), 7u);
    for (size_t i = 0; i < kEntries.size(); ++i) {
        const uint16_t word = kEntries[i][0];
        const bool object_entry = word >= 0x0400 && (word >> 8) != 10;
        EXPECT_EQ(ram16(read.final, kRow + 4 * i), object_entry ? word | 0x8000 : word) << "entry " << i;
    }
    expect_group_whole(read.final, "read");
    EXPECT_EQ(ram16(read.final, brmk::pool_b_records + brmk::pool_b_state), 0x0A07);
    EXPECT_EQ(ram16(read.final, brmk::level_map + 10 * 128 + 4), 0x0031);
    EXPECT_EQ(ram16(read.final, brmk::level_map + 10 * 128 + 6), 0x0032);

    // Cleared: every entry's word back, no object live, the pool-B record
    // and each live effect freed once.
    EXPECT_TRUE(live_objects(cleared.final).empty());
    for (size_t i = 0; i < kEntries.size(); ++i) EXPECT_EQ(ram16(cleared.final, kRow + 4 * i), kEntries[i][0]) << "entry " << i;
    EXPECT_EQ(journal_calls(cleared, kPoolBFree, 0), 1);
    EXPECT_EQ(journal_calls(cleared, kPoolBFree, pool_b0), 1);
    EXPECT_EQ(journal_calls(cleared, kEffectFree, 0), static_cast<int>(kLiveEffects.size()));
    for (int n : kLiveEffects)
        EXPECT_EQ(journal_calls(cleared, kEffectFree, objects::sx(brmk::effect_records + brmk::effect_record_size * n)), 1)
            << "effect " << n;

    // Read again: the same objects from the same entries, the group whole,
    // the pool-B record made anew.
    EXPECT_EQ(live_objects(again.final), placed);
    for (size_t i = 0; i < kEntries.size(); ++i)
        EXPECT_EQ(ram16(again.final, kRow + 4 * i), ram16(read.final, kRow + 4 * i)) << "entry " << i;
    expect_group_whole(again.final, "read again");
    EXPECT_EQ(journal_calls(again, kPoolBSpawn, 0), 2);
    EXPECT_EQ(ram16(again.final, brmk::pool_b_records + brmk::pool_b_state), 0x0A07);
}

}  // namespace
