// The reveal patterns of the script output (func_0B19C4 to func_0B1C10) on
// the routine bench. The case files reveal_* enter a pattern from a piece of
// ours that saves the caller's D0-D2/A1-A2 on the stack as the placement
// does and jumps to it, over a list of recognisable entries ((r, c) holds
// the cell word $0100 + 16r + c, map column $20 + c and map row $10 + r),
// and read the groups back from the queue; flow_reveal_* runs a script that
// puts two pieces in. The single-entry random order and the comparisons
// with the floor go through the placement, as the game does, with the whole
// chain from the dispatcher down run in the floor.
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
constexpr uint32_t kRandomStep = 0x0B676A;
constexpr uint32_t kSound = 0x1FD922;
constexpr uint32_t kDebris = 0x0A4D26;

// The dispatcher, its reveal table, the patterns and the stores with the
// common exit: what the placement jumps and runs into.
const std::vector<uint32_t> kOutputChain = {
    0x0B1826, 0x0B186C, 0x0B18EA, 0x0B18EE, 0x0B18F2, 0x0B18F6, 0x0B18FA, 0x0B18FE, 0x0B1902, 0x0B1906,
    0x0B19C4, 0x0B1A38, 0x0B1A56, 0x0B1A9E, 0x0B1ABA, 0x0B1B06, 0x0B1B3E, 0x0B1B7A, 0x0B1BBE, 0x0B1BC4,
    0x0B1C04, 0x0B1C0A, 0x0B1C10, 0x0B1C54, 0x0B1C5A, 0x0B1C5E, 0x0B1C60, 0x0B1C7A, 0x0B1C82, kRandomStep};

TEST(RevealPatterns, Spiral) { expect_cases("reveal_spiral_"); }
TEST(RevealPatterns, AntiDiagonalsAndDiagonals) {
    expect_cases("reveal_antidiagonals_");
    expect_cases("reveal_diagonals_");
}
TEST(RevealPatterns, Rows) { expect_cases("reveal_rows_"); }
TEST(RevealPatterns, ColumnSweepsByTheArgumentWord) { expect_cases("reveal_columns_"); }
TEST(RevealPatterns, RandomOrder) { expect_cases("reveal_random_"); }
TEST(ScriptFlow, AListRevealsTwoPiecesInTheirPatterns) { expect_cases("flow_reveal_"); }

// One piece of w x h cells (random words) as piece 0 of a table at
// kPieceTable, layer A's layout at kLayout, a view at (view_x, view_y) with
// view_window around it, the sound and the debris returning at once.
void lay_piece(bench::Case& c, std::mt19937& rng, uint32_t w, uint32_t h, uint32_t view_x, uint32_t view_y) {
    std::vector<uint16_t> table = {0, 0, 1, 8, static_cast<uint16_t>(w << 8 | h)};
    for (uint32_t i = 0; i < w * h; ++i) table.push_back(static_cast<uint16_t>(rng()));
    c.piece_bytes(kPieceTable, benchtest::big_endian_words(table));
    c.ram16(brmk::block_data_sizes, static_cast<uint16_t>(2 * w * h));
    c.ram32(brmk::level_block_data_ptr, kPieceTable);
    c.ram32(brmk::layer_a + brmk::layout_ptr, 0xFF000000u | kLayout);
    scriptcases::lay_layer_a_view(c, view_x, view_y);
    c.stand_in(kSound, bench::StandInKind::Return);
    c.stand_in(kDebris, bench::StandInKind::Return);
    c.bypass = {kSound, kDebris};
    c.floor_bypass = kOutputChain;
}

// Pattern `pattern` (seeds run through all eight) with a random style and
// a random repeat of the kind, for a piece of up to 21 x 14 cells that is
// mostly wholly visible (a quarter of them reach past an edge: the edge
// sweeps), normal or upside down, from a random queue position (a quarter
// near the end), random_seed and stack below the list.
bench::Case random_reveal_case(uint64_t seed) {
    std::mt19937 rng(static_cast<uint32_t>(seed * 2246822519u));
    const auto pick = [&](uint32_t n) { return static_cast<uint32_t>(rng() % n); };
    bench::Case c;
    c.name = "reveal pattern from random state " + std::to_string(seed);
    c.random_seed = seed;
    c.frame_limit = 120;
    const uint32_t pattern = static_cast<uint32_t>(seed % 8);
    uint32_t w = 1 + pick(21), h = 1 + pick(14);
    if (pattern == 5 && w * h == 1) w = 2;  // one entry runs past the list (its own test)
    const uint32_t view_x = 0x100 + pick(0x600), view_y = 0x100 + pick(0x600);
    lay_piece(c, rng, w, h, view_x, view_y);
    uint32_t kind = 1 + pattern + 8 * pick(4) + 32 * pick(7);
    if (kind == 0x21) kind = 1;
    c.ram8(brmk::script_param_byte, static_cast<uint8_t>(kind));
    c.ram16(brmk::work_count_b, 0xFFFF);
    c.ram32(brmk::random_seed, static_cast<uint32_t>(rng()));
    const uint32_t slot = pick(4) == 0 ? 100 + pick(60) : pick(60);
    c.ram32(brmk::vram_request_write_ptr, 0xFFFF0000u | ((brmk::vram_request_queue + 4 * slot) & 0xFFFF));
    int32_t col = static_cast<int32_t>(pick(22 - w)), row = static_cast<int32_t>(pick(15 - h));
    if (pick(4) == 0) {
        col += static_cast<int32_t>(pick(5)) - 2;
        row += static_cast<int32_t>(pick(5)) - 2;
    }
    bench::Registers r;
    r.d[0] = (rng() & 0xFFFF0000u) | (((view_x & 0xFFF0) + 16 * col) & 0xFFFF);
    r.d[1] = (rng() & 0xFFFF0000u) | (((view_y & 0xFFF0) + 16 * row) & 0xFFFF);
    r.d[2] = (rng() & 0xFFFF0000u) | (pick(2) ? 0x200 : 0);
    r.a[2] = 0xFF000000u | (kLayout + 4 * pick(64));
    r.a[7] = 0xFFFFD700u - 4 * pick(0x100);
    c.call(kPlacement, r);
    return c;
}

TEST(RevealPatterns, TranslationAgreesWithTheFloorOverRandomPieces) {
    for (uint64_t seed = 1; seed <= 64; ++seed) {
        const bench::Comparison cmp = benchtest::expect_floor_agrees(random_reveal_case(seed));
        EXPECT_EQ(cmp.translated.end, bench::End::Returned) << seed;
        ASSERT_FALSE(cmp.translated.calls.empty()) << seed;
        EXPECT_EQ(cmp.translated.calls[0].a7_balance, 0) << seed;
    }
}

// A 1 x 1 piece revealed in random order: the step count N - 2 is -1, so
// its one pass runs 65,536 random steps, each exchanging longs further past
// the list (work RAM to its end, then the cartridge area) through the
// 24-bit bus, before the one entry goes out as a single record. With the
// interrupts masked and the stack below the list the call comes back. The
// random step runs its own code as a journalled stand-in, so its calls can
// be counted (the exchanges move random_seed itself about on the way).
TEST(RevealPatterns, RandomOrderOfOneEntryRuns65536StepsPastTheList) {
    std::mt19937 rng(58);
    bench::Case c;
    c.name = "random order of one entry";
    c.frame_limit = 120;
    lay_piece(c, rng, 1, 1, 0x200, 0x100);
    c.ram8(brmk::script_param_byte, 6);
    c.ram16(brmk::work_count_b, 0xFFFF);
    c.ram32(brmk::random_seed, 0x2468ACE1u);
    c.ram32(brmk::vram_request_write_ptr, 0xFFFF0000u | (brmk::vram_request_queue & 0xFFFF));
    bench::Registers r;
    r.d[0] = 0x11110240;
    r.d[1] = 0x22220140;
    r.d[2] = 0x33330000;
    r.a[0] = 0xFFFF0200;
    r.a[1] = 0x00ABCDEF;
    r.a[2] = 0xFF000000u | (kLayout + 0x36);
    r.a[7] = 0xFFFFD700;
    r.sr = 0x2700;
    c.call(kPlacement, r);
    c.stand_in(kRandomStep, bench::StandInKind::Floor);
    c.bypass.push_back(kRandomStep);
    const bench::Comparison cmp = benchtest::expect_floor_agrees(c);
    const bench::Result& t = cmp.translated;
    ASSERT_EQ(t.end, bench::End::Returned);
    ASSERT_EQ(t.calls.size(), 1u);
    const M68KState& in = t.calls[0].in;
    const M68KState& out = t.calls[0].out;
    EXPECT_EQ(out.D[0], in.D[0]);
    EXPECT_EQ(out.D[1], in.D[1]);
    EXPECT_EQ(out.D[2], in.D[2]);
    EXPECT_EQ(out.A[0], in.A[0]);
    EXPECT_EQ(out.A[1], in.A[1]);
    EXPECT_EQ(out.A[2], in.A[2]);
    EXPECT_EQ(t.calls[0].a7_balance, 0);
    size_t steps = 0;
    for (const bench::JournalEntry& e : t.journal) steps += e.at == kRandomStep;
    EXPECT_EQ(steps, 65536u);
    // The one record: the long the passes left at the list's start.
    EXPECT_EQ(benchtest::ram32(t.final, brmk::vram_request_write_ptr),
              0xFFFF0000u | ((brmk::vram_request_queue + 4) & 0xFFFF));
    EXPECT_EQ(benchtest::ram32(t.final, brmk::vram_request_queue),
              benchtest::ram32(t.final, brmk::output_cell_list));
}

}  // namespace
