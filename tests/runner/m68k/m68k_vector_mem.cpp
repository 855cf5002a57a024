/*
 * Rebuilds the memory a vector case describes so that the decoder can read its instruction, and
 * walks a folder handing each case with its decoded instruction to a callback. Decoder reads
 * arrive through the view's byte hook and end in the sparse map.
 */
#include "m68k_vector_mem.h"

#include <cstring>

static uint32_t vector_mem_fetch8(uint32_t addr, void* user) {
    return static_cast<const M68kVectorMem*>(user)->read(addr);
}

M68kVectorMem::M68kVectorMem(const M68kVectorState& s) {
    for (const auto& [addr, value] : s.ram) bytes[addr & 0xFFFFFFu] = value;
    // With pc at $1004 the words fill $1000-$1003, high byte first, replacing any RAM cells there.
    const uint32_t at = (s.pc - 4) & 0xFFFFFFu;
    for (int i = 0; i < 2; ++i) {
        bytes[(at + 2u * i) & 0xFFFFFFu] = static_cast<uint8_t>(s.prefetch[i] >> 8);
        bytes[(at + 2u * i + 1) & 0xFFFFFFu] = static_cast<uint8_t>(s.prefetch[i]);
    }
    std::memset(&view, 0, sizeof view);
    view.read8_override = vector_mem_fetch8;
    // The view points back at this object, so a copy's view would still read the original.
    view.read8_user = this;
}

uint8_t M68kVectorMem::read(uint32_t addr) const {
    auto it = bytes.find(addr & 0xFFFFFFu);
    return it == bytes.end() ? 0 : it->second;
}

int m68k_vector_for_each_decoded(const std::string& dir,
                                 const std::function<void(const M68kVectorCase&, const M68KInstr&)>& visit,
                                 std::string* error) {
    const std::vector<std::string> files = m68k_vector_files(dir);
    for (const std::string& file : files) {
        std::vector<M68kVectorCase> cases;
        // Cases from earlier files have already been visited when this returns -1.
        if (!m68k_vector_load(file, cases, error)) return -1;
        for (const M68kVectorCase& c : cases) {
            if (c.exception) continue;
            M68kVectorMem mem(c.initial);
            M68KInstr ins;
            m68k_decode(&mem.view, (c.initial.pc - 4) & 0xFFFFFF, &ins);
            visit(c, ins);
        }
    }
    return static_cast<int>(files.size());
}
