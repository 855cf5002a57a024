// The one way 68000 source becomes a linked program: Debian's
// binutils-m68k-linux-gnu, found when the build is configured, with one set
// of flags. The build (through brmk_recomp assemble and link), the
// recompiler's build tests and the tests' own assembler all take their
// command lines from here, so a program assembled by a test is assembled
// exactly as the game is.
#pragma once

#include <string>
#include <vector>

// The assembler's command line: `source` for a plain 68000, every
// instruction in the form written, with the line table the recompiler reads,
// into `object`; `include_dirs` are searched by .include.
std::vector<std::string> m68k_as_command(const std::string& source, const std::string& object,
                                         const std::vector<std::string>& include_dirs);

// The linker's command line: `objects` placed by the linker script `script`
// into the program `out`.
std::vector<std::string> m68k_ld_command(const std::string& script, const std::string& out,
                                         const std::vector<std::string>& objects);

// Runs a program with a fixed argument vector (no shell, found on PATH when
// the name has no slash) and returns its exit status, or -1 when it could
// not be started or did not exit. Its standard output and error, merged, go
// to `output` when given.
int tool_run(const std::vector<std::string>& argv, std::string* output = nullptr);
