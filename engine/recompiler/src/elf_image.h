// A reader for the 32-bit big-endian ELF files the 68000 assembler and linker
// write: sections with their addresses and bytes, and the symbol table. The
// recompiler reads both relocatable objects (for the linker script) and the
// linked program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ElfSection {
    std::string name;
    uint32_t type = 0;   // SHT_*
    uint32_t flags = 0;  // SHF_*
    uint32_t addr = 0;
    uint32_t size = 0;
    std::vector<uint8_t> data;  // empty for NOBITS
};

struct ElfSymbol {
    std::string name;
    uint32_t value = 0;
    uint32_t size = 0;
    uint8_t bind = 0;  // STB_*
    uint8_t type = 0;  // STT_*
    uint16_t shndx = 0;  // section index; 0 undefined, 0xFFF1 absolute
};

struct ElfFile {
    std::string path;
    uint16_t type = 0;  // ET_REL 1, ET_EXEC 2
    std::vector<ElfSection> sections;
    std::vector<ElfSymbol> symbols;

    // The section called `name`, or null.
    const ElfSection* section(const std::string& name) const;
};

constexpr uint32_t kElfShtProgbits = 1;
constexpr uint32_t kElfShtNobits = 8;
constexpr uint32_t kElfShfAlloc = 2;
constexpr uint32_t kElfShfExec = 4;
constexpr uint16_t kElfShnUndef = 0;
constexpr uint16_t kElfShnAbs = 0xFFF1;
constexpr uint8_t kElfSttFile = 4;
constexpr uint8_t kElfSttSection = 3;

// Reads a whole file; false with a message in `error` when it cannot be read
// or is not a 32-bit big-endian ELF file for the 68000.
bool elf_read(const std::string& path, ElfFile& out, std::string& error);

// Big-endian fields of a byte buffer (0 past its end).
uint32_t be32(const std::vector<uint8_t>& b, size_t at);
uint16_t be16(const std::vector<uint8_t>& b, size_t at);
