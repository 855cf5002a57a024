// Directed start states for register contracts: for routines that no
// seeded random state brings back to their caller (they need a real object,
// a script, a table index in range, a caller's set-up), a state under which
// they return, run with the contract watch, so that every routine of the
// program has its register contract checked at least once.
//
// The states are data: the tables in contracts/*.json, one file a
// subsystem or so, each
//
//   {"about": "…", "states": [STATE, …]}
//
// where a STATE is a case object as the bench reads it (README.md) with one
// more key, "checks": the routines whose contracts the state is there to
// check (a state without a "call" is run once for each of them, calling it
// by itself, with the state's "stack" when it has one: the call's "stack" of
// README.md); or {"checks": […], "file": "player/cases/x.json"}, a case file
// the routines' own tests already have (the path under tests/game). A state
// with "fixture": true runs over the fixture cartridge's data and stubs
// (tests/game/cartridge), for the screens that read the cartridge. Every call
// the state's routines make through the dispatcher is watched, so one state
// may check many routines; the union of all of them counts. A state that
// does not bring back a routine it names, or in which a routine breaks its
// contract, fails.
//
// contracts/cannot_return.json lists the routines no state can bring back
// to their caller (they stop the game, or by their design never return),
// one line each with the reason.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace contractstates {

// Runs every state of the tables in `dir` (case files named by "file" are
// read under `cases_root`) and returns the routines whose contracts they
// checked; each fault (a malformed table or state, a breach, a named routine
// not checked) is a test failure.
std::set<uint32_t> run_tables(const std::string& dir, const std::string& cases_root);

// The listed routines that cannot return, with their reasons (a malformed
// list is a test failure).
std::map<uint32_t, std::string> cannot_return(const std::string& dir);

}  // namespace contractstates
