#include "app_config.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "input_map.h"
#include "settings_text.h"
#include "audio_out/audio.h"
#include "files/runner_paths.h"
#include "m68k/game_spec.h"
#include "state/local_states.h"

AppConfig g_app_config;

namespace {

int s_default_custom_widescreen;
int s_default_custom_aspect;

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

int to_int(const char* v) {
    errno = 0;
    const long n = strtol(v, nullptr, 10);
    if (errno == ERANGE || n < INT_MIN || n > INT_MAX) {
        s_number_out_of_range = true;
        return 0;
    }
    return static_cast<int>(n);
}

// Whether strtol finds a number at the start of the text (what follows it,
// such as a comment, does not count).
bool is_number(const char* v) {
    char* end = nullptr;
    strtol(v, &end, 10);
    return end != v;
}

// How a value is written. Plain: an optional '-' and decimal digits,
// perhaps followed by blanks and a comment (';' or '#'), as the launcher
// writes them. Loose: text that strtol reads a number from but that says
// something else ("+4", "3abc", "1e3", "0x10"): the number strtol reads is
// used, and reported. None: no number at all.
enum NumberForm { NUM_PLAIN, NUM_LOOSE, NUM_NONE };

NumberForm number_form(const char* v) {
    const char* p = v;
    if (*p == '-') ++p;
    if (*p >= '0' && *p <= '9') {
        while (*p >= '0' && *p <= '9') ++p;
        while (is_blank(*p)) ++p;
        if (*p == 0 || *p == ';' || *p == '#') return NUM_PLAIN;
    }
    return is_number(v) ? NUM_LOOSE : NUM_NONE;
}

// The line being applied, for the messages about its value: a value that
// its user will not take as written is reported with its section, key and
// the value used instead, never changed without a word.
struct Line {
    const char* section;
    const char* key;
    const char* value;
};

// The file being read, for its messages (at most kSettingsReportMax of
// them are said; a file of many bad lines is not repeated line by line).
SettingsText* s_text;

void say(const Line& l, const char* what) {
    char key[96], value[96];
    settings_text_say(s_text, "%s.%s = %s %s", l.section, settings_text_excerpt(l.key, 64, key, sizeof key),
                      settings_text_excerpt(l.value, 64, value, sizeof value), what);
}

// A number value that is not written as one: reported with the value
// used (`used`); true when it said so.
bool said_form(const Line& l, int used) {
    const NumberForm form = number_form(l.value);
    if (form == NUM_PLAIN) return false;
    char what[96];
    snprintf(what, sizeof what, "is %s; using %d",
             form == NUM_NONE ? "not a number" : "not written as a whole decimal number", used);
    say(l, what);
    return true;
}

// A number that its user keeps within lo..hi (clamping it there). The
// number is returned as read; the settings keep it so.
int bounded(const Line& l, int lo, int hi) {
    const int v = to_int(l.value);
    if (s_number_out_of_range) return v;
    const int used = v < lo ? lo : v > hi ? hi : v;
    if (!said_form(l, used) && used != v) {
        char what[96];
        snprintf(what, sizeof what, "is out of range (%d-%d); using %d", lo, hi, used);
        say(l, what);
    }
    return v;
}

// A number of any value (a switch that any non-zero value turns on, a
// count with no bound here): only text that is not written as a number is
// reported.
int number(const Line& l) {
    const int v = to_int(l.value);
    if (!s_number_out_of_range) said_form(l, v);
    return v;
}

// A number with a few meaningful values, where anything else is taken as
// `used` (computed by the caller from the number).
int choice(const Line& l, int lo, int hi, int (*used_for)(int)) {
    const int v = to_int(l.value);
    if (s_number_out_of_range) return v;
    if (number_form(l.value) == NUM_LOOSE) {
        said_form(l, used_for(v));
    } else if (!is_number(l.value) || v < lo || v > hi) {
        char what[96];
        snprintf(what, sizeof what, "is %s (%d-%d); using %d", is_number(l.value) ? "out of range" : "not a number",
                 lo, hi, used_for(v));
        say(l, what);
    }
    return v;
}

Section known_section(const char* name, int* player) {
    if (!strcmp(name, "video")) return SEC_VIDEO;
    if (!strcmp(name, "audio")) return SEC_AUDIO;
    if (!strcmp(name, "launcher")) return SEC_LAUNCHER;
    if (!strcmp(name, "rewind")) return SEC_REWIND;
    if (!strcmp(name, "mods.widescreen")) return SEC_MODS_WS;
    if (!strncmp(name, "input.p", 7) && name[7] >= '1' && name[7] <= '6' && name[8] == 0) {
        *player = name[7] - '1';
        return SEC_INPUT;
    }
    return SEC_NONE;
}

// "[name]": the section named by the text up to the first ']'. A header
// without its ']', or naming no section this program reads ("[input.p9]",
// "[Video]"), is reported, and the keys under it are ignored up to the next
// section.
Section parse_section(const char* line, int* player, char* name, size_t name_cap) {
    const char* end = strchr(line + 1, ']');
    name[0] = 0;
    char shown[96];
    if (!end) {
        settings_text_excerpt(line, 80, shown, sizeof shown);
        settings_text_say(s_text, "the section header %s has no closing ']'; the keys under it are ignored", shown);
        return SEC_NONE;
    }
    const size_t n = static_cast<size_t>(end - (line + 1));
    Section sec = SEC_NONE;
    if (n < name_cap) {
        memcpy(name, line + 1, n);
        name[n] = 0;
        sec = known_section(name, player);
    }
    if (sec == SEC_NONE) {
        char header[1024];
        snprintf(header, sizeof header, "%.*s", static_cast<int>(n + 2), line);
        settings_text_say(s_text,
                          "line %d: %s is not a section this program reads (video, audio, launcher, rewind, "
                          "mods.widescreen, input.p1 to input.p6); the keys under it are ignored",
                          s_text->line, settings_text_excerpt(header, 80, shown, sizeof shown));
    }
    return sec;
}

int button_index(const char* name) {
    for (int b = 0; b < GB_COUNT; ++b) {
        if (!strcmp(name, input_button_name(b))) return b;
    }
    return -1;
}

// "button:N", "axis:N:S" (direction from the character after the last ':'),
// anything else unbound; a number the controller has no button or axis
// for is reported, as is a value of no known form ("none" unbinds quietly).
GamepadBind parse_bind(const Line& l) {
    const char* v = l.value;
    GamepadBind b{GP_BIND_NONE, 0, 0};
    if (!strncmp(v, "button:", 7)) {
        b.kind = GP_BIND_BUTTON;
        b.code = to_int(v + 7);
        if (!s_number_out_of_range && number_form(v + 7) == NUM_LOOSE) {
            char what[96];
            snprintf(what, sizeof what, "is not written as button:N; using button:%d", b.code);
            say(l, what);
        }
        if (!s_number_out_of_range && (!is_number(v + 7) || b.code < 0 || b.code >= kGamepadButtonCount)) {
            char what[96];
            snprintf(what, sizeof what, "names no controller button (0-%d); unbound", kGamepadButtonCount - 1);
            say(l, what);
        }
    } else if (!strncmp(v, "axis:", 5)) {
        b.kind = GP_BIND_AXIS;
        b.code = to_int(v + 5);
        const char* last = strrchr(v, ':');
        b.axis_dir = last && last[1] == '-' ? -1 : 1;
        if (!s_number_out_of_range && (!is_number(v + 5) || b.code < 0 || b.code >= kGamepadAxisCount)) {
            char what[96];
            snprintf(what, sizeof what, "names no controller axis (0-%d); unbound", kGamepadAxisCount - 1);
            say(l, what);
        }
    } else if (strcmp(v, "none") != 0) {
        say(l, "is not button:N, axis:N:S or none; unbound");
    }
    return b;
}

// The device bits its users test (keyboard 1, controller 2).
int device_used(int v) { return v & INPUT_DEV_BOTH; }
// Anything but the six-button pad is the three-button pad.
int pad_type_used(int v) { return v == PAD_6BUTTON ? PAD_6BUTTON : PAD_3BUTTON; }
// Only 1 turns the custom widescreen switch on.
int switch_used(int v) { return v == 1 ? 1 : 0; }

// Each applies a line of its section; false when the key is none of its
// settings.
bool apply_input(PlayerInput& pi, const Line& l) {
    const char* key = l.key;
    if (!strcmp(key, "device")) {
        pi.device = choice(l, INPUT_DEV_NONE, INPUT_DEV_BOTH, device_used);
    } else if (!strcmp(key, "pad_type")) {
        pi.pad_type = choice(l, PAD_3BUTTON, PAD_6BUTTON, pad_type_used);
    } else if (!strcmp(key, "deadzone")) {
        pi.deadzone_pct = bounded(l, 0, kDeadzoneMaxPct);
    } else if (!strncmp(key, "key.", 4)) {
        const int b = button_index(key + 4);
        if (b < 0) return false;
        pi.key[b] = number(l);
        if (!s_number_out_of_range && pi.key[b] != 0 && (pi.key[b] < kKeyScancodeMin || pi.key[b] > kKeyScancodeMax)) {
            char what[96];
            snprintf(what, sizeof what, "is out of range (0-%d); unbound", kKeyScancodeMax);
            say(l, what);
        }
    } else if (!strncmp(key, "pad.", 4)) {
        const int b = button_index(key + 4);
        if (b < 0) return false;
        pi.pad[b] = GamepadBind{GP_BIND_NONE, 0, 0};
        pi.pad[b] = parse_bind(l);
    } else {
        return false;
    }
    return true;
}

bool apply_line(Section sec, int player, const Line& l, AppConfig& c) {
    const char* key = l.key;
    switch (sec) {
    case SEC_VIDEO:
        if (!strcmp(key, "window_scale")) c.window_scale = bounded(l, kWindowScaleMin, kWindowScaleMax);
        else if (!strcmp(key, "fullscreen")) {
            const int v = bounded(l, 0, kFullscreenMax);
            c.fullscreen = v < 0 ? 0 : v > kFullscreenMax ? kFullscreenMax : v;
        } else if (!strcmp(key, "linear_filter")) c.linear_filter = number(l);
        else if (!strcmp(key, "widescreen")) c.widescreen = number(l);
        else if (!strcmp(key, "widescreen_cells")) {
            c.widescreen_cells = to_int(l.value);
            if (!s_number_out_of_range && c.widescreen_cells <= 0) {
                char what[64];
                snprintf(what, sizeof what, "is not above 0; using %d", kWidescreenCellsDefault);
                say(l, what);
            }
        } else return false;
        return true;
    case SEC_AUDIO:
        if (strcmp(key, "volume") != 0) return false;
        c.volume = bounded(l, 0, kAudioVolumeMax);
        return true;
    case SEC_LAUNCHER:
        if (strcmp(key, "skip_launcher") != 0) return false;
        c.skip_launcher = number(l);
        return true;
    case SEC_REWIND:
        if (!strcmp(key, "enabled")) c.rewind_enabled = number(l) != 0 ? 1 : 0;
        else if (!strcmp(key, "depth")) c.rewind_depth = bounded(l, kRewindDepthMin, kRewindDepthMax);
        else if (!strcmp(key, "interval")) c.rewind_interval = bounded(l, kRewindIntervalMin, kRewindIntervalMax);
        else return false;
        return true;
    case SEC_MODS_WS:
        if (!strcmp(key, "enabled")) c.custom_widescreen = switch_used(choice(l, 0, 1, switch_used));
        else if (!strcmp(key, "aspect")) {
            const int i = app_config_aspect_index(l.value);
            if (i < 0) say(l, "is not adaptive, fit, 16:9, 21:9 or 32:9; using fit");
            c.custom_aspect = i < 0 ? 0 : i;
        } else return false;
        return true;
    case SEC_INPUT:
        return apply_input(g_input_map.p[player], l);
    case SEC_NONE:
        break;
    }
    return false;
}

// One key-value line of a known section, applied only when every number in
// it fits; a key that is none of the section's settings is reported.
void apply(Section sec, const char* sec_name, int player, const char* key, const char* value) {
    AppConfig config = g_app_config;
    const PlayerInput input = g_input_map.p[player];
    s_number_out_of_range = false;
    const Line line{sec_name, key, value};
    if (!apply_line(sec, player, line, config)) {
        char shown[96];
        settings_text_say(s_text, "line %d: %s is not a setting of [%s]; the line is ignored", s_text->line,
                          settings_text_excerpt(key, 64, shown, sizeof shown), sec_name);
        return;
    }
    if (s_number_out_of_range) {
        g_input_map.p[player] = input;
        say(line, "is out of range for a number; the line is ignored");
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

int app_config_load(const char* path) {
    SettingsText text;
    if (!settings_text_open(&text, path, "[settings]", "settings.ini", "the defaults are used")) return 0;
    s_text = &text;
    // Lines are at most 511 characters. A longer line is malformed: it is
    // skipped whole, never read as several shorter ones.
    char line[512];
    char shown[96];
    Section sec = SEC_NONE;
    bool any_section = false;  // keys before the first header belong to none
    char sec_name[64] = "";
    int player = 0;
    while (settings_text_line(&text, line, sizeof line)) {
        char* s = skip_blanks(line);
        trim_right(s);
        if (*s == 0 || *s == '#' || *s == ';') continue;
        if (*s == '[') {
            sec = parse_section(s, &player, sec_name, sizeof sec_name);
            any_section = true;
            continue;
        }
        char* eq = strchr(s, '=');
        if (!eq) {
            settings_text_say(&text, "line %d is not a key = value line (%s); the line is ignored", text.line,
                              settings_text_excerpt(s, 64, shown, sizeof shown));
            continue;
        }
        *eq = 0;
        char* key = s;
        char* value = skip_blanks(eq + 1);
        trim_right(key);
        trim_right(value);
        if (*key == 0) {
            settings_text_say(&text, "line %d has no key before its '='; the line is ignored", text.line);
        } else if (!any_section) {
            settings_text_say(&text, "line %d: %s comes before any section; the line is ignored", text.line,
                              settings_text_excerpt(key, 64, shown, sizeof shown));
        } else if (sec != SEC_NONE) {
            apply(sec, sec_name, player, key, value);
        }
    }
    settings_text_close(&text);
    s_text = nullptr;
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
        char buf[48];
        for (int b = 0; b < GB_COUNT; ++b) {
            fprintf(f, "pad.%s = %s\n", input_button_name(b), bind_text(pi.pad[b], buf, sizeof buf));
        }
        fprintf(f, "\n");
    }
    const bool err = ferror(f) != 0;
    const bool closed = fclose(f) == 0;
    return !err && closed ? 1 : 0;
}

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
    if (n >= out_len) return 0;  // never hand back a shortened path
    memcpy(out, s, n + 1);
    return 1;
}

void rom_cfg_write(const char* path, const char* rom_path) {
    if (!path || !rom_path || !*rom_path) return;
    FILE* f = fopen(path, "wb");
    if (!f) return;
    fprintf(f, "%s\n", rom_path);
    fclose(f);
}
