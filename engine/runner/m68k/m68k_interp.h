// The interpreter floor: executes 68000 code that has no translated routine
// (computed calls to uncovered addresses, code the game copies into work
// RAM, and the whole game in the diagnostic GENESIS_FORCE_INTERP mode) on the
// same state as translated code: g_cpu, memory through the m68k_read*/
// m68k_write* entry points, and the per-instruction cycle bookkeeping.
//
// The floor never calls translated routines and prints nothing; its callers
// report the status it returns.
#pragma once

#include <cstdint>
#include <cstdio>

#include "m68k_decoder.h"
#include "m68k_timing.h"

// Results of every run function.
enum M68kiStatus : int {
    M68KI_OK = 0,           // the run ended normally
    M68KI_HALT_UNIMPL = 1,  // an instruction the floor does not execute, a zero divisor,
                            // or a write to an address register through a general destination
    M68KI_HALT_GUARD = 2,   // more than 50,000,000 instructions in one run
    M68KI_HALT_BADADDR = 3, // the PC left the areas the run accepts
};

// Instructions a run may execute before it is stopped as a runaway.
constexpr uint64_t kM68kiInsnLimit = 50000000;
// Distinct JMP targets kept per run.
constexpr int kM68kiDiscoverMax = 512;

// The PC (and, for status 1, the first opcode word) behind the last halt.
extern uint32_t g_m68ki_bad_pc;
extern uint16_t g_m68ki_bad_op;
// Instructions in the current run (the single step does not reset it).
extern uint64_t g_m68ki_insn_count;
// The distinct 24-bit targets of the JMPs executed in the current run, in
// order of first execution.
extern uint32_t g_m68ki_discover[kM68kiDiscoverMax];
extern int g_m68ki_discover_count;

// Executes the one instruction at g_cpu.PC.
int m68k_interp_step();
// The same, charged the timing tables' figure of the path it took, as
// translated code charges the same instruction (not the floor's coarser
// estimate): the whole program run in the floor keeps the translation's
// time with it.
int m68k_interp_step_on_translated_time();
// Runs from `entry_pc` until the PC equals `stop_pc` (24-bit comparison).
int m68k_interp_run(uint32_t entry_pc, uint32_t stop_pc);
// Runs a called subroutine until it is about to return to its caller; the
// return address is left on the 68000 stack and written to `*exit_pc`.
int m68k_interp_run_framed(uint32_t entry_pc, uint32_t* exit_pc);
// Runs an interrupt handler until its RTE, which it does not execute (on
// the translation's time it is charged, as the translated handler's is).
int m68k_interp_run_handler(uint32_t entry_pc, bool translated_time = false);
// Runs work-RAM code called as a subroutine; an RTE at any depth drops the
// open return addresses and sets the unwind count to 1. With
// `translated_time` every instruction of both is charged as
// m68k_interp_step_on_translated_time charges it: the whole program's
// interrupt handlers run in the floor on the translation's time.
int m68k_interp_run_ram_handler(uint32_t entry_pc, uint32_t* exit_pc, bool translated_time = false);

// Executed-PC coverage of the cartridge area: whether anything was recorded,
// and the covered word addresses written one per line ("%06X\n"), ascending;
// the number of lines, or -1 when nothing was ever recorded.
int m68k_interp_cov_active();
long m68k_interp_cov_dump(FILE* out);

// Back to the state of a new process: the halt and run records, the
// discovery list and the coverage bitmap cleared.
void m68k_interp_reset();

// The byte fetch used for decoding: work RAM and the cartridge image read
// directly (no bus side effects); 0xFFFFFFFF elsewhere.
uint32_t busview_fetch8(uint32_t addr, void* user = nullptr);

// The timing tables' figure for an executed instruction, as translated code
// charges it: a branch's path read from where it went (`next`), a DBcc's and
// an Scc's from the condition codes before it, a shift by a register count
// at one figure whatever the count; -1 when the tables have no row for it.
int m68k_table_cycles(const M68KInstr& ins, uint16_t sr_before, uint32_t next);
// The path that figure is read for.
M68kPath m68k_path_taken(const M68KInstr& ins, uint16_t sr_before, uint32_t next);

// The floor's own estimate of an instruction's cycles, from its mnemonic,
// size and operand modes only.
int interp_estimate_cycles(const M68KInstr* ins);
