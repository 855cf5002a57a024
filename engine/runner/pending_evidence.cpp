// Temporary until the dispatch-miss evidence store lands: the minimal
// definitions the runtime needs to link. No test relies on them.
#include <cstddef>
#include <cstdint>

#include "genesis_runtime.h"
#include "m68k_interp.h"

int s_in_floor;                                                          // temporary until runtime_evidence lands
void runtime_evidence_init(const char*, const char*, const uint8_t*, size_t) {}  // temporary until runtime_evidence lands
void runtime_evidence_tick() {}                                          // temporary until runtime_evidence lands

// temporary until runtime_evidence lands: a miss runs in the floor as a
// capsule (registers put back when the floor cannot run it); no evidence.
void genesis_log_dispatch_miss(uint32_t addr) {
    M68KState saved = g_cpu;
    uint32_t exit_pc = 0;
    if (addr == 0 || (addr & 1) || addr >= 0x400000) return;
    if (m68k_interp_run_framed(addr, &exit_pc) != 0) g_cpu = saved;
}
