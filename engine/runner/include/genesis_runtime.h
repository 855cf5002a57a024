// The contract that translated 68000 routines and the interpreter floor run
// against: the register file, the six memory entry points, the cycle
// bookkeeping that follows every emulated instruction, the yields hidden in
// them, the traps and the side-effect-free tool access.
#pragma once

#include <cstddef>
#include <cstdint>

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

// The per-instruction bookkeeping: every emulated instruction, translated or
// interpreted, ends with this, N being its cycle cost.
static inline void m68k_account(uint32_t cycles) {
    g_native_insn_count += 1;
    g_audio_cycle_counter += cycles;
    g_cycle_accumulator += cycles;
    if (g_cycle_accumulator >= g_vblank_threshold) glue_check_vblank();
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
