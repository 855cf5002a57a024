// The host entry point: start-up in a fixed order (directory, input map,
// command line, settings, cartridge image and its identity, SDL, window,
// renderer, texture, audio, machine, runtime, tools), the frame loop, the
// end-of-run reports and the shutdown in reverse order of dependency.
#include <time.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iterator>

#include "app_config.h"
#include "gamepad.h"
#include "input_map.h"
#include "main_internal.h"
#include "runner_exit.h"
#include "runner_image.h"
#include "settings_text.h"
#include "trainer.h"
#include "audio_out/audio.h"
#include "files/file_replace.h"
#include "files/runner_paths.h"
#include "host/server/cmd_server.h"
#include "input_scripts/input_script.h"
#include "m68k/crash_report.h"
#include "m68k/game_spec.h"
#include "m68k/genesis_runtime.h"
#include "m68k/m68k_interp.h"
#include "m68k/recomp_dispatch.h"
#include "m68k/runtime_evidence.h"
#include "machine/genesis_vdp_render.h"
#include "sim/cosim_state.h"
#include "sound/mixer.h"
#include "sound/observability.h"
#include "state/local_states.h"
#include "state/rb_probe.h"
#include "state/rb_state.h"
#include "state/state_file.h"
#include "util/env_switch.h"
#include "util/fnv1a64.h"

namespace {

constexpr int kWavRate = 223721;
// The running session, for runner_flush_before_exit.
RunnerSession* s_active;

double benchmark_process_cpu_seconds() {
    timespec ts{};
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts) != 0) return 0.0;
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// GENESIS_WIDESCREEN: on when it begins with 1, y, t or "on" (any case).
bool widescreen_env_on(const char* v) {
    if (!v || !*v) return false;
    const char c = v[0];
    if (c == '1' || c == 'y' || c == 'Y' || c == 't' || c == 'T') return true;
    return (c == 'o' || c == 'O') && (v[1] == 'n' || v[1] == 'N');
}

void widescreen_requests() {
    int on = g_app_config.widescreen != 0;
    int cells = g_app_config.widescreen_cells > 0 ? g_app_config.widescreen_cells : kWidescreenCellsDefault;
    const char* env = getenv("GENESIS_WIDESCREEN");
    if (env && *env) on = widescreen_env_on(env);
    const char* cols = getenv("GENESIS_WIDESCREEN_COLUMNS");
    if (cols && *cols) {
        char* end = nullptr;
        const long n = strtol(cols, &end, 10);
        if (end != cols && n > 0 && n < 1000) cells = static_cast<int>(n);
    }
    s_ws_bgdiag = env_switch_on("GENESIS_WS_BGDIAG");
    if (s_ws_bgdiag) fprintf(stderr, "[VIDEO-WIDESCREEN] Plane B diagnostic ON (constant hscroll + wrap marker)\n");
    const char* bars = getenv("GENESIS_WS_BARS");
    s_ws_bar_black = 1;
    if (bars && *bars) {
        if (!strcmp(bars, "backdrop")) s_ws_bar_black = 0;
        else if (strcmp(bars, "black") != 0)
            fprintf(stderr, "[VIDEO-WIDESCREEN] unknown GENESIS_WS_BARS=%s (use black|backdrop); using black\n", bars);
    }
    if (on) {
        fprintf(stderr,
                "[VIDEO-WIDESCREEN] requested ON (%d cells/side, %s bars); 16:9 window always (gameplay widened, "
                "other screens pillarboxed); content widening active only for widescreen-capable games in gameplay "
                "modes\n",
                cells, s_ws_bar_black ? "black" : "backdrop");
    }
    // This game's RAM layout is not widescreen-capable: the request changes
    // neither the window nor the picture.
}

void load_crash_symbols(const char* image_path) {
    char path[kRunnerPathMax];
    const char* slash = nullptr;
    for (const char* p = image_path; *p; ++p) {
        if (*p == '/' || *p == '\\') slash = p;
    }
    const size_t dir_len = slash ? static_cast<size_t>(slash - image_path) + 1 : 0;
    const char* name = "annotations_from_disasm.csv";
    if (dir_len + strlen(name) >= sizeof path) return;
    memcpy(path, image_path, dir_len);
    strcpy(path + dir_len, name);
    const int n = crash_report_load_symbols(path);
    if (n > 0) fprintf(stderr, "[crash_report] loaded %d symbols from %s\n", n, path);
}

SDL_Window* create_window(const RunnerSession& s) {
    int scale = g_app_config.window_scale;
    scale = scale < kWindowScaleMin ? kWindowScaleMin : scale > kWindowScaleMax ? kWindowScaleMax : scale;
    const int w = 320 * scale, h = 224 * scale;
    Uint32 fs = 0;
    if (g_app_config.fullscreen == 2) fs = SDL_WINDOW_FULLSCREEN;
    else if (g_app_config.fullscreen == 1) fs = SDL_WINDOW_FULLSCREEN_DESKTOP;
    Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | fs;
    if (s.benchmark) flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE;
    else if (getenv("ZOQ_SCRIPT") && getenv("ZOQ_TEST_HIDDEN")) flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | fs;
    const char* title = g_game_spec.display_name ? g_game_spec.display_name : "brmk";
    SDL_Window* win = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!win) {
        fprintf(stderr, "SDL_CreateWindow: %s\n", SDL_GetError());
        return nullptr;
    }
    fprintf(stderr, "[VIDEO] window %dx%d (%s)\n", w, h, "4:3");
    return win;
}

SDL_Renderer* create_renderer(RunnerSession& s) {
    const bool no_vsync = s.opt.uncapped || s.benchmark;
    const Uint32 accel = SDL_RENDERER_ACCELERATED;
    SDL_Renderer* r = SDL_CreateRenderer(s.window, -1, no_vsync ? accel : accel | SDL_RENDERER_PRESENTVSYNC);
    if (!r) r = SDL_CreateRenderer(s.window, -1, accel);
    if (!r) r = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
    if (!r) {
        fprintf(stderr, "SDL_CreateRenderer: %s\n", SDL_GetError());
        return nullptr;
    }
    SDL_RendererInfo info{};
    const bool have_info = SDL_GetRendererInfo(r, &info) == 0;
    s.vsync = have_info && (info.flags & SDL_RENDERER_PRESENTVSYNC) ? 1 : 0;
    s.vsync_toggle_allowed = s.vsync;
    fprintf(stderr, "%s name=%s vsync=%d\n", s.benchmark ? "CARTFORGE_BENCHMARK_RENDERER" : "[VIDEO] renderer",
            have_info && info.name ? info.name : "(unknown)", s.vsync);
    return r;
}

void screen_model(RunnerSession& s) {
    const char* name = getenv("GENESIS_SCREEN");
    ScreenKind kind = SCREEN_RAW;
    if (name && *name && screen_kind_from_name(name, &kind) && kind != SCREEN_RAW) {
        color_lut_build(&s.lut, kind, -1.0);
        s.screen_map = 1;
        fprintf(stderr,
                "[VIDEO-SCREEN] present-time color model '%s' ENABLED (present-only; raw VDP output unchanged + "
                "still the oracle)\n",
                name);
    } else {
        color_lut_build(&s.lut, SCREEN_RAW, -1.0);
        s.screen_map = 0;
    }
}

void arm_mem_write_log(const char* spec) {
    uint32_t lo[kMemWriteMaxRanges], hi[kMemWriteMaxRanges];
    int n = 0, frames = 0;
    char path[kRunnerPathMax];
    if (runner_parse_mem_write_spec(spec, lo, hi, &n, &frames) != 1 ||
        !exe_relative(runner_own_name(RUNNER_OWN_MEM_WRITE_LOG), path, sizeof path) ||
        !cmd_server_mem_write_log_start_ranges(lo, hi, n, frames, path)) {
        fprintf(stderr, "[MEM-WRITE-LOG] failed to arm (spec=%s)\n", spec);
    }
}

// The yield log is an output of the run like the command line's: its own
// kind or a new file, never a slot, a state file or one of the program's
// other files, written under a temporary name and put in place at the end.
RunnerRequestedOutput s_yield_log;
char s_yield_log_path[kRunnerPathMax];

void open_yield_log() {
    const char* env = getenv("GENESIS_YIELD_LOG");
    const char* p = env;
    if (!env || !*env || !strcmp(env, "1"))
        p = exe_relative(runner_own_name(RUNNER_OWN_YIELD_LOG), s_yield_log_path, sizeof s_yield_log_path);
    if (!p) {
        fprintf(stderr, "[yield-log] the executable's folder is too long a path for it\n");
        return;
    }
    runner_output_open_requested(&s_yield_log, p, RUNNER_FILE_YIELD_LOG, "[yield-log]",
                                 p == env ? "GENESIS_YIELD_LOG" : "--yield-log");
    g_yield_log_file = s_yield_log.file;
    if (!g_yield_log_file) return;
    runner_output_wrote(&s_yield_log, fputs(kYieldLogHeading, g_yield_log_file) >= 0);
    fprintf(stderr, "[yield-log] writing %s\n", p);
}

// A name from the command line or debug.ini as a message shows it: no
// control character raw.
struct Printable {
    char text[256];
};
Printable printable(const char* s) {
    Printable p;
    settings_text_printable(s, p.text, sizeof p.text);
    return p;
}

void pacing_mode(const char* cli, const char* ini) {
    const char* name = cli ? cli : (ini && *ini ? ini : nullptr);
    if (name) {
        if (!strcmp(name, "accurate")) g_pacing_mode = GLUE_PACING_CYCLE_ACCURATE;
        else if (!strcmp(name, "fiber")) g_pacing_mode = GLUE_PACING_FIBER_FULL;
        else fprintf(stderr, "[pacing] unknown mode '%s' \xE2\x80\x94 using compiled default\n", printable(name).text);
    }
    fprintf(stderr, "[pacing] mode=%s\n", g_pacing_mode == GLUE_PACING_CYCLE_ACCURATE ? "accurate" : "fiber");
}

void interlace_mode(const char* cli, const char* ini) {
    const char* name = cli ? cli : ini;
    if (name && *name) {
        InterlaceDisplayMode m;
        if (!runner_interlace_from_name(name, &m))
            fprintf(stderr, "[display] unknown interlace_display=%s (use tv|raw); using tv\n", printable(name).text);
        s_interlace_display_mode = m;
    }
    fprintf(stderr, "[display] interlace_display=%s\n", s_interlace_display_mode == INTERLACE_DISPLAY_RAW ? "raw" : "tv");
}

// The benchmark line on standard output; false when it did not get there
// (standard output closed or full), which is said on standard error.
bool print_benchmark_line(const RunnerSession& s, uint64_t start, double cpu_start) {
    const double seconds =
        s.frequency ? static_cast<double>(SDL_GetPerformanceCounter() - start) / static_cast<double>(s.frequency) : 0.0;
    const double cpu = benchmark_process_cpu_seconds() - cpu_start;
    const uint32_t frames = s.frame;
    CosimSubHashes sub{};
    const uint64_t state = cosim_state_hash(&sub);
    uint64_t ah = 0x14650FB0739D0383ull;
    const uint64_t parts[3] = {sub.fm, sub.psg, sub.evq};
    for (uint64_t part : parts) ah = fnv1a64_le(ah, part, 8);
    AudioStats st{};
    audio_get_stats(&st);
    uint64_t pushed = 0, drops = 0;
    audio_get_bridge_counts(&pushed, &drops);
    const uint32_t requested = static_cast<uint32_t>(s.measured ? s.opt.measure_frames : s.opt.benchmark_frames);
    const char* scope = s.benchmark ? "uncapped-core" : s.opt.uncapped ? "uncapped-runtime" : "paced-runtime";
    printf("CARTFORGE_BENCHMARK {\"game\":\"%s\",\"frames\":%u,\"seconds\":%.9f,\"fps\":%.3f,\"ms_per_frame\":%.6f,"
           "\"cpu_seconds\":%.9f,\"cpu_fps\":%.3f,\"cpu_cycles\":%llu,\"cycles_per_frame\":%.3f,"
           "\"state_fnv1a64\":\"%016llX\",\"audio_state_fnv1a64\":\"%016llX\",\"vdp_plane_impl\":\"%s\","
           "\"host_wait_native\":%s,\"rb_digest_impl\":\"%s\",\"workload_scope\":\"%s\",\"requested_frames\":%u,"
           "\"complete\":%s,\"audio_flushes\":%u,\"mixed_fm_frames\":%llu,\"mixed_psg_frames\":%llu,"
           "\"audio_pushed_frames\":%llu,\"audio_overflow_drops\":%llu}\n",
           g_game_spec.short_name ? g_game_spec.short_name : "", frames, seconds,
           seconds > 0 ? frames / seconds : 0.0, frames ? seconds * 1000.0 / frames : 0.0, cpu,
           cpu > 0 ? frames / cpu : 0.0, 0ull, 0.0, static_cast<unsigned long long>(state),
           static_cast<unsigned long long>(ah), gvdp_plane_implementation(),
           genesis_host_wait_native_active() ? "true" : "false", genesis_rb_digest_implementation(), scope, requested,
           frames == requested ? "true" : "false", st.total_flushes,
           static_cast<unsigned long long>(st.total_fm_frames), static_cast<unsigned long long>(st.total_psg_frames),
           static_cast<unsigned long long>(pushed), static_cast<unsigned long long>(drops));
    errno = 0;
    if (fflush(stdout) == 0 && !ferror(stdout)) return true;
    fprintf(stderr, "[benchmark] the CARTFORGE_BENCHMARK line could not be written to standard output (%s)\n",
            errno ? strerror(errno) : "a write error");
    return false;
}

// The coverage file was opened at start-up (open_outputs); it is written
// and closed at the end of the run, whichever way it ends.
void write_coverage(RunnerRequestedOutput* c) {
    FILE* f = c->file;
    if (!f) return;
    fprintf(f, "%s (m68k_interp). One word-aligned address per line.\n", kCoverageHeading);
    fprintf(f,
            "# force_interp=%d \xE2\x80\x94 with GENESIS_FORCE_INTERP=1 this is the\n# complete set for the run; "
            "otherwise it is floor capsules only.\n",
            genesis_force_interp());
    const long n = m68k_interp_cov_dump(f);
    if (!runner_output_close_requested(c)) return;
    if (n < 0) {
        fprintf(stderr,
                "[EXECCOV] nothing was interpreted this run; '%s' has no addresses. Set GENESIS_FORCE_INTERP=1 to "
                "interpret the whole program.\n",
                c->path);
    } else {
        fprintf(stderr, "[EXECCOV] wrote %ld executed PCs to %s\n", n, c->path);
    }
}

// The files the command line names for the run to write (the WAV capture,
// the frame log, the coverage file) are begun before anything starts, as
// every output is: one that cannot be begun ends the program with status 2
// and a message naming it, rather than a run whose output silently goes
// nowhere or replaces what it must not. Two of them, or one of them and a
// file the run reads (the image, the input script), that name one file are
// refused the same way. Each is written under a temporary name and put in
// place at the end of the run. The capture's file goes to the audio output
// once it starts.
bool open_outputs(RunnerSession& s, const char* image_path) {
    const RunnerOptions& o = s.opt;
    struct Output {
        RunnerRequestedOutput* out;
        const char* path;
        RunnerFileKind kind;
        const char* tag;
        const char* option;
    };
    const Output outputs[] = {
        {&s.wav, o.wav, RUNNER_FILE_WAV, "[WAV]", "--wav"},
        {&s.framelog, o.framelog, RUNNER_FILE_FRAME_LOG, "[framelog]", "--framelog"},
        {&s.coverage, o.coverage, RUNNER_FILE_COVERAGE, "[EXECCOV]", "--exec-coverage-out"},
    };
    const struct {
        const char* path;
        const char* what;
    } inputs[] = {{image_path, "the cartridge image"}, {o.input_script, "the input script (--input-script)"}};
    RunnerFilePlace read[std::size(inputs)]{};  // unknown where no path is given
    for (size_t k = 0; k < std::size(inputs); ++k)
        if (inputs[k].path) runner_file_place(inputs[k].path, &read[k]);
    RunnerFilePlace placed[std::size(outputs)]{};
    for (size_t i = 0; i < std::size(outputs); ++i) {
        const Output& out = outputs[i];
        if (!out.path) continue;
        runner_file_place(out.path, &placed[i]);
        char same[96] = "";
        for (size_t k = 0; k < std::size(inputs); ++k) {
            if (runner_same_file(placed[i], read[k])) snprintf(same, sizeof same, "%s", inputs[k].what);
        }
        for (size_t j = 0; j < i && !same[0]; ++j) {
            if (outputs[j].path && runner_same_file(placed[i], placed[j]))
                snprintf(same, sizeof same, "the file %s writes", outputs[j].option);
        }
        if (same[0]) {
            fprintf(stderr, "%s cannot open '%s' (%s) for writing: it is %s\n", out.tag, out.path, out.option, same);
            return false;
        }
    }
    for (const Output& out : outputs) {
        if (runner_output_open_requested(out.out, out.path, out.kind, out.tag, out.option)) continue;
        for (const Output& begun : outputs) runner_output_drop_requested(begun.out);
        return false;
    }
    return true;
}

void report_lost_actions(const RunnerSession& s) {
    if (s.script_files_lost) fprintf(stderr, "[input_script] %d requested file action(s) failed\n", s.script_files_lost);
}

// The exit status once the run has ended with `status`: when nothing else
// gave a non-zero one, an output the command line asked for that was not
// completely written gives 2 (each said so where it failed), and a lost
// file action of the input script 4.
int final_status(const RunnerSession& s, int status) {
    report_lost_actions(s);
    if (status != 0) return status;
    if (runner_outputs_lost() + audio_wav_incomplete_count() + s.benchmark_line_lost > 0) return 2;
    return s.script_files_lost ? kInputScriptLostFileStatus : 0;
}

// A failed input-script assertion ends the process at once after its crash
// report: the file actions the script asked for in that frame, before the
// assertion, are carried out first, then the outputs are finished.
void assertion_exit() {
    if (s_active) {
        runner_script_file_actions(s_active);
        report_lost_actions(*s_active);
    }
    runner_flush_before_exit();
    if (s_active && s_active->server_on) cmd_server_shutdown();
}

// The outputs the command line named, finished and put in place: at every
// end of the run, also one after a fatal condition (its crash report) ends
// the process through exit().
// A program that ends before its run began (SDL cannot start, no audio
// device for a measured run) replaces nothing: its outputs are dropped.
// The logs the environment names are finished the same way.
void finish_requested_outputs() {
    g_yield_log_file = nullptr;
    if (s_active && !s_active->outputs_live) {
        for (RunnerRequestedOutput* out : {&s_active->wav, &s_active->framelog, &s_active->coverage})
            runner_output_drop_requested(out);
        runner_outputs_end(false);
        return;
    }
    if (audio_wav_active()) audio_wav_stop();
    if (s_active) {
        write_coverage(&s_active->coverage);
        runner_output_close_requested(&s_active->framelog);
        runner_write_exit_picture(&s_active->exit_picture);
    }
    runner_outputs_end(true);
}

// The picture GENESIS_SCREENSHOT_AT_EXIT names (a relative path beside the
// executable, as a SCREENSHOT's) is an output of the run like the logs: its
// name is held from the start, and it is written and put in place at every
// end of the run with the other outputs.
void open_exit_picture(RunnerSession& s) {
    static char path[kRunnerPathMax];
    const char* shot = getenv("GENESIS_SCREENSHOT_AT_EXIT");
    if (!shot || !*shot) return;
    const char* p = resolve_runner_path(shot, path, sizeof path);
    if (!p) {
        fprintf(stderr, "[SCREENSHOT] cannot open '%s' (GENESIS_SCREENSHOT_AT_EXIT) for writing: the path is too long\n",
                shot);
        return;
    }
    runner_output_open_requested(&s.exit_picture, p, RUNNER_FILE_PNG, "[SCREENSHOT]", "GENESIS_SCREENSHOT_AT_EXIT");
}

// Temporaries that a killed run left beside the files it was replacing:
// those in the executable's folder (state files, slots, screenshots,
// dumps) and in the folders of the outputs this run names. Only this
// program's temporaries that no running writer holds are removed.
void remove_stale_temporaries(const RunnerOptions& o) {
    char folder[kRunnerPathMax];
    auto clean = [](const char* dir) {
        const int n = runner_remove_stale_temporaries(dir);
        if (n > 0) fprintf(stderr, "[startup] removed %d temporary file(s) a run left unfinished in %s\n", n, dir);
        if (n == kRunnerFolderBusy)
            fprintf(stderr,
                    "[startup] %s is locked by another program; temporaries a run left unfinished there wait for a "
                    "later start\n",
                    dir);
    };
    clean(runner_exe_dir());
    for (const char* out : {o.wav, o.framelog, o.coverage}) {
        if (!out) continue;
        const char* slash = strrchr(out, '/');
        const size_t len = slash ? static_cast<size_t>(slash - out) + 1 : 0;
        if (len >= sizeof folder) continue;
        memcpy(folder, out, len);
        folder[len] = 0;
        clean(len ? folder : ".");
    }
}

}  // namespace

void runner_flush_before_exit() {
    if (runner_sram_dirty()) runner_sram_flush();
    finish_requested_outputs();
    if (g_yield_log_file) fflush(g_yield_log_file);
    fflush(stdout);
    fflush(stderr);
}

int runner_main(int argc, char** argv) {
    runner_catch_end_signals();
    // A write to a closed pipe (standard error read by a program that has
    // quit) fails as an error of that write; it never ends the run without
    // its orderly end.
    signal(SIGPIPE, SIG_IGN);
    // A write past the limit on file sizes (ulimit -f) fails as a write
    // error of that file (EFBIG), said where it failed and the earlier file
    // kept, rather than ending the process: the signal is caught and does
    // nothing (a program this one starts, a file picker, has its default).
    struct sigaction xfsz{};
    xfsz.sa_handler = [](int) {};
    sigemptyset(&xfsz.sa_mask);
    xfsz.sa_flags = SA_RESTART;
    sigaction(SIGXFSZ, &xfsz, nullptr);
    const char* argv0 = argc > 0 ? argv[0] : "brmk";
    runner_set_exe_dir(argv0);
    // Crash reports are logged beside the executable, like every file of
    // the program, not wherever the program happened to be started.
    char log_path[kRunnerPathMax];
    crash_report_set_log_path(exe_relative(runner_own_name(RUNNER_OWN_ERROR_LOG), log_path, sizeof log_path));
    input_map_init_defaults();
    const int yield_env = env_switch_on("GENESIS_YIELD_LOG");

    static RunnerSession s;
    s = RunnerSession{};
    s_active = &s;
    const char* error = nullptr;
    if (!runner_parse_args(argc, argv, &s.opt, &error)) {
        fputs(error, stderr);
        return 2;
    }
    const RunnerOptions& o = s.opt;
    if (o.help) {
        runner_print_help(stdout, argv0);
        return 0;
    }
    s.benchmark = o.benchmark_frames > 0;
    s.measured = o.measure_frames > 0;
    s_script_start_frame = o.script_start;
    s_script_right_frame = o.script_right;

    // The program's own files, which no tool may write over (the image is
    // added once it is chosen).
    char path[kRunnerPathMax];
    runner_protect_file("/proc/self/exe");
    if (const char* app = runner_appimage()) runner_protect_file(app);
    if (exe_relative(runner_own_name(RUNNER_OWN_SETTINGS), path, sizeof path)) runner_protect_file(path);
    if (exe_relative(runner_own_name(RUNNER_OWN_DEBUG_INI), path, sizeof path)) runner_protect_file(path);
    app_config_defaults();
    if (exe_relative(runner_own_name(RUNNER_OWN_SETTINGS), path, sizeof path)) app_config_load(path);

    // The cartridge image.
    char image_path[kRunnerPathMax];
    if (!runner_choose_image(o.image_path, argv0, image_path, sizeof image_path)) return 1;
    runner_protect_file(image_path);
    runner_sram_claim_name(image_path);
    uint8_t* image = nullptr;
    size_t image_size = 0;
    if (runner_read_image(image_path, &image, &image_size) != 0) return 1;
    if (!runner_check_identity(image, image_size)) return 1;

    // A script that does not load would leave the run unscripted, which is
    // never what its author asked for.
    if (o.input_script && !input_script_load(o.input_script)) return 2;
    // The script the run follows is, like the image, no tool's to write.
    if (o.input_script) runner_protect_file(o.input_script);
    input_script_set_shutdown_hook(assertion_exit);
    load_crash_symbols(image_path);
    remove_stale_temporaries(o);
    if (!open_outputs(s, image_path)) return 2;
    open_exit_picture(s);
    atexit(finish_requested_outputs);
    // The run begins: where its files are, when not beside the executable.
    runner_say_exe_dir();

    runner_end_signals_before_sdl();
    if (SDL_Init(SDL_INIT_AUDIO | SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    gamepad_init_players(g_game_spec.logical_players);
    widescreen_requests();

    s.window = create_window(s);
    if (!s.window) return 1;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, g_app_config.linear_filter ? "1" : "0");
    s.renderer = create_renderer(s);
    if (!s.renderer) return 1;
    update_render_logical_size(s.renderer);
    s.texture = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kFrameBufWidth,
                                  kFrameBufHeight);
    if (!s.texture) {
        fprintf(stderr, "SDL_CreateTexture: %s\n", SDL_GetError());
        return 1;
    }
    SDL_ScaleMode sm = SDL_ScaleModeNearest;
    s.texture_filtered = SDL_GetTextureScaleMode(s.texture, &sm) != 0 || sm != SDL_ScaleModeNearest;

    if (!s.benchmark && audio_init(kWavRate) != 0 && s.measured) {
        fprintf(stderr, "--measure-runtime requires a working audio device/mixer\n");
        SDL_Quit();
        return 2;
    }
    audio_set_master_volume(g_app_config.volume);

    machine_init();
    glue_init(image, image_size);
    trainer_init(g_game_spec.trainer_labels, g_game_spec.trainer_item_count);
    trainer_set_choice(g_game_spec.trainer_choice_title, g_game_spec.trainer_choice_values,
                       g_game_spec.trainer_choice_count);
    audio_mixer_init();
    audio_obs_init();
    screen_model(s);
    runner_sram_setup(image_path);
    free(image);
    image = nullptr;

    DebugIni ini;
    runner_read_debug_ini(exe_relative(runner_own_name(RUNNER_OWN_DEBUG_INI), path, sizeof path), &ini);
    s.server_on = ini.exists;
    interlace_mode(o.interlace, ini.interlace_display);
    // A rate that cannot pace (not finite, or so low that a frame would
    // last longer than the counter can hold) counts as not given, and is
    // named with why. A command-line rate of 0 or less is the documented
    // way of giving none.
    const uint64_t frequency = SDL_GetPerformanceFrequency();
    const double rate = frame_pacer_pick_rate(o.target_fps, ini.target_fps, frequency);
    char why[128];
    if (!(o.target_fps <= 0) && frame_pacer_rate_problem(o.target_fps, frequency, why, sizeof why))
        fprintf(stderr, "[pacer] --target-fps %g %s; using %.4f\n", o.target_fps, why, rate);
    if (ini.target_fps_malformed)
        fprintf(stderr, "[debug.ini] target_fps=%s is not a decimal number; using %.4f\n",
                printable(ini.target_fps_text).text, rate);
    else if (ini.target_fps_text[0] && frame_pacer_rate_problem(ini.target_fps, frequency, why, sizeof why))
        fprintf(stderr, "[debug.ini] target_fps=%s %s; using %.4f\n", printable(ini.target_fps_text).text, why, rate);
    fprintf(stderr, "[pacer] target frame rate: %.4f fps\n", rate);
    const int port = o.port ? o.port : ini.port ? ini.port : 4382;
    if (s.server_on) cmd_server_init(port);
    pacing_mode(o.pacing, ini.pacing);
    if (o.mem_write_log) arm_mem_write_log(o.mem_write_log);
    // The capture and the frame log were begun at start-up; the capture's
    // file is put in place when it stops.
    if (s.wav.file &&
        !audio_wav_start_stream(s.wav.file, o.wav, runner_output_finish_requested, &s.wav)) {
        fprintf(stderr, "[WAV] failed to open %s\n", o.wav);
        SDL_Quit();
        return 2;
    }
    s.wav.file = nullptr;
    if (o.yield_log || yield_env) open_yield_log();
    rb_probe_set_resim_hooks(genesis_main_resim_hooks());
    s.digest_every = env_switch_on("GENESIS_RB_DIGEST_EVERY");
    genesis_local_states_configure(runner_exe_dir(), g_app_config.rewind_enabled, g_app_config.rewind_depth,
                                   g_app_config.rewind_interval);

    audio_set_playback_enabled(!o.turbo);
    s.timing = HostTiming{};
    s.frequency = SDL_GetPerformanceFrequency();
    frame_pacer_init(&s.pacer, s.frequency, rate);
    uint64_t bench_start = 0;
    double cpu_start = 0;
    if (s.benchmark || s.measured) {
        bench_start = SDL_GetPerformanceCounter();
        cpu_start = benchmark_process_cpu_seconds();
    }

    s.outputs_live = 1;
    runner_frame_loop(&s);

    if (s.script_exit) {
        // The client's replies go out before the process ends.
        if (s.server_on) cmd_server_shutdown();
        return final_status(s, s.script_exit_code);
    }
    const bool timing_dump = host_timing_dump_requested() != 0;
    if (s.quit_requested) {
        SDL_HideWindow(s.window);
        audio_close();
        if (timing_dump) {
            host_timing_dump(&s.timing, stderr);
            fprintf(stderr, "[session] loop ended: running=%d frame=%u\n", 0, s.frame);
        }
    } else {
        if (timing_dump) host_timing_dump(&s.timing, stderr);
        fprintf(stderr, "[session] loop ended: running=%d frame=%u\n", s.running, s.frame);
    }

    if (env_switch_on("GENESIS_RUN_DONE")) {
        fprintf(stderr, "RUN_DONE frames=%u state=%016llx\n", s.frame,
                static_cast<unsigned long long>(cosim_state_hash(nullptr)));
    }
    rb_probe_summary();
    if (o.max_frames) fprintf(stderr, "[DONE] %u frames completed\n", s.frame);
    if (s.benchmark || s.measured) s.benchmark_line_lost = !print_benchmark_line(s, bench_start, cpu_start);
    if (!s.quit_requested || timing_dump) {
        fprintf(stderr, "[INTERP] hybrid_jmp/call_interpret: %d total calls, %d unique true-miss addrs, %llu raw miss events\n",
                glue_interp_total_calls(), glue_interp_seen_count(),
                static_cast<unsigned long long>(glue_miss_count_any()));
        fprintf(stderr, "[VBLA] cvblank_fires=%llu VBla_Exit=%d VBla_Music=%d loc_B88=%d\n",
                static_cast<unsigned long long>(g_cvblank_fires_total), g_dbg_b64_count, g_dbg_b5e_count,
                g_dbg_b88_count);
    }
    write_coverage(&s.coverage);

    // The files first, then the client: every output is in place before the
    // server serves what it holds and waits, a bounded while, for a client
    // that does not read its replies.
    genesis_host_wait_shutdown();
    if (runner_sram_dirty()) runner_sram_flush();
    finish_requested_outputs();
    if (s.server_on) cmd_server_shutdown();
    genesis_local_states_shutdown();
    glue_shutdown();
    audio_close();
    SDL_DestroyTexture(s.texture);
    gamepad_shutdown();
    SDL_DestroyRenderer(s.renderer);
    SDL_DestroyWindow(s.window);
    SDL_Quit();
    return final_status(s, s.measured && s.frame < static_cast<uint32_t>(o.measure_frames) ? 2 : 0);
}
