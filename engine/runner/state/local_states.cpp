#include "local_states.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "local_states_internal.h"
#include "rb_state.h"
#include "snap_ring.h"
#include "state_file.h"
#include "files/runner_paths.h"
#include "files/file_replace.h"

const char kThumbMagic[8] = {'G', 'T', 'H', 'U', 'M', 'B', '1', '\0'};

namespace {


// The directory the slot files live in, with its trailing separator. It
// holds any directory the front end can name; one that does not fit leaves
// the slots unusable rather than pointing them at another directory.
char s_dir[kLocalPathMax];
int s_dir_ok = 1;

uint32_t s_live_thumb[kThumbPixels];
LocalSlotView s_slots;
char s_status[64];
uint32_t s_panel[kLocalPanelWidth * kLocalPanelHeight];
int s_mode;
int s_selected;

RbeSnapRing* s_ring;
LocalSnap* s_meta;
int s_depth;
int s_interval;
int s_cadence;
int s_head;
int s_count;
uint32_t s_tick;

// The file image of a thumbnail, built before it is written in one piece.
uint8_t s_thumb_file[kThumbFileSize];

// An environment value that is set and not empty, else null.
const char* env_value(const char* name) {
    const char* v = getenv(name);
    return (v && *v) ? v : nullptr;
}

// The state file of slot n; 0 when the path does not fit.
int slot_path(int slot, char* buf, size_t cap) {
    if (!s_dir_ok) return 0;
    const int n = snprintf(buf, cap, "%snative_save_%d.bin", s_dir, slot);
    return n > 0 && static_cast<size_t>(n) < cap;
}

int thumb_path(int slot, char* buf, size_t cap) {
    if (!slot_path(slot, buf, cap)) return 0;
    const size_t len = strlen(buf);
    if (len + sizeof ".thumb" > cap) return 0;
    memcpy(buf + len, ".thumb", sizeof ".thumb");
    return 1;
}

void put_le32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

uint32_t get_le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// Reads a slot's thumbnail; 1 when the magic matches and every pixel was
// read. A short or foreign file is simply not shown; only its first bytes
// are ever read, and only from a regular file opened without waiting on it,
// so that neither a FIFO nor a huge file of that name holds the menu up.
int read_thumb(int slot, uint32_t* out) {
    char path[kLocalPathMax + 32];
    if (!thumb_path(slot, path, sizeof path)) return 0;
    FILE* f = runner_open_regular(path, "rb");
    if (!f) return 0;
    const size_t got = fread(s_thumb_file, 1, kThumbFileSize, f);
    fclose(f);
    if (got != kThumbFileSize || memcmp(s_thumb_file, kThumbMagic, sizeof kThumbMagic) != 0) return 0;
    for (int i = 0; i < kThumbPixels; ++i) out[i] = get_le32(s_thumb_file + 8 + 4 * i);
    return 1;
}

// Which slots have a state file, and which a valid thumbnail.
void refresh_slots() {
    for (int i = 0; i < kLocalSlotCount; ++i) {
        char path[kLocalPathMax + 32];
        s_slots.exists[i] = 0;
        s_slots.has_thumb[i] = 0;
        s_slots.session_only[i] = 0;
        if (slot_path(i + 1, path, sizeof path)) {
            if (FILE* f = runner_open_regular(path, "rb")) {
                s_slots.exists[i] = 1;
                fclose(f);
            }
            s_slots.session_only[i] = s_slots.exists[i] && runner_state_file_session_only(path);
        }
        s_slots.has_thumb[i] = read_thumb(i + 1, s_slots.thumb[i]);
    }
}

// Writes the slot's thumbnail from the live one, after its state file was
// saved. The file is replaced atomically, so it is never left half written.
// When the write fails, the previous thumbnail shows a moment the slot no
// longer holds: it is removed, and the tile shows a saved slot without a
// picture. Failures are otherwise ignored.
void write_thumb(int slot) {
    char path[kLocalPathMax + 32];
    if (!thumb_path(slot, path, sizeof path)) return;
    memcpy(s_thumb_file, kThumbMagic, sizeof kThumbMagic);
    for (int i = 0; i < kThumbPixels; ++i) put_le32(s_thumb_file + 8 + 4 * i, s_live_thumb[i]);
    if (!runner_file_replace_bytes(path, s_thumb_file, kThumbFileSize)) remove(path);
}

// Nearest-neighbour reduction of the presented frame, alpha forced opaque.
void take_live_thumb(const uint32_t* pixels, int stride, int width, int height) {
    for (int r = 0; r < kThumbHeight; ++r) {
        const int64_t sy = static_cast<int64_t>(r) * height / kThumbHeight;
        const uint32_t* row = pixels + sy * stride;
        for (int c = 0; c < kThumbWidth; ++c) {
            const int64_t sx = static_cast<int64_t>(c) * width / kThumbWidth;
            s_live_thumb[r * kThumbWidth + c] = row[sx] | 0xFF000000u;
        }
    }
}

// Index in s_meta of the entry `back` snapshots before the newest.
int meta_index(int back) { return (s_head - 1 - back + s_depth * 2) % s_depth; }

void capture() {
    if (++s_cadence < s_interval) return;
    s_cadence = 0;
    const size_t bound = genesis_rb_bound();
    void* blob = malloc(bound);
    if (!blob) return;
    const size_t size = genesis_rb_save(blob, bound);
    if (size == 0) {
        free(blob);
        return;
    }
    ++s_tick;
    if (!rbe_snap_ring_store(s_ring, s_tick, blob, size)) {
        free(blob);
        return;
    }
    if (s_count == 0) {
        fprintf(stderr, "[rewind] snapshot size %zu bytes; full ring about %.1f MiB\n", size,
                static_cast<double>(s_depth) * static_cast<double>(size) / (1024.0 * 1024.0));
    }
    LocalSnap& e = s_meta[s_head];
    e.tick = s_tick;
    memcpy(e.thumb, s_live_thumb, sizeof e.thumb);
    s_head = (s_head + 1) % s_depth;
    if (s_count < s_depth) ++s_count;
}

// Makes the snapshot `back` entries before the newest the live state and the
// newest entry of the history.
int restore(int back) {
    const uint32_t tick = s_meta[meta_index(back)].tick;
    size_t size = 0;
    const void* blob = rbe_snap_ring_peek(s_ring, tick, &size);
    if (!blob || !genesis_rb_load(blob, size)) return 0;
    rbe_snap_ring_drop_after(s_ring, tick);
    s_cadence = 0;
    s_tick = tick;
    s_count -= back;
    s_head = (s_head + s_depth - back) % s_depth;
    s_mode = LOCAL_MENU_NONE;
    s_selected = 0;
    return 1;
}

int load_slot() {
    const int slot = s_selected + 1;
    char path[kLocalPathMax + 32];
    if (!s_slots.exists[s_selected] || !slot_path(slot, path, sizeof path)) return 0;
    // The state file module runs the state-loaded hook, clears the rewind
    // history and discards queued sound itself.
    if (!runner_load_state_file(path)) {
        snprintf(s_status, sizeof s_status, "LOAD FAILED");
        return 0;
    }
    s_mode = LOCAL_MENU_NONE;
    s_selected = 0;
    return 1;
}

// A decimal setting; values beyond the int range saturate, so the clamps
// that follow see them as very large or very small.
int parse_decimal(const char* text) {
    const long v = strtol(text, nullptr, 10);
    return static_cast<int>(std::clamp<long>(v, INT_MIN, INT_MAX));
}

}  // namespace

void genesis_local_states_configure(const char* dir, int rewind_enabled, int depth, int interval) {
    genesis_local_states_shutdown();
    const char* d = dir ? dir : "";
    s_dir_ok = strlen(d) < sizeof s_dir;
    snprintf(s_dir, sizeof s_dir, "%s", s_dir_ok ? d : "");
    s_cadence = 0;
    s_tick = 0;

    const char* on = getenv("CARTFORGE_REWIND");
    if (on && on[0] == '0') rewind_enabled = 0;
    if (const char* v = env_value("CARTFORGE_REWIND_DEPTH")) depth = parse_decimal(v);
    if (const char* v = env_value("CARTFORGE_REWIND_INTERVAL")) interval = parse_decimal(v);
    depth = std::clamp(depth, kRewindDepthMin, kRewindDepthMax);
    interval = std::clamp(interval, kRewindIntervalMin, kRewindIntervalMax);
    s_depth = depth;
    s_interval = interval;
    if (!rewind_enabled) return;

    s_ring = rbe_snap_ring_create(static_cast<uint32_t>(depth));
    s_meta = static_cast<LocalSnap*>(calloc(static_cast<size_t>(depth), sizeof(LocalSnap)));
    if (!s_ring || !s_meta) {
        fprintf(stderr, "[rewind] allocation failed; disabled\n");
        genesis_local_states_shutdown();
        return;
    }
    fprintf(stderr, "[rewind] %d snapshots, interval %d (%.1f seconds)\n", depth, interval,
            depth * interval / 60.0);
}

void genesis_local_states_shutdown() {
    if (s_ring) fprintf(stderr, "[rewind] shutdown: %d snapshots retained\n", s_count);
    rbe_snap_ring_destroy(s_ring);
    s_ring = nullptr;
    free(s_meta);
    s_meta = nullptr;
    s_mode = LOCAL_MENU_NONE;
    s_head = 0;
    s_count = 0;
    s_depth = 0;
}

void genesis_local_states_note_frame(const uint32_t* pixels, int stride, int width, int height) {
    if (s_mode != LOCAL_MENU_NONE) return;
    if (pixels && stride >= width && width > 0 && height > 0) take_live_thumb(pixels, stride, width, height);
    if (s_ring) capture();
}

void genesis_local_states_clear() {
    rbe_snap_ring_clear(s_ring);
    s_cadence = 0;
    s_head = 0;
    s_count = 0;
    s_tick = 0;
}

void genesis_local_states_slot_saved(int slot) {
    if (slot < 1 || slot > kLocalSlotCount) return;
    write_thumb(slot);
    refresh_slots();
}

int genesis_local_states_open_rewind() {
    if (!s_ring || s_count < 2 || s_mode != LOCAL_MENU_NONE) return 0;
    s_mode = LOCAL_MENU_REWIND;
    s_selected = 0;
    return 1;
}

int genesis_local_states_open_menu() {
    if (s_mode != LOCAL_MENU_NONE) return 0;
    refresh_slots();
    s_status[0] = '\0';
    s_mode = LOCAL_MENU_SLOTS;
    s_selected = 0;
    return 1;
}

int genesis_local_states_is_open() { return s_mode; }

int genesis_local_states_selected_slot() { return s_selected + 1; }

void genesis_local_states_move(int step) {
    const int64_t sel = s_selected;
    if (s_mode == LOCAL_MENU_SLOTS) {
        s_selected = static_cast<int>(std::clamp<int64_t>(sel + step, 0, kLocalSlotCount - 1));
    } else if (s_mode == LOCAL_MENU_REWIND) {
        s_selected = static_cast<int>(std::clamp<int64_t>(sel - step, 0, std::max(s_count - 1, 0)));
    }
}

void genesis_local_states_cancel() {
    s_mode = LOCAL_MENU_NONE;
    s_selected = 0;
}

int genesis_local_states_accept() {
    if (s_mode == LOCAL_MENU_REWIND) return restore(s_selected);
    if (s_mode == LOCAL_MENU_SLOTS) return load_slot();
    return 0;
}

int genesis_local_states_save() {
    if (s_mode != LOCAL_MENU_SLOTS) return 0;
    const int slot = s_selected + 1;
    char path[kLocalPathMax + 32];
    if (!slot_path(slot, path, sizeof path) || !runner_save_state_file(path)) {
        snprintf(s_status, sizeof s_status, "SAVE FAILED");
        return 0;
    }
    write_thumb(slot);
    refresh_slots();
    snprintf(s_status, sizeof s_status, "SLOT %d SAVED", slot);
    return 1;
}

int genesis_local_states_overlay(const uint32_t** pixels, int* width, int* height) {
    if (s_mode == LOCAL_MENU_SLOTS) {
        local_states_draw_slot_menu(s_panel, s_slots, s_selected, s_status);
    } else if (s_mode == LOCAL_MENU_REWIND) {
        // The selected snapshot is the rightmost tile and older ones stand to
        // its left; near the oldest end the oldest repeats.
        LocalStripTile tiles[kLocalStripTiles] = {};
        const int n = std::min(s_count, kLocalStripTiles);
        for (int k = 1; k <= n; ++k) {
            const int back = std::min(s_count - 1, n - k + s_selected);
            tiles[k - 1] = LocalStripTile{s_meta[meta_index(back)].thumb, back == s_selected};
        }
        local_states_draw_rewind_strip(s_panel, tiles, n, s_selected * s_interval / 60.0);
    } else {
        return 0;
    }
    if (pixels) *pixels = s_panel;
    if (width) *width = kLocalPanelWidth;
    if (height) *height = kLocalPanelHeight;
    return 1;
}

const uint32_t* genesis_local_states_live_thumb() { return s_live_thumb; }

int genesis_local_states_snapshot_count() { return s_count; }
