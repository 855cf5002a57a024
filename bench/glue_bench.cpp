// The runtime's hottest paths: the memory entry points on work RAM and the
// cartridge image, the per-instruction bookkeeping, and a fiber round trip
// (resume the game fiber, yield back) both bare and as a scheduler chunk.
#include <benchmark/benchmark.h>

#include "fiber_compat.h"
#include "genesis_runtime.h"
#include "glue_internal.h"
#include "test_adapter.h"

namespace {

// Addresses step through 4 KiB so the spin detector never sees a run.
constexpr uint32_t kStride = 0x1000;
// Accesses per run: below the bus watchdog's 10,000,000 without a yield.
constexpr int64_t kAccessRuns = 5000000;

void BM_Read16Ram(benchmark::State& st) {
    s_watchdog_counter = 0;  // a run stays under the bus watchdog
    uint32_t a = 0;
    for (auto _ : st) {
        benchmark::DoNotOptimize(m68k_read16(0xFF0000 + (a & (kStride - 2))));
        a += 2;
    }
}
BENCHMARK(BM_Read16Ram)->Iterations(kAccessRuns);

void BM_Read16Rom(benchmark::State& st) {
    s_watchdog_counter = 0;  // a run stays under the bus watchdog
    uint32_t a = 0;
    for (auto _ : st) {
        benchmark::DoNotOptimize(m68k_read16(0x001000 + (a & (kStride - 2))));
        a += 2;
    }
}
BENCHMARK(BM_Read16Rom)->Iterations(kAccessRuns);

void BM_Read8Rom(benchmark::State& st) {
    s_watchdog_counter = 0;  // a run stays under the bus watchdog
    uint32_t a = 0;
    for (auto _ : st) {
        benchmark::DoNotOptimize(m68k_read8(0x001000 + (a & (kStride - 1))));
        a += 1;
    }
}
BENCHMARK(BM_Read8Rom)->Iterations(kAccessRuns);

void BM_Read32Ram(benchmark::State& st) {
    s_watchdog_counter = 0;  // a run stays under the bus watchdog
    uint32_t a = 0;
    for (auto _ : st) {
        benchmark::DoNotOptimize(m68k_read32(0xFF0000 + (a & (kStride - 4))));
        a += 4;
    }
}
BENCHMARK(BM_Read32Ram)->Iterations(kAccessRuns);

void BM_Write16Ram(benchmark::State& st) {
    s_watchdog_counter = 0;  // a run stays under the bus watchdog
    uint32_t a = 0;
    for (auto _ : st) {
        m68k_write16(0xFF0000 + (a & (kStride - 2)), a);
        a += 2;
    }
}
BENCHMARK(BM_Write16Ram)->Iterations(kAccessRuns);

void BM_Write32Ram(benchmark::State& st) {
    s_watchdog_counter = 0;  // a run stays under the bus watchdog
    uint32_t a = 0;
    for (auto _ : st) {
        m68k_write32(0xFF0000 + (a & (kStride - 4)), a);
        a += 4;
    }
}
BENCHMARK(BM_Write32Ram)->Iterations(kAccessRuns);

// The four-step bookkeeping after every instruction, below the threshold
// (no call) and past the budget mark (glue_check_vblank every instruction).
void BM_InstructionBookkeeping(benchmark::State& st) {
    g_vblank_threshold = 109312;
    for (auto _ : st) {
        g_cycle_accumulator = 0;
        m68k_account(8);
    }
}
BENCHMARK(BM_InstructionBookkeeping);

void BM_InstructionBookkeepingPastThreshold(benchmark::State& st) {
    g_cycle_accumulator = 300000;
    s_insn_watchdog_base = g_native_insn_count;  // one long chunk, well under the watchdog
    for (auto _ : st) m68k_account(8);
    g_cycle_accumulator = 0;
}
BENCHMARK(BM_InstructionBookkeepingPastThreshold)->Iterations(10000000);

fiber_t s_thread;
void yield_forever(void*) {
    for (;;) fiber_switch(s_thread);
}

void BM_FiberRoundTrip(benchmark::State& st) {
    s_thread = fiber_convert_thread();
    fiber_t f = fiber_create(1 << 20, 1 << 20, yield_forever, nullptr);
    for (auto _ : st) fiber_switch(f);
    fiber_destroy(f);
}
BENCHMARK(BM_FiberRoundTrip);

// One scheduler chunk whose game body waits at an interrupt poll: the
// chunk's arithmetic plus the switch there and back.
void BM_SchedulerChunkRoundTrip(benchmark::State& st) {
    testadapter::reset();
    testadapter::spec.call_entry_point = [] {
        for (;;) glue_yield_for_interrupt_poll();
    };
    glue_init(nullptr, 0);
    for (auto _ : st) glue_run_game_chunk(488);
    glue_shutdown();
    testadapter::reset();
}
BENCHMARK(BM_SchedulerChunkRoundTrip);

}  // namespace
