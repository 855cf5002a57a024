// Writes each routine of an assembled program as one C++ function of kit
// calls: one call per instruction, each preceded by a #line directive that
// points at the 68000 source and followed by a comment with the address and
// the disassembly. Control flow is derived from the bytes: branches inside
// the routine become gotos, branches and jumps to other routines' entries
// tail calls to those routines by name, calls go to the routine by name (or
// by address where the target has no routine), and a routine that runs into
// the next entry continues there as a tail call. An entry inside another
// instruction (INNER_ENTRY) is a routine of its own, decoded from its bytes.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "asm_program.h"

struct EmittedRoutine {
    uint32_t addr;
    std::string text;  // the function definition
};

// Every fault goes to `errors`, naming its source line. The routines come in
// address order.
std::vector<EmittedRoutine> emit_routines(const AsmProgram& program, std::vector<std::string>& errors);

// The instructions of each routine entry of the program's own code, in
// address order: from the entry to the next entry or the end of its block.
// Entries inside another instruction (INNER_ENTRY) have none here: their
// bytes are decoded by emit_routines alone. Instructions that belong to no
// routine are faults in `errors` when it is given.
std::map<uint32_t, std::vector<uint32_t>> routine_extents(const AsmProgram& program,
                                                           std::vector<std::string>* errors = nullptr);

// Whether the instruction ends a routine's run (a branch always taken, a
// jump, a return, an opcode that traps): nothing runs on after it.
bool ends_routine(const M68KInstr& ins);
