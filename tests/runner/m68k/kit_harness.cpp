/*
 * Runtime stubs for the kit: a trap throws, an interrupt poll only advances counters.
 */
#include "kit_harness.h"

#include "genesis_runtime.h"

int g_kit_interrupt_polls;
uint64_t g_interrupts_served;
uint64_t g_game_fiber_yields;

// Changes already made to g_cpu survive the throw.
void m68k_trap_vector(uint8_t vec) { throw KitTrap{vec, g_cpu.PC}; }

void glue_yield_for_interrupt_poll() {
    g_kit_interrupt_polls += 1;
    g_game_fiber_yields += 1;
    g_interrupts_served += 1;
}
