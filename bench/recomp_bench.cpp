// A routine as the recompiler writes it against the same routine written by
// hand with the kit (as the game's routines were before they became 68000
// source): the generated text must cost nothing the kit calls do not.
#include <benchmark/benchmark.h>

#include "brmk_routines.h"
#include "glue_internal.h"
#include "recomp_kit.h"

namespace {

using namespace kit;

// Calls per run: seven instructions each stay below the instruction
// watchdog's 20,000,000 without a yield.
constexpr int64_t kCalls = 2000000;

// The sprite-tile offset, as it was written by hand.
void hand_written_0AE234() {
    move<W>(absw(0xFFFA02), d0);  // $0AE234  move.w ($FA02).w,d0
    addq<W>(3, d0);               // $0AE238  addq.w #3,d0
    asr<W>(imm(2), d0);           // $0AE23A  asr.w #2,d0
    addq<W>(3, d0);               // $0AE23C  addq.w #3,d0
    andi<W>(imm(0x1FC), d0);      // $0AE23E  andi.w #$1FC,d0
    move<W>(d0, absw(0xFFF9FE));  // $0AE242  move.w d0,($F9FE).w
    rts();                        // $0AE246  rts
}

void quiet_watchdogs() {
    s_insn_watchdog_base = g_native_insn_count;
    s_watchdog_counter = 0;
}

void BM_RoutineGenerated(benchmark::State& st) {
    quiet_watchdogs();
    m68k_write16(0xFFFA02, 0x100);
    for (auto _ : st) func_0AE234();
    st.counters["d0"] = g_cpu.D[0] & 0xFFFF;
}
BENCHMARK(BM_RoutineGenerated)->Iterations(kCalls);

void BM_RoutineHandWritten(benchmark::State& st) {
    quiet_watchdogs();
    m68k_write16(0xFFFA02, 0x100);
    for (auto _ : st) hand_written_0AE234();
    st.counters["d0"] = g_cpu.D[0] & 0xFFFF;
}
BENCHMARK(BM_RoutineHandWritten)->Iterations(kCalls);

}  // namespace
