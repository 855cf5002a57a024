/*
 * Drives the runtime's game fiber for tests, with either a C++ body or a small assembled 68000
 * cartridge. The fiber enters through entry, which runs the shared body once and then keeps
 * yielding, so later frames still have a fiber to resume. Both ways of starting clear the
 * runtime's globals before glue_init.
 */
#include "glue_harness.h"

#include <cstring>

#include "asm.h"
#include "crc32.h"

namespace glue_harness {

namespace {
std::function<void()> s_body;
bool s_done;

void entry() {
    if (s_body) s_body();
    s_done = true;
    for (;;) glue_yield_for_interrupt_poll();
}
}  // namespace

void set_body(std::function<void()> body) {
    s_body = std::move(body);
    s_done = false;
}

bool body_done() { return s_done; }

void reset_runtime_state() {
    memset(&g_cpu, 0, sizeof g_cpu);
    memset(g_ram, 0, sizeof g_ram);
    memset(g_rom, 0, sizeof g_rom);
    memset(&g_machine, 0, sizeof g_machine);
    g_rom_size = 0;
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
    memset(s_bus_ring, 0, sizeof s_bus_ring);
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
    g_rte_pending_ptr = &s_rte_real;
    g_split_sp_popped = 0;
    recomp_tail_frame_set(nullptr);
}

// Leaves s_body alone, so a body may be set before this call, or after it as long as the fiber has
// not yet entered.
void start(const std::vector<uint8_t>& rom) {
    reset_runtime_state();
    testadapter::reset();
    testadapter::spec.call_entry_point = entry;
    s_done = false;
    glue_init(rom.empty() ? nullptr : rom.data(), rom.size());
}

void stop() {
    glue_shutdown();
    // Dropped after the shutdown, as a fiber parked inside the body still uses its captures.
    s_body = nullptr;
    testadapter::reset();
}

void run_frame(GVDP* vdp) {
    glue_reset_frame_sync();
    glue_sched_frame_begin();
    for (int line = 0; line < 262; ++line) {
        glue_run_game_chunk(488);
        glue_own_vint_service_latched(vdp);
        if (line == 224) glue_own_interrupt(6, vdp);
    }
    glue_service_vblank();
    glue_end_of_wall_frame();
}

// Vectors 2 to 27 go to ignore, 28 (level 4) to hblank and 30 (level 6) to vblank; the source
// appended must define these labels and reset.
const char* const kCartVectors = R"(
    .long 0x00FFFE00
    .long reset
    .rept 26
    .long ignore
    .endr
    .long hblank
    .long ignore
    .long vblank
    .org 0x200
)";

// Interrupts stay masked until VDP register 1 is set to 0x64, which turns on the display and the
// V-interrupt. Each vblank sets the byte at 0xFF0000, and main answers by adding 1 to the long at
// 0xFF0002.
const std::string kFrameCountingCart = std::string(kCartVectors) + R"(
reset:
    move.w #0x2700,sr
    move.w #0x8164,(0xC00004).l
    move.w #0x2000,sr
main:
    clr.b (0xFF0000).l
1:  tst.b (0xFF0000).l
    beq.s 1b
    addq.l #1,(0xFF0002).l
    bra.s main
vblank:
    st (0xFF0000).l
hblank:
ignore:
    rte
)";

std::vector<uint8_t> boot_cart(const std::string& source) {
    std::vector<uint8_t> image = testasm::m68k(source, 0);
    EXPECT_FALSE(image.empty());
    image.resize(0x20000, 0xFF);
    reset_runtime_state();
    machine_init();
    // Size and CRC are taken after the padding, so they describe the same bytes that glue_init
    // gets.
    testadapter::use_cart(static_cast<uint32_t>(image.size()), crc32_update(0, image.data(), image.size()));
    glue_init(image.data(), image.size());
    return image;
}

}  // namespace glue_harness
