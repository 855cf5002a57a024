/*
 * Assigns start values, mostly zero, straight to the runtime's globals, so that a second run in
 * one process does not inherit counts, a pending interrupt or a parked state from the first.
 */
#include "runtime_reset.h"

#include <cstring>

#include "glue_internal.h"

namespace testrt {

void reset_runtime_globals() {
    // Registers a test prepares must be set after the reset, since the whole structure is cleared
    // here.
    std::memset(&g_cpu, 0, sizeof g_cpu);
    g_native_insn_count = 0;
    g_audio_cycle_counter = 0;
    g_cycle_accumulator = 0;
    g_vblank_threshold = 109312;
    g_hybrid_cycle_counter = 0;
    g_spin_yields = g_z80poll_yields = g_z80poll_fallback_hits = g_chunk_yield_count = 0;
    g_game_fiber_yields = 0;
    g_mem_write_trace_fn = nullptr;
    g_68k_stamp_rebase = 0;
    g_frame_count = 0;
    s_interleave_active = 0;
    s_in_vblank_service = 0;
    s_cycle_budget = 0;
    s_budget_cyc_seen = 0;
    s_yield_site = GLUE_YIELD_NONE;
    s_watchdog_counter = 0;
    s_insn_watchdog_base = 0;
    s_spin_addr = 0;
    s_spin_count = 0;
    s_z80poll_last_addr = 0;
    s_z80poll_streak = 0;
    std::memset(s_bus_ring, 0, sizeof s_bus_ring);
    s_bus_ring_head = 0;
    s_bus_ring_total = 0;
    s_io_log_enabled = 0;
    s_io_log_count = 0;
    s_game_stack_top = nullptr;
    s_game_stack_last_report = 0;
    glue_sched_reset_for_restart();
    s_resume_stall_frames = 0;
    s_own_vint_latched = 0;
    s_pending_irq = 0;
    s_irq_in_progress = 0;
    s_state_requested = 0;
    s_state_parked = 0;
    s_rte_real = 0;
    s_rte_dummy = 0;
    // Aimed at the real count again, whatever it pointed to when the last run ended.
    g_rte_pending_ptr = &s_rte_real;
    g_split_sp_popped = 0;
    // An empty chain: no frame of an earlier run stays reachable from it.
    recomp_tail_frame_set(nullptr);
    g_account_checks = 0;
    g_account_limit = 0;  // the first instruction takes the check and sets the limit
}

}  // namespace testrt
