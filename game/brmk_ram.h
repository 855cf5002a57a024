// Names of the game's work-RAM variables ($FF0000-$FFFFFF) and of the
// console ports its routines address, as 68000 addresses. Translated routines
// name memory through these, never by raw number.
#pragma once

#include <cstdint>

namespace brmk {

// ---------------------------------------------------------------------------
// Console ports.
constexpr uint32_t vdp_data_port = 0xC00000;
constexpr uint32_t vdp_ctrl_port = 0xC00004;  // also the status word when read
constexpr uint32_t vdp_hv_counter = 0xC00008;  // high byte: the vertical counter

// ---------------------------------------------------------------------------
// Interrupts and frame pacing.
constexpr uint32_t frame_counter = 0xFFE390;      // word, +1 at every vertical blank
constexpr uint32_t vblank_done_flag = 0xFFFC0E;   // byte, set from the armed flag by the handler
constexpr uint32_t vblank_armed_flag = 0xFFFC0F;  // byte, $FF while a wait is armed
constexpr uint32_t ram_hblank_vector = 0xFFFD0A;  // JMP abs.l to the H-blank routine
constexpr uint32_t ram_vblank_vector = 0xFFFD10;  // JMP abs.l to the V-blank routine

// The H-blank raster routines: a line counter and a read pointer into the
// per-line table (the level's vertical acceleration shares the long).
constexpr uint32_t y_accel = 0xFFF84C;      // long
constexpr uint32_t raster_line = 0xFFF850;  // word
constexpr uint32_t raster_table = 0xFFCE40;  // words

// The level frame's deferred one-shot routine.
constexpr uint32_t timed_effect_hook = 0xFFF994;         // long routine address, 0 = none
constexpr uint32_t timed_effect_hook_object = 0xFFF998;  // long object address
constexpr uint32_t timed_effect_hook_count = 0xFFF99C;   // word

// Sprite tiles.
constexpr uint32_t sprite_tile_offset = 0xFFF9FE;  // word
constexpr uint32_t sprite_tile_config = 0xFFFA02;  // word

// Joypad: buttons held this frame (bits 7-4 Start, A, C, B).
constexpr uint32_t joypad_buttons = 0xFFE3C7;  // byte

// Play.
constexpr uint32_t game_mode = 0xFF2799;          // byte: 0 map mode, else level play
constexpr uint32_t scroll_effect_flag = 0xFFF82C;  // the level's line effect is on
constexpr uint32_t routine_hook = 0xFFF97C;        // long, $0C5B52 = no routine

}  // namespace brmk
