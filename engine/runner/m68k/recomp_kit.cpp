// The out-of-line parts of the translation kit: the strict stack check of the
// JSR template, and its switch's reset.
#include <cstdio>
#include <cstdlib>

#include "recomp_kit.h"

namespace {

// The GENESIS_STRICT_JSR_STACK switch: -1 until read.
int s_strict_jsr_stack = -1;

}  // namespace

// The kit as a new process has it (the switch is read again).
void recomp_kit_reset() { s_strict_jsr_stack = -1; }

namespace kit::detail {

bool strict_jsr_stack() {
    if (s_strict_jsr_stack < 0) s_strict_jsr_stack = std::getenv("GENESIS_STRICT_JSR_STACK") != nullptr ? 1 : 0;
    return s_strict_jsr_stack != 0;
}

// The entry address of a routine known only by its function (the mismatch
// line names it; this is the failure path, so a scan of the table will do).
static uint32_t routine_address(RecompFuncPtr fn) {
    const DispatchEntry* rows = game_dispatch_table();
    for (uint32_t i = 0; rows[i].fn; ++i) {
        if (rows[i].fn == fn) return rows[i].addr;
    }
    return 0;
}

void jsr_stack_mismatch(const CallSite& site, RecompFuncPtr fn, uint32_t pre, uint32_t slot) {
    if (site.dynamic) {
        std::fprintf(stderr, "dynamic JSR stack mismatch at $%06X: pre=$%08X slot=$%08X post=$%08X\n",
                     site.pc, pre, slot, g_cpu.A[7]);
    } else {
        uint32_t target = fn ? routine_address(fn) : site.target;
        // A sign-extended absolute-word target keeps all eight digits.
        int digits = target > 0xFFFFFF ? 8 : 6;
        std::fprintf(stderr, "JSR stack mismatch at $%06X -> $%0*X: pre=$%08X slot=$%08X post=$%08X\n", site.pc,
                     digits, target, pre, slot, g_cpu.A[7]);
    }
    std::fflush(stderr);
    std::exit(3);
}

}  // namespace kit::detail
