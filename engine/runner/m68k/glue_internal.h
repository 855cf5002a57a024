// Runtime state shared by the glue files (entry points, game fiber,
// scheduler, state sections), and what the glue uses of its neighbours:
// dispatch, the interpreter floor, the crash report, the machine, the miss
// evidence store and the host's path helper.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "crash_report.h"
#include "fiber_compat.h"
#include "genesis_runtime.h"
#include "m68k_interp.h"
#include "recomp_dispatch.h"
#include "files/runner_paths.h"

// ---------------------------------------------------------------------------
// Chunk state (set by the scheduler, consulted by the entry points).
extern int s_interleave_active;
extern int s_in_vblank_service;
extern int32_t s_cycle_budget;
extern uint32_t s_budget_cyc_seen;
extern GlueYieldSite s_yield_site;

// Detectors and watchdogs.
extern uint32_t s_watchdog_counter;
extern uint64_t s_insn_watchdog_base;
extern uint32_t s_spin_addr;
extern int s_spin_count;
extern uint32_t s_z80poll_last_addr;
extern int s_z80poll_streak;
extern uint8_t* s_game_stack_top;
extern size_t s_game_stack_last_report;

// Cartridge read watch: (68000 address, bytes read), called before every
// data read of the cartridge range ($000000-$3FFFFF) through the read entry
// points while set. Instruction fetches of the floor do not come this way.
// Null from start-up, and nothing in the program sets it: only the test
// bench does; in the program its whole cost is one test of this pointer a
// read.
using RomReadWatchFn = void (*)(uint32_t addr, uint32_t bytes);
extern RomReadWatchFn g_rom_read_watch_fn;

// Fibers.
extern fiber_t s_main_fiber;
extern fiber_t s_game_fiber;
extern int s_game_running;
extern uint32_t s_game_fiber_resume_pc;

// Scheduler.
struct MainCpuClock {
    uint32_t remainder;
};
extern uint64_t s_chunk_cycles;
extern unsigned s_main_cpu_speed_num;
extern unsigned s_main_cpu_speed_den;
extern MainCpuClock s_main_cpu_clock;
extern uint32_t s_irq_cycle_debt;
extern int s_irq_cycle_debt_level;
extern unsigned s_resume_stall_frames;
extern int s_game_yielded_vblank;
extern int s_pending_irq;
extern int s_irq_in_progress;
extern int s_state_requested;
extern int s_state_parked;
extern int s_vblank_fired_this_frame;
extern int s_vblank_executed_this_frame;
// Budget cycles carried into the next chunk: negative when chunks ran past
// their budgets and owe them, positive when a chunk ended at an unmask with
// budget left.
extern int32_t s_budget_carry;
constexpr int32_t kBudgetCarryLimit = 0x10000000;
// Gives the chunk up when a V-interrupt waits and the mask now lets it in
// (called by the per-instruction check).
void glue_take_unmask();

// Above this accumulator value every instruction runs the budget check.
constexpr uint32_t kBudgetCheckAccumulator = 255711;
// The accumulator is held here rather than let run on to its 32-bit wrap:
// past the wrap the budget would be checked only at memory accesses again,
// and a chunk of register-only code would run on for some 256,000 cycles,
// moving every interrupt the game sees after it.
constexpr uint32_t kAccumulatorCeiling = 0xF0000000;
constexpr uint64_t kInsnWatchdogLimit = 19999999;
// Reads of one address in a row before the game gives up its scanline, and
// polls of the Z80 mailbox before they are answered without the bus.
constexpr int kSpinLimit = 256;
constexpr int kZ80PollLimit = 256;
constexpr uint32_t kBusWatchdogLimit = 10000000;
constexpr size_t kGameStackBytes = 32u << 20;
constexpr size_t kGameStackRunaway = 29360127;

// The yield procedure common to every yield: stack note (when on the game
// fiber), yield site, switch to the scheduler fiber.
void glue_yield(GlueYieldSite site, const char* reason);
void game_stack_note(const char* reason, const void* position);
// Stops the process after too many instructions without a yield.
void glue_insn_watchdog();
// Sets g_account_limit from the state the per-instruction check depends on;
// called wherever that state changes other than by the bookkeeping itself
// (chunk start and end, interrupt service, the frame's end, loads).
void glue_account_rearm();
// At a chunk's end: the budget and the cycle count it was measured at
// become what a check after every instruction would have left them.
void glue_budget_settle();
// Times the bookkeeping took the out-of-line check.
extern uint64_t g_account_checks;
// While the accumulator is past its mark in a chunk, the budget check after
// each instruction is left to the limit: up to it the check could only move
// the cycle count the budget was measured at. `s_budget_deferred` says the
// chunk is in that state; `s_budget_step_insn` is the instruction count at
// the last check that did run, so the deferred ones can be made up for.
extern bool s_budget_deferred;
extern uint64_t s_budget_step_insn;
// While a V-interrupt waits, masked, in a chunk, only an instruction that
// lowers the mask has anything to do at the check: `g_unmask_watch` says so
// (those instructions then bring the check forward), and `s_limit_due` is
// the limit the check has otherwise.
extern uint32_t s_limit_due;
extern int s_own_vint_latched;

// Each module of the runtime resets its own state, beside it: what a
// restart of the game fiber resets (the _for_restart ones), and everything
// as a new process has it (runtime_reset calls them all).
void glue_memory_reset_for_restart();
void glue_memory_reset();
void glue_sched_reset_for_restart();
void glue_sched_reset();
void recomp_dispatch_reset_for_restart();
void recomp_dispatch_reset();
void recomp_kit_reset();
void host_shared_reset();
// The co-simulation vertical-blank wait body (the fiber side of it).
void glue_vblank_wait_body();
// The game fiber's entry.
void game_fiber_func(void* arg);

// ---------------------------------------------------------------------------
// Machine.
uint32_t machine_z80_stamp();

// Dispatch-miss evidence store.
extern int s_in_floor;
void runtime_evidence_init(const char* short_name, const char* display_name, const uint8_t* rom, size_t rom_len);
void runtime_evidence_tick();

// Host.
extern int32_t g_ws_margin;

// ---------------------------------------------------------------------------
// The bookkeeping's limit and the budget's settling, inline where a chunk
// begins and ends (glue_account_rearm and glue_budget_settle elsewhere).

// The limit is the nearest audio-cycle count at which the check could act:
// - the instruction watchdog: every instruction takes at least one cycle
//   (one of none always takes the check), so the instruction that would
//   trip it comes no earlier than that many cycles on;
// - in a chunk below the accumulator's mark: the mark (the accumulator
//   moves with the audio counter, or slower while DMA stalls are charged);
// - past the mark: the cycle at which the budget reaches 0;
// - in a chunk while a V-interrupt waits: the next instruction once the
//   mask lets it in (it is taken at the first check that finds the
//   accumulator at the threshold); while the mask still holds it, an
//   instruction that writes the mask brings the check forward
//   (m68k_sr_written), and the check returns at once when the mask still
//   holds it and nothing else is due.
// The threshold is not part of the limit: the check itself compares the
// accumulator with it, so a limit reached below the threshold only costs a
// call that does nothing.
[[gnu::always_inline]] inline void account_rearm() {
    if (g_cycle_accumulator > kAccumulatorCeiling) g_cycle_accumulator = kAccumulatorCeiling;
    const uint32_t now = g_audio_cycle_counter;
    const uint32_t acc = g_cycle_accumulator;
    const uint64_t since = g_native_insn_count - s_insn_watchdog_base;
    uint64_t d = since <= kInsnWatchdogLimit ? kInsnWatchdogLimit + 1 - since : 0;
    s_budget_deferred = false;
    g_unmask_watch = false;
    if (s_interleave_active == 1 && s_in_vblank_service == 0) {
        if (acc <= kBudgetCheckAccumulator) {
            d = std::min<uint64_t>(d, kBudgetCheckAccumulator + 1 - acc);
        } else {
            s_budget_deferred = true;
            const int64_t left = static_cast<int64_t>(s_budget_cyc_seen) + s_cycle_budget - now;
            d = std::min<uint64_t>(d, s_cycle_budget > 0 && left > 0 ? static_cast<uint64_t>(left) : 0);
        }
    }
    g_account_limit = static_cast<uint32_t>(std::min<uint64_t>(now + d, UINT32_MAX));
    if (s_own_vint_latched && s_interleave_active == 1 && s_in_vblank_service == 0) {
        g_unmask_watch = true;
        s_limit_due = g_account_limit;
        if ((g_cpu.SR & 0x0700) <= 0x0500) g_account_limit = now;
    }
}

[[gnu::always_inline]] inline void budget_settle() {
    if (s_budget_deferred && g_cycle_accumulator >= g_vblank_threshold && s_budget_step_insn != g_native_insn_count) {
        const uint32_t now = g_audio_cycle_counter;
        if (now > s_budget_cyc_seen) s_cycle_budget -= static_cast<int32_t>(now - s_budget_cyc_seen);
        s_budget_cyc_seen = now;
        s_budget_step_insn = g_native_insn_count;
    }
}

