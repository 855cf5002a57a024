// The generated files of a translated program: the routines split into a
// fixed number of parts, the declarations of every routine, and the
// dispatch table with the adapter's instruction-hook sites.
//
// A routine's part follows from where its source is, not from how many
// routines there are: each source file's routines, in address order, are cut
// into runs of kPartRun, and each run goes to the part its file's name and
// its number choose. Adding or changing a routine rewrites its own part (and
// the declarations and the table when the set of routines changes), and lines
// added to a source file rewrite only the parts of that file's later runs,
// whose line numbers move; every other part keeps its text and is not
// compiled again. Each part declares the routines it names itself, so it does
// not depend on the list of all routines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "asm_program.h"
#include "routine_emit.h"

// Routines of one source file that go to the same part.
constexpr size_t kPartRun = 16;

// Writes `path` only when its text changes, so that an unchanged file does
// not make the build compile it again. False when it cannot be written.
bool write_if_changed(const std::string& path, const std::string& text);

// <name>_routines.h: one declaration per routine.
std::string routines_header(const std::vector<uint32_t>& addrs);
// The `count` parts <name>_part00.cpp ... of `routines` (the routines of
// `program`, in address order), split as said at the top of this file; a
// part that no run falls in says so.
std::vector<std::string> part_sources(const AsmProgram& program, const std::vector<EmittedRoutine>& routines,
                                      int count);
// <name>_dispatch.cpp: the sorted table ended by {0, null}, its size and row
// accessors, and the hook-site search over `hook_header` (a header that
// defines `constexpr uint32_t kGameHookSites[]`, ascending, ended by 0), or
// over no sites when it is empty; and the search over `poll_sites` (the
// program's marked back edges of loops that wait for an interrupt, ascending).
std::string dispatch_source(const std::string& name, const std::vector<uint32_t>& addrs, const std::string& hook_header,
                            const std::vector<uint32_t>& poll_sites = {});

// The adapter's hook sites as listed in its header (the numbers inside the
// braces of kGameHookSites, without the ending 0).
bool read_hook_sites(const std::string& header, std::vector<uint32_t>& sites, std::string& error);

// Hand-written kit routines (tests): every `void func_XXXXXX() {` definition
// in C++ sources, with faults ("path:line: message") for names that are not
// func_ and six upper-case hex digits, odd or zero addresses and duplicates.
std::vector<uint32_t> find_cpp_routines(const std::vector<std::string>& paths, std::vector<std::string>& errors);
