// Helpers of the machine shared by its frame loop and its state sections; not
// for other modules.
#pragma once

#include <cstdint>

#include "event_queue.h"

// Points every host pointer of g_machine at the live objects and callbacks
// (the VDP's two user pointers are left alone).
void machine_plant_host_pointers();

// Palette entries 0-191 from CRAM.
void machine_rebuild_palette();
