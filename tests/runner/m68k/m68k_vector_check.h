// What the programs that run the 68000 vectors share about judging a case:
// the floor's rules that differ from the processor on purpose, the forms
// whose real time depends on operand values, and a record of disagreements
// grouped by kind.
#pragma once

#include <map>
#include <sstream>
#include <string>

#include "m68k_decoder.h"
#include "m68k_vector_file.h"

// What an intended difference leaves out of the comparison.
enum M68kVectorLeave {
    M68K_LEAVE_CASE,  // the floor does not execute the instruction: nothing is compared
    M68K_LEAVE_SR_V,  // the V flag
};

struct M68kVectorIntended {
    M68KMnemonic mnemonic;
    M68kVectorLeave leave;
    const char* reason;
};

// The floor's rule for a mnemonic where it differs from the processor on
// purpose; null when there is none.
const M68kVectorIntended* m68k_vector_intended(M68KMnemonic mn);

// Forms whose real time depends on operand values (multiply, divide, a
// dynamic bit number on a data register, a shift by a register count): the
// kit charges one fixed figure for them.
bool m68k_vector_time_depends_on_operands(const M68KInstr& ins);

// Disagreements grouped by kind: the case's form (its name without the
// number and opcode) and what differs. The first case of each of the first
// kinds is kept as an example.
struct M68kVectorDisagreements {
    std::map<std::string, int> kinds;
    std::ostringstream first;
    void add(const M68kVectorCase& c, const std::string& what);
};
