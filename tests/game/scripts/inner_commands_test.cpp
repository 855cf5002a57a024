// The layout commands of the level scripts (func_0B12FC to func_0B15CE) on
// the routine bench. The case files in cases/ lay a layer-A layout of
// placeholder, piece and object cells, a piece table and the scripts or
// command lists that reach them; they stand in for the neighbours the
// commands call: the sound call $1FD922 and the built place-by-kind entries
// (bypassed, so the journal shows their calls; the kind 4-7 entry is a piece
// of ours that sets bit 15 of its slot as the real one does), the pool-B
// spawn $0A40DA and the output placement $0B15E2 (a piece of ours that logs
// script_param_byte, work_count_b and D2 at $FF0304 on). The dispatch and
// the replacement step are also compared with the floor over seeded random
// kinds, cell words and parameters.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "bench_gtest.h"
#include "brmk_layout.h"
#include "script_cases.h"

namespace {

using scriptcases::expect_cases;

constexpr uint32_t kDispatch = 0x0B12FC;
constexpr uint32_t kReplace = 0x0B1592;
constexpr uint32_t kCommands = 0xFF0400;  // the random cases' 8-byte commands
constexpr uint32_t kCells = 0xFF1000;     // and their twelve cell entries

TEST(LayoutCommands, ObjectsPoolBEntitiesAndPieces) { expect_cases("inner_kind_"); }
TEST(LayoutCommands, TheParameterByte) { expect_cases("inner_piece_"); }
TEST(LayoutCommands, CommandTwoReplaces) { expect_cases("inner_replace_"); }
TEST(ScriptFlow, AListFillsThreeCellsAndReplacesAPiece) { expect_cases("flow_fill_"); }

// Sixteen layout commands from a random state: a new word of kind 0-12 (or
// 0 for the replacement) with any parameter, a current word that is a
// placeholder, a piece or any word, the command word's parameter 0, $21 or
// any byte, script_list_flag clear, $FF or any byte; a quarter of them
// through the replacement step. The neighbours answer at once.
bench::Case random_layout_commands_case(uint64_t seed) {
    std::mt19937 rng(static_cast<uint32_t>(seed * 15485863));
    const auto pick = [&](uint32_t n) { return static_cast<uint32_t>(rng() % n); };
    bench::Case c;
    c.name = "layout commands from random state " + std::to_string(seed);
    c.random_seed = seed;
    for (uint32_t at : {0x1FD922u, 0x0A59F2u, 0x0A5ED8u, 0x0A62AAu, 0x0A635Cu, 0x0A40DAu, 0x0B15E2u}) {
        c.stand_in(at, bench::StandInKind::Return);
        c.bypass.push_back(at);
    }
    const uint8_t flags[] = {0x00, 0xFF, static_cast<uint8_t>(rng())};
    c.ram8(brmk::script_list_flag, flags[pick(3)]);
    for (uint32_t i = 0; i < 16; ++i) {
        const uint8_t params[] = {0x00, 0x21, static_cast<uint8_t>(rng())};
        c.ram8(kCommands + 8 * i + 1, params[pick(3)]);
        const bool replace = pick(4) == 0;
        uint32_t word = pick(13) << 8 | pick(256);
        if (replace && pick(3) == 0) word = 0;
        const uint32_t currents[] = {0x1200 | pick(256), pick(0x400), pick(0x10000)};
        bench::Registers r;
        r.d[0] = rng();
        r.d[1] = rng();
        r.d[2] = (rng() & 0xFFFF0000u) | word;
        r.d[3] = (rng() & 0xFFFF0000u) | currents[pick(3)];
        r.a[1] = 0xFF000000u | (kCommands + 8 * i + 8);
        r.a[2] = 0xFF000000u | (kCells + 4 * pick(12));
        c.call(replace ? kReplace : kDispatch, r);
    }
    return c;
}

TEST(LayoutCommands, TranslationAgreesWithTheFloorOverRandomCommands) {
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        const bench::Comparison cmp = benchtest::expect_floor_agrees(random_layout_commands_case(seed));
        EXPECT_TRUE(cmp.cycles_compared) << seed;
    }
}

}  // namespace
