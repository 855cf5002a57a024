// Dispatcher frames, the drain loop, the RAM jump slots and RAM code, and the
// forwards to the game adapter that translated code and the floor consult.
#include "recomp_dispatch.h"

#include <cstdio>
#include <cstdlib>

#include "game_spec.h"
#include "m68k_interp.h"
#include "util/env_switch.h"

RecompTailFrame* g_recomp_tail_frame = nullptr;
int s_rte_real = 0;
int s_rte_dummy = 0;
int* g_rte_pending_ptr = &s_rte_real;
int g_split_sp_popped = 0;
int g_interp_total_calls = 0;
RecompBypassFn g_recomp_bypass = nullptr;
RecompCallWatchFn g_recomp_call_watch = nullptr;
uint32_t g_recomp_runaway_dispatches = kRecompRunawayDispatches;

namespace {

// The RAM address last reported as unrunnable (0: none; RAM code never lies
// at 0), so a repeat is silent.
uint32_t s_ram_unrunnable_last = 0;

// The table, fetched once: the generated file owns it and it never changes.
const DispatchEntry* s_rows = nullptr;
uint32_t s_row_count = 0;

// Addresses found in the table lately, by their low bits: a game computes
// the same few targets over and over (its interrupt handlers through their
// RAM slots many times a frame), so most searches are answered here.
struct FoundRow {
    uint32_t addr;  // 0: none (no routine lies at 0)
    RecompFuncPtr fn;
};
constexpr uint32_t kFoundRows = 64;
FoundRow s_found[kFoundRows];

// The GENESIS_FORCE_INTERP switch: -1 until read.
int s_force_interp = -1;

inline uint8_t ram8(uint32_t addr) { return g_ram[addr & 0xFFFF]; }
inline uint16_t ram16(uint32_t addr) {
    return static_cast<uint16_t>(ram8(addr) << 8 | ram8(addr + 1));
}

[[noreturn]] void die_without_frame(uint32_t addr) {
    std::fprintf(stderr, "recompiled tail call without dispatch frame at $%06X\n", addr & 0xFFFFFF);
    std::fflush(stderr);
    std::exit(2);
}

// Pops the frame made by a call through the dispatcher and hands its deferred
// unwinding to the count in force.
inline void pop_frame(RecompTailFrame& frame) {
    g_recomp_tail_frame = frame.prev;
    if (frame.deferred_skip != 0) *g_rte_pending_ptr += frame.deferred_skip;
}

// An address that has no translated routine to run: the adapter's override,
// or the miss path.
void dispatch_unrouted(uint32_t a) {
    if (g_game_spec.dispatch_override && g_game_spec.dispatch_override(a)) return;
    genesis_log_dispatch_miss(a);
}

// Runs one dispatch target known only by its address: RAM code in the
// floor, a routine from the table (unless a test bypasses it), or no
// routine.
void dispatch_one(uint32_t addr) {
    uint32_t a = recomp_resolve_ram_trampoline(addr);
    if (recomp_dispatch_ram_stub(a)) return;
    const bool bypassed = g_recomp_bypass && g_recomp_bypass(a, nullptr);
    if (RecompFuncPtr fn = bypassed ? nullptr : recomp_lookup(a)) {
        fn();
        return;
    }
    dispatch_unrouted(a);
}

// Runs the routine `fn` at `addr`, named by the translated code: no search.
// Only a test's bypass, when one is installed, can send it elsewhere.
inline void run_known(RecompFuncPtr fn, uint32_t addr) {
    if (g_recomp_bypass) [[unlikely]] {
        if (g_recomp_bypass(addr, fn)) {
            dispatch_unrouted(addr);
            return;
        }
    }
    fn();
}

}  // namespace

// What a restart of the game fiber clears here: its dispatcher frames went
// with its stack, and the unwind count in force is 0.
void recomp_dispatch_reset_for_restart() {
    *g_rte_pending_ptr = 0;
    g_recomp_tail_frame = nullptr;
}

// The dispatcher as a new process has it (the switch is read again).
void recomp_dispatch_reset() {
    g_recomp_tail_frame = nullptr;
    s_rte_real = 0;
    s_rte_dummy = 0;
    g_rte_pending_ptr = &s_rte_real;
    g_split_sp_popped = 0;
    g_interp_total_calls = 0;
    g_recomp_bypass = nullptr;
    g_recomp_call_watch = nullptr;
    g_recomp_runaway_dispatches = kRecompRunawayDispatches;
    s_ram_unrunnable_last = 0;
    s_rows = nullptr;
    s_row_count = 0;
    for (FoundRow& f : s_found) f = FoundRow{};
    s_force_interp = -1;
}

// ---------------------------------------------------------------------------
RecompFuncPtr recomp_lookup(uint32_t addr) {
    if (!s_rows) {
        s_rows = game_dispatch_table();
        s_row_count = game_dispatch_table_size();
    }
    if (s_row_count == 0) return nullptr;
    FoundRow& found = s_found[(addr >> 1) & (kFoundRows - 1)];
    if (found.addr == addr && addr != 0) return found.fn;
    // Lower bound without data-dependent branches: the addresses a game
    // computes are not predictable, so the halving steps select, not jump.
    const DispatchEntry* base = s_rows;
    uint32_t n = s_row_count;
    while (n > 1) {
        const uint32_t half = n / 2;
        base = base[half - 1].addr < addr ? base + half : base;
        n -= half;
    }
    base += base->addr < addr;  // may reach the end row, whose address is 0
    if (base->addr != addr) return nullptr;
    found = FoundRow{addr, base->fn};
    return base->fn;
}

void recomp_push_return(uint32_t ret) {
    uint32_t ssp = g_game_layout.initial_ssp;
    if (ssp != 0 && g_cpu.A[7] > ssp) g_cpu.A[7] = ssp;
    g_cpu.A[7] -= 4;
    m68k_write32(g_cpu.A[7], ret & 0xFFFFFF);
}

void recomp_call_func(RecompFuncPtr fn) {
    if (!fn) return;
    RecompTailFrame frame{0, 0, g_recomp_tail_frame, 0};
    if (g_recomp_call_watch) [[unlikely]] g_recomp_call_watch(1, 0, &frame);
    g_recomp_tail_frame = &frame;
    fn();
    recomp_drain_tailcalls(&frame);
    pop_frame(frame);
    if (g_recomp_call_watch) [[unlikely]] g_recomp_call_watch(0, 0, &frame);
}

void recomp_call_func(RecompFuncPtr fn, uint32_t addr) {
    RecompTailFrame frame{0, addr & 0xFFFFFF, g_recomp_tail_frame, 0};
    if (g_recomp_call_watch) [[unlikely]] g_recomp_call_watch(1, frame.addr, &frame);
    g_recomp_tail_frame = &frame;
    run_known(fn, frame.addr);
    recomp_drain_tailcalls(&frame);
    pop_frame(frame);
    if (g_recomp_call_watch) [[unlikely]] g_recomp_call_watch(0, addr & 0xFFFFFF, &frame);
}

void recomp_call_addr(uint32_t addr) {
    RecompTailFrame frame{1, addr & 0xFFFFFF, g_recomp_tail_frame, 0};
    if (g_recomp_call_watch) [[unlikely]] g_recomp_call_watch(1, frame.addr, &frame);
    g_recomp_tail_frame = &frame;
    recomp_drain_tailcalls(&frame);
    pop_frame(frame);
    if (g_recomp_call_watch) [[unlikely]] g_recomp_call_watch(0, addr & 0xFFFFFF, &frame);
}

void call_by_address(uint32_t addr) { recomp_call_addr(addr); }

void recomp_tail_call(uint32_t addr) { recomp_tail_call(addr, nullptr); }

void recomp_tail_call(uint32_t addr, RecompFuncPtr fn) {
    RecompTailFrame* frame = g_recomp_tail_frame;
    if (!frame) die_without_frame(addr);
    frame->addr = addr & 0xFFFFFF;
    frame->fn = fn;
    frame->pending = 1;
}

void hybrid_jmp_interpret(uint32_t target_pc) {
    g_interp_total_calls += 1;
    call_by_address(target_pc);
}

void hybrid_call_interpret(uint32_t target_pc) {
    g_interp_total_calls += 1;
    call_by_address(target_pc);
}

void recomp_drain_tailcalls(RecompTailFrame* frame) {
    uint32_t run = 0;
    uint64_t seen = g_game_fiber_yields;
    while (frame->pending) {
        const uint32_t addr = frame->addr;
        const RecompFuncPtr fn = frame->fn;
        frame->pending = 0;
        frame->fn = nullptr;
        if (fn) run_known(fn, addr);
        else dispatch_one(addr);
        if (*g_rte_pending_ptr != 0) return;
        if (g_game_fiber_yields != seen) {
            // The game fiber gave control back during this dispatch: the
            // game is running its frames, not spinning through jumps.
            seen = g_game_fiber_yields;
            run = 0;
            continue;
        }
        if (++run > g_recomp_runaway_dispatches) {
            std::fprintf(stderr, "recompiled tail-dispatch runaway at $%06X\n", addr);
            std::fflush(stderr);
            std::exit(2);
        }
    }
}

void recomp_defer_skip(int n) {
    if (g_recomp_tail_frame) g_recomp_tail_frame->deferred_skip += n;
    else *g_rte_pending_ptr += n;
}

// ---------------------------------------------------------------------------
// The game calls some routines through jump instructions it keeps in work RAM
// (its interrupt slots hold a JMP abs.l to the current handler). JSR and JMP
// differ only in bit 6, so both are followed alike.
uint32_t recomp_resolve_ram_trampoline(uint32_t addr) {
    uint32_t cur = addr & 0xFFFFFF;
    if (cur <= 0xFEFFFF) return cur;
    for (int hop = 1;; ++hop) {
        uint16_t op = ram16(cur) & ~0x0040;
        uint32_t target;
        if (op == 0x4EB9) {
            target = static_cast<uint32_t>(ram8(cur + 3)) << 16 | ram8(cur + 4) << 8 | ram8(cur + 5);
        } else if (op == 0x4EB8) {
            uint16_t w = ram16(cur + 2);
            if (!(w & 0x8000)) return w;
            target = 0xFF0000 | w;
        } else {
            return cur;
        }
        if (hop == 4) return target;
        if (target == cur) return cur;
        if (target <= 0xFEFFFF) return target;
        cur = target;
    }
}

int recomp_dispatch_ram_stub(uint32_t addr) {
    uint32_t a = addr & 0xFFFFFF;
    if (a <= 0xFEFFFF) return 0;
    uint32_t exit_pc = 0;
    int status = m68k_interp_run_ram_handler(a, &exit_pc);
    if (status == M68KI_OK) return 1;
    if (a != s_ram_unrunnable_last) {
        std::fprintf(stderr,
                     "[dispatch][RAM] unrunnable RAM code $%06X status=%d words=%04X %04X %04X %04X "
                     "bad_pc=$%06X bad_op=$%04X\n",
                     a, status, ram16(a), ram16(a + 2), ram16(a + 4), ram16(a + 6),
                     g_m68ki_bad_pc & 0xFFFFFF, g_m68ki_bad_op);
        s_ram_unrunnable_last = a;
    }
    return 0;
}

// ---------------------------------------------------------------------------
RecompTailFrame* recomp_tail_frame_get() { return g_recomp_tail_frame; }

void recomp_tail_frame_set(RecompTailFrame* frame) {
    g_recomp_tail_frame = frame;
    for (RecompTailFrame* f = frame; f; f = f->prev) f->fn = nullptr;
}

void recomp_tail_frame_walk(RecompTailFrameVisit visit, void* user) {
    for (RecompTailFrame* f = g_recomp_tail_frame; f; f = f->prev) visit(f->pending, f->addr, user);
}

// ---------------------------------------------------------------------------
// A hook may write the interrupt mask (the Z80 bus request's keeps
// interrupts masked while it waits and puts the mask back after).
int genesis_game_instruction_hook(uint32_t pc) {
    if (!g_game_spec.instruction_hook) return 0;
    const uint16_t sr = g_cpu.SR;
    const int done = g_game_spec.instruction_hook(pc);
    if ((g_cpu.SR ^ sr) & 0x0700) m68k_sr_written();
    return done;
}

int genesis_rts_continuation(uint32_t rts_pc, uint32_t addr) {
    return g_game_spec.rts_continuation ? g_game_spec.rts_continuation(rts_pc, addr) : 0;
}

int genesis_force_interp() {
    if (s_force_interp < 0) {
        s_force_interp = env_switch_on("GENESIS_FORCE_INTERP");
        if (s_force_interp) {
            std::fprintf(stderr, "[FORCE_INTERP] enabled — m68k_interp drives the game\n");
        }
    }
    return s_force_interp;
}
