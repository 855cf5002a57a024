// The line table of a linked 68000 program (the DWARF .debug_line section
// the assembler writes with --gdwarf-3): which source line each instruction
// came from. Only instructions get rows; data directives get none, which is
// how the recompiler tells code from data inside a block.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct LineRow {
    uint32_t addr;
    int file;  // index into LineTable::files
    int line;
};

struct LineTable {
    std::vector<std::string> files;
    std::vector<LineRow> rows;  // instruction starts, in the order the program lists them
    // Each sequence's rows: [first, first + count). A sequence covers one
    // block of one source, from its start address up.
    std::vector<std::pair<size_t, size_t>> sequences;
};

// Decodes every line program of the section (DWARF versions 2 to 4, 32-bit
// format). False with a message on a malformed or unsupported section.
bool dwarf_read_lines(const std::vector<uint8_t>& section, LineTable& out, std::string& error);
