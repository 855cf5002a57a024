/*
 * Keeps the program's settings in a hand-editable text file of sections and "key = value" lines,
 * and a ROM path in a separate one-line file. Loading goes line by line: a header selects the
 * section, and each pair is then applied to g_app_config or g_input_map, or refused as a whole.
 * Keys absent from the file keep their current values, so defaults belong before a load. Saving
 * writes the same two globals back in a form the loader accepts.
 */
#include "app_config.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game_spec.h"
#include "input_map.h"
#include "runner_paths.h"
#include "whole_lines.h"

AppConfig g_app_config;

namespace {

// Video defaults kept apart from g_app_config: app_config_set_video_default stores them, and they
// reach the settings when app_config_defaults next runs.
int s_default_custom_widescreen;
int s_default_custom_aspect;

// Indexed by custom_aspect. The order must match the numbers app_config_aspect_index returns, or a
// saved aspect would load back as a different one.
constexpr const char* kAspectNames[4] = {"fit", "16:9", "21:9", "32:9"};

enum Section { SEC_NONE, SEC_VIDEO, SEC_AUDIO, SEC_LAUNCHER, SEC_REWIND, SEC_MODS_WS, SEC_INPUT };

bool is_blank(char c) { return c == ' ' || c == '\t'; }

char* skip_blanks(char* s) {
    while (is_blank(*s)) ++s;
    return s;
}

void trim_right(char* s) {
    size_t n = strlen(s);
    while (n > 0 && (is_blank(s[n - 1]) || s[n - 1] == '\r' || s[n - 1] == '\n')) s[--n] = 0;
}

// Set by to_int when a number does not fit an int: the line holding it is
// then refused whole, as a malformed line is, instead of being read as some
// other number.
bool s_number_out_of_range;

// Reads leading digits and ignores what follows, so "1        ; 0 none" gives 1, which lets saved
// lines carry trailing remarks. Text with no number gives 0.
int to_int(const char* v) {
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
    // otherwise refuse a good number.
    errno = 0;
    const long n = strtol(v, nullptr, 10);
    // Both tests are needed: where long is wider than int the limits catch the excess, and where
    // they are the same size only ERANGE does.
    if (errno == ERANGE || n < INT_MIN || n > INT_MAX) {
        s_number_out_of_range = true;
        return 0;
    }
    return static_cast<int>(n);
}

// "[name]": the section named by the text up to the first ']'.
Section parse_section(const char* line, int* player) {
    const char* end = strchr(line + 1, ']');
    const size_t n = end ? static_cast<size_t>(end - (line + 1)) : strlen(line + 1);
    char name[64];
    // Leaves room for the terminator: 63 characters fit, while a longer name counts as an unknown
    // section.
    if (n >= sizeof name) return SEC_NONE;
    memcpy(name, line + 1, n);
    name[n] = 0;
    if (!strcmp(name, "video")) return SEC_VIDEO;
    if (!strcmp(name, "audio")) return SEC_AUDIO;
    if (!strcmp(name, "launcher")) return SEC_LAUNCHER;
    if (!strcmp(name, "rewind")) return SEC_REWIND;
    if (!strcmp(name, "mods.widescreen")) return SEC_MODS_WS;
    // The terminator at index 8 rejects names such as "input.p10". "input.p3" gives player 2, and
    // *player is left alone for other sections.
    if (!strncmp(name, "input.p", 7) && name[7] >= '1' && name[7] <= '6' && name[8] == 0) {
        *player = name[7] - '1';
        return SEC_INPUT;
    }
    return SEC_NONE;
}

// Matches the same names app_config_save writes; -1 means an unknown button, whose line the caller
// ignores.
int button_index(const char* name) {
    for (int b = 0; b < GB_COUNT; ++b) {
        if (!strcmp(name, input_button_name(b))) return b;
    }
    return -1;
}

// "button:N", "axis:N:S" (direction from the character after the last ':'),
// anything else unbound.
GamepadBind parse_bind(const char* v) {
    GamepadBind b{GP_BIND_NONE, 0, 0};
    if (!strncmp(v, "button:", 7)) {
        b.kind = GP_BIND_BUTTON;
        b.code = to_int(v + 7);
    } else if (!strncmp(v, "axis:", 5)) {
        b.kind = GP_BIND_AXIS;
        // Conversion stops at the second colon, so "axis:3:-" gives code 3 and the direction is
        // read separately as -1. A missing sign means +1.
        b.code = to_int(v + 5);
        const char* last = strrchr(v, ':');
        b.axis_dir = last && last[1] == '-' ? -1 : 1;
    }
    return b;
}

void apply_input(PlayerInput& pi, const char* key, const char* value) {
    if (!strcmp(key, "device")) {
        pi.device = to_int(value);
    } else if (!strcmp(key, "pad_type")) {
        pi.pad_type = to_int(value);
    } else if (!strcmp(key, "deadzone")) {
        pi.deadzone_pct = to_int(value);
    } else if (!strncmp(key, "key.", 4)) {
        const int b = button_index(key + 4);
        if (b >= 0) pi.key[b] = to_int(value);
    } else if (!strncmp(key, "pad.", 4)) {
        const int b = button_index(key + 4);
        if (b >= 0) {
            pi.pad[b] = GamepadBind{GP_BIND_NONE, 0, 0};
            pi.pad[b] = parse_bind(value);
        }
    }
}

void apply_line(Section sec, int player, const char* key, const char* value, AppConfig& c) {
    switch (sec) {
    case SEC_VIDEO:
        if (!strcmp(key, "window_scale")) c.window_scale = to_int(value);
        else if (!strcmp(key, "fullscreen")) {
            const int v = to_int(value);
            // Clamped to 0..2, so 5 becomes 2 and -1 becomes 0.
            c.fullscreen = v < 0 ? 0 : v > 2 ? 2 : v;
        } else if (!strcmp(key, "linear_filter")) c.linear_filter = to_int(value);
        else if (!strcmp(key, "widescreen")) c.widescreen = to_int(value);
        else if (!strcmp(key, "widescreen_cells")) c.widescreen_cells = to_int(value);
        break;
    case SEC_AUDIO:
        if (!strcmp(key, "volume")) c.volume = to_int(value);
        break;
    case SEC_LAUNCHER:
        if (!strcmp(key, "skip_launcher")) c.skip_launcher = to_int(value);
        break;
    case SEC_REWIND:
        if (!strcmp(key, "enabled")) c.rewind_enabled = to_int(value) != 0 ? 1 : 0;
        else if (!strcmp(key, "depth")) c.rewind_depth = to_int(value);
        else if (!strcmp(key, "interval")) c.rewind_interval = to_int(value);
        break;
    case SEC_MODS_WS:
        // Only exactly 1 turns this on, unlike the rewind switch above, where any nonzero number
        // does.
        if (!strcmp(key, "enabled")) c.custom_widescreen = to_int(value) == 1 ? 1 : 0;
        else if (!strcmp(key, "aspect")) {
            // The whole value must match a name, so a remark after it makes it unknown; unknown
            // names fall back to 0, "fit".
            const int i = app_config_aspect_index(value);
            c.custom_aspect = i < 0 ? 0 : i;
        }
        break;
    case SEC_INPUT:
        apply_input(g_input_map.p[player], key, value);
        break;
    case SEC_NONE:
        break;
    }
}

// One key-value line, applied only when every number in it fits.
void apply(Section sec, int player, const char* key, const char* value) {
    // Settings are edited in this copy and committed at the end, but apply_input writes straight
    // into g_input_map, so the player's previous input is kept for restoring.
    AppConfig config = g_app_config;
    const PlayerInput input = g_input_map.p[player];
    s_number_out_of_range = false;
    apply_line(sec, player, key, value, config);
    if (s_number_out_of_range) {
        g_input_map.p[player] = input;
        return;
    }
    g_app_config = config;
}

const char* bind_text(const GamepadBind& b, char* buf, size_t cap) {
    if (b.kind == GP_BIND_BUTTON) snprintf(buf, cap, "button:%d", b.code);
    else if (b.kind == GP_BIND_AXIS) snprintf(buf, cap, "axis:%d:%c", b.code, b.axis_dir < 0 ? '-' : '+');
    else snprintf(buf, cap, "none");
    return buf;
}

}  // namespace

// Fields not set here become zero. The input map is not touched.
void app_config_defaults() {
    g_app_config = AppConfig{};
    g_app_config.window_scale = 2;
    g_app_config.widescreen_cells = 8;
    g_app_config.custom_widescreen = s_default_custom_widescreen;
    g_app_config.custom_aspect = s_default_custom_aspect;
    g_app_config.volume = 100;
    g_app_config.rewind_enabled = 1;
    g_app_config.rewind_depth = 60;
    g_app_config.rewind_interval = 6;
}

// Returns 1 once the file has opened, even if some lines were ignored or refused; 0 leaves the
// settings as they were.
int app_config_load(const char* path) {
    FILE* f = runner_open_regular(path, "rb");
    if (!f) return 0;
    // Lines are at most 511 characters. A longer line is malformed: it is
    // skipped whole, never read as several shorter ones.
    char line[514];  // 511 characters, "\r\n" and the terminator
    Section sec = SEC_NONE;
    int player = 0;
    while (read_whole_line(f, line, sizeof line)) {
        char* s = skip_blanks(line);
        if (*s == 0 || *s == '\r' || *s == '\n' || *s == '#' || *s == ';') continue;
        if (*s == '[') {
            // An unknown header yields SEC_NONE, so the keys below it are ignored instead of
            // landing in the previous section.
            sec = parse_section(s, &player);
            continue;
        }
        // Splits at the first '=', so later ones stay in the value.
        char* eq = strchr(s, '=');
        if (!eq) continue;
        *eq = 0;
        char* key = s;
        char* value = skip_blanks(eq + 1);
        trim_right(key);
        // Also removes the line ending, which would otherwise stop text values such as "16:9" from
        // matching.
        trim_right(value);
        apply(sec, player, key, value);
    }
    fclose(f);
    return 1;
}

int app_config_save(const char* path) {
    FILE* f = path ? fopen(path, "wb") : nullptr;
    if (!f) return 0;
    const AppConfig& c = g_app_config;
    fprintf(f, "# cartforge launcher settings. Edited by the launcher;\n# hand-editable. SDL scancodes are numeric (see "
               "SDL_scancode.h).\n\n");
    fprintf(f, "[video]\n");
    fprintf(f, "window_scale = %d\n", c.window_scale);
    fprintf(f, "fullscreen = %d\n", c.fullscreen);
    fprintf(f, "linear_filter = %d\n", c.linear_filter);
    fprintf(f, "widescreen = %d\n", c.widescreen);
    fprintf(f, "widescreen_cells = %d\n\n", c.widescreen_cells);
    fprintf(f, "[audio]\n");
    fprintf(f, "volume = %d\n\n", c.volume);
    fprintf(f, "[launcher]\n");
    fprintf(f, "skip_launcher = %d\n\n", c.skip_launcher);
    fprintf(f, "[rewind]\nenabled = %d\ndepth = %d\ninterval = %d\n\n", c.rewind_enabled, c.rewind_depth,
            c.rewind_interval);
    fprintf(f, "[mods.widescreen]\nenabled = %d\naspect = %s\n\n", c.custom_widescreen,
            app_config_aspect_mode(c.custom_aspect));
    for (int p = 0; p < INPUT_MAX_PLAYERS; ++p) {
        const PlayerInput& pi = g_input_map.p[p];
        fprintf(f, "[input.p%d]\n", p + 1);
        fprintf(f, "device = %d        ; 0 none, 1 keyboard, 2 gamepad, 3 both\n", pi.device);
        fprintf(f, "pad_type = %d      ; 0 = 3-button, 1 = 6-button\n", pi.pad_type);
        fprintf(f, "deadzone = %d\n", pi.deadzone_pct);
        for (int b = 0; b < GB_COUNT; ++b) fprintf(f, "key.%s = %d\n", input_button_name(b), pi.key[b]);
        // Large enough for the longest binding, "axis:-2147483648:+", at 18 characters plus the
        // terminator.
        char buf[48];
        for (int b = 0; b < GB_COUNT; ++b) {
            fprintf(f, "pad.%s = %s\n", input_button_name(b), bind_text(pi.pad[b], buf, sizeof buf));
        }
        fprintf(f, "\n");
    }
    // Must be read before fclose ends the stream's life. The close is checked too, because
    // buffered text may only fail to reach the file then.
    const bool err = ferror(f) != 0;
    const bool closed = fclose(f) == 0;
    return !err && closed ? 1 : 0;
}

// Null or "off" disables the default. An unknown name returns 0 and keeps the earlier defaults,
// and g_app_config itself does not change here.
int app_config_set_video_default(const char* mode) {
    if (!mode || !strcmp(mode, "off")) {
        s_default_custom_widescreen = 0;
        s_default_custom_aspect = 0;
        return 1;
    }
    const int i = app_config_aspect_index(mode);
    if (i < 0) return 0;
    s_default_custom_widescreen = 1;
    s_default_custom_aspect = i;
    return 1;
}

const char* app_config_aspect_mode(int index) { return index >= 0 && index < 4 ? kAspectNames[index] : "fit"; }

// Accepts "adaptive" as another name for index 0, which is saved back as "fit".
int app_config_aspect_index(const char* name) {
    if (!name) return -1;
    if (!strcmp(name, "adaptive") || !strcmp(name, "fit")) return 0;
    if (!strcmp(name, "16:9")) return 1;
    if (!strcmp(name, "21:9")) return 2;
    if (!strcmp(name, "32:9")) return 3;
    return -1;
}

void app_config_apply_video(const GameVideo* video) {
    // A custom video driver would be told "off" or the aspect name here. The
    // adapter's GameVideo hooks take a picture size, not a mode name, and
    // this game has no driver, so there is nothing to hand the name to.
    (void)video;
}

int rom_cfg_read(const char* path, char* out, size_t out_len) {
    if (!out || out_len == 0) return 0;
    // Every later failure therefore leaves an empty string in out.
    out[0] = 0;
    FILE* f = runner_open_regular(path, "rb");
    if (!f) return 0;
    char line[4096];
    const bool got = fgets(line, sizeof line, f) != nullptr;
    fclose(f);
    if (!got) return 0;
    char* s = skip_blanks(line);
    trim_right(s);
    if (!*s) return 0;
    const size_t n = strlen(s);
    // The terminator needs a byte too: a 10-character path requires out_len of at least 11.
    if (n >= out_len) return 0;  // never hand back a shortened path
    memcpy(out, s, n + 1);
    return 1;
}

void rom_cfg_write(const char* path, const char* rom_path) {
    // Checked before opening, since "wb" empties the file: a missing or empty ROM path leaves the
    // remembered one in place.
    if (!path || !rom_path || !*rom_path) return;
    FILE* f = fopen(path, "wb");
    if (!f) return;
    fprintf(f, "%s\n", rom_path);
    fclose(f);
}
