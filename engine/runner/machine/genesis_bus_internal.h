// Helpers of the bus shared by its 68000 and Z80 halves; not for other modules.
#pragma once

#include <cstdint>

#include "event_queue.h"
#include "genesis_bus.h"

// 1 when `a` lies inside the SRAM window and the window is enabled.
inline bool gbus_in_sram_window(const GenesisBus* bus, uint32_t a) {
    return bus->sram_present && bus->sram_enabled && a >= bus->sram_base && a <= bus->sram_end;
}

// Master-cycle stamp of a 68000 access within the current frame.
uint32_t gbus_m68k_stamp();

// Absolute master-cycle time of a stamp in the current frame.
uint64_t gbus_absolute_time(uint32_t stamp);

// Raises the timer-B overflow flag when the deadline has passed by `now` and
// moves the deadline past `now` by whole periods.
void gbus_timer_catch_up(GenesisBus* bus, uint64_t now);

// 68000-side sound-chip writes: stamped, modelled, queued.
void gbus_ym_write_68k(GenesisBus* bus, uint8_t port, uint8_t value);
void gbus_psg_write_68k(uint8_t value);
