// The per-instruction check against the scanline budget, run on the real
// game fiber through the scanline-chunk scheduler: where chunks end for
// translated loops with and without memory accesses, from every region of
// the cycle accumulator, and what an H-interrupt handler sees of it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "glue_harness.h"
#include "recomp_kit.h"

namespace {

using namespace kit;

constexpr uint32_t kLineBudget = 610;  // 488 cycles at the adapter's 5/4
constexpr uint32_t kRingAddr = 0xFF1000;
constexpr uint32_t kRingPos = 0xFF0FFE;

// A register-only loop: no access, so only the per-instruction check can
// end its chunk. One pass is 8 + 8 + 4 + 10 = 30 cycles.
[[noreturn]] void register_loop() {
    for (;;) {
        addq<L>(1, d0);
        add<L>(d0, d1);
        cmp<W>(d1, d2);
        bra();
    }
}

// The same loop with a word store to work RAM (16 cycles), whose budget
// check can end a chunk too. One pass is 8 + 16 + 10 = 34 cycles.
[[noreturn]] void storing_loop() {
    for (;;) {
        addq<L>(1, d0);
        move<W>(d0, absl(0xFF0100));
        bra();
    }
}

// An H-interrupt handler that writes the interrupted loop's counter into a
// ring in work RAM: what the game sees of where each chunk ended.
void record_counter() {
    const uint16_t pos = static_cast<uint16_t>(glue_peek16(kRingPos));
    glue_poke32(kRingAddr + (pos & 0x3FC), g_cpu.D[0]);
    glue_poke16(kRingPos, static_cast<uint16_t>(pos + 4));
    m68k_account(40);
}

struct Chunk {
    GlueYieldSite site;
    uint32_t spent;  // 68000 cycles the chunk ran
    bool past_mark;  // every instruction checked the budget by its end
};

// Runs `frames` frames of the machine's shape (262 chunks, with `hblank` an
// H-interrupt after every line, the V-interrupt at line 224) with the
// accumulator starting at `accumulator`, and returns every chunk.
std::vector<Chunk> run(void (*body)(), uint32_t accumulator, int frames, bool hblank = true) {
    glue_harness::stop();
    glue_harness::start();
    glue_harness::set_body([body] {
        g_cpu.SR = 0x2000;
        body();
    });
    if (hblank) testadapter::spec.call_hblank = record_counter;
    g_cycle_accumulator = accumulator;
    GVDP vdp{};
    std::vector<Chunk> chunks;
    for (int f = 0; f < frames; ++f) {
        glue_reset_frame_sync();
        glue_sched_frame_begin();
        for (int line = 0; line < 262; ++line) {
            const uint32_t before = g_audio_cycle_counter;
            glue_run_game_chunk(488);
            chunks.push_back({glue_yield_site(), g_audio_cycle_counter - before,
                              g_cycle_accumulator > kBudgetCheckAccumulator});
            glue_own_vint_service_latched(&vdp);
            if (hblank) glue_own_interrupt(4, &vdp);
            if (line == 224) glue_own_interrupt(6, &vdp);
        }
        glue_service_vblank();
        glue_end_of_wall_frame();
    }
    return chunks;
}

// A run across the accumulator's 32-bit wrap sees exactly what the same run
// from a value far from it sees: the interrupted loop's counters, the
// registers and the cycles of every chunk.
TEST_F(GlueTest, TheAccumulatorNeverWrapsUnderTheGame) {
    const std::vector<Chunk> low = run(register_loop, 300000, 4);
    std::vector<uint8_t> ram_low(g_ram, g_ram + sizeof g_ram);
    const M68KState cpu_low = g_cpu;
    const std::vector<Chunk> wrap = run(register_loop, 0xFFFFFFFFu - 200000, 4);
    ASSERT_EQ(low.size(), wrap.size());
    for (size_t i = 0; i < low.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(wrap[i].site, low[i].site);
        EXPECT_EQ(wrap[i].spent, low[i].spent);
    }
    EXPECT_EQ(0, std::memcmp(ram_low.data(), g_ram, sizeof g_ram));
    EXPECT_EQ(0, std::memcmp(&cpu_low, &g_cpu, sizeof g_cpu));
}

// Every scanline ends with its budget yield, from every region of the
// accumulator: below the threshold, between it and the mark where the budget
// is checked after each instruction, past the mark and just below 2^32. Past
// the mark what a chunk runs past its budget is taken from the next one, so
// the game's cycles keep to the lines' budgets added up (before it, checked
// at memory accesses only, each chunk has its own): a loop that stores ends
// its chunks at the store's check or at an instruction's; a register-only
// loop past the mark ends each chunk at the first instruction boundary at or
// past the budgets so far, exactly. The check
// after each instruction runs out of line a few times a scanline, not once
// an instruction.
TEST_F(GlueTest, EveryScanlineEndsAtItsBudget) {
    struct Row {
        const char* name;
        void (*body)();
        uint32_t accumulator;
        std::vector<uint32_t> pass;  // instruction figures of a register-only loop, else empty
    };
    const std::vector<uint32_t> register_pass = {8, 8, 4, 10};
    const Row rows[] = {
        {"storing from 0", storing_loop, 0, {}},
        {"storing below the threshold", storing_loop, 109311, {}},
        {"storing past the mark", storing_loop, 255712, {}},
        {"storing below 2^32", storing_loop, 0xFFFFFFFFu - 1000, {}},
        {"registers past the mark", register_loop, 255712, register_pass},
        {"registers below 2^32", register_loop, 0xFFFFFFFFu - 1000, register_pass},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<Chunk> chunks = run(row.body, row.accumulator, 3, false);
        const uint64_t insns = g_native_insn_count;  // counted from the run's start
        size_t phase = 0;
        uint64_t ran = 0;     // cycles the game ran in the chunks so far
        uint64_t handed = 0;  // the budgets of the lines so far
        for (size_t i = 0; i < chunks.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(chunks[i].site, GLUE_YIELD_BUDGET);
            if (!chunks[i].past_mark) {
                // Checked at the stores only: each chunk on its own budget.
                EXPECT_GE(chunks[i].spent, kLineBudget);
                EXPECT_LT(chunks[i].spent, kLineBudget + 34);
                ran = handed = 0;
                continue;
            }
            handed += kLineBudget;
            if (row.pass.empty()) {
                ran += chunks[i].spent;
                EXPECT_GE(ran, handed);
                EXPECT_LT(ran, handed + 34);
                continue;
            }
            uint32_t expected = 0;
            while (ran + expected < handed) {
                expected += row.pass[phase];
                phase = (phase + 1) % row.pass.size();
            }
            EXPECT_EQ(chunks[i].spent, expected);
            ran += expected;
        }
        EXPECT_LE(g_account_checks, 2 * chunks.size() + 4);
        EXPECT_GT(insns, 20 * chunks.size());
    }
}

}  // namespace
