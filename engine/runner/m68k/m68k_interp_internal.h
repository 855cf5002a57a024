// The floor's pieces shared by its files: the extension-word reader, operand
// locations, the instruction executor and the run state. Test programs use
// m68k_interp_execute to run one decoded instruction at any address, with
// memory of their own behind the entry points.
#pragma once

#include <cstdint>

#include "m68k_decoder.h"

// Reads an instruction's extension words in order while its operands are
// evaluated. `bp` is the byte offset of the next word from the instruction's
// address, the base of PC-relative operands.
struct ExtR {
    const M68KInstr* ins;
    int wi;
    uint32_t bp;
};

// Where an operand lives once its address is worked out.
enum M68kiLocKind : int {
    M68KI_LOC_DREG,
    M68KI_LOC_AREG,
    M68KI_LOC_MEM,
    M68KI_LOC_PCREL,  // memory addressed from the PC: readable, writes are dropped
    M68KI_LOC_IMM,
    M68KI_LOC_NONE,   // mode 7 with register 5-7: reads 0, writes are dropped
};

struct M68kiLoc {
    M68kiLocKind kind;
    int reg;
    uint32_t addr;
    uint32_t imm;
};

// Set by an operand write that is not allowed (an address register through a
// general destination); the run then ends with status 1.
extern int s_illegal_ea;

// The reader for an instruction: after the instruction's own words (an
// immediate, a static bit number, a MOVEM mask), `m68ki_ext_own` of them.
ExtR m68ki_ext_start(const M68KInstr* ins);
int m68ki_ext_own(const M68KInstr* ins);
// Works out an operand's location, making its (An)+ or -(An) step and
// taking its extension words. `sz` is 0 byte, 1 word, 2 long.
M68kiLoc m68ki_resolve(ExtR& ext, int ea, int sz);
uint32_t m68ki_read(const M68kiLoc& loc, int sz);
void m68ki_write(const M68kiLoc& loc, int sz, uint32_t value);
// The memory address of a control operand ((An), d16(An), abs, PC-relative
// ...); false for a register or immediate operand.
bool m68ki_address(ExtR& ext, int ea, uint32_t* addr);

void m68ki_push32(uint32_t v);
uint32_t m68ki_pop32();

// Executes one decoded instruction whose address is g_cpu.PC; on success
// `*next_pc` is where execution continues. Returns a status (M68kiStatus);
// a set s_illegal_ea also gives status 1.
int m68k_interp_execute(const M68KInstr* ins, uint32_t* next_pc);
// The same with what the instruction alone decides worked out beforehand:
// the executor's group of its mnemonic (m68ki_exec_group, -1 for one that
// is not executed) and its own extension words (m68ki_ext_own).
int m68ki_exec_group(M68KMnemonic mn);
int m68ki_execute_in(const M68KInstr* ins, int group, int ext_own, uint32_t* next_pc);
