// A machine for the interpreter floor alone: the register file, the cycle
// counters and a flat 24-bit memory behind the m68k_read*/m68k_write* entry
// points ($000000-$3FFFFF in g_rom, $FF0000-$FFFFFF in g_ram, the rest in a
// plain array), plus the dispatcher's hook and unwind-count symbols. Test
// programs of the floor link this instead of the runtime.
#pragma once

#include <cstdint>
#include <vector>

#include "genesis_runtime.h"

struct FloorHarness {
    // Calls of glue_check_vblank, and the accesses made (kind 0-5 as the bus
    // ring numbers them: R8 R16 R32 W8 W16 W32).
    int vblank_checks;
    std::vector<std::pair<uint32_t, int>> accesses;
    bool log_accesses;
    // Bytes written through the entry points, when logging.
    std::vector<std::pair<uint32_t, uint8_t>> written;
    // The adapter's instruction hooks: addresses and the answer to give.
    std::vector<uint32_t> hook_sites;
    int hook_answer;
    std::vector<uint32_t> hooks_called;
    int rte_pending;
    // Called once, then cleared, inside the next memory read: what runs while
    // the game fiber waits in an access (an interrupt handler, say).
    void (*during_next_read)();
};
extern FloorHarness g_harness;

// Clears the register file, the counters, the harness records and the memory
// bytes touched since the last reset.
void harness_reset();
// Direct memory access without the entry points.
uint8_t harness_peek8(uint32_t addr);
void harness_poke8(uint32_t addr, uint8_t v);
void harness_load(uint32_t addr, const std::vector<uint8_t>& bytes);
uint32_t harness_peek32(uint32_t addr);
void harness_poke32(uint32_t addr, uint32_t v);
