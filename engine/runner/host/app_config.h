// The user's host settings ("settings.ini", written by the launcher and by
// hand) and the persistent form of the player bindings. This program reads
// the file once at start-up and never rewrites it; the writer serves the
// launcher and tests.
#pragma once

#include <cstddef>

struct GameVideo;

struct AppConfig {
    int window_scale;       // multiple of 320 x 224 (clamped to 1..8 where the window is made)
    int fullscreen;         // 0 windowed, 1 desktop fullscreen, 2 exclusive
    int linear_filter;
    int widescreen;         // requested; no effect on this game's picture
    int widescreen_cells;   // extra 8-pixel cells per side (used when above 0)
    int custom_widescreen;  // a custom video adapter's switch
    int custom_aspect;      // 0 "fit", 1 "16:9", 2 "21:9", 3 "32:9"
    int volume;             // percent
    int skip_launcher;
    int rewind_enabled;
    int rewind_depth;
    int rewind_interval;
};

extern AppConfig g_app_config;

// What the window and the widescreen request take of the settings.
constexpr int kWindowScaleMin = 1;
constexpr int kWindowScaleMax = 8;
constexpr int kFullscreenMax = 2;
constexpr int kWidescreenCellsDefault = 8;  // when the setting is not above 0

void app_config_defaults();
// 1 when the file was read, 0 when it was not (missing, not a regular file,
// too large, or not text: then nothing in it is used). Writes g_app_config
// and g_input_map, and says on standard error what it does not take.
int app_config_load(const char* path);
// 1 when written and closed without error.
int app_config_save(const char* path);
int app_config_set_video_default(const char* mode);
const char* app_config_aspect_mode(int index);
int app_config_aspect_index(const char* name);
void app_config_apply_video(const GameVideo* video);

// The one-line per-image file ("rom-%s.cfg"); unused by this program.
int rom_cfg_read(const char* path, char* out, size_t out_len);
void rom_cfg_write(const char* path, const char* rom_path);
