// The co-simulation state hash: the whole emulated machine at a frame
// boundary condensed into one 64-bit value built from ten sub-hashes by
// component, so that two runs compare by one number and, when they differ,
// by the component that differs. Also a one-shot fault injection that flips
// bits of one work-RAM byte or one 68000 register, for proving that the
// comparisons notice a difference.
#pragma once

#include <cstdint>

struct CosimSubHashes {
    uint64_t cpu68k;
    uint64_t timing;
    uint64_t ram;
    uint64_t z80;
    uint64_t z80ram;
    uint64_t handshake;
    uint64_t vdp;
    uint64_t fm;
    uint64_t psg;
    uint64_t evq;
};

// Every hash here is FNV-1a 64 started from this basis, not the usual one.
constexpr uint64_t kCosimHashBasis = 0x14650FB0739D0383ull;

// The combined hash; the ten sub-hashes go to `sub` when it is not null.
// Only reads the machine (the FM chip model is set up first if it was not).
uint64_t cosim_state_hash(CosimSubHashes* sub);

// Arms the XOR of the work-RAM byte at offset addr modulo $10000 ($FF0000 is
// offset 0) with the low 8 bits of `xor_value`.
void cosim_inject_ram(uint32_t addr, uint32_t xor_value);
// Arms the XOR of register `reg` (0-7 D0-D7, 8-15 A0-A7) with `xor_value`.
void cosim_inject_reg(int reg, uint32_t xor_value);
// Applies what is armed (the RAM byte first, then the register; a register
// index above 15 is only disarmed) and disarms it.
void cosim_state_apply_pending_injection();
// Disarms both injections.
void cosim_state_reset();
