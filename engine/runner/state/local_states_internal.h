// Shared by the files of the slot and rewind module: the slot list as the
// menus see it, and the two menu pictures.
#pragma once

#include <cstddef>
#include <cstdint>

#include "local_states.h"

// Room for the slot directory: any path the front end can name.
constexpr size_t kLocalPathMax = 4096;
constexpr int kLocalStripTiles = 4;

// Per slot (index 0 = slot 1): whether its state file exists, whether a valid
// thumbnail was read, and that thumbnail; whether its state resumes only in
// the session that saved it (saved during a screen that a later session
// cannot take up: loading it there is refused).
struct LocalSlotView {
    int exists[kLocalSlotCount];
    int has_thumb[kLocalSlotCount];
    int session_only[kLocalSlotCount];
    uint32_t thumb[kLocalSlotCount][kThumbPixels];
};

// One tile of the rewind strip: the snapshot's thumbnail and whether it is
// the selected snapshot.
struct LocalStripTile {
    const uint32_t* thumb;
    int selected;
};

// The slot menu over the whole 640 x 448 panel: the 3 x 3 grid with the
// selected slot highlighted and, when not empty, the status line.
void local_states_draw_slot_menu(uint32_t* panel, const LocalSlotView& slots, int selected, const char* status);
// The rewind strip: a transparent panel with a band at the bottom holding
// `count` (at most 4) tiles, left to right.
void local_states_draw_rewind_strip(uint32_t* panel, const LocalStripTile* tiles, int count, double seconds_back);
