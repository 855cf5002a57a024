// Rows into the native frame buffer, the renderer's logical size, the
// picture tools (PNG screenshot, picture hash, frame log, RAM and VRAM
// dumps, the pre-resample sound dump) and the hook records of the
// simulation step.
#include <cstdlib>
#include <cstring>

#include "main_internal.h"
#include "files/runner_output.h"
#include "files/runner_paths.h"
#include "files/file_replace.h"
#include "m68k/game_spec.h"
#include "m68k/genesis_runtime.h"
#include "machine/event_queue.h"
#include "machine/genesis_vdp_render.h"
#include "sound/observability.h"
#include "util/fnv1a64.h"
#include "util/png_write.h"

// Collects the renderer's scanlines into one ARGB buffer and serves the tools that read that
// buffer or the machine's memory. The scanline sink fills the buffer row by row and sets the
// picture width; the screenshot, exit picture and hash code then read it with the same width,
// height and stride. A pre-raster hook resets the widescreen state, and the live post-drain hook
// hands the mixer's samples to the raw dump and the observers. File writers share one order:
// resolve the path, ask whether the output is allowed, write a replacement, then commit or abort
// it.
uint32_t s_framebuf[kFrameBufWidth * kFrameBufHeight];
uint32_t s_present_buf[kFrameBufWidth * kFrameBufHeight];
// Counted in pixels, not bytes: row y begins at s_framebuf + y * s_frame_stride, and byte sizes
// multiply by 4.
int s_frame_stride = kFrameBufWidth;
int s_screen_width = 320;
int s_screen_height = 224;
InterlaceDisplayMode s_interlace_display_mode = INTERLACE_DISPLAY_TV;
int s_ws_bgdiag;
int s_ws_bar_black = 1;
int s_ws_user;

namespace {

// A custom video adapter would set its own row width; this game has none.
int s_custom_width;

// Answers 0 whatever the context, which matches the empty row function below: that one writes no
// pixels, so a 1 here would announce rows that are never produced.
int own_custom_row_enabled(void*) { return 0; }
void own_custom_row(void*, GVDP*, int, int, GenesisNativeRow, NativeRowContext*) {}

// Only the first slot is filled. Frames run with these hooks still reset the widescreen state, but
// do not clear g_snd_vint or feed the sound dump and observers as the live hooks do.
const GenesisSimHooks s_resim_hooks = {widescreen_pre_raster, nullptr, nullptr, nullptr, nullptr, nullptr};

// The mask keeps the low 16 bits, so a full 68000 address such as 0xFFF628 reads g_ram[0xF628],
// and no address can index past 64 KB.
uint8_t ram8(uint32_t a) { return g_ram[a & 0xFFFF]; }
// Big-endian, as the 68000 stores words: bytes 12 34 give 0x1234. Each byte is masked on its own,
// so a word at 0xFFFF takes its low byte from offset 0.
uint16_t ram16(uint32_t a) { return static_cast<uint16_t>(ram8(a) << 8 | ram8(a + 1)); }
uint32_t ram32(uint32_t a) { return static_cast<uint32_t>(ram16(a)) << 16 | ram16(a + 2); }

// Writes the 65,536 bytes of a memory image to `path` (relative paths
// beside the executable) as a whole-file replacement: 1 written, 0 failed
// to write, -1 failed to open, -2 refused (`why` says why).
int dump_bytes(const char* path, const uint8_t* bytes, char* resolved, size_t cap, char* why, size_t why_cap) {
    const char* p = resolve_runner_path(path, resolved, cap);
    if (!p) return -1;
    // The resolver may return a pointer other than the buffer; copying it means `resolved` holds
    // the name the callers print for every result except a failed resolution.
    if (p != resolved) snprintf(resolved, cap, "%s", p);
    // Asked before the file is opened, so a refused path is never touched.
    if (!runner_output_allowed(RUNNER_FILE_MEMORY_DUMP, resolved, why, why_cap)) return -2;
    RunnerFileReplace out;
    FILE* f = runner_file_replace_begin(&out, resolved);
    if (!f) return -1;
    // A short write drops the replacement instead of committing a partial image.
    if (fwrite(bytes, 1, 0x10000, f) != 0x10000) {
        runner_file_replace_abort(&out);
        return 0;
    }
    if (!runner_output_commit(&out, RUNNER_FILE_MEMORY_DUMP)) return 0;
    runner_output_written(RUNNER_FILE_MEMORY_DUMP, resolved);
    return 1;
}

}  // namespace

const GenesisScanlineProducer s_custom_producer = {own_custom_row_enabled, own_custom_row};

// Takes one finished row. The width is recorded before the checks, so even a row that is not
// stored updates the picture size used by later readers.
void own_scanline_sink(void*, int line, const uint32_t* argb, int width) {
    s_screen_width = s_custom_width ? s_custom_width : width;
    if (line < 0 || line >= kFrameBufHeight || !argb || width <= 0) return;
    // A row wider than the stride is cut, since the excess would spill into the next row. A
    // 320-pixel row copies 1280 bytes.
    const int n = width < s_frame_stride ? width : s_frame_stride;
    memcpy(s_framebuf + static_cast<size_t>(line) * s_frame_stride, argb, static_cast<size_t>(n) * 4);
}

void widescreen_update_for_frame() {
    // This game's RAM layout is not widescreen-capable and it has no custom
    // video, so every frame puts the renderer back to the plain picture;
    // only the diagnostic and the bar colour reach it.
    s_custom_width = 0;
    gvdp_set_ws_extra(0);
    gvdp_set_bgdiag(s_ws_bgdiag);
    gvdp_set_ws_canvas(0);
    gvdp_set_ws_bar_black(s_ws_bar_black);
    g_ws_margin = 0;
}

// Clears g_snd_vint before the frame is drawn, in addition to the widescreen reset that the other
// pre-raster hook does alone.
void live_pre_raster(void*) {
    g_snd_vint = 0;
    widescreen_update_for_frame();
}

void widescreen_pre_raster(void*) { widescreen_update_for_frame(); }

int live_post_drain(void*) {
    // Both chips' samples are dumped and ingested before the frame tick below, so the tick comes
    // after all of this frame's sound.
    dump_predrc(s_fm_count, s_psg_count);
    audio_obs_ingest_fm(s_fm_accum, s_fm_count);
    audio_obs_ingest_psg(s_psg_accum, s_psg_count);
    audio_obs_tick_frame(g_frame_count, 0, glue_peek8(g_game_layout.game_mode_addr));
    return 1;
}

// Leaves the sample buffers unread: no dump, no ingest and no frame tick, with the same return
// value as the live hook.
int rdb_post_drain(void*) { return 1; }

const GenesisSimHooks* genesis_main_resim_hooks() { return &s_resim_hooks; }

int runner_ws_set_user(int on) {
    s_ws_user = on != 0;
    return s_ws_user;
}

int runner_custom_video_set(const char*, int, int) { return 0; }

void update_render_logical_size(SDL_Renderer* renderer) {
    static SDL_Renderer* s_last_renderer;
    static int s_last_w, s_last_h;
    const int w = s_screen_width;
    int h = s_screen_height;
    // In TV mode a double-height interlaced picture is shown at half its lines, rounded up: 448
    // becomes 224. Heights up to 240 pass unchanged.
    if (h > 240 && s_interlace_display_mode == INTERLACE_DISPLAY_TV) h = (h + 1) / 2;
    if (renderer == s_last_renderer && w == s_last_w && h == s_last_h) return;
    // The cached values change only on success, so a failed call is tried again next time, while
    // an unchanged renderer and size return early above.
    if (renderer && SDL_RenderSetLogicalSize(renderer, w, h) == 0) {
        s_last_renderer = renderer;
        s_last_w = w;
        s_last_h = h;
    }
}

int runner_write_screenshot_file(const char* path) {
    char buf[kRunnerPathMax];
    const char* p = resolve_runner_path(path, buf, sizeof buf);
    if (p) return runner_write_screenshot_at(p);
    fprintf(stderr, "[SCREENSHOT] failed to write %s\n", path ? path : "");
    return 0;
}

int runner_write_screenshot_at(const char* p) {
    char why[kRunnerWhyMax];
    if (!runner_output_allowed(RUNNER_FILE_PNG, p, why, sizeof why)) {
        fprintf(stderr, "[SCREENSHOT] refused %s: the path %s\n", p, why);
        return 0;
    }
    RunnerFileReplace out;
    FILE* f = runner_file_replace_begin(&out, p);
    if (!f) {
        fprintf(stderr, "[SCREENSHOT] failed to write %s\n", p);
        return 0;
    }
    // Only the visible width and height are written; the stride lets the writer skip the unused
    // right part of each buffer row.
    if (!png_write_argb_file(f, s_framebuf, s_screen_width, s_screen_height, s_frame_stride)) {
        runner_file_replace_abort(&out);
        fprintf(stderr, "[SCREENSHOT] failed to write %s\n", p);
        return 0;
    }
    if (!runner_output_commit(&out, RUNNER_FILE_PNG)) {
        fprintf(stderr, "[SCREENSHOT] failed to write %s\n", p);
        return 0;
    }
    fprintf(stderr, "[SCREENSHOT] wrote %s\n", p);
    return 1;
}

// Writes to a file opened earlier, so no path is resolved here. Without an open file it does
// nothing, and success is reported only once the close succeeds.
void runner_write_exit_picture(RunnerRequestedOutput* o) {
    if (!o->file) return;
    runner_output_wrote(o, png_write_argb_file(o->file, s_framebuf, s_screen_width, s_screen_height, s_frame_stride));
    if (runner_output_close_requested(o)) fprintf(stderr, "[SCREENSHOT] wrote %s\n", o->path);
}

// Chains one running hash through the visible rows, so pixels beyond the picture's width cannot
// change it. At 320x224 it takes 224 runs of 1280 bytes.
uint64_t framebuf_active_hash() {
    uint64_t h = kFnv1a64Basis;
    for (int y = 0; y < s_screen_height && y < kFrameBufHeight; ++y) {
        const int w = s_screen_width < s_frame_stride ? s_screen_width : s_frame_stride;
        h = fnv1a64_update(h, s_framebuf + static_cast<size_t>(y) * s_frame_stride, static_cast<size_t>(w) * 4);
    }
    return h;
}

// The two files are outputs of the run like its logs: raw samples with no
// mark, each a new file or one this run wrote, put in place at its end.
void dump_predrc(size_t fm_frames, size_t psg_frames) {
    static int s_state;  // 0 unread, 1 off, 2 dumping
    static RunnerRequestedOutput s_fm;
    static RunnerRequestedOutput s_psg;
    static char s_fm_name[kRunnerPathMax];
    static char s_psg_name[kRunnerPathMax];
    if (s_state == 0) {
        // Set before the variable is read, so the environment is consulted once and an unset or
        // empty prefix leaves the dump off for the run.
        s_state = 1;
        const char* prefix = getenv("GENESIS_AUDIO_PREDRC");
        if (prefix && *prefix) {
            const char* option = "GENESIS_AUDIO_PREDRC";
            snprintf(s_fm_name, sizeof s_fm_name, "%s.fm.s16", prefix);
            runner_output_open_requested(&s_fm, s_fm_name, RUNNER_FILE_RAW_SAMPLES, "[PREDRC]", option);
            snprintf(s_psg_name, sizeof s_psg_name, "%s.psg.s16", prefix);
            runner_output_open_requested(&s_psg, s_psg_name, RUNNER_FILE_RAW_SAMPLES, "[PREDRC]", option);
            if (s_fm.file || s_psg.file)
                fprintf(stderr, "[PREDRC] dumping pre-resample mixer output to %s.{fm,psg}.s16\n", prefix);
            s_state = 2;
        }
    }
    if (s_state != 2) return;
    // An FM frame is 4 bytes and a PSG frame 2. Each file is tested by itself, so one that failed
    // to open does not stop the other.
    if (s_fm.file && fm_frames) runner_output_wrote(&s_fm, fwrite(s_fm_accum, 4, fm_frames, s_fm.file) == fm_frames);
    if (s_psg.file && psg_frames)
        runner_output_wrote(&s_psg, fwrite(s_psg_accum, 2, psg_frames, s_psg.file) == psg_frames);
}

bool runner_write_frame_log(FILE* f, uint32_t frame) {
    const GameRamLayout& L = g_game_layout;
    const uint32_t P = L.player_object_addr;
    const uint64_t wh = fnv1a64_update(kFnv1a64Basis, g_ram, sizeof g_ram);
    const unsigned v = ram8(L.vint_routine_addr);
    // The arguments must follow the format's order exactly. `v` is printed twice, as vbl and as
    // lk, and pc is a constant 0.
    const int n = fprintf(f,
            "F%03u wh=%016llX mode=%02X vbl=%02X cnt=%04X scrl=%04X plc=%04X fcnt=%08X obj0=%02X/%02X "
            "xpos=%04X ypos=%04X xvel=%04X yvel=%04X inrt=%04X rtn=%02X log=%02X/%02X phys=%02X/%02X st=%02X "
            "lk=%02X pc=%06X tc=%02X/%02X x=%04X tgt=%04X dur=%02X bg=%02X/%02X left=%02X/%02X bottom=%02X/%02X "
            "tf=%02X\n",
            frame, static_cast<unsigned long long>(wh), ram8(L.game_mode_addr), v, ram16(0xFFF628), ram16(0xFFF700),
            ram16(0xFFF680), ram32(L.vint_runcount_addr), ram8(P), ram8(P + 1), ram16(P + 0x08), ram16(P + 0x0C),
            ram16(P + 0x10), ram16(P + 0x12), ram16(P + 0x14), ram8(P + 0x24), ram8(0xFFF602), ram8(0xFFF603),
            ram8(0xFFF604), ram8(0xFFF605), ram8(P + 0x22), v, 0u, ram8(0xFFB080), ram8(0xFFB0A4), ram16(0xFFB088),
            ram16(0xFFB0B0), ram8(0xFFB09E), ram8(0xFFB140), ram8(0xFFB164), ram8(0xFFB1C0), ram8(0xFFB1E4),
            ram8(0xFFB180), ram8(0xFFB1A4), ram8(0xFFF623));
    // Flushing every line hands it to the system at once, and makes a write error show in this
    // call's result.
    return n >= 0 && fflush(f) == 0;
}

int runner_dump_ram(const char* path) {
    char resolved[kRunnerPathMax];
    char why[kRunnerWhyMax];
    // On -1 the path may never have been resolved, so that message prints the caller's `path`
    // while the others print `resolved`.
    const int r = dump_bytes(path, g_ram, resolved, sizeof resolved, why, sizeof why);
    if (r == 1) fprintf(stderr, "[RAMDUMP] wrote %s\n", resolved);
    else if (r == 0) fprintf(stderr, "[RAMDUMP] failed while writing %s\n", resolved);
    else if (r == -2) fprintf(stderr, "[RAMDUMP] refused %s: the path %s\n", resolved, why);
    else fprintf(stderr, "[RAMDUMP] failed to open %s\n", path);
    return r == 1;
}

int runner_dump_vram(const char* path) {
    char resolved[kRunnerPathMax];
    const GVDP& v = g_machine.vdp;
    char why[kRunnerWhyMax];
    const int r = dump_bytes(path, v.vram, resolved, sizeof resolved, why, sizeof why);
    if (r == 1) {
        // The VDP registers hold only the high bits of each table address, so they are shifted
        // into place and masked: reg[2] = 0x30 gives plane A at 0xC000, and reg[4] = 0x07 gives
        // plane B at 0xE000.
        fprintf(stderr,
                "[VRAMDUMP] wrote %s (planeA=$%04X planeB=$%04X window=$%04X sprites=$%04X hscroll=$%04X)\n",
                resolved, (v.reg[2] << 10) & 0xE000, (v.reg[4] << 13) & 0xE000, (v.reg[3] << 10) & 0xF800,
                (v.reg[5] << 9) & 0xFFFF, (v.reg[13] << 10) & 0xFFFF);
    } else if (r == 0) {
        fprintf(stderr, "[VRAMDUMP] failed while writing %s\n", resolved);
    } else if (r == -2) {
        fprintf(stderr, "[VRAMDUMP] refused %s: the path %s\n", resolved, why);
    } else {
        fprintf(stderr, "[VRAMDUMP] failed to open %s\n", path);
    }
    return r == 1;
}
