// The game adapter of "Brinemark 3: Tidereach": g_game_spec and
// g_game_layout (declared in game_spec.h) bound to this game's tables, and
// the hooks those tables name. Everything the adapter does that is not the
// game's own code (instruction hooks, trainer pokes, state-load fix-ups) is
// here, keyed by 68000 address, never in a translated routine.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game_spec.h"

// Entry, interrupts and resume.
void brmk_call_entry_point();
void brmk_call_vblank();
void brmk_call_hblank();
uint32_t brmk_save_resume_pc(uint8_t game_mode);
int brmk_rts_continuation(uint32_t rts_pc, uint32_t addr);

// Corrections before single instructions of the game (the addresses of
// brmk_hook_sites.h); non-zero when the hook has done the routine's
// remaining work up to its final return.
int brmk_instruction_hook(uint32_t pc);

// Trainer, applied once a frame before the simulation step.
void brmk_trainer_apply(uint32_t mask, int ammo);

// State loads.
void brmk_portable_load_fixup();
void brmk_on_state_loaded();

// The adapter's own state. The exit-level patch and the bus-request nesting
// are carried from one hook site to a later one; a snapshot can fall
// between the two, so the whole record travels in the rollback blob's
// "game" section, and a portable load (which restarts the game fiber)
// forgets anything in flight.
extern int s_exit_level_enabled;  // trainer item 6 as last applied
extern int s_fcfb_patched;        // the option byte $FFFCFB holds the patch's 1
extern uint8_t s_fcfb_saved;      // its value before the patch
extern int s_busreq_depth;        // nesting of the game's Z80 bus requests
extern uint16_t s_busreq_sr;      // SR at the outermost request
extern int s_jump_button_held;    // the jump action byte at the last trainer application
// The pause's question answered and its window closing when a state was
// saved, taken up by a portable load of that state: the closing's step (1-3,
// the row of kBrmkWindowClosing plus 1; 0: none), which the message window's
// entry finishes when the reopened pause asks the question again.
extern uint8_t s_closing_step;

// The "game" rollback section: the record above in 16 bytes (magic "BKA1",
// then the fields, little-endian). Saving with a null buffer returns the
// size; a buffer that is too small gets nothing (0). Loading checks the
// magic, the exact length and every field's range before changing anything
// and returns 1, else 0.
constexpr size_t kBrmkRbStateSize = 16;
size_t brmk_rb_state_save(uint8_t* buffer, size_t size);
int brmk_rb_state_load(const uint8_t* data, size_t size);
// Back to the start-of-process state (nothing patched, no request open).
void brmk_adapter_reset();
