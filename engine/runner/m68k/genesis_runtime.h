// The contract that translated 68000 routines and the interpreter floor run
// against: the register file, the six memory entry points, the cycle
// bookkeeping that follows every emulated instruction, the yields hidden in
// them, the traps and the side-effect-free tool access.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// ---------------------------------------------------------------------------
// Register file. Stored raw by the state file, the rollback blob and crash
// reports, so the order and widths are fixed (76 bytes, host byte order).
struct M68KState {
    uint32_t D[8];
    uint32_t A[8];  // A7 is the stack pointer game code uses
    uint16_t SR;    // C 0, V 1, Z 2, N 3, X 4, mask 8-10, S 13, T 15
    uint32_t PC;
    uint32_t USP;
};
static_assert(sizeof(M68KState) == 76);
static_assert(offsetof(M68KState, SR) == 64);
static_assert(offsetof(M68KState, PC) == 68);
static_assert(offsetof(M68KState, USP) == 72);

extern M68KState g_cpu;

// Work RAM $FF0000-$FFFFFF and the cartridge image, both in 68000 byte order.
constexpr uint32_t kRamSize = 0x10000;
constexpr uint32_t kRomCapacity = 0x400000;
extern uint8_t g_ram[kRamSize];
extern uint8_t g_rom[kRomCapacity];
extern uint32_t g_rom_size;  // bytes of g_rom that came from the image

// ---------------------------------------------------------------------------
// Cycle and instruction counters.
extern uint64_t g_native_insn_count;
extern uint32_t g_audio_cycle_counter;
extern uint32_t g_cycle_accumulator;
extern uint32_t g_vblank_threshold;  // initially 109,312
extern uint64_t g_hybrid_cycle_counter;
extern uint64_t g_spin_yields;
extern uint64_t g_z80poll_yields;
extern uint64_t g_z80poll_fallback_hits;
extern uint64_t g_chunk_yield_count;
extern uint32_t g_68k_stamp_rebase;
extern uint64_t g_frame_count;

// Why the game fiber last gave control back.
enum GlueYieldSite : int {
    GLUE_YIELD_NONE = 0,
    GLUE_YIELD_VBLANK = 1,
    GLUE_YIELD_BUDGET = 2,
    GLUE_YIELD_SPIN = 3,
    GLUE_YIELD_Z80POLL = 4,
    GLUE_YIELD_IRQPOLL = 5,
    GLUE_YIELD_BREAK = 6,
    GLUE_YIELD_HALT = 7,
};

// Write trace hook: (68000 address, byte, g_audio_cycle_counter), called once
// for every byte written through the write entry points while set.
using MemWriteTraceFn = void (*)(uint32_t addr, uint8_t value, uint32_t cycle);
extern MemWriteTraceFn g_mem_write_trace_fn;

// ---------------------------------------------------------------------------
// Memory access for game code. Addresses are taken modulo 2^24.
uint8_t m68k_read8(uint32_t addr);
uint16_t m68k_read16(uint32_t addr);
uint32_t m68k_read32(uint32_t addr);
void m68k_write8(uint32_t addr, uint32_t val);
void m68k_write16(uint32_t addr, uint32_t val);
void m68k_write32(uint32_t addr, uint32_t val);

// ---------------------------------------------------------------------------
// Bookkeeping and yields.
void glue_check_vblank();
void check_cycle_budget();
void glue_yield_for_interrupt_poll();
void glue_charge_68k_stall(uint32_t cycles);
GlueYieldSite glue_yield_site();
int glue_in_vblank_service();
void dump_bus_ring();

// The audio-cycle count at which the next instruction's check is due: the
// runtime keeps it at or before the first cycle where the per-instruction
// check could do anything (end the chunk's budget, stop a runaway, or start
// checking because the accumulator passed its mark), so that below it the
// check is known to do nothing and is left out.
extern uint32_t g_account_limit;
// The per-instruction check, made when the limit is reached: the check of
// glue_check_vblank when the accumulator has reached the threshold, then a
// new limit.
void glue_account_check();

// Set while a V-interrupt waits, masked, during a chunk: the processor takes
// it as soon as an instruction lowers the mask, so every instruction that
// can write the interrupt mask (MOVE, ANDI and EORI to SR, RTE, STOP, and
// whatever else changes SR's mask bits mid-chunk) calls m68k_sr_written
// after its write, and the check after it looks at the mask.
extern bool g_unmask_watch;
static inline void m68k_sr_written() {
    if (g_unmask_watch) g_account_limit = 0;
}

// The per-instruction bookkeeping: every emulated instruction, translated or
// interpreted, ends with this, N being its cycle cost. An instruction of no
// cycles does not move the clock the limit is measured on, so it always
// takes the check.
static inline void m68k_account(uint32_t cycles) {
    g_native_insn_count += 1;
    g_audio_cycle_counter += cycles;
    g_cycle_accumulator += cycles;
    if (g_audio_cycle_counter >= g_account_limit || cycles == 0) glue_account_check();
}

// ---------------------------------------------------------------------------
// Traps. Both print one line and abort the process.
[[noreturn]] void m68k_trap_vector(uint8_t vec);
[[noreturn]] void m68k_illegal_trap(uint32_t pc, uint16_t op);

// ---------------------------------------------------------------------------
// Tool access: no bookkeeping, no yield, no ring, no trace hook.
uint8_t glue_peek8(uint32_t addr);
uint16_t glue_peek16(uint32_t addr);
uint32_t glue_peek32(uint32_t addr);
void glue_poke8(uint32_t addr, uint8_t val);
void glue_poke16(uint32_t addr, uint16_t val);
void glue_poke32(uint32_t addr, uint32_t val);

// Counts every switch from the game fiber back to the scheduler. The
// dispatcher's runaway limit counts only dispatches made while it stands
// still: a game that keeps yielding is running, not spinning through jumps.
extern uint64_t g_game_fiber_yields;

// ---------------------------------------------------------------------------
// Bus ring: the last 64 accesses made through the entry points.
struct BusRingEntry {
    uint32_t addr;  // 24-bit 68000 address
    uint8_t kind;   // BusKind
};
enum BusKind : uint8_t { BUS_R8 = 0, BUS_R16 = 1, BUS_R32 = 2, BUS_W8 = 3, BUS_W16 = 4, BUS_W32 = 5 };
extern BusRingEntry s_bus_ring[64];
extern uint32_t s_bus_ring_head;
extern uint64_t s_bus_ring_total;

// I/O log switch, armed by the command server; at most 200 lines per arming.
extern int s_io_log_enabled;
extern int s_io_log_count;

// Carried in the rollback record; nothing sets them in this build.
extern int g_early_return;
extern uint8_t g_controller1_buttons;
extern uint8_t g_controller2_buttons;

// ---------------------------------------------------------------------------
// The game fiber (fibers of the one host thread).
void runtime_init();
// Puts the runtime back in the state a new process starts it in: registers,
// work RAM, counters, scheduler, dispatcher, floor, miss evidence and crash
// report. The fibers (made once by glue_init and reused), the cartridge
// image and the host's open log files live for the process and stay. Called
// on the scheduler fiber, between runs (tests and the routine bench).
void runtime_reset();
void glue_init(const uint8_t* rom, size_t len);
void glue_restart_game_fiber(uint32_t resume_pc);
void glue_shutdown();
int glue_rb_fiber_stack_range(uintptr_t* lo, uintptr_t* top);

// ---------------------------------------------------------------------------
// Scanline-chunk scheduler and interrupt delivery.
struct GVDP;

struct PaceSnap {
    uint64_t insns_delta;
    uint64_t bus_delta;
    uint32_t audio_cyc;
    uint8_t vblanks_fired;
    uint8_t _pad[3];
};
extern PaceSnap g_pace_snap;
// What the co-simulation vertical-blank wait does with the cycle
// accumulator: the default fiber pacing restarts it, the accurate mode
// leaves it running.
enum GluePacingMode : int { GLUE_PACING_FIBER_FULL = 0, GLUE_PACING_CYCLE_ACCURATE = 1 };
extern GluePacingMode g_pacing_mode;
extern FILE* g_yield_log_file;
// Vertical-blank statistics the host prints at exit (never counted here).
extern uint64_t g_cvblank_fires_total;
extern int g_dbg_b64_count;
extern int g_dbg_b5e_count;
extern int g_dbg_b88_count;

// Interrupt handlers run to completion (on either context), counted since
// the process started; a STOP waits for it to move.
extern uint64_t g_interrupts_served;

void glue_run_game_chunk(uint32_t cycles);
int glue_own_vint_service_latched(GVDP* vdp);
void glue_own_interrupt(int level, GVDP* vdp);
void glue_sched_frame_begin();
void glue_reset_frame_sync();
void glue_run_game_frame();
void glue_service_vblank();
void glue_end_of_wall_frame();
int glue_cosim_vint_latched();
int glue_sched_info_json(int id, char* buf, size_t cap);
void glue_state_boundary_request(int requested);
int glue_state_boundary_ready();
void glue_yield_for_vblank();
void glue_log_frame_state(uint64_t frame);
void log_on_change(const char* label, uint32_t value);

// Idle entry points kept for the interface.
void glue_signal_vblank();
void glue_signal_hblank();
void glue_set_callbacks();
void glue_wait_vblank_done();
void runtime_request_vblank();
void vdp_render_frame();
void vdp_write_data(uint16_t val);
void vdp_write_ctrl(uint16_t val);
uint16_t vdp_read_data();
uint16_t vdp_read_status();

// ---------------------------------------------------------------------------
// Runtime state sections. The state-file section is 93 bytes of raw fields;
// the rollback "sched" record is 168 bytes; "exec" carries the suspended
// game fiber and, in its last kGlueRbTagSize bytes, the tag that
// authenticates the whole rollback blob under a key that never leaves the
// process: the process's mark (which tells a blob of another process from
// one of this process that was changed) and the MAC. Each load checks the
// runtime's fields against their ranges before it changes anything.
constexpr size_t kGlueStateSectionSize = 93;
constexpr size_t kGlueRbSchedSize = 168;
constexpr size_t kGlueRbMarkSize = 16;
constexpr size_t kGlueRbMacSize = 32;
constexpr size_t kGlueRbTagSize = kGlueRbMarkSize + kGlueRbMacSize;
int glue_save_state(FILE* file);
// 1 when the 93 bytes were read and their counters are in range (only then
// is anything changed).
int glue_load_state(FILE* file);
size_t glue_rb_sched_save(uint8_t* dst, size_t cap);
int glue_rb_sched_load(const uint8_t* src, size_t len);
size_t glue_rb_exec_save(uint8_t* dst, size_t cap);
// The largest "exec" section there can be: the game fiber's whole stack.
size_t glue_rb_exec_most();
// Accepts only the "exec" section that ends the blob glue_rb_blob_verify
// accepted last, once.
int glue_rb_exec_load(const uint8_t* src, size_t len);
// The tag at `tag_at` (kGlueRbTagSize bytes inside the blob): this
// process's mark, then a keyed MAC of the blob, with the MAC's own bytes
// taken as zero, and of `bound` (bytes
// that must come with the blob, such as a state file's portable sections;
// none when bound_len is 0). Seal writes it (1; 0 without a key); verify
// checks it (1 when it matches) and then lets glue_rb_exec_load take that
// blob's "exec" section; forget withdraws that.
int glue_rb_blob_seal(uint8_t* blob, size_t len, size_t tag_at, const void* bound, size_t bound_len);
int glue_rb_blob_verify(const uint8_t* blob, size_t len, size_t tag_at, const void* bound, size_t bound_len);
void glue_rb_blob_forget();
// Whether the tag at `tag_at` bears this process's mark: 1 for a blob this
// process sealed (if it does not verify, it was changed since, or bound to
// other bytes), 0 for one of another process (or an earlier version).
int glue_rb_blob_marked_here(const uint8_t* blob, size_t len, size_t tag_at);
// The length of the longest blob this process has sealed (0: none).
size_t glue_rb_longest_sealed();
uint64_t glue_rb_exec_digest(uint64_t h);
// Whether a restart of the game fiber at `resume_pc` (a portable state load
// in another session) takes the game up where its suspended fiber stands
// now: 1 when the innermost call level that runs one of the adapter's
// resume sites runs a site of that very restart address; 0 when it runs a
// site that no restart takes up, when no level runs a site (the game has
// not reached its sequence yet, or runs in the interpreter), and when
// `resume_pc` is 0. An adapter without resume sites gets 1 for any address.
int glue_fiber_resumable_at(uint32_t resume_pc);
// The same question asked of what a state holds, so that a state file can
// answer it itself: whether the 68000 stack in `ram` (work RAM, 68000 byte
// order) at the stack pointer `sp` shows the game standing where a restart
// at `resume_pc` takes it up. Every call the game has not returned from left
// its return address on the stack (a jump leaves none), and the level that
// runs left the return address of its last call just below the stack
// pointer, until it pushes again. A return address is a long whose value
// lies in a resume site's code (`routine` < value <= `end`) and follows a
// call instruction (BSR or JSR) of the cartridge image.
// - When the long below the stack pointer returns into a site, the running
//   level last called from that site: it still runs it when every path of
//   the site's code from there reaches a call before it could jump or
//   branch out, return, run past its end or move the stack pointer; then
//   the answer is whether that site is one of this very restart address.
//   Otherwise the level may have gone on anywhere in the game's sequence:
//   0.
// - Else the innermost return address on the stack into a site names the
//   innermost level that runs one, and decides the same way; a routine of
//   the sequence that the running level jumped to and that has not called
//   anything yet is not seen.
// - 0 with no return address into a site, with `sp` odd or outside work
//   RAM, and with `resume_pc` 0. An adapter without resume sites gets 1 for
//   any address.
int glue_stack_resumable_at(const uint8_t* ram, uint32_t sp, uint32_t resume_pc);
void rb_exec_visit(int pending, uint32_t addr, void* user);
