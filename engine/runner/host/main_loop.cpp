// The frame loop: one pass per frame waits for the frame's deadline less the
// pass's own work, handles the command server and the window's events,
// collects pad input, runs one simulation tick, records diagnostics,
// delivers the frame's sound, runs input-script actions, keeps SRAM on disk
// and presents the picture.
#include <cstring>

#include "gamepad.h"
#include "main_internal.h"
#include "runner_exit.h"
#include "trainer.h"
#include "audio_out/audio.h"
#include "files/runner_paths.h"
#include "state/state_file.h"
#include "host/server/cmd_server.h"
#include "input_scripts/input_script.h"
#include "m68k/game_spec.h"
#include "m68k/genesis_runtime.h"
#include "machine/genesis_vdp_render.h"
#include "sim/sim_step.h"
#include "state/local_states.h"
#include "state/rb_probe.h"
#include "state/rb_state.h"

int16_t s_fm_accum[kFmAccumFrames * 2];
int16_t s_psg_accum[kPsgAccumSamples];
size_t s_fm_count;
size_t s_psg_count;

namespace {

const GenesisSimHooks s_live_hooks = {live_pre_raster, own_scanline_sink, nullptr,
                                      live_post_drain, nullptr,           &s_custom_producer};
const GenesisSimHooks s_extra_hooks = {widescreen_pre_raster, own_scanline_sink, nullptr,
                                       rdb_post_drain,        nullptr,           &s_custom_producer};

constexpr size_t kScriptPathCap = 260;
constexpr uint64_t kExtraFramePumpMs = 40;

uint32_t elapsed_us(uint64_t from, uint64_t to, uint64_t freq) {
    if (freq == 0 || to < from) return 0;
    const uint64_t us = (to - from) * 1000000ull / freq;
    return us > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(us);
}

// Phase clock: each call closes one phase of the pass.
struct PhaseClock {
    uint64_t freq;
    uint64_t last;
    uint32_t us[HOST_PHASE_COUNT];
    void end(int phase) {
        const uint64_t now = SDL_GetPerformanceCounter();
        us[phase] += elapsed_us(last, now, freq);
        last = now;
    }
};

GenesisSimAudio accum_audio() {
    return GenesisSimAudio{s_fm_accum, kFmAccumFrames, &s_fm_count, s_psg_accum, kPsgAccumSamples, &s_psg_count};
}

void clear_accum() {
    s_fm_count = 0;
    s_psg_count = 0;
}

// Drains SDL's events (pause handling): 0 when a quit arrived.
int drain_events_only() {
    runner_post_end_signals();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        gamepad_handle_event(&e);
        if (e.type == SDL_QUIT) return 0;
    }
    return 1;
}

// Whether a script's file action may use `path`; says why not.
bool script_path_ok(const char* action, const char* path) {
    char full[kRunnerPathMax];
    char why[kRunnerWhyMax];
    if (runner_confined_path(path, full, sizeof full, why, sizeof why)) return true;
    fprintf(stderr, "[input_script] %s refused: the path %s %s\n", action, path, why);
    return false;
}

// Carries out one file action; 1 when it succeeded.
int script_file_action(InputScriptAction action, const char* path) {
    switch (action) {
    case INPUT_SCRIPT_SAVE_STATE: return runner_save_state_file(path);
    case INPUT_SCRIPT_LOAD_STATE: return runner_load_state_file(path);
    case INPUT_SCRIPT_DUMP_RAM: return runner_dump_ram(path);
    case INPUT_SCRIPT_DUMP_VRAM: return runner_dump_vram(path);
    case INPUT_SCRIPT_SCREENSHOT: return runner_write_screenshot_file(path);
    }
    return 0;
}

}  // namespace

void runner_script_file_actions(RunnerSession* s) {
    // Each action reports its own failure; the run goes on, and its exit
    // status tells at the end that a requested file was lost.
    // Every request is carried out in the order the script made it, so that
    // a LOAD_STATE followed by a SAVE_STATE saves what was loaded, and a
    // SCREENSHOT followed by a DUMP_RAM of the same name leaves the picture
    // (the dump then refuses to replace it). A path is placed as the writers
    // place it (relative names beside the executable), and a writer refuses
    // to replace the program's own files or a file of another kind, which
    // counts as a failure.
    // A script's paths stay inside the executable's folder: a path with a
    // ".." part, or one that leads elsewhere (an absolute path, a link), is
    // refused like a request the command server refuses, and counts as a
    // failed action. One that fails says why (the system's reason).
    char path[kScriptPathCap];
    InputScriptAction action;
    while (input_script_take_request(&action, path, sizeof path)) {
        const char* name = input_script_action_name(action);
        if (!script_path_ok(name, path)) {
            s->script_files_lost += 1;
            continue;
        }
        runner_clear_file_error();
        if (script_file_action(action, path)) continue;
        s->script_files_lost += 1;
        if (*runner_last_file_error())
            fprintf(stderr, "[input_script] %s %s failed: %s\n", name, path, runner_last_file_error());
    }
}

namespace {

// An input script's per-frame work for pass number `f1`: its tick, then its
// file requests in order. Returns 1 when its EXIT directive ran.
int script_actions(RunnerSession* s, uint32_t f1) {
    // Each pass number is scripted once, whether its frame ran in a normal
    // pass or as an extra frame.
    if (!input_script_active() || f1 <= s->script_frame_done) return 0;
    s->script_frame_done = f1;
    input_script_tick(f1, glue_peek8, glue_peek16, glue_poke8, glue_poke16, glue_poke32);
    runner_script_file_actions(s);
    if (!input_script_should_exit()) return 0;
    s->script_exit = 1;
    s->script_exit_code = input_script_exit_code();
    if (host_timing_dump_requested()) host_timing_dump(&s->timing, stderr);
    fprintf(stderr, "[input_script] exiting per script directive (code=%d)\n", s->script_exit_code);
    runner_flush_before_exit();
    return 1;
}

// Extra frames asked for by the command server, back to back with no
// picture and no wait. The input script's per-frame work runs for each of
// them as for a normal pass (the pass's own frame first), so a script sees
// every frame and its pad input follows the frame numbers. Returns the
// frames run; sets `*stopped` when a tick stopped the run.
int run_extra_frames(RunnerSession* s, int n, int* stopped) {
    if (script_actions(s, s->frame + 1)) return 0;
    int run = 0;
    // A long request keeps the window answering: its events are pumped
    // every few hundredths of a second, and a quit ends the frames early.
    uint64_t last_pump = SDL_GetTicks64();
    for (int i = 0; i < n; ++i) {
        if (SDL_GetTicks64() - last_pump >= kExtraFramePumpMs) {
            last_pump = SDL_GetTicks64();
            if (genesis_host_quit_pending()) {
                s->quit_requested = 1;
                break;
            }
        }
        const uint32_t f = s->frame + 1 + static_cast<uint32_t>(i);
        s_current_frame_for_input = f;
        clear_accum();
        GenesisSimInput in;
        collect_sim_input(&in);
        const GenesisSimAudio audio = accum_audio();
        const int ok = genesis_sim_step(&in, &audio, &s_extra_hooks);
        if (s->server_on) cmd_server_record_frame(f);
        if (!ok) {
            *stopped = 1;
            break;
        }
        run += 1;
        if (script_actions(s, f + 1)) break;
    }
    return run;
}

// How many of `wanted` extra frames the frame limit leaves when `done`
// frames have run (a limit of 0: none).
int frames_left(uint32_t limit, uint32_t done, int wanted) {
    if (limit == 0) return wanted;
    if (done >= limit) return 0;
    return limit - done < static_cast<uint32_t>(wanted) ? static_cast<int>(limit - done) : wanted;
}

void hash_lines(RunnerSession* s, uint32_t f1) {
    static int s_have_mode;
    static uint8_t s_last_mode;
    static uint32_t s_mode_seq;
    if (s->opt.hash_period > 0 && f1 % static_cast<uint32_t>(s->opt.hash_period) == 0) {
        fprintf(stderr, "[FBHASH] frame=%u w=%d h=%d hash=0x%016llX\n", f1, s_screen_width, s_screen_height,
                static_cast<unsigned long long>(framebuf_active_hash()));
    }
    if (s->opt.hash_on_mode) {
        const uint8_t mode = glue_peek8(g_game_layout.game_mode_addr);
        if (!s_have_mode || mode != s_last_mode) {
            s_have_mode = 1;
            s_last_mode = mode;
            fprintf(stderr, "[MODEHASH] seq=%u mode=0x%02X frame=%u w=%d h=%d hash=0x%016llX\n", s_mode_seq++,
                    mode, f1, s_screen_width, s_screen_height,
                    static_cast<unsigned long long>(framebuf_active_hash()));
        }
    }
}

void follow_focus_vsync(RunnerSession* s, uint32_t f1) {
    if (!s->vsync_toggle_allowed) return;
    const int focus = (SDL_GetWindowFlags(s->window) & SDL_WINDOW_INPUT_FOCUS) ? 1 : 0;
    if (focus == s->vsync) return;
    if (SDL_RenderSetVSync(s->renderer, focus) != 0) {
        fprintf(stderr, "[vsync] toggle failed: %s\n", SDL_GetError());
        s->vsync_toggle_allowed = 0;
        return;
    }
    fprintf(stderr, "[vsync] %s at frame %u\n", focus ? "on" : "off", f1);
    s->vsync = focus;
}

// Pacing of one pass. A paced pass waits at its start, before the command
// server, the window's events and the pads are read, until its deadline less
// the lead (the recent passes' work and a margin), so that the pads are read
// as late as the deadline allows. Its picture is presented at the deadline:
// a pass done early holds it for the rest of its lead, so that pictures keep
// the frame period whatever work each pass took (with the renderer's vsync
// the display holds it instead). Turbo (as the last pass left it),
// --runtime-uncapped and the benchmark run do not pace.
struct PassPace {
    bool paced;
    uint64_t deadline;    // this pass's present (0: the pass re-anchors)
    uint64_t scheduled;   // the deadline after it
    uint64_t work_start;  // the counter when the wait ended
};

PassPace pace_pass_start(RunnerSession* s) {
    PassPace pace{};
    if (s->benchmark) return pace;
    if (s->turbo || s->opt.uncapped) {
        frame_pacer_reset(&s->pacer);
        return pace;
    }
    const uint64_t lead = frame_pacer_lead(&s->pacer);
    // The deadline is that of the present, which comes the lead after the
    // pass begins.
    pace.deadline = frame_pacer_step(&s->pacer, SDL_GetPerformanceCounter() + lead, &pace.scheduled);
    if (pace.deadline) genesis_host_wait_until(pace.deadline - lead, s->frequency);
    pace.paced = true;
    pace.work_start = SDL_GetPerformanceCounter();
    return pace;
}

// The pass's work is done: it is noted for the lead, and without vsync the
// picture waits for its deadline.
void pace_pass_work_done(RunnerSession* s, const PassPace& pace) {
    if (!pace.paced || s->turbo) return;
    const uint64_t now = SDL_GetPerformanceCounter();
    frame_pacer_note_cost(&s->pacer, now > pace.work_start ? now - pace.work_start : 0);
    if (!s->vsync && pace.deadline) genesis_host_wait_until(pace.deadline, s->frequency);
}

void pace_pass_end(RunnerSession* s, const PassPace& pace, uint64_t presented) {
    if (!pace.paced || s->turbo) {
        frame_pacer_reset(&s->pacer);
        return;
    }
    // With the renderer's vsync the display paces the presents: the next
    // deadline follows this present.
    if (s->vsync) frame_pacer_anchor(&s->pacer, presented);
    else frame_pacer_commit(&s->pacer, pace.scheduled);
}

void present(RunnerSession* s, bool ticked, const PassPace& pace) {
    const uint32_t* source = s_framebuf;
    if (s->screen_map) {
        color_lut_map_frame(&s->lut, s_framebuf, s_present_buf, s_screen_width, s_screen_height, s_frame_stride);
        source = s_present_buf;
    }
    if (trainer_menu_open()) {
        if (source != s_present_buf) memcpy(s_present_buf, source, sizeof s_present_buf);
        source = s_present_buf;
        trainer_draw(s_present_buf, kFrameBufWidth, kFrameBufHeight, s_screen_width, s_screen_height);
    }
    update_render_logical_size(s->renderer);
    SDL_RenderClear(s->renderer);
    const SDL_Rect area{0, 0, s_screen_width, s_screen_height};
    SDL_UpdateTexture(s->texture, s->texture_filtered ? nullptr : &area, source, kFrameBufWidth * 4);
    SDL_RenderCopy(s->renderer, s->texture, &area, nullptr);
    pace_pass_work_done(s, pace);
    if (!(SDL_GetWindowFlags(s->window) & SDL_WINDOW_MINIMIZED)) SDL_RenderPresent(s->renderer);
    pace_pass_end(s, pace, SDL_GetPerformanceCounter());
    // A pass in which the game did not run (the trainer menu held it) takes
    // no thumbnail and no rewind snapshot: the picture carries the menu and
    // the state is the same as the last capture's.
    if (ticked) genesis_local_states_note_frame(source, kFrameBufWidth, s_screen_width, s_screen_height);
}

// Step 5: a press edge of the pad's menu buttons or an F7/F8 request opens a
// menu. Returns 1 when a menu pass ran (the pass then starts over), -1 when
// a quit arrived during it, 0 when no menu opened (the rewind strip needs
// two snapshots).
int open_menus(RunnerSession* s) {
    const uint32_t mask = gamepad_overlay_mask();
    const uint32_t prev = s->prev_overlay_mask;
    s->prev_overlay_mask = mask;
    auto edge = [&](uint32_t both) { return (mask & both) == both && (prev & both) != both; };
    int mode = 0;
    if (edge(GP_OVERLAY_BACK | GP_OVERLAY_R3)) mode = 1;
    else if (edge(GP_OVERLAY_BACK | GP_OVERLAY_RB)) mode = 2;
    else if (s->rewind_request) mode = 1;
    else if (s->slot_menu_request) mode = 2;
    s->rewind_request = 0;
    s->slot_menu_request = 0;
    if (!mode) return 0;
    return runner_menu_pass(s, mode);
}

}  // namespace

void runner_frame_loop(RunnerSession* s) {
    const RunnerOptions& o = s->opt;
    for (;;) {
        // 1. Max frames.
        if (o.max_frames && s->frame >= o.max_frames) {
            s->running = 1;
            return;
        }
        // 2. Start of the pass, and its wait for the deadline less its lead.
        const uint64_t start = SDL_GetPerformanceCounter();
        PhaseClock clock{s->frequency, start, {}};
        int tick_stopped = 0;
        const PassPace pace = pace_pass_start(s);
        clock.end(HOST_PHASE_PACER);

        // 3. Command server.
        int extra = 0;
        if (s->server_on) {
            const CmdResult r = cmd_server_poll();
            if (r.should_quit) return;
            if (r.input_override) {
                s_tcp_input_active = 1;
                s_tcp_input_keys = r.input_keys;
            }
            if (r.input_release) {
                s_tcp_input_active = 0;
                s_tcp_input_keys = 0;
            }
            extra = r.run_extra_frames;
            if (cmd_server_is_paused()) {
                if (!drain_events_only()) {
                    s->quit_requested = 1;
                    return;
                }
                if (cmd_server_poll().should_quit) return;
                SDL_Delay(5);
                continue;
            }
        }

        // 4. Events (an end signal among them, as SDL's quit event).
        runner_post_end_signals();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            gamepad_handle_event(&e);
            if (e.type == SDL_QUIT) s->quit_requested = 1;
            else if (e.type == SDL_KEYDOWN) runner_handle_key(s, e.key);
            if (s->quit_requested) return;
        }

        // 5. Menus.
        const int menu = open_menus(s);
        if (menu < 0) return;
        if (menu > 0) continue;

        // 6. Quick save and load from the first controller.
        const int qs = gamepad_consume_quicksave();
        const int ql = gamepad_consume_quickload();
        if (qs) {
            if (runner_save_state_file("native_save_1.bin")) genesis_local_states_slot_saved(1);
        } else if (ql) {
            runner_load_state_file("native_save_1.bin");
        }

        // 7. Turbo.
        const Uint8* keys = SDL_GetKeyboardState(nullptr);
        const bool turbo = !s->measured && ((keys && keys[SDL_SCANCODE_TAB]) || gamepad_turbo_held() || o.turbo);
        s->turbo = turbo;
        audio_set_playback_enabled(!turbo);

        // 8. Input.
        clock.end(HOST_PHASE_INPUT);
        clear_accum();
        s_current_frame_for_input = s->frame;
        GenesisSimInput in;
        collect_sim_input(&in);
        if (g_game_spec.trainer_apply) g_game_spec.trainer_apply(trainer_mask(), trainer_choice());

        // 9. Tick. While the trainer menu holds the game no tick runs, and
        // the determinism probe is not told about a tick that did not happen.
        const bool ticked = !trainer_menu_open();
        if (ticked) {
            const GenesisSimAudio audio = accum_audio();
            const int armed = rb_probe_armed();
            if (armed) rb_probe_pre_tick();
            const int ok = genesis_sim_step(&in, &audio, &s_live_hooks);
            if (armed && ok) rb_probe_post_tick();
            tick_stopped = !ok;
        }

        // 10. Digest on every frame (diagnostic).
        if (s->digest_every) {
            GenesisRbDigest d;
            genesis_rb_digest(&d);
        }

        // 11. Picture size.
        clock.end(HOST_PHASE_SIMULATION);
        s_screen_width = gvdp_active_width(&g_machine.vdp);
        s_screen_height = gvdp_output_height(&g_machine.vdp);
        if (tick_stopped) fprintf(stderr, "[session] tick stopped by the post-drain hook (reverse-debug quit)\n");

        // 12. Frame log.
        clock.end(HOST_PHASE_LAYOUT);
        if (s->framelog.file && s->frame <= 9999)
            runner_output_wrote(&s->framelog, runner_write_frame_log(s->framelog.file, s->frame));

        // 13. Sound dumps.
        if (o.snd_dump_frame >= 0 && s->frame == static_cast<uint32_t>(o.snd_dump_frame)) {
            chip_trace_dump("chip_ring.txt");
            snd_trace_dump("snd_ring.txt");
            z80_ram_dump("z80_ram.bin");
            fprintf(stderr, "[CHIP-TRACE] auto-dumped chip_ring at frame %u\n", s->frame);
        }
        // --snd-dump-vint needs a V-int counter in the RAM layout; this game
        // names none.
        if (o.snd_dump_vint >= 0 && g_game_layout.vint_runcount_addr) {
            static int s_vint_dumped;
            if (!s_vint_dumped && glue_peek32(g_game_layout.vint_runcount_addr) >= static_cast<uint32_t>(o.snd_dump_vint)) {
                s_vint_dumped = 1;
                chip_trace_dump("chip_ring.txt");
                fprintf(stderr, "[CHIP-TRACE] auto-dumped chip_ring at vint %u (frame %u)\n",
                        static_cast<unsigned>(o.snd_dump_vint), s->frame);
            }
        }

        // 14. Command-server records.
        if (s->server_on) {
            cmd_server_record_frame(s->frame);
            cmd_server_fm_trace_tick();
        }
        cmd_server_mem_write_log_tick();

        // 15. Extra frames, no more than --max-frames leaves: the reply
        // says how many ran.
        if (extra > 0) {
            const int allowed = frames_left(o.max_frames, s->frame + 1, extra);
            const int run = tick_stopped || allowed == 0 ? 0 : run_extra_frames(s, allowed, &tick_stopped);
            cmd_server_send_frame_result(run);
            s->frame += static_cast<uint32_t>(run);
            if (s->script_exit || s->quit_requested) return;
        }

        // 16. Sound.
        clock.end(HOST_PHASE_POST);
        if (turbo) {
            if (audio_wav_active()) audio_flush(s->frame, 0, s_fm_accum, s_fm_count, s_psg_accum, s_psg_count);
        } else {
            audio_flush(s->frame, 1, s_fm_accum, s_fm_count, s_psg_accum, s_psg_count);
        }
        if (s->server_on && s->frame != 0 && s->frame % 300 == 0) {
            const uint32_t q = audio_queued_bytes();
            const double worth = s_psg_count ? static_cast<double>(q) / (4.0 * static_cast<double>(s_psg_count)) : 0.0;
            fprintf(stderr, "[AUDIO-Q] frame=%u  queued=%u bytes (%.1f frames worth)  psg_count=%zu  fm_count=%zu\n",
                    s->frame, q, worth, s_psg_count, s_fm_count);
        }

        // 17-18. Input script.
        clock.end(HOST_PHASE_AUDIO);
        const uint32_t f1 = s->frame + 1;
        if (script_actions(s, f1)) return;

        // 19-20. Picture hashes.
        hash_lines(s, f1);

        // 21. SRAM.
        if (!s->benchmark) runner_sram_watch(f1);

        // 22. Vsync follows input focus.
        clock.end(HOST_PHASE_PERSISTENCE);
        follow_focus_vsync(s, f1);

        // 23. Presentation (the pass waited at its start).
        if (!s->benchmark) present(s, ticked, pace);

        // 24. Hitch record.
        clock.end(HOST_PHASE_PRESENT);
        if (!s->benchmark && !turbo) {
            AudioHostTiming at;
            audio_get_host_timing(&at);
            host_timing_record(&s->timing, s->frame, elapsed_us(start, SDL_GetPerformanceCounter(), s->frequency),
                               clock.us, &at);
        }

        // 25. Next frame.
        if (tick_stopped) return;
        s->frame = f1;
    }
}
