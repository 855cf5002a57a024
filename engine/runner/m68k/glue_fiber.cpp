// The game fiber: created at start-up, entered at the cartridge's reset
// entry (or at a resume address after a state load, or driven by the
// interpreter floor in force-interpret mode), restarted in place, and
// released at shutdown. All translated game code runs on its stack.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game_spec.h"
#include "glue_internal.h"
#include "runtime_evidence.h"

fiber_t s_main_fiber;
fiber_t s_game_fiber;
int s_game_running;
uint32_t s_game_fiber_resume_pc;

namespace {

constexpr uint32_t kAddrMask = 0xFFFFFF;

const char* short_name() { return g_game_spec.short_name ? g_game_spec.short_name : "game"; }

// A parked fiber gives every chunk straight back and never runs game code
// again until it is restarted.
[[noreturn]] void park() {
    for (;;) {
        s_yield_site = GLUE_YIELD_HALT;
        g_game_fiber_yields += 1;
        fiber_switch(s_main_fiber);
    }
}

uint32_t wait_pc_from_env() {
    const char* v = getenv("GENESIS_COSIM_WAITVBL_PC");
    if (!v || !*v) return 0;
    return static_cast<uint32_t>(strtoul(v, nullptr, 16)) & kAddrMask;
}

// Force-interpret mode: the interpreter floor runs the whole program from
// the reset vector. The co-simulation wait address, when set, is not
// interpreted: the vertical-blank wait runs in its place, then an RTS.
[[noreturn]] void interpreted_start() {
    g_cpu.PC = m68k_read32(4) & kAddrMask;
    printf("[FORCE_INTERP] driving from reset PC $%06X\n", g_cpu.PC);
    static const uint32_t wait_pc = wait_pc_from_env();
    for (;;) {
        if (wait_pc && (g_cpu.PC & kAddrMask) == wait_pc) {
            g_cpu.SR = 0x2300;
            m68k_sr_written();
            if (!s_in_vblank_service && !s_irq_in_progress) glue_vblank_wait_body();
            g_cpu.PC = m68k_read32(g_cpu.A[7]) & kAddrMask;
            g_cpu.A[7] += 4;
            continue;
        }
        const uint32_t pc = g_cpu.PC & kAddrMask;
        int st = m68k_interp_step_on_translated_time();
        // The back edge of a loop that waits for an interrupt, taken: the
        // translation gives the rest of the scanline up there, and so does
        // the floor, so that both keep the same time after the wait.
        if (st == 0 && (g_cpu.PC & kAddrMask) <= pc && game_poll_site(pc)) glue_yield_for_interrupt_poll();
        if (st != 0) {
            fprintf(stderr,
                    "[FORCE_INTERP] HALT st=%d at PC=$%06X op=$%04X \xE2\x80\x94 parking (unimplemented instruction: "
                    "complete the interpreter)\n",
                    st, g_m68ki_bad_pc, g_m68ki_bad_op);
            park();
        }
    }
}

}  // namespace

void game_fiber_func(void*) {
    s_game_stack_last_report = 0;
    s_game_stack_top = static_cast<uint8_t*>(__builtin_frame_address(0));

    if (s_game_fiber_resume_pc != 0) {
        uint32_t pc = s_game_fiber_resume_pc;
        s_game_fiber_resume_pc = 0;
        g_cpu.A[7] = g_game_layout.initial_ssp;
        recomp_call_addr(pc);
        uint32_t dispatcher = g_game_spec.dispatch_main_loop_pc;
        if (dispatcher) {
            fprintf(stderr, "[GAME] %s resume loop returned at $%06X; continuing at dispatcher $%06X\n",
                    short_name(), pc, dispatcher);
            recomp_call_addr(dispatcher);
        }
        fprintf(stderr, "[GAME] %s resume/dispatch returned unexpectedly!\n", short_name());
        park();
    }

    g_cpu.SR = 0x2700;
    g_cpu.A[7] = static_cast<uint32_t>(g_rom[0]) << 24 | g_rom[1] << 16 | g_rom[2] << 8 | g_rom[3];
    if (genesis_force_interp() == 1) interpreted_start();
    if (g_game_spec.call_entry_point) g_game_spec.call_entry_point();
    fprintf(stderr, "[GAME] %s entry point returned unexpectedly!\n", short_name());
    park();
}

void runtime_init() {}

void runtime_reset() {
    // The scheduler's reset re-arms the bookkeeping's limit; the memory
    // reset after it leaves the limit as a new process has it.
    glue_sched_reset();
    glue_memory_reset();
    s_game_running = 0;
    s_game_fiber_resume_pc = 0;
    recomp_dispatch_reset();
    glue_rb_blob_forget();
    recomp_kit_reset();
    m68k_interp_reset();
    runtime_evidence_reset();
    crash_report_reset();
    host_shared_reset();
}

void glue_init(const uint8_t* rom, size_t len) {
    runtime_evidence_init(g_game_spec.short_name, g_game_spec.display_name, rom, len);
    // No part of this build writes "interp_fallbacks.log", so a file of that
    // name beside the executable is none of its own: it is left as it is.
    if (rom) {
        size_t n = len < kRomCapacity ? len : kRomCapacity;
        memcpy(g_rom, rom, n);
        g_rom_size = static_cast<uint32_t>(n);
    }
    s_main_fiber = fiber_convert_thread();
    if (!s_main_fiber) {
        fprintf(stderr, "glue: fiber_convert_thread failed\n");
        return;
    }
    s_game_fiber_resume_pc = 0;
    s_game_fiber = fiber_create(kGameStackBytes, kGameStackBytes, game_fiber_func, nullptr);
    if (!s_game_fiber) {
        fprintf(stderr, "glue: fiber_create failed\n");
        return;
    }
    s_game_running = 1;
    uintptr_t lo = 0, top = 0;
    fiber_stack_range(s_game_fiber, &lo, &top);
    printf("[fiber] game stack %zu bytes (engine-owned, committed, guard page)\n", static_cast<size_t>(top - lo));
}

void glue_restart_game_fiber(uint32_t resume_pc) {
    if (!s_main_fiber) return;
    if (fiber_current() != s_main_fiber) {
        fprintf(stderr, "glue: glue_restart_game_fiber called off the scheduler fiber\n");
        abort();
    }
    s_game_running = 0;
    glue_memory_reset_for_restart();
    glue_sched_reset_for_restart();
    // The old fiber's native frames are abandoned with its stack, so no
    // dispatcher frame of theirs may stay reachable, and a floor capsule that
    // was running on it is gone: left marked, no later miss would get one.
    recomp_dispatch_reset_for_restart();
    s_in_floor = 0;

    if (s_game_fiber) {
        if (fiber_reset(s_game_fiber, game_fiber_func, nullptr) != 0) {
            fprintf(stderr, "glue: game fiber reset failed\n");
            return;
        }
        s_game_fiber_resume_pc = resume_pc & kAddrMask;
    } else {
        s_game_fiber_resume_pc = resume_pc & kAddrMask;
        s_game_fiber = fiber_create(kGameStackBytes, kGameStackBytes, game_fiber_func, nullptr);
        if (!s_game_fiber) {
            fprintf(stderr, "glue: fiber_create failed\n");
            s_game_fiber_resume_pc = 0;
            return;
        }
    }
    s_game_running = 1;
    printf("[fiber] restarted game fiber at $%06X\n", resume_pc & kAddrMask);
}

void glue_shutdown() {
    if (s_game_fiber) fiber_destroy(s_game_fiber);
    s_game_fiber = nullptr;
    fiber_revert_thread();
    s_main_fiber = nullptr;
    s_game_running = 0;
}

int glue_rb_fiber_stack_range(uintptr_t* lo, uintptr_t* top) {
    if (!s_game_fiber) return -1;
    return fiber_stack_range(s_game_fiber, lo, top);
}
