// Temporary until the interpreter floor and crash report land: the minimal
// definitions the runtime needs to link. No test relies on them.
#include <cstdint>
#include <cstdio>

#include "genesis_runtime.h"

uint32_t g_m68ki_bad_pc;  // temporary until m68k_interp lands
uint16_t g_m68ki_bad_op;  // temporary until m68k_interp lands

// temporary until m68k_interp lands
int m68k_interp_step() {
    g_m68ki_bad_pc = g_cpu.PC;
    return 1;
}
int m68k_interp_run_handler(uint32_t) { return 1; }                // temporary until m68k_interp lands
int m68k_interp_run_ram_handler(uint32_t, uint32_t* exit_pc) {     // temporary until m68k_interp lands
    if (exit_pc) *exit_pc = 0;
    return 1;
}

// temporary until crash_report lands
void crash_report_dump_persistent(const char* reason, const M68KState*, uint32_t, int, uint64_t) {
    fprintf(stderr, "%s\n", reason);
}
