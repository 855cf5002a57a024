/*
 * Carries a vector case into the harness and checks the outcome. Loading fills g_cpu and the flat
 * memory, the caller runs the instruction, and harness_state_difference then compares registers
 * and bytes. Loading resets the harness, so access logging must be switched on after it. Decoding
 * and comparing use direct peeks and add nothing to the log.
 */
#include "floor_vector_case.h"

#include <set>

#include "floor_harness.h"

namespace {

uint32_t fetch8(uint32_t addr, void*) { return harness_peek8(addr); }

}  // namespace

void harness_load_vector_case(const M68kVectorCase& c) {
    harness_reset();
    const M68kVectorState& s = c.initial;
    for (int i = 0; i < 8; ++i) g_cpu.D[i] = s.d[i];
    for (int i = 0; i < 7; ++i) g_cpu.A[i] = s.a[i];
    const bool super = s.sr & 0x2000;
    g_cpu.A[7] = super ? s.ssp : s.usp;
    g_cpu.USP = super ? s.usp : s.ssp;
    g_cpu.SR = s.sr;
    // A case PC of 0xC04 puts the instruction at 0xC00; the mask wraps a PC below 4.
    g_cpu.PC = (s.pc - 4) & 0xFFFFFF;
    for (const auto& [addr, v] : s.ram) harness_poke8(addr, v);
    // Written after the case's memory bytes, so the prefetch words win where both name an address.
    for (uint32_t i = 0; i < 2; ++i) {
        harness_poke8(g_cpu.PC + 2 * i, static_cast<uint8_t>(s.prefetch[i] >> 8));
        harness_poke8(g_cpu.PC + 2 * i + 1, static_cast<uint8_t>(s.prefetch[i]));
    }
}

M68KInstr harness_decode_at_pc() {
    GenesisRom view{};
    view.read8_override = fetch8;
    M68KInstr ins;
    m68k_decode(&view, g_cpu.PC, &ins);
    return ins;
}

std::string harness_state_difference(const M68kVectorCase& c, uint16_t sr_mask) {
    std::string out;
    const M68kVectorState& f = c.final;
    for (int i = 0; i < 8; ++i)
        if (g_cpu.D[i] != f.d[i]) out += " D" + std::to_string(i);
    for (int i = 0; i < 7; ++i)
        if (g_cpu.A[i] != f.a[i]) out += " A" + std::to_string(i);
    const bool super = f.sr & 0x2000;
    if (g_cpu.A[7] != (super ? f.ssp : f.usp)) out += " A7";
    if (g_cpu.USP != (super ? f.usp : f.ssp)) out += " USP";
    if ((g_cpu.SR & sr_mask) != (f.sr & sr_mask)) out += " SR";
    std::set<uint32_t> listed;
    bool mem = false;
    for (const auto& [addr, v] : f.ram) {
        listed.insert(addr & 0xFFFFFFu);
        if (harness_peek8(addr) != v) mem = true;
    }
    if (mem) out += " mem";
    // Goes by address alone: a stray write counts even if it left the byte unchanged.
    for (const auto& [addr, v] : g_harness.written)
        if (!listed.count(addr)) {
            out += " stray";
            break;
        }
    return out;
}
