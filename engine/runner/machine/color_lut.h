// Screen colour models: recolour a finished frame at presentation time to
// imitate a kind of display. A model is a 512-entry table from console colour
// (three bits each of red, green and blue) to ARGB; mapping a frame snaps each
// pixel back to its console colour and looks the table up. The emulated
// picture itself never changes.
#pragma once

#include <cstdint>

enum ScreenKind : int {
    SCREEN_RAW = 0,
    SCREEN_CRT = 1,
    SCREEN_TRINITRON = 2,
    SCREEN_COMPOSITE = 3,
    SCREEN_LINEAR = 4,
};

// Indexed by blue << 6 | green << 3 | red (3-bit levels).
struct ColorLut {
    uint32_t table[512];
    bool passthrough;  // set for the raw model
};

static_assert(sizeof(ColorLut) == 2052);

struct Xy {
    double x;
    double y;
};

struct Primaries {
    Xy red;
    Xy green;
    Xy blue;
    Xy white;
};

struct Mat3 {
    double m[3][3];  // row-major
};

struct PanelModel {
    Primaries primaries;
    double gamma;
    double luminance;
    double black_floor;
};

// "raw", "crt", "trinitron", "composite", "linear" (exact, case-sensitive):
// stores the kind and returns true; anything else returns false and leaves
// `out` unchanged.
bool screen_kind_from_name(const char* name, ScreenKind* out);

// Fills `lut` for a kind. `darken` is added to the tube models' gamma,
// clamped to 0..1.
void color_lut_build(ColorLut* lut, ScreenKind screen, double darken);

// Maps `height` rows of `width` ARGB pixels from `src` to `dst`, rows
// `stride_px` pixels apart; nothing happens for a width or height of 0 or less.
void color_lut_map_frame(const ColorLut* lut, const uint32_t* src, uint32_t* dst, int width,
                         int height, int stride_px);

// RGB to CIE XYZ for a set of primaries, white mapped to Y = 1.
Mat3 rgb_to_xyz(const Primaries& primaries);
Mat3 mat_inverse(const Mat3& m);
