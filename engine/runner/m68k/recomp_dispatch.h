// Call, return and tail-call dispatch between translated 68000 routines.
//
// Translated routines run as native functions on the game fiber, one native
// call per active 68000 subroutine level. Calls go through the dispatcher so
// that a routine that jumps into another one (JMP or BRA to a routine entry)
// does not nest: it marks its dispatcher frame pending and returns, and the
// frame's drain loop runs the target in the same frame. Returns that do not
// match the native nesting (a routine that dropped its caller's return
// address, or an RTE) set the unwind count; every JSR template and drain loop
// that gets control back while it is non-zero gives up its level at once.
#pragma once

#include <algorithm>
#include <cstdint>

#include "genesis_runtime.h"

// A translated routine: no arguments, no result; its inputs and outputs are
// the 68000 registers in g_cpu and memory.
using RecompFuncPtr = void (*)();
using FuncPtr = RecompFuncPtr;

// One row of the dispatch table: a routine entry address and its routine.
struct DispatchEntry {
    uint32_t addr;
    FuncPtr fn;
};

// One pending tail call per native call made through the dispatcher. Frames
// live in the activations of recomp_call_func / recomp_call_addr and are
// linked innermost first from g_recomp_tail_frame. `addr` names the routine
// the frame runs (0 for a call of a routine known only by its function) and,
// while `pending`, the target waiting to run. `fn` is the target's routine
// when the translated code named it (a jump to a known entry), so the drain
// calls it without searching the table; it is host state and never saved:
// a chain installed from elsewhere (a loaded state) keeps only addresses.
struct RecompTailFrame {
    int pending;           // 1 while a jump target waits in this frame
    uint32_t addr;         // that target, 24-bit
    RecompTailFrame* prev; // next outer frame
    int deferred_skip;     // native levels to unwind after this frame drains
    RecompFuncPtr fn = nullptr;  // the pending target's routine, when known
};

extern RecompTailFrame* g_recomp_tail_frame;

// The unwind count in force: &s_rte_real normally, &s_rte_dummy while an
// interrupt handler runs on the scheduler fiber (the scheduler switches it).
extern int s_rte_real;
extern int s_rte_dummy;
extern int* g_rte_pending_ptr;

// Stack bytes a routine removed beyond its own return address and handed on
// to the routine it jumped to (or received back from a return that pushed
// more than it popped); 0 normally.
extern int g_split_sp_popped;

// Computed jumps dispatched through hybrid_jmp_interpret/hybrid_call_interpret.
extern int g_interp_total_calls;

// ---------------------------------------------------------------------------
// Calls, jumps and returns.
void recomp_push_return(uint32_t ret);
void recomp_call_func(RecompFuncPtr fn);
// A call of the routine `fn` at `addr`, known by name where the translated
// code was written: no search of the table.
void recomp_call_func(RecompFuncPtr fn, uint32_t addr);
void recomp_call_addr(uint32_t addr);
void call_by_address(uint32_t addr);
void recomp_tail_call(uint32_t addr);
// A jump to the routine `fn` at `addr`, known by name: the drain calls it
// without a search of the table.
void recomp_tail_call(uint32_t addr, RecompFuncPtr fn);
void hybrid_jmp_interpret(uint32_t target_pc);
void hybrid_call_interpret(uint32_t target_pc);
void recomp_drain_tailcalls(RecompTailFrame* frame);
void recomp_defer_skip(int n);

// RAM jump slots and RAM code.
uint32_t recomp_resolve_ram_trampoline(uint32_t addr);
int recomp_dispatch_ram_stub(uint32_t addr);

// The dispatcher chain, for the rollback exec section and its digest. A
// chain set from outside keeps only the addresses of its pending targets:
// their routines are found in the table again when they run.
RecompTailFrame* recomp_tail_frame_get();
void recomp_tail_frame_set(RecompTailFrame* frame);
using RecompTailFrameVisit = void (*)(int pending, uint32_t addr, void* user);
void recomp_tail_frame_walk(RecompTailFrameVisit visit, void* user);

// A drain stops the program as a runaway ("recompiled tail-dispatch runaway
// at $%06X", status 2) when it completes this many dispatches and one more
// while the game fiber does not give control back: an endless chain of jumps
// that never yields. Every yield of the game fiber (g_game_fiber_yields)
// starts the count again, so a main loop whose back edge jumps to a routine
// entry (the level loop, map mode: a dispatch or two a frame for as long as
// the player plays) is not mistaken for a runaway.
constexpr uint32_t kRecompRunawayDispatches = 1000000;

// Test-only: the limit in force, kRecompRunawayDispatches from start-up, and
// nothing in the program changes it. A test makes it small, so that a loop
// of jumps passes it within a few frames.
extern uint32_t g_recomp_runaway_dispatches;

// The routine at exactly `addr`, or null (lower-bound search of the table).
RecompFuncPtr recomp_lookup(uint32_t addr);

// Test-only: the routine bench's bypass. While set, the dispatcher asks it
// first for every routine it is about to run, however the translated code
// reaches it: a call or jump to a routine by name (`known` is its routine),
// or an address dispatched by value (a computed call or jump, an interrupt
// through a RAM jump slot, an address without a routine known when the
// code was written: `known` is null and the table is searched unless the
// answer is non-zero). A non-zero answer makes the address count as one
// without a translated routine, so the adapter's dispatch override and then
// the miss path decide what runs there. Null from start-up, and nothing in
// the program sets it: only the bench, which links the test adapter, ever
// assigns it. In the program its whole cost is the test of this pointer.
using RecompBypassFn = int (*)(uint32_t addr, RecompFuncPtr known);
extern RecompBypassFn g_recomp_bypass;

// Test-only: a watch over the calls made through the dispatcher
// (recomp_call_func, recomp_call_addr, call_by_address: the JSR template's
// calls, computed calls, the interrupt handlers' calls through their RAM
// jump slots). While set, it is told when each call begins (`entering` 1,
// before anything runs) and when it has ended (`entering` 0, after its
// frame is drained and unlinked, any deferred unwinding handed to the
// count in force), with the address called (0 for a call of a routine
// known only by its function) and the call's frame, which tells the end of
// one call from another's. Null from start-up, and nothing in the program
// sets it; in the program its whole cost is two tests of this pointer a
// call.
using RecompCallWatchFn = void (*)(int entering, uint32_t addr, const RecompTailFrame* frame);
extern RecompCallWatchFn g_recomp_call_watch;

// Forwards to the game adapter.
int genesis_game_instruction_hook(uint32_t pc);
int genesis_rts_continuation(uint32_t rts_pc, uint32_t addr);

// 1 when GENESIS_FORCE_INTERP asks the interpreter to drive the game.
int genesis_force_interp();

// ---------------------------------------------------------------------------
// Provided by the generated dispatch file of the game (or of a test): the
// sorted constant table, ended by a {0, null} row, the adapter's
// instruction-hook addresses, and the program's marked back edges of loops
// that wait for an interrupt (where the translation gives up the scanline).
const DispatchEntry* game_dispatch_table();
uint32_t game_dispatch_table_size();
uint32_t game_dispatch_table_addr(uint32_t i);
int game_instruction_hook_site(uint32_t pc);
int game_poll_site(uint32_t pc);
// Whether `pc` is one of the `count` ascending addresses at `sites` (the
// generated searches of both lists).
inline int recomp_site_listed(const uint32_t* sites, uint32_t count, uint32_t pc) {
    return std::binary_search(sites, sites + count, pc) ? 1 : 0;
}

// The miss path for an address without a routine: may run the code in the
// interpreter floor, and records the miss.
void genesis_log_dispatch_miss(uint32_t addr);
