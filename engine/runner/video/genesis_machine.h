// The whole emulated console in one plain record. Its image is stored byte
// for byte by the state file and the rollback blob (90,576 bytes).
#pragma once

#include <cstddef>
#include <cstdint>

#include "genesis_bus.h"
#include "genesis_vdp.h"
#include "z80.h"

struct GenesisMachine {
    GVDP vdp;
    GenesisBus bus;
    Z80Core z80;
    uint32_t z80_cycle_debt;  // Z80 cycles already run into the current line's allowance
    uint32_t master_cycle;    // +3,420 per scanline, never reset (wraps)
};

static_assert(sizeof(GenesisMachine) == 90576);
static_assert(offsetof(GenesisMachine, bus) == 65824);
static_assert(offsetof(GenesisMachine, z80) == 90488);
static_assert(offsetof(GenesisMachine, z80_cycle_debt) == 90568);
static_assert(offsetof(GenesisMachine, master_cycle) == 90572);

extern GenesisMachine g_machine;

// Time base: master cycles.
constexpr uint32_t kMasterCyclesPerLine = 3420;
constexpr uint32_t kLinesPerFrame = 262;
constexpr uint32_t kMasterCyclesPerFrame = kMasterCyclesPerLine * kLinesPerFrame;  // 896,040
