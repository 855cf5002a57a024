// The linker script that places each block of the assembled program at the
// cartridge address its CODE or DATA macro names, gives the cartridge
// tables of the layout their addresses, and lets a call name a routine that
// has no source yet (func_XXXXXX is then simply that address).
#pragma once

#include <string>
#include <vector>

#include "elf_image.h"
#include "layout_def.h"

// Every fault goes to `errors`.
std::string link_script(const std::vector<ElfFile>& objects, const std::vector<LayoutName>& layout,
                        std::vector<std::string>& errors);
