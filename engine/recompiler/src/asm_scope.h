// Routine-local labels for GNU as. The game's source names places inside a
// routine `.wait`, `.next_entry` and so on, and many routines use the same
// names; the assembler has no such scope, so before assembling each source
// goes through this rewrite: a label `.name` defined after a routine's own
// label (any label not starting with a dot) becomes `routine.name` within
// that routine, definitions and references alike. Lines keep their numbers,
// and a line marker at the top keeps the original file's name, so the line
// table and every message still point at the source as written.
#pragma once

#include <string>
#include <vector>

// The rewritten text of `source` (read from `path`, which the line marker
// names). Faults (a local label defined twice in one routine) go to `errors`.
std::string asm_scope_labels(const std::string& source, const std::string& path, std::vector<std::string>& errors);
