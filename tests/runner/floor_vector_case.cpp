/*
 * Loads a 68000 test vector's starting registers and memory into the harness CPU, and decodes the
 * instruction waiting there through the harness's own memory.
 */
#include "floor_vector_case.h"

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
    // The vector's pc is past both prefetched words, so the opcode lies 4 bytes back: 0xC04 gives
    // 0xC00, kept to 24 bits.
    g_cpu.PC = (s.pc - 4) & 0xFFFFFF;
    for (const auto& [addr, v] : s.ram) harness_poke8(addr, v);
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
