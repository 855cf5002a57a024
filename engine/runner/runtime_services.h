// Declarations of the neighbouring modules the front end calls (dispatch-miss
// evidence, command server, input scripts, determinism probe, co-simulation
// hash, rollback state, state files and SRAM, save slots and rewind, the
// trainer). Each module's own header is used once it exists; until then the
// declarations below stand in for it, with the names and signatures the
// modules are specified with.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sim_step.h"

#if __has_include("runtime_evidence.h")
#include "runtime_evidence.h"
#else
void runtime_evidence_request_fresh();
int glue_interp_total_calls();
int glue_interp_seen_count();
uint64_t glue_miss_count_any();
#endif

#if __has_include("cmd_server.h")
#include "cmd_server.h"
#else
struct CmdResult {
    bool should_quit;
    int run_extra_frames;
    bool input_override;
    bool input_release;
    uint8_t input_keys;
};
void cmd_server_init(int port);
CmdResult cmd_server_poll();
int cmd_server_is_paused();
void cmd_server_record_frame(uint32_t frame);
void cmd_server_send_frame_result(int frames_run);
void cmd_server_fm_trace_tick();
int cmd_server_mem_write_log_start_ranges(const uint32_t* lo, const uint32_t* hi, int n, int frames,
                                          const char* path);
void cmd_server_mem_write_log_tick();
void cmd_server_shutdown();
#endif

#if __has_include("input_script.h")
#include "input_script.h"
#else
int input_script_load(const char* path);
int input_script_active();
void input_script_tick(uint32_t frame, uint8_t (*read8)(uint32_t), uint16_t (*read16)(uint32_t),
                       void (*write8)(uint32_t, uint8_t), void (*write16)(uint32_t, uint16_t),
                       void (*write32)(uint32_t, uint32_t));
uint16_t input_script_player_mask(int player);
int input_script_player_used(int player);
int input_script_take_save_state(char* out, size_t cap);
int input_script_take_load_state(char* out, size_t cap);
int input_script_take_ram_dump(char* out, size_t cap);
int input_script_take_vram_dump(char* out, size_t cap);
int input_script_take_screenshot(char* out, size_t cap);
int input_script_should_exit();
int input_script_exit_code();
#endif

#if __has_include("rb_probe.h")
#include "rb_probe.h"
#else
void rb_probe_set_resim_hooks(const GenesisSimHooks* hooks);
int rb_probe_armed();
void rb_probe_pre_tick();
void rb_probe_post_tick();
void rb_probe_summary();
#endif

#if __has_include("cosim_state.h")
#include "cosim_state.h"
#else
struct CosimSubHashes {
    uint64_t cpu68k, timing, ram, z80, z80ram, handshake, vdp, fm, psg, evq;
};
uint64_t cosim_state_hash(CosimSubHashes* sub);
#endif

#if __has_include("rb_state.h")
#include "rb_state.h"
#else
struct GenesisRbDigest {
    uint64_t master;
    uint64_t part[12];
};
size_t genesis_rb_bound();
size_t genesis_rb_save(void* dst, size_t cap);
int genesis_rb_load(const void* src, size_t len);
void genesis_rb_digest(GenesisRbDigest* out);
const char* genesis_rb_digest_implementation();
#endif

#if __has_include("state_file.h")
#include "state_file.h"
#else
int runner_save_state_file(const char* path);
int runner_load_state_file(const char* path);
// Cartridge SRAM: the window from the image header and the ".srm" file
// named after `image_path`, loaded when present.
void runner_sram_setup(const char* image_path);
// The per-frame watch: `frame` is the pass number (frame + 1).
void runner_sram_watch(uint32_t frame);
int runner_sram_active();
int runner_sram_dirty();
void runner_sram_flush();
#endif

#if __has_include("local_states.h")
#include "local_states.h"
#else
void genesis_local_states_configure(const char* dir, int rewind_enabled, int depth, int interval);
void genesis_local_states_shutdown();
void genesis_local_states_note_frame(const uint32_t* pixels, int stride, int width, int height);
void genesis_local_states_clear();
void genesis_local_states_slot_saved(int slot);
int genesis_local_states_open_rewind();
int genesis_local_states_open_menu();
int genesis_local_states_is_open();
int genesis_local_states_selected_slot();
void genesis_local_states_move(int step);
void genesis_local_states_cancel();
int genesis_local_states_accept();
int genesis_local_states_save();
int genesis_local_states_overlay(const uint32_t** pixels, int* width, int* height);
#endif

#if __has_include("trainer.h")
#include "trainer.h"
#else
void trainer_init(const char* const* labels, int count);
void trainer_set_choice(const char* title, const char* const* values, int count);
int trainer_choice();
uint32_t trainer_mask();
int trainer_menu_open();
void trainer_menu_set_open(int open);
void trainer_menu_move(int delta);
void trainer_menu_adjust(int delta);
void trainer_toggle_selected();
void trainer_draw(uint32_t* pixels, int stride, int rows, int width, int height);
#endif
