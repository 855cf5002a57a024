// The generated files of a translated program: the routines split into a
// fixed number of parts, the declarations of every routine, and the
// dispatch table with the adapter's instruction-hook sites.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "routine_emit.h"

// Writes `path` only when its text changes, so that an unchanged file does
// not make the build compile it again. False when it cannot be written.
bool write_if_changed(const std::string& path, const std::string& text);

// <name>_routines.h: one declaration per routine.
std::string routines_header(const std::vector<uint32_t>& addrs);
// <name>_dispatch.cpp: the sorted table ended by {0, null}, its size and row
// accessors, and the hook-site search over `hook_header` (a header that
// defines `constexpr uint32_t kGameHookSites[]`, ascending, ended by 0), or
// over no sites when it is empty.
std::string dispatch_source(const std::string& name, const std::vector<uint32_t>& addrs, const std::string& hook_header);
// Part `index` of `count`: routines in address order, split evenly.
std::string part_source(const std::string& name, const std::vector<EmittedRoutine>& routines, int index, int count);

// The adapter's hook sites as listed in its header (the numbers inside the
// braces of kGameHookSites, without the ending 0).
bool read_hook_sites(const std::string& header, std::vector<uint32_t>& sites, std::string& error);

// Hand-written kit routines (tests): every `void func_XXXXXX() {` definition
// in C++ sources, with faults ("path:line: message") for names that are not
// func_ and six upper-case hex digits, odd or zero addresses and duplicates.
std::vector<uint32_t> find_cpp_routines(const std::vector<std::string>& paths, std::vector<std::string>& errors);
