// The routines' register contracts, as the source's CHANGES, KEEPS,
// KEEPS_AROUND, DEPARTS and RANGED notes give them and the code bears them
// out: for each routine, the registers it may leave changed when it returns
// to its caller.
//
// A routine that takes in another routine's contract ("and what func_0A8810
// changes") gets that routine's registers too, through any depth, less the
// registers it saves and restores around its calls of it (KEEPS_AROUND,
// checked against the code). A routine taken in whose code never returns to
// its caller (the error halt, endless loops) adds nothing. A KEEPS list
// keeps A6 and USP besides what it names.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "asm_program.h"

// Register bits of a contract: d0-d7 are bits 0-7, a0-a6 bits 8-14, usp bit 15.
constexpr int kContractRegisters = 16;
constexpr uint16_t kContractAll = 0xFFFF;
// A6 (the VDP data port address throughout the game) and USP (a spare
// register of the routines that say so): a KEEPS list keeps them.
constexpr uint16_t kContractKeptByConvention = 0xC000;

struct RegisterContract {
    bool keeps = false;             // the list names what is kept (KEEPS), not what changes
    uint16_t listed = 0;            // the registers the list names
    std::vector<uint32_t> takes_in; // routines whose contracts this one takes in
    // Taken-in routines whose calls this one brackets with a save and a
    // restore, and the registers saved.
    std::map<uint32_t, uint16_t> kept_around;
    uint16_t departs = 0;           // changed beyond the contract (DEPARTS)
    bool ranged = false;            // the contract holds for arguments in range (RANGED)
    bool returns = true;            // some path of the code returns to the caller
    uint16_t may_change = 0;        // resolved: every register the routine may leave changed
};

// The name of contract register `bit` ("d0".."d7", "a0".."a6", "usp").
const char* contract_register_name(int bit);
// "d0,a5", or "nothing".
std::string contract_register_list(uint16_t mask);

// Reads the contracts of the program's notes, by routine entry, checks them
// against its code and resolves them. Every note must stand at a routine
// entry, each routine has at most one contract, a KEEPS list names no
// routine, a KEEPS_AROUND names a routine its CHANGES list takes in and
// every call of it stands between the push and the pop of the registers
// named, a RANGED routine makes a jump or call that an argument chooses,
// and DEPARTS names registers that the resolved contract does not already
// allow. Faults go to `errors`, each naming its source line; false when
// there were any.
bool register_contracts_resolve(const AsmProgram& program, std::map<uint32_t, RegisterContract>& out,
                                std::vector<std::string>& errors);
