// The routines' register contracts, as the source's CHANGES, KEEPS,
// KEEPS_ONLY, KEEPS_AROUND, DEPARTS, RANGED and CONTRACT_EXCEPT notes give them and
// the code bears them out: for each routine, the registers it may leave
// changed when it returns to its caller.
//
// A routine that takes in another routine's contract ("and what func_0A8810
// changes") gets that routine's registers too, through any depth, less the
// registers it saves and restores around its calls of it (KEEPS_AROUND,
// checked against the code). A routine taken in whose code never returns to
// its caller (the error halt, endless loops) adds nothing. A KEEPS list
// keeps A6 and USP besides what it names; a KEEPS_ONLY list keeps what it
// names and nothing else.
//
// The contract must cover the code: whatever a routine that this one calls,
// jumps, branches or runs on into may leave changed (and every entry of a
// table that it indexes, as jump_table reads it or a TABLE note names it,
// and every return point it pushes with PEA) lies within this one's
// contract, unless the routine's own code gives it back on every path
// after the call (a pop of a push made before it, MOVE USP,An of a
// register parked there before it, or the push handed on with SPLIT to a
// shared exit that pops it), the routine called never returns, or a
// CONTRACT_EXCEPT exception names it; every register written by the
// routine's own instructions likewise. A jump or call through an address
// register reaches the routines the register may hold there, as
// register_targets follows it (or a TARGETS note names them where the build
// sees some of them but not all). A jump marked NEVER_RETURNS neither
// returns nor unwinds.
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

// Why a caller never sees a register that the check finds changed beyond a
// contract (CONTRACT_EXCEPT).
enum class RestoreHow : int {
    kAtExit = 1,    // a shared exit gives back what was saved before the callee ran (a pop, or USP)
    kReload = 2,    // loaded again with the value it held (A6 := the VDP data port, a value kept aside, a step undone)
    kNoReturn = 3,  // the callee never comes back (it leaves through a computed jump)
};
// CONTRACT_EXCEPT's callee for the routine's own instructions.
constexpr uint32_t kRestoresSelf = 0xFFFFFF;

struct RegisterRestore {
    uint32_t callee;  // a routine entry, or kRestoresSelf
    RestoreHow how;
    uint16_t regs;
};

// A jump or call through an address register, as the build follows it.
struct RegisterCallSite {
    uint32_t pc = 0;
    int reg = 0;                     // a0-a7 as 0-7
    bool call = false;               // JSR, else JMP
    // The routines it reaches, each by its entry or at `into` inside its code.
    struct Reached {
        uint32_t routine;
        uint32_t into;  // 0: at its entry
    };
    std::vector<Reached> reaches;
    std::vector<uint32_t> elsewhere;  // addresses it reaches where the program has no code
    bool unseen = false;              // the register may also hold what the build cannot see
    bool noted = false;               // a TARGETS note names the routines
};

struct RegisterContract {
    bool keeps = false;             // the list names what is kept (KEEPS, KEEPS_ONLY), not what changes
    bool keeps_only = false;        // KEEPS_ONLY: A6 and USP are not kept unless named
    uint16_t listed = 0;            // the registers the list names
    std::vector<uint32_t> takes_in; // routines whose contracts this one takes in
    // Taken-in routines whose calls this one brackets with a save and a
    // restore, and the registers saved.
    std::map<uint32_t, uint16_t> kept_around;
    uint16_t departs = 0;           // changed beyond the contract (DEPARTS)
    bool ranged = false;            // the contract holds for arguments in range (RANGED)
    std::vector<RegisterRestore> restores;  // CONTRACT_EXCEPT exceptions
    bool returns = true;            // some path of the code returns to the caller
    bool comes_back = true;         // so it does, calls by register aside (they may return past it)
    uint16_t may_change = 0;        // resolved: every register the routine may leave changed
    std::vector<RegisterCallSite> by_register;  // its jumps and calls through an address register
};

// "at_exit", "reload" or "no_return".
const char* restore_how_name(RestoreHow how);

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
// DEPARTS names registers that the resolved contract does not already
// allow, the contract covers the code (above) and each CONTRACT_EXCEPT excuses
// something. Faults go to `errors`, each naming its source line; false when
// there were any.
bool register_contracts_resolve(const AsmProgram& program, std::map<uint32_t, RegisterContract>& out,
                                std::vector<std::string>& errors);

// One line of a resolved contract, for people: the routine, what it may
// leave changed, what it takes in, its notes and where its jumps and calls
// through a register go ("func_0AAD80 may change d0,...; takes in
// func_0A94EE; KEEPS a0,a1; never returns; through a2 at $0AAD90:
// func_0B64E0").
std::string register_contract_line(uint32_t entry, const RegisterContract& c);
