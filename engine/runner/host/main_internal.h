// State shared by the files of the front end's main module: start-up and
// shutdown (main_startup), the frame loop (main_loop), menus and hot keys
// (main_keys), presentation and picture tools (main_video) and pad input
// (main_input).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <cstdio>

#include "end_signals.h"
#include "frame_pacer.h"
#include "host_timing.h"
#include "runner_args.h"
#include "files/runner_output.h"
#include "machine/color_lut.h"
#include "sim/sim_step.h"

constexpr int kFrameBufWidth = 512;
constexpr int kFrameBufHeight = 480;

// Native frame buffer (the VDP's rows) and presentation buffer (after the
// colour model and menus), 512 x 480 ARGB each, stride 512.
extern uint32_t s_framebuf[kFrameBufWidth * kFrameBufHeight];
extern uint32_t s_present_buf[kFrameBufWidth * kFrameBufHeight];
extern int s_frame_stride;
extern int s_screen_width;
extern int s_screen_height;
extern InterlaceDisplayMode s_interlace_display_mode;

// Scripted presses from the command line (--script-start, --script-right).
extern uint32_t s_script_start_frame;
extern uint32_t s_script_right_frame;
// The command server's pad byte and the frame being collected.
extern int s_tcp_input_active;
extern uint8_t s_tcp_input_keys;
extern uint32_t s_current_frame_for_input;

// One tick's sound.
constexpr size_t kFmAccumFrames = 4096;
constexpr size_t kPsgAccumSamples = 16384;
extern int16_t s_fm_accum[kFmAccumFrames * 2];
extern int16_t s_psg_accum[kPsgAccumSamples];
extern size_t s_fm_count;
extern size_t s_psg_count;

// Widescreen requests (start-up) that reach the renderer every frame, and
// the runtime's copy of the margin (host_shared).
extern int32_t g_ws_margin;
extern int s_ws_bgdiag;
extern int s_ws_bar_black;
extern int s_ws_user;

// Everything the frame loop needs from start-up, and what it reports back.
struct RunnerSession {
    RunnerOptions opt;
    SDL_Window* window;
    SDL_Renderer* renderer;
    SDL_Texture* texture;
    int texture_filtered;
    int benchmark;   // --benchmark given
    int measured;    // --measure-runtime given
    int server_on;   // "debug.ini" exists
    int screen_map;  // colour model applied at presentation
    ColorLut lut;
    RunnerRequestedOutput wav;       // --wav, handed to the capture once it starts
    RunnerRequestedOutput framelog;  // --framelog
    RunnerRequestedOutput coverage;  // --exec-coverage-out, written at the end
    RunnerRequestedOutput exit_picture;  // GENESIS_SCREENSHOT_AT_EXIT, written at the end
    int outputs_live;                // the run began: its outputs are put in place at its end
    int digest_every;
    uint64_t frequency;
    FramePacer pacer;
    int turbo;  // the last pass ran in turbo: the next one does not wait
    HostTiming timing;
    int vsync;
    int vsync_toggle_allowed;
    uint32_t prev_overlay_mask;
    int slot_menu_request;
    int rewind_request;
    // Results.
    uint32_t frame;
    int running;         // 1 when max frames was reached
    int quit_requested;  // window closed or Escape
    uint32_t script_frame_done;  // last pass number the input script ran for
    int script_exit;     // an input script's EXIT ended the run
    int script_exit_code;
    int script_files_lost;  // input-script file actions that failed
    int benchmark_line_lost;  // the benchmark line did not reach standard output
};

// What one frame's input is made of, read from every source at once.
struct SimInputSources {
    bool script_active;
    uint16_t script_mask[6];
    bool script_used[6];
    uint16_t device_mask[6];  // input_current_mask: keyboard and controller
    bool connected[6];
    bool six_button[2];
    bool tcp_active;
    uint8_t tcp_keys;
    uint32_t frame;
    uint32_t script_start;
    uint32_t script_right;
};
// The priority rules applied to the sources.
void sim_input_combine(const SimInputSources& src, GenesisSimInput* in);
// Reads every source now and combines them for frame s_current_frame_for_input.
void collect_sim_input(GenesisSimInput* in);

// Frame loop: runs until it ends; the session says how.
void runner_frame_loop(RunnerSession* s);
// Carries out the file actions an input script asked for and nobody took
// yet, in their order (state files, dumps, screenshots); each failure is
// counted in the session.
void runner_script_file_actions(RunnerSession* s);

// Menu pass and hot keys (main_keys). The menu pass opens the menu (mode 1
// rewind strip, 2 slot menu) and runs it until it closes: 1 when it ran, 0
// when the menu would not open, -1 when a quit was requested meanwhile.
enum HotKeyAction : int {
    HOTKEY_NONE,
    HOTKEY_TRAINER_TOGGLE,       // T: open or close the trainer menu
    HOTKEY_TRAINER_TOGGLE_ITEM,  // Return or Space in the trainer menu
    HOTKEY_TRAINER_CLOSE,        // Escape in the trainer menu
    HOTKEY_TRAINER_ADJUST,       // Right / Left: arg +1 / -1
    HOTKEY_TRAINER_MOVE,         // Down / Up: arg +1 / -1
    HOTKEY_SLOT_MENU,
    HOTKEY_REWIND,
    HOTKEY_QUIT,
    HOTKEY_FULLSCREEN,
    HOTKEY_SAVE_SLOT,  // arg = slot 1-9
    HOTKEY_LOAD_SLOT,  // arg = slot 1-9
    HOTKEY_CHIP_DUMP,
};
struct HotKey {
    HotKeyAction action;
    int arg;
};
// What a key press does in the frame loop.
HotKey runner_hot_key(SDL_Keycode sym, Uint16 mod, bool repeat, bool trainer_open);
void runner_handle_key(RunnerSession* s, const SDL_KeyboardEvent& key);
int runner_menu_pass(RunnerSession* s, int mode_request);
void runner_toggle_fullscreen(RunnerSession* s);

// Rows, presentation and picture tools (main_video).
void own_scanline_sink(void* user, int line, const uint32_t* argb, int width);
extern const GenesisScanlineProducer s_custom_producer;
void live_pre_raster(void* ctx);
void widescreen_pre_raster(void* ctx);
void widescreen_update_for_frame();
int live_post_drain(void* ctx);
int rdb_post_drain(void* ctx);
void update_render_logical_size(SDL_Renderer* renderer);
int runner_write_screenshot_file(const char* path);
// The picture GENESIS_SCREENSHOT_AT_EXIT asks for, begun with the run's
// outputs, written and put in place as the run ends.
void runner_write_exit_picture(RunnerRequestedOutput* o);
// The same at a path used as it is (already placed by the caller).
int runner_write_screenshot_at(const char* full_path);
uint64_t framebuf_active_hash();
void dump_predrc(size_t fm_frames, size_t psg_frames);
// One frame's line of the frame log, flushed; false when it did not reach
// the file whole.
bool runner_write_frame_log(FILE* f, uint32_t frame);
const GenesisSimHooks* genesis_main_resim_hooks();
int runner_ws_set_user(int on);
int runner_custom_video_set(const char* mode, int width, int height);
// The work RAM or VRAM image to a file (input-script dumps); 1 written.
int runner_dump_ram(const char* path);
int runner_dump_vram(const char* path);

// The front end's own entry point; main() only calls this.
int runner_main(int argc, char** argv);

