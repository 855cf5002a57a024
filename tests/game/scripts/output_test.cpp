// The script output (func_0B15E2 to func_0B1C82) on the routine bench. The
// case files in cases/ lay a piece table of four pieces (1 x 1, 2 x 2,
// 3 x 1 and 20 x 13) with its sizes, a layer-A view and view_window, and
// stand in for the sound call $1FD922 and the debris $0A4D26 (bypassed,
// journalled) and for the reveal patterns (pieces of ours that go straight
// to the common exit, journalled with the visible width and height; the
// patterns have their own tests, reveal_test.cpp). The placement through
// the common exit is also compared with the
// floor over seeded random pieces, positions, views, forms, kinds and
// queue positions.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"
#include "script_cases.h"

namespace {

using scriptcases::expect_cases;

constexpr uint32_t kPlacement = 0x0B15E2;
constexpr uint32_t kPieceTable = 0x1E3000;
constexpr uint32_t kLayout = 0xFF1000;
constexpr uint32_t kReveals[] = {0x0B19C4, 0x0B1A56, 0x0B1ABA, 0x0B1B06, 0x0B1B3E, 0x0B1B7A, 0x0B1BBE, 0x0B1C0A};

TEST(ScriptOutput, TheOutputRegionAndTheGiveUp) {
    expect_cases("output_place_region_");
    expect_cases("output_place_left_of_the_region_");
    expect_cases("output_place_piece_number_");
}
TEST(ScriptOutput, PiecesInsideAndOutsideTheView) {
    expect_cases("output_place_normal_");
    expect_cases("output_place_upside_down_");
    expect_cases("output_place_take_out_");
    expect_cases("output_place_outside_");
    expect_cases("output_place_ending_");
}
TEST(ScriptOutput, ListsOf256OrMoreAtAFullQueue) { expect_cases("output_place_260_"); }
TEST(ScriptOutput, TheKindsAndTheirStyles) { expect_cases("output_kind_"); }
TEST(VramRequestRecords, TheGroupRoomTestAndTheBoundedStore) {
    expect_cases("output_room_");
    expect_cases("output_store_");
}
TEST(ScriptFlow, AListPutsAPieceInAndTakesItOutAgain) { expect_cases("flow_piece_"); }

// Eight pieces of 1-6 x 1-6 random cells; one of them (or the number past
// the table) placed at a random place around a random view, put in or taken
// out, normal or upside down, with kind 0, $21 or any byte, from a random
// queue position (a quarter of them near the queue's end).
bench::Case random_output_case(uint64_t seed) {
    std::mt19937 rng(static_cast<uint32_t>(seed * 2654435761u));
    const auto pick = [&](uint32_t n) { return static_cast<uint32_t>(rng() % n); };
    bench::Case c;
    c.name = "script output from random state " + std::to_string(seed);
    c.random_seed = seed;
    c.stand_in(0x1FD922, bench::StandInKind::Return);
    c.stand_in(0x0A4D26, bench::StandInKind::Return);
    c.bypass = {0x1FD922, 0x0A4D26};
    for (uint32_t at : kReveals) {
        c.piece_asm(at, "        movea.l (vram_request_write_ptr).l,a3\n        jmp     (0x0B1C54).l\n");
        c.stand_in(at, bench::StandInKind::Floor);
        c.bypass.push_back(at);
    }
    constexpr uint32_t kPieces = 8;
    std::vector<uint8_t> table = {0, 0, 0, 0, 0, kPieces};
    std::vector<uint8_t> records;
    for (uint32_t p = 0; p < kPieces; ++p) {
        const uint32_t at = 6 + 2 * kPieces + static_cast<uint32_t>(records.size());
        table.push_back(static_cast<uint8_t>(at >> 8));
        table.push_back(static_cast<uint8_t>(at));
        const uint32_t width = 1 + pick(6), height = 1 + pick(6);
        records.push_back(static_cast<uint8_t>(width));
        records.push_back(static_cast<uint8_t>(height));
        for (uint32_t i = 0; i < 2 * width * height; ++i) records.push_back(static_cast<uint8_t>(rng()));
        c.ram16(brmk::block_data_sizes + 2 * p, static_cast<uint16_t>(2 * width * height));
    }
    table.insert(table.end(), records.begin(), records.end());
    c.piece_bytes(kPieceTable, table);
    c.ram32(brmk::level_block_data_ptr, kPieceTable);
    c.ram32(brmk::layer_a + brmk::layout_ptr, 0xFF000000u | kLayout);
    {
        const uint32_t view_x = pick(0x800), view_y = pick(0x800);
        scriptcases::lay_layer_a_view(c, view_x, view_y);
        const uint32_t left = view_x & 0xFFF0, top = view_y & 0xFFF0;
        const uint32_t slot = pick(4) == 0 ? 150 + pick(11) : pick(120);
        c.ram32(brmk::vram_request_write_ptr, 0xFFFF0000u | ((brmk::vram_request_queue + 4 * slot) & 0xFFFF));
        c.ram16(brmk::work_count_b, pick(2) ? 0xFFFF : 0x0000);
        const uint8_t kinds[] = {0x00, 0x21, static_cast<uint8_t>(rng())};
        c.ram8(brmk::script_param_byte, kinds[pick(3)]);
        bench::Registers r;
        r.d[0] = (rng() & 0xFFFF0000u) | ((left + pick(0x300) - 0x180) & 0xFFFF);
        r.d[1] = (rng() & 0xFFFF0000u) | ((top + pick(0x300) - 0x180) & 0xFFFF);
        r.d[2] = (rng() & 0xFFFF0000u) | (pick(2) ? 0x200 : 0) | pick(kPieces + 1);
        r.a[2] = 0xFF000000u | (kLayout + 4 * pick(64));
        c.call(kPlacement, r);
    }
    return c;
}

TEST(ScriptOutput, TranslationAgreesWithTheFloorOverRandomPieces) {
    for (uint64_t seed = 1; seed <= 80; ++seed) {
        const bench::Comparison cmp = benchtest::expect_floor_agrees(random_output_case(seed));
        EXPECT_TRUE(cmp.cycles_compared) << seed;
    }
}

}  // namespace
