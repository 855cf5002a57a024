// The start of a benchmark of the game's translated routines: a cold
// runtime whose dispatcher asks the benchmark for the addresses its own
// table lacks, the program image in the cartridge space (the bytes the
// floor runs where a routine has none), and no frame-budget checks, so that
// the routines alone are timed.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>

#include "glue_internal.h"
#include "test_adapter.h"

namespace gamebench {

// Reads the program image into the cartridge space; false when it cannot
// be read or ends at or before `needed`.
inline bool read_program_image(uint32_t needed) {
    std::FILE* f = std::fopen(BRMK_PROGRAM_IMAGE, "rb");
    if (!f) return false;
    const size_t n = std::fread(g_rom, 1, kRomCapacity, f);
    std::fclose(f);
    return n > needed;
}

// The runtime started for `st`; false (the benchmark skipped) when the image
// cannot be read. `lay_image` lays the benchmark's own bytes over it.
inline bool start(benchmark::State& st, int (*dispatch)(uint32_t), uint32_t needed, void (*lay_image)()) {
    testadapter::reset();
    testadapter::spec.dispatch_override = dispatch;
    if (!read_program_image(needed)) {
        st.SkipWithError("program image not readable");
        return false;
    }
    lay_image();
    g_vblank_threshold = 0xFFFFFFFF;
    return true;
}

// At the start of each timed frame: the watchdogs and the cycle count as a
// yield leaves them.
inline void quiet_watchdogs() {
    s_insn_watchdog_base = g_native_insn_count;
    s_watchdog_counter = 0;
    g_cycle_accumulator = 0;
}

}  // namespace gamebench
