// The dispatcher's paths: a kit routine called through recomp_call_func, the
// whole JSR template around it, a jump to a routine known by name, and calls
// and jumps found by address in a table of the game's size (2,360 rows, the
// routines of bench_routines.cpp).
#include <benchmark/benchmark.h>

#include "bench_routines.h"
#include "glue_internal.h"
#include "recomp_kit.h"

namespace {

// Calls per run: below the instruction watchdog's 20,000,000 and the bus
// watchdog's 10,000,000 accesses without a yield.
constexpr int64_t kCalls = 4000000;

void quiet_watchdogs() {
    s_insn_watchdog_base = g_native_insn_count;
    s_watchdog_counter = 0;
    g_cpu.A[7] = 0x00FFFF00;
}

// recomp_call_func on a routine that only returns: a dispatcher frame, the
// native call, an empty drain and the RTS's bookkeeping.
void BM_CallFunc(benchmark::State& st) {
    quiet_watchdogs();
    for (auto _ : st) recomp_call_func(func_200000);
}
BENCHMARK(BM_CallFunc)->Iterations(kCalls);

// The JSR template around it: push the return address through the memory
// entry point, call, check A7 against the slot and pop, count the JSR.
void BM_JsrTemplate(benchmark::State& st) {
    quiet_watchdogs();
    for (auto _ : st) benchmark::DoNotOptimize(kit::jsr(kit::absl(0x200000), func_200000, 0x001000, 0x001006));
}
BENCHMARK(BM_JsrTemplate)->Iterations(kCalls);

// The same call made by address (a target computed, or without a routine
// when the code was written): the routine is found by a search of the table
// before it is called.
void BM_JsrByAddress(benchmark::State& st) {
    quiet_watchdogs();
    for (auto _ : st) benchmark::DoNotOptimize(kit::jsr(kit::absl(0x200374), 0x001000, 0x001006));
}
BENCHMARK(BM_JsrByAddress)->Iterations(kCalls);

// A jump to a routine known by name: a routine whose last instruction is a
// BRA to another routine's entry, called through recomp_call_func (the call
// of BM_CallFunc plus the jump and the routine jumped to).
void jumps_to_known() { kit::bra(0x200374, func_200374); }
void BM_TailJumpKnown(benchmark::State& st) {
    quiet_watchdogs();
    for (auto _ : st) recomp_call_func(jumps_to_known);
}
BENCHMARK(BM_TailJumpKnown)->Iterations(kCalls);

// The same jump made by address: the drain searches the table for it.
void jumps_by_address() { kit::bra(0x200374); }
void BM_TailJumpByAddress(benchmark::State& st) {
    quiet_watchdogs();
    for (auto _ : st) recomp_call_func(jumps_by_address);
}
BENCHMARK(BM_TailJumpByAddress)->Iterations(kCalls);

// A computed call: the lower-bound search of 2,360 rows for addresses spread
// over the table, then the call.
void BM_CallAddrTableSearch(benchmark::State& st) {
    quiet_watchdogs();
    const uint32_t n = game_dispatch_table_size();
    uint32_t i = 0;
    for (auto _ : st) {
        recomp_call_addr(game_dispatch_table_addr(i));
        i = (i + 997) % n;
    }
    st.counters["rows"] = n;
}
BENCHMARK(BM_CallAddrTableSearch)->Iterations(kCalls);

// The search alone.
void BM_TableLookup(benchmark::State& st) {
    const uint32_t n = game_dispatch_table_size();
    uint32_t i = 0;
    for (auto _ : st) {
        benchmark::DoNotOptimize(recomp_lookup(game_dispatch_table_addr(i)));
        i = (i + 997) % n;
    }
}
BENCHMARK(BM_TableLookup);

}  // namespace
