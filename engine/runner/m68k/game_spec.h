// The game adapter: the one constant table that binds the generic runtime,
// machine and host to one cartridge (its identity, how it is entered and
// interrupted, where it resumes after a state load, its instruction hooks,
// CPU speed ratio, trainer menu and state hooks), and the RAM map of the
// variables the runtime needs to read.
//
// The program links exactly one adapter: the game's own in game/, or the
// small test adapter in tests/support/. Each defines the two references
// below, bound to its tables at compile time; the runtime reads the tables
// only through them. Every hook is optional (null when the game has none).
#pragma once

#include <cstddef>
#include <cstdint>

// A game-specific renderer (none in this game): with none, the host's
// widescreen and custom-renderer paths stay off.
struct GameVideo {
    void (*configure)(int width, int height);
    int (*enabled)();
    int (*width)();
    void (*scanline)(int line, uint32_t* row, int width);
    void (*overlay_scanline)(int line, uint32_t* row, int width);
    int (*scanline_lazy)();
};

// An opaque provider of launcher mods.
struct GameModProvider;

struct GameDebugCommand {
    const char* name;
    void (*handler)(int id, const char* arguments);
};

// One routine of the game's own sequence of screens and loops (the code that
// never returns to a caller: boot, front end, level entry, the main loops,
// the endings) and the address at which a portable state load takes the game
// up while it runs there: the loop it is a pass of, or 0 where no restart
// takes it up (a screen whose work a restart would skip). The routine's code
// lies from its entry up to `end`: a return address on the 68000 stack
// above the entry and at most `end` (a call that is the routine's last
// instruction returns to `end`) belongs to a call the routine made.
struct GameResumeSite {
    uint32_t routine;    // 68000 entry address
    uint32_t end;        // the address just past its code
    uint32_t resume_pc;  // 0: no portable resume from here
};

struct GameSpec {
    const GameVideo* video;
    const char* video_default;
    unsigned logical_players;
    void (*load_settings)(const char* path);
    const GameModProvider* (*mods)();
    int (*netplay_allowed)();
    const char* (*state_unavailable_reason)();
    const char* state_build_id;
    size_t (*state_size)();
    int (*state_save)(uint8_t* buffer, size_t size);
    int (*state_load)(const uint8_t* data, size_t size, int flags);
    // Asked at the co-simulation vertical-blank wait while a state boundary
    // is requested, with the PC of the wait; non-zero parks the game there.
    int (*state_at_boundary)(uint32_t pc);
    const char* display_name;
    const char* short_name;
    const char* boxart;
    uint32_t expected_rom_crc32;
    uint32_t expected_rom_size;
    int tier3_floor_default;
    void (*z80_step)();
    uint32_t sram_start;
    uint32_t sram_end;
    const char* (*sram_filename)();
    void (*sram_loaded)(const char* path, const uint8_t* bytes, size_t size, int loaded);
    void (*sram_flushed)(const char* path, const uint8_t* bytes, size_t size);
    void (*call_entry_point)();
    void (*call_vblank)();
    void (*call_hblank)();
    uint32_t resume_main_loop_pc;
    void (*portable_load_fixup)();
    uint32_t (*save_resume_pc)(uint8_t game_mode);
    uint32_t dispatch_main_loop_pc;
    void (*call_periodic)();
    void (*on_post_reset)();
    void (*on_state_loaded)();
    void (*on_frame_pre)(uint64_t frame);
    void (*on_frame_post)(uint64_t frame);
    const char* const* trainer_labels;  // ends with a null entry
    int trainer_item_count;
    void (*trainer_apply)(uint32_t mask, int choice);
    const char* trainer_choice_title;
    const char* const* trainer_choice_values;  // ends with a null entry
    int trainer_choice_count;
    void (*on_hblank)(uint32_t line);
    int (*handle_arg)(const char* option, const char* value);
    const char* arg_usage;
    int (*dispatch_override)(uint32_t addr);
    int (*instruction_hook)(uint32_t pc);
    int (*rts_continuation)(uint32_t rts_pc, uint32_t addr);
    unsigned main_cpu_speed_num;
    unsigned main_cpu_speed_den;
    void (*fill_frame_record)(void* buffer);
    uint16_t frame_record_version;
    const GameDebugCommand* commands;
    int command_count;
    size_t (*rb_state_save)(uint8_t* buffer, size_t size);
    int (*rb_state_load)(const uint8_t* data, size_t size);
    void (*netplay_config_image)(uint8_t* buffer, size_t size);
    int (*netplay_config_adopt)(const char* text);
    // Where the game may stand when a state is saved for a portable load in
    // another session to take it up (glue_fiber_resumable_at when it is
    // saved, glue_stack_resumable_at when it is saved and when it is
    // loaded); without a table every state counts as resumable wherever it
    // was saved.
    const GameResumeSite* resume_sites;
    int resume_site_count;
};

// RAM variables the runtime reads (68000 addresses; 0 = not used).
struct GameRamLayout {
    uint32_t game_mode_addr;
    uint32_t vint_runcount_addr;
    uint32_t vint_routine_addr;
    uint32_t plc_pending_addr;
    uint32_t initial_ssp;
    uint32_t vbla_stack;
    uint32_t intr_stack;
    uint32_t player_object_addr;
    uint8_t level_modes[16];
    int level_mode_count;
    uint8_t ws_capable;
    uint32_t ws_extra_ram_addr;
    int ws_max_extra_cells;
    uint8_t ws_eligible_modes[16];
    int ws_eligible_mode_count;
    uint32_t ws_level_started_addr;
    uint32_t ws_two_player_addr;
    uint32_t ws_redraw_flag_addr;
};

extern const GameSpec& g_game_spec;
extern const GameRamLayout& g_game_layout;
