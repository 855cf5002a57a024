// A processor vector case on the floor's flat memory: shared by the programs
// that run the 68000 vectors through the floor, through the kit and through
// the recompiler.
#pragma once

#include <cstdint>
#include <string>

#include "m68k_decoder.h"
#include "m68k_vector_file.h"

// Resets the harness and sets up the case's initial state: registers (A7 is
// the stack pointer of the mode SR selects, the other one waits in the USP
// field), the PC at the instruction (the case's PC is past its two prefetch
// words), the memory bytes and the prefetched words.
void harness_load_vector_case(const M68kVectorCase& c);

// Decodes the instruction at the PC from the harness's memory.
M68KInstr harness_decode_at_pc();

// What differs from the case's final state, as " D0 A7 SR mem": registers,
// the SR bits of `sr_mask` and the case's memory bytes; while the harness
// logs accesses, a byte written outside the case's memory too (" stray").
std::string harness_state_difference(const M68kVectorCase& c, uint16_t sr_mask);
