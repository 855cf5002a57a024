// What a kit instruction needs from the runtime when it runs on the floor
// harness alone, for the tests that run the 68000 vectors through the kit:
// traps are thrown back to the test (they must not return into the
// instruction), and each interrupt poll stands for a scanline given back to
// a scheduler that serves an interrupt (so a STOP ends after one).
#pragma once

#include <cstdint>

// Thrown by m68k_trap_vector: the vector and the PC the kit left.
struct KitTrap {
    uint8_t vec;
    uint32_t pc;
};

// Interrupt polls so far; the test clears it before an instruction.
extern int g_kit_interrupt_polls;
