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

// ---------------------------------------------------------------------------
// What the game adapter pokes and repairs (trainer, instruction hooks, state
// load fix-ups).
constexpr uint32_t player_object_ptr = 0xFFFCEC;  // long: the current player record
constexpr uint32_t player_record_a = 0xFFFA06;    // the first player record
constexpr uint32_t player_record_b = 0xFFFAEE;    // the second player record (the frog)
constexpr uint32_t player_lives = 0x98;           // word offset in a player record
constexpr uint32_t player_health = 0x9A;          // word offset
constexpr uint32_t player_max_health = 0x9C;      // word offset
constexpr uint32_t object_y_speed = 0x30;         // long offset in the player object
constexpr uint32_t object_airborne = 0x3D;        // byte offset, non-zero in the air
constexpr uint32_t object_invuln_timer = 0x96;    // word offset
constexpr uint32_t object_fuel_used = 0xD3;       // byte offset (jetpack)
constexpr uint32_t object_weapon = 0xD4;          // byte offset: 0 apple .. 4 cupcake
constexpr uint32_t object_pool = 0xFF46AC;        // 32 records of 130 bytes
constexpr uint32_t object_record_size = 130;
constexpr uint32_t object_pool_count = 32;
constexpr uint32_t object_kind = 30;              // byte offset; 3 or less: transient
constexpr uint32_t action_flags = 0xFFF9B9;       // bytes: run, jump, item actions held
constexpr uint32_t jump_action = 0xFFF9BA;        // byte
constexpr uint32_t button_map_ptrs = 0xFFFD1C;    // three longs: the action byte each button sets
constexpr uint32_t option_bytes = 0xFFFCFB;       // hidden options, 0 off / $FF on
constexpr uint32_t level_start_flag = 0xFFF842;   // byte
constexpr uint32_t level_number = 0xFFF844;       // word: 0 in map mode
constexpr uint32_t layer_b = 0xFFF8CC;            // plane B scroll record (+30 hscroll, +32 vscroll)
constexpr uint32_t palette_mode = 0xFFFCF4;       // byte
constexpr uint32_t music_current = 0xFFFBE6;      // word: the song playing
constexpr uint32_t map_mode_word_5884 = 0xFF5884;  // word cleared when a map-mode state is loaded

}  // namespace brmk
