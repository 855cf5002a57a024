// Where a jump or call through an address register (`jmp (An)`, `jsr
// d16(An)`) goes, as far as the program shows it.
//
// The values that D0-D7 and A0-A6 may hold are followed through each
// routine's instructions: a LEA of an absolute or PC-relative address, an
// immediate long and MOVEQ load a value; MOVE.L, MOVEA.L and EXG carry one
// between registers, and LEA d16(An) offsets it; a call leaves unknown what
// its callee may change (a call through a register, what every routine it
// may reach changes; a trap, everything); any other write leaves the
// register unknown. A pop is a write: the stack is not followed.
//
// A routine's registers on entry are what every way the program enters it
// brings: the calls, jumps, runs on and table entries of its other
// routines and the jumps and calls by register followed here, each with
// the registers as they stand at that instruction, back through as many
// routines as lead there. A jump by register that lands inside another
// routine's code brings them to that instruction. A routine that may also
// be entered where the build cannot see has its registers unknown on entry:
// one that no other routine of the program enters (the runtime's, those of
// the cartridge's tables); one whose address the program hands on as a
// value (a LEA, PEA or immediate long of it, or a long of data that holds
// it: whoever holds it may enter it, a RAM vector or a return point
// included); and one that a contract takes in although the routine's code
// reaches it through none of its ways out, at any depth (the routine goes
// on into code the program does not hold, which enters it).
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "asm_program.h"

// The values a register may hold: addresses the build sees loaded, and
// whether it may also hold values the build cannot see.
struct RegisterValues {
    std::vector<uint32_t> addresses;  // ascending, each once
    bool unknown = false;
    bool operator==(const RegisterValues&) const = default;
};

// What the follower needs of the program besides its code, from the
// register contracts.
struct RegisterFlowFacts {
    // A way from one routine into another: the call, jump, branch or table
    // jump at `pc`, or the run on after the routine's last instruction.
    struct WayOut {
        uint32_t pc;
        uint32_t target;
        bool runs_on;
    };
    std::map<uint32_t, std::vector<WayOut>> ways_out;  // by routine entry
    // What each routine may leave changed (bits 0-7 D0-D7, 8-14 A0-A6); a
    // routine without one may change anything.
    std::map<uint32_t, uint16_t> changes;
    // The routines each contract takes in.
    std::map<uint32_t, std::vector<uint32_t>> takes_in;
};

// A jump or call through an address register and what that register may
// hold there (the displacement added).
struct RegisterSite {
    uint32_t routine;
    uint32_t pc;
    int reg;  // 0-7: A0-A7
    bool call;
    RegisterValues values;
};

// Every jump and call through an address register in the routines of
// `extents`, in address order, the values followed as above.
std::vector<RegisterSite> register_sites_follow(const AsmProgram& program,
                                                const std::map<uint32_t, std::vector<uint32_t>>& extents,
                                                const RegisterFlowFacts& facts);

// The routine whose code holds the instruction at `addr` (its entry, or
// the instruction itself being the entry), or false when no routine of
// `extents` holds an instruction there.
bool register_target_owner(const std::map<uint32_t, std::vector<uint32_t>>& extents, uint32_t addr, uint32_t& owner);
