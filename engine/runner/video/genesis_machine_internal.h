// Helpers of the machine shared by its frame loop and its state sections; not
// for other modules.
#pragma once

#include <cstdint>

#include "event_queue.h"

struct GVDP;

// The scheduler's entry points that the frame loop drives (the runtime
// defines them).
void glue_run_game_chunk(uint32_t cycles);
int glue_own_vint_service_latched(GVDP* vdp);
void glue_own_interrupt(int level, GVDP* vdp);

// Points every host pointer of g_machine at the live objects and callbacks
// (the VDP's two user pointers are left alone).
void machine_plant_host_pointers();

// Palette entries 0-191 from CRAM.
void machine_rebuild_palette();
