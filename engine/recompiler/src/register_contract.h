// The routines' register contracts, as the source's CHANGES, KEEPS and
// DEPARTS notes give them: for each routine, the registers it may change.
// A routine that takes in another routine's contract ("and what func_0A8810
// changes") gets that routine's registers too, through any depth.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "asm_program.h"

// Register bits of a contract: d0-d7 are bits 0-7, a0-a6 bits 8-14, usp bit 15.
constexpr int kContractRegisters = 16;
constexpr uint16_t kContractAll = 0xFFFF;

struct RegisterContract {
    bool keeps = false;             // the list names what is kept (KEEPS), not what changes
    uint16_t listed = 0;            // the registers the list names
    std::vector<uint32_t> takes_in; // routines whose contracts this one takes in
    uint16_t departs = 0;           // changed beyond the contract (DEPARTS)
    uint16_t may_change = 0;        // resolved: every register the routine may leave changed
};

// The name of contract register `bit` ("d0".."d7", "a0".."a6", "usp").
const char* contract_register_name(int bit);
// "d0,a5", or "nothing".
std::string contract_register_list(uint16_t mask);

// Reads the contracts of the notes, by routine entry, and resolves them.
// Every note must stand at one of `entries`, each routine has at most one
// contract, a KEEPS list names no routine, and DEPARTS names registers that
// the contract does not already allow. `where` names a routine's source
// place for messages. Faults go to `errors`; false when there were any.
bool register_contracts_read(const std::vector<AsmNote>& notes, const std::set<uint32_t>& entries,
                             const std::function<std::string(uint32_t)>& where,
                             std::map<uint32_t, RegisterContract>& out, std::vector<std::string>& errors);
