// The scanline-chunk scheduler: each scanline the game fiber gets one
// slice of 68000 time (scaled by the adapter's speed ratio, the fraction
// carried), interrupts are delivered between slices by running the game's
// handler synchronously on the scheduler fiber, and the handler's cycles are
// paid back by the following slices.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game_spec.h"
#include "glue_internal.h"
#include "files/runner_output.h"
#include "machine/genesis_machine.h"
#include "util/env_switch.h"

uint64_t s_chunk_cycles;
unsigned s_main_cpu_speed_num = 1;
unsigned s_main_cpu_speed_den = 1;
MainCpuClock s_main_cpu_clock;
uint32_t s_irq_cycle_debt;
int s_irq_cycle_debt_level;
unsigned s_resume_stall_frames;
int s_own_vint_latched;
int s_game_yielded_vblank;
int s_pending_irq;
int s_irq_in_progress;
int s_state_requested;
int s_state_parked;
int s_vblank_fired_this_frame;
int s_vblank_executed_this_frame;
int32_t s_budget_carry;

uint32_t g_68k_stamp_rebase;
uint64_t g_frame_count;
uint64_t g_interrupts_served;
PaceSnap g_pace_snap;
FILE* g_yield_log_file;
GluePacingMode g_pacing_mode = GLUE_PACING_FIBER_FULL;
uint64_t g_cvblank_fires_total;
int g_dbg_b64_count;
int g_dbg_b5e_count;
int g_dbg_b88_count;

namespace {

constexpr unsigned kStuckReport = 2000;
constexpr uint32_t kAddrMask = 0xFFFFFF;

int s_interleave_irq = -1;
uint64_t s_pace_insns_prev;
uint64_t s_pace_bus_prev;
// The last chunk's scaling: its cycles, the fraction carried into it and
// the ratio, and the budget and fraction that came out (cycles 0: none yet).
struct ScaledChunk {
    uint32_t cycles;
    uint32_t remainder;
    unsigned num, den;
    int64_t budget;
    uint32_t remainder_after;
};
ScaledChunk s_scaled_chunk;

// Within a chunk: the frame's cycle count when it began, and whether the
// game gave it up at an unmask (the rest of its budget is then given back).
uint32_t s_chunk_start_cycles;
bool s_chunk_ended_at_unmask;

bool interleave_irq_on() {
    if (s_interleave_irq < 0) s_interleave_irq = env_switch_on("GENESIS_INTERLEAVE_IRQ");
    return s_interleave_irq == 1;
}

int sr_mask() { return (g_cpu.SR >> 8) & 7; }

// Everything an interrupt handler may disturb that the interrupted code
// expects to find as it left it: the register file, the stack bytes the
// handler will push into, and the split-stack count.
struct IrqSave {
    M68KState cpu;
    int split_sp_popped;
    uint8_t ram[256];
};

uint32_t intr_stack_ram_base() { return g_game_layout.intr_stack - 256; }

// The 256 bytes run up from the base and wrap at the end of work RAM, so
// they are one block copy, or two when they straddle the end.
uint32_t stack_area_first_part(uint32_t base) { return std::min<uint32_t>(256, kRamSize - base); }

void irq_save(IrqSave& s) {
    s.cpu = g_cpu;
    s.split_sp_popped = g_split_sp_popped;
    g_split_sp_popped = 0;
    const uint32_t base = intr_stack_ram_base() & 0xFFFF;
    const uint32_t first = stack_area_first_part(base);
    std::memcpy(s.ram, g_ram + base, first);
    std::memcpy(s.ram + first, g_ram, 256 - first);
}

void irq_restore_ram(const IrqSave& s) {
    const uint32_t base = intr_stack_ram_base() & 0xFFFF;
    const uint32_t first = stack_area_first_part(base);
    std::memcpy(g_ram + base, s.ram, first);
    std::memcpy(g_ram, s.ram + first, 256 - first);
}

void irq_restore_cpu(const IrqSave& s) {
    g_cpu = s.cpu;
    g_split_sp_popped = s.split_sp_popped;
}

// Runs the game's handler for `level`. In force-interpret mode the vector
// table points at the game's RAM jump slots, which the floor's handler run
// cannot execute, so the slot's jump is followed first, exactly as the
// translated path reaches the handler through the dispatcher; the handler
// keeps the translation's time, as the whole program in the floor does.
void run_handler(int level) {
    if (genesis_force_interp() == 1) {
        uint32_t vec = glue_peek32(level == 6 ? 0x78 : 0x70) & kAddrMask;
        uint32_t entry = recomp_resolve_ram_trampoline(vec) & kAddrMask;
        if (entry > 0xFEFFFF) {
            uint32_t exit_pc = 0;
            m68k_interp_run_ram_handler(entry, &exit_pc, true);
        } else {
            m68k_interp_run_handler(entry, true);
        }
        return;
    }
    void (*hook)() = level == 6 ? g_game_spec.call_vblank : g_game_spec.call_hblank;
    if (hook) hook();
}

// Delivery on the scheduler fiber while the game fiber is suspended.
void deliver_on_scheduler(int level, GVDP* vdp) {
    IrqSave save;
    irq_save(save);
    g_cpu.A[7] = g_game_layout.intr_stack;
    uint32_t saved_rebase = g_68k_stamp_rebase;
    s_in_vblank_service = 1;
    account_rearm();
    g_68k_stamp_rebase = machine_z80_stamp() - 7 * g_audio_cycle_counter;
    // The handler's RTE ends only the handler's own dispatch. The
    // interrupted code's count is left exactly as it was, so an unwind it
    // had begun completes once it resumes.
    g_rte_pending_ptr = &s_rte_dummy;
    s_rte_dummy = 0;
    uint8_t saved_in_vblank = 0;
    if (level == 6 && vdp) {
        saved_in_vblank = vdp->in_vblank;
        vdp->in_vblank = 1;
    }
    uint32_t c0 = g_audio_cycle_counter;

    run_handler(level);
    g_interrupts_served += 1;

    s_irq_cycle_debt += g_audio_cycle_counter - c0;
    if (s_irq_cycle_debt != 0) {
        if (level == 6) s_irq_cycle_debt_level = 6;
        else if (s_irq_cycle_debt_level <= 3) s_irq_cycle_debt_level = 4;
    }
    g_68k_stamp_rebase = saved_rebase;
    if (level == 6 && vdp) vdp->in_vblank = saved_in_vblank;
    g_rte_pending_ptr = &s_rte_real;
    s_in_vblank_service = 0;
    account_rearm();
    irq_restore_ram(save);
    if (level == 6) s_game_yielded_vblank = 0;
    irq_restore_cpu(save);
}

// Delivery on the game fiber, at the co-simulation wait (no debt).
void deliver_on_fiber(int level) {
    GVDP* vdp = &g_machine.vdp;
    IrqSave save;
    irq_save(save);
    uint8_t saved_in_vblank = vdp->in_vblank;
    s_pending_irq = 0;
    vdp->in_vblank = 1;
    s_irq_in_progress = 1;
    g_cpu.A[7] = g_game_layout.intr_stack;
    g_cpu.SR = static_cast<uint16_t>((g_cpu.SR & ~0x0700) | (level << 8));
    g_rte_pending_ptr = &s_rte_dummy;
    s_rte_dummy = 0;
    run_handler(level);
    g_interrupts_served += 1;
    g_rte_pending_ptr = &s_rte_real;
    vdp->in_vblank = saved_in_vblank;
    irq_restore_ram(save);
    g_cpu.SR = save.cpu.SR;
    irq_restore_cpu(save);
    m68k_sr_written();
    s_irq_in_progress = 0;
    s_game_yielded_vblank = 0;
}

uint32_t ram_be32(uint32_t addr) {
    uint32_t v = 0;
    for (uint32_t i = 0; i < 4; ++i) v = v << 8 | g_ram[(addr + i) & 0xFFFF];
    return v;
}

uint16_t ram_be16(uint32_t addr) { return static_cast<uint16_t>(g_ram[addr & 0xFFFF] << 8 | g_ram[(addr + 1) & 0xFFFF]); }

// Frame log (GENESIS_FRAME_LOG): one line for each of the first 10,000 frames.
// Written under a temporary name and put in place at the end of the run,
// as every log of the program (runner_outputs_end); its file is null once
// it is finished.
RunnerRequestedOutput s_frame_log;
int s_frame_log_state = -1;  // -1 unread, 0 off, 1 open

void frame_log_line(FILE* f, uint64_t frame) {
    if (!f) return;
    const GameRamLayout& l = g_game_layout;
    fprintf(f, "F%03llu mode=%02X vbl=%02X cnt=%04X scrl=%04X plc=%04X fcnt=%08X obj0=%02X/%02X\n",
            static_cast<unsigned long long>(frame), g_ram[l.game_mode_addr & 0xFFFF], g_ram[l.vint_routine_addr & 0xFFFF],
            ram_be16(0xF628), ram_be16(0xF700), ram_be16(0xF680), ram_be32(l.vint_runcount_addr),
            g_ram[l.player_object_addr & 0xFFFF], g_ram[(l.player_object_addr + 1) & 0xFFFF]);
    fflush(f);
}

void frame_log_write() {
    if (s_frame_log_state < 0) {
        const FILE* f =
            runner_env_log_open(&s_frame_log, "GENESIS_FRAME_LOG", RUNNER_FILE_RUNTIME_FRAME_LOG, "[frame-log]");
        s_frame_log_state = f ? 1 : 0;
    }
    if (s_frame_log_state == 1 && g_frame_count < 10000) frame_log_line(s_frame_log.file, g_frame_count);
}

void stuck_report_plain(unsigned count) {
    if (count != kStuckReport) return;
    fprintf(stderr, "[SCHED-STUCK] game_running=%d fiber=%p for %u scanline chunks frame=%llu\n", s_game_running,
            static_cast<void*>(s_game_fiber), kStuckReport, static_cast<unsigned long long>(g_frame_count));
}

}  // namespace

// ---------------------------------------------------------------------------

void glue_sched_reset_for_restart() {
    s_game_yielded_vblank = 0;
    s_interleave_active = 0;
    s_cycle_budget = 0;
    s_main_cpu_speed_num = 1;
    s_main_cpu_speed_den = 1;
    s_main_cpu_clock.remainder = 0;
    s_chunk_cycles = 0;
    s_irq_cycle_debt = 0;
    s_irq_cycle_debt_level = 0;
    s_budget_carry = 0;
    s_chunk_start_cycles = 0;
    s_chunk_ended_at_unmask = false;
    s_vblank_fired_this_frame = 0;
    s_vblank_executed_this_frame = 0;
    glue_account_rearm();
}

// The scheduler as a new process has it. The host's yield log and an open
// frame log stay open for the life of the process; a frame-log switch that
// read as off, and the interleave switch, are read again.
void glue_sched_reset() {
    glue_sched_reset_for_restart();
    s_resume_stall_frames = 0;
    s_own_vint_latched = 0;
    s_pending_irq = 0;
    s_irq_in_progress = 0;
    s_state_requested = 0;
    s_state_parked = 0;
    g_68k_stamp_rebase = 0;
    g_frame_count = 0;
    g_interrupts_served = 0;
    g_pace_snap = PaceSnap{};
    g_pacing_mode = GLUE_PACING_FIBER_FULL;
    g_cvblank_fires_total = 0;
    g_dbg_b64_count = g_dbg_b5e_count = g_dbg_b88_count = 0;
    s_interleave_irq = -1;
    s_scaled_chunk = ScaledChunk{};
    s_pace_insns_prev = 0;
    s_pace_bus_prev = 0;
    if (s_frame_log_state == 0) {
        s_frame_log_state = -1;
        s_frame_log = RunnerRequestedOutput{};
    }
}

void glue_run_game_chunk(uint32_t cycles) {
    if (s_state_parked) {
        if (++s_resume_stall_frames == kStuckReport)
            fprintf(stderr, "[SCHED-STUCK] state_parked for %u scanline chunks frame=%llu yield_site=%d pc=%06X a7=%06X\n",
                    kStuckReport, static_cast<unsigned long long>(g_frame_count), s_yield_site, g_cpu.PC & kAddrMask,
                    g_cpu.A[7] & kAddrMask);
        return;
    }
    if (!s_game_running || !s_game_fiber) {
        stuck_report_plain(++s_resume_stall_frames);
        return;
    }
    if (s_game_yielded_vblank) {
        if (++s_resume_stall_frames == kStuckReport)
            fprintf(stderr,
                    "[SCHED-STUCK] game_yielded_vblank for %u scanline chunks frame=%llu yield_site=%d pc=%06X a7=%06X "
                    "sr=%04X\n",
                    kStuckReport, static_cast<unsigned long long>(g_frame_count), s_yield_site, g_cpu.PC & kAddrMask,
                    g_cpu.A[7] & kAddrMask, g_cpu.SR);
        return;
    }
    s_resume_stall_frames = 0;

    // Cycles that interrupt handlers ran are taken from the game's next lines.
    if (s_irq_cycle_debt >= cycles) {
        s_irq_cycle_debt -= cycles;
        if (s_irq_cycle_debt == 0) s_irq_cycle_debt_level = 0;
        return;
    }
    if (s_irq_cycle_debt != 0) {
        cycles -= s_irq_cycle_debt;
        s_irq_cycle_debt = 0;
        s_irq_cycle_debt_level = 0;
    }
    s_chunk_cycles = cycles;

    unsigned num = g_game_spec.main_cpu_speed_num;
    unsigned den = g_game_spec.main_cpu_speed_den;
    if (den == 0 || num <= den) num = den = 1;
    if (num != s_main_cpu_speed_num || den != s_main_cpu_speed_den) s_main_cpu_clock.remainder = 0;
    s_main_cpu_speed_num = num;
    s_main_cpu_speed_den = den;

    int64_t budget;
    if (num > den) {
        // Nearly every chunk asks what the one before asked (a whole line,
        // nothing carried), so the last answer is kept rather than divided
        // out again.
        ScaledChunk& m = s_scaled_chunk;
        if (!(m.cycles == cycles && m.remainder == s_main_cpu_clock.remainder && m.num == num && m.den == den)) {
            const uint64_t t = static_cast<uint64_t>(cycles) * num + s_main_cpu_clock.remainder;
            m = ScaledChunk{cycles, s_main_cpu_clock.remainder, num, den, static_cast<int64_t>(t / den),
                            static_cast<uint32_t>(t % den)};
        }
        budget = m.budget;
        s_main_cpu_clock.remainder = m.remainder_after;
    } else {
        budget = cycles;
        s_main_cpu_clock.remainder = 0;
    }

    // What the last chunks ran past their budgets (the instruction that
    // crossed it, a DMA stall) is time the 68000 has already spent: it is
    // taken from this line, and from the next ones while it lasts. The
    // fraction of the speed ratio stays in the remainder above.
    budget += s_budget_carry;
    if (budget <= 0) {
        s_budget_carry = static_cast<int32_t>(budget);
        return;
    }
    s_budget_carry = 0;

    s_cycle_budget = static_cast<int32_t>(budget);
    s_budget_cyc_seen = g_audio_cycle_counter;
    s_chunk_start_cycles = g_audio_cycle_counter;
    s_interleave_active = 1;
    s_insn_watchdog_base = g_native_insn_count;
    account_rearm();
    fiber_switch(s_game_fiber);
    budget_settle();
    s_interleave_active = 0;
    s_insn_watchdog_base = g_native_insn_count;
    account_rearm();

    // A chunk ended by a wait leaves the rest of its budget unspent; one
    // ended at an unmask gives it back, as the game goes on in this line on
    // the console once its handler has run. An overshoot is carried only
    // once every instruction checks the budget: before, the check comes at
    // memory accesses only and a chunk runs on to the next one, which is
    // the check's coarseness, not time the 68000 owes.
    const int64_t left = budget - static_cast<int64_t>(g_audio_cycle_counter - s_chunk_start_cycles);
    if ((left < 0 && g_cycle_accumulator > kBudgetCheckAccumulator) || s_chunk_ended_at_unmask)
        s_budget_carry = static_cast<int32_t>(std::clamp<int64_t>(left, -kBudgetCarryLimit, kBudgetCarryLimit));
    s_chunk_ended_at_unmask = false;
}

void glue_own_interrupt(int level, GVDP* vdp) {
    if (!s_game_running) return;
    if (s_irq_in_progress) {
        if (level == 6) s_own_vint_latched = 1;
        return;
    }
    int mask = sr_mask();
    if (level == 6) {
        if (mask > 5) {
            s_own_vint_latched = 1;
            return;
        }
        s_own_vint_latched = 0;
        if (interleave_irq_on() && s_game_yielded_vblank) {
            s_pending_irq = 6;
            s_game_yielded_vblank = 0;
            return;
        }
        deliver_on_scheduler(6, vdp);
    } else if (level == 4) {
        if (mask >= 4) return;  // H-interrupts are never latched
        deliver_on_scheduler(4, vdp);
    }
}

// The 68000 takes a pending interrupt as soon as the instruction that
// lowers its mask below the interrupt's level ends. While a V-interrupt
// waits, masked, the check follows every instruction of the chunk (see
// glue_account_rearm), and the first one that finds the mask at 5 or less
// gives the chunk up: the scheduler delivers the interrupt as the chunk
// ends, translated code and the floor alike.
void glue_take_unmask() {
    if (s_interleave_active != 1 || s_in_vblank_service || s_irq_in_progress || sr_mask() > 5) return;
    s_chunk_ended_at_unmask = true;
    s_watchdog_counter = 0;
    glue_yield(GLUE_YIELD_IRQPOLL, "unmask");
}

int glue_own_vint_service_latched(GVDP* vdp) {
    if (!s_own_vint_latched || !s_game_running || sr_mask() > 5) return 0;
    s_own_vint_latched = 0;
    deliver_on_scheduler(6, vdp);
    return 1;
}

void glue_vblank_wait_body() {
    const GameRamLayout& l = g_game_layout;
    s_watchdog_counter = 0;
    if (g_yield_log_file)
        fprintf(g_yield_log_file, "%llu %u %u %u\n", static_cast<unsigned long long>(g_frame_count), g_cycle_accumulator,
                ram_be32(l.vint_runcount_addr), g_ram[l.vint_routine_addr & 0xFFFF]);
    if (l.initial_ssp && g_cpu.A[7] > l.initial_ssp) g_cpu.A[7] = l.initial_ssp;
    s_game_yielded_vblank = 1;
    if (s_state_requested && g_game_spec.state_at_boundary && g_game_spec.state_at_boundary(g_cpu.PC))
        s_state_parked = 1;
    glue_yield(GLUE_YIELD_VBLANK, "WaitForVint");

    while (s_pending_irq) deliver_on_fiber(s_pending_irq);
    if (!s_vblank_fired_this_frame) {
        if (g_cycle_accumulator < g_vblank_threshold) g_cycle_accumulator = g_vblank_threshold;
        glue_check_vblank();
        s_vblank_fired_this_frame = 1;
    }
    if (g_pacing_mode == GLUE_PACING_FIBER_FULL) {
        g_cycle_accumulator = 0;
        glue_account_rearm();
    }
    if (g_game_spec.call_periodic && l.plc_pending_addr && ram_be16(l.plc_pending_addr) != 0) {
        M68KState saved = g_cpu;
        g_game_spec.call_periodic();
        g_cpu = saved;
        m68k_sr_written();
    }
}

void glue_yield_for_vblank() {
    if (s_in_vblank_service || s_irq_in_progress) return;
    glue_vblank_wait_body();
}

void glue_sched_frame_begin() {
    s_spin_addr = 0;
    s_spin_count = 0;
    s_z80poll_last_addr = 0;
    s_z80poll_streak = 0;
}

void glue_reset_frame_sync() { g_hybrid_cycle_counter = 0; }

void glue_run_game_frame() {}

void glue_service_vblank() {
    g_hybrid_cycle_counter = 0;
    frame_log_write();
    g_frame_count += 1;
    runtime_evidence_tick();
}

void glue_end_of_wall_frame() {
    if (!s_vblank_fired_this_frame) {
        if (g_cycle_accumulator < g_vblank_threshold) g_cycle_accumulator = g_vblank_threshold;
        glue_insn_watchdog();
        if (s_interleave_active && !s_in_vblank_service && g_cycle_accumulator > kBudgetCheckAccumulator)
            check_cycle_budget();
    }
    g_pace_snap.insns_delta = g_native_insn_count - s_pace_insns_prev;
    g_pace_snap.bus_delta = s_bus_ring_total - s_pace_bus_prev;
    g_pace_snap.audio_cyc = g_audio_cycle_counter;
    g_pace_snap.vblanks_fired = static_cast<uint8_t>(s_vblank_executed_this_frame);
    s_pace_insns_prev = g_native_insn_count;
    s_pace_bus_prev = s_bus_ring_total;
    s_vblank_fired_this_frame = 0;
    s_vblank_executed_this_frame = 0;
    g_audio_cycle_counter = 0;
    glue_account_rearm();
}

int glue_cosim_vint_latched() { return s_own_vint_latched; }

int glue_sched_info_json(int id, char* buf, size_t cap) {
    return snprintf(buf, cap,
                    "{\"id\":%d,\"ok\":true,\"yield_site\":%d,\"game_yielded_vblank\":%d,\"state_requested\":%d,"
                    "\"state_parked\":%d,\"in_floor\":%d,\"in_vblank_service\":%d,\"irq_in_progress\":%d,"
                    "\"pending_irq\":%d,\"own_vint_latched\":%d,\"game_running\":%d,\"interleave_active\":%d,"
                    "\"cycle_budget\":%d,\"irq_cycle_debt\":%u,\"frame\":%llu,\"pc\":%u,\"sr\":%u,\"a7\":%u}",
                    id, s_yield_site, s_game_yielded_vblank, s_state_requested, s_state_parked, s_in_floor,
                    s_in_vblank_service, s_irq_in_progress, s_pending_irq, s_own_vint_latched, s_game_running,
                    s_interleave_active, s_cycle_budget, s_irq_cycle_debt, static_cast<unsigned long long>(g_frame_count),
                    g_cpu.PC, static_cast<unsigned>(g_cpu.SR), g_cpu.A[7]);
}

void glue_state_boundary_request(int requested) {
    s_state_requested = requested;
    if (!requested) s_state_parked = 0;
}

int glue_state_boundary_ready() { return s_state_parked; }

void glue_log_frame_state(uint64_t frame) {
    if (s_frame_log_state == 1) frame_log_line(s_frame_log.file, frame);
}

void log_on_change(const char* label, uint32_t value) {
    static char s_last_label[64];
    static uint32_t s_last_value = 0;
    static bool s_any = false;
    const char* l = label ? label : "";
    if (s_any && strncmp(s_last_label, l, sizeof s_last_label - 1) == 0 && value == s_last_value) return;
    s_any = true;
    snprintf(s_last_label, sizeof s_last_label, "%s", l);
    s_last_value = value;
    printf("LOG %s = $%08X\n", l, value);
}

void glue_signal_vblank() {}
void glue_signal_hblank() {}
void glue_set_callbacks() {}
void glue_wait_vblank_done() {}
void runtime_request_vblank() {}
void vdp_render_frame() {}
void vdp_write_data(uint16_t val) { m68k_write16(0xC00000, val); }
void vdp_write_ctrl(uint16_t val) { m68k_write16(0xC00004, val); }
uint16_t vdp_read_data() { return m68k_read16(0xC00000); }
uint16_t vdp_read_status() { return m68k_read16(0xC00004); }
