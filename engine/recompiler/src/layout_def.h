// The one definition of the game's named addresses: work-RAM variables,
// console ports, cartridge tables and plain constants (record offsets,
// sizes). From it the recompiler writes the C++ names (namespace `brmk`,
// used by the adapter and the tests), the assembler's equates, and the
// linker's symbols for cartridge tables.
//
// One definition a line: `kind name value [comment]`, with the kinds `ram`
// ($FF0000-$FFFFFF), `port` ($A00000-$DFFFFF), `rom` (below $400000) and
// `const`; values are $hex or decimal. A line starting with `##` begins a
// group with that heading; `#` starts a comment. Example:
//
//     ## Interrupts and frame pacing
//     ram    frame_counter      $FFE390   word, +1 at every vertical blank
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct LayoutName {
    std::string kind;
    std::string name;
    uint32_t value;
    std::string comment;
    std::string group;  // the heading above it
    std::string file;
    int line;
};

// Reads definition files (a name is defined once across all of them); every
// fault is added to `errors` as "path:line: message" and the names that
// were read are returned, in file and line order.
std::vector<LayoutName> layout_read(const std::vector<std::string>& paths, std::vector<std::string>& errors);

// The C++ header: constexpr uint32_t names in namespace brmk, 24-bit
// addresses, grouped as in the definition.
std::string layout_cpp_header(const std::vector<LayoutName>& names);
// The assembler's equates for ram, port and const names. A RAM name from
// $FF8000 up is given as its sign-extended long (0xFFFFxxxx), so that it
// can be written as an absolute short operand; cartridge tables are linker
// symbols (so PC-relative operands can reach them) and not listed here.
std::string layout_asm_include(const std::vector<LayoutName>& names);
// The linker-script assignments of the cartridge tables.
std::string layout_linker_symbols(const std::vector<LayoutName>& names);
