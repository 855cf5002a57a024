// The register contracts of a linked test program, resolved from its notes
// and code as the build resolves them.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "asm_program.h"
#include "elf_image.h"
#include "register_contract.h"

// Every fault (reading, loading, resolving) goes to `errors`.
inline std::map<uint32_t, RegisterContract> resolved_contracts(const std::string& elf_path, uint32_t image_size,
                                                               std::vector<std::string>& errors) {
    std::map<uint32_t, RegisterContract> contracts;
    ElfFile elf;
    std::string error;
    AsmProgram program;
    if (!elf_read(elf_path, elf, error)) errors.push_back(error);
    else if (asm_program_load(elf, image_size, {}, program, errors)) register_contracts_resolve(program, contracts, errors);
    return contracts;
}
