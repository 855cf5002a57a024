// The table a routine's computed jump or call indexes (`jmp d8(pc,Dn.w)`,
// or `lea X(pc),An` then `jsr d8(An,Dn.w)`), read from the code: the base
// from the PC or the LEA that loaded the address register, the values the
// index can take from the instructions that compute it on the one path
// that leads to the jump (its loads, masks, scalings and offsets, and the
// conditional branches on that path with the flags they test), and each
// slot from the instruction at base + index.
//
// A slot reached is a routine entry (its routine runs), or a branch, jump
// or call to an entry (that routine runs; a call's callee returns into the
// slot behind it). The slots are read from the lowest index up; where the
// values the code allows reach past the table, the table ends before a
// slot that an earlier slot branches to (the handlers behind it), before a
// slot that holds no branch or lies outside the program's code, and after
// a slot that is the entry of a longer routine (the slots beyond lie inside
// its code). No slot is reached by a negative index where the code leaves
// the sign open (the game indexes its tables from their start), by an odd
// one (an address error on the 68000), by one that lands inside an earlier
// slot's branch (an index out of range), nor at the jump itself (it jumps
// again with the same index) or at ILLEGAL padding (it traps). A table
// whose first slot lies outside the program's code goes there by address,
// as a jump there does: no entries.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "asm_program.h"

struct JumpTable {
    bool indexed = false;   // the jump or call indexes a table (d8(PC,Xn) or d8(An,Xn))
    bool read = false;      // the build read its entries
    std::string why;        // why not, when indexed and not read
    uint32_t base = 0;
    std::vector<uint32_t> entries;  // the routine entries the slots reach, in slot order, each once
};

// The table of the jump or call at instrs[i] of the routine whose
// instructions (in address order) are `instrs`.
JumpTable jump_table_read(const AsmProgram& program, const std::map<uint32_t, std::vector<uint32_t>>& extents,
                          const std::vector<uint32_t>& instrs, size_t i);
