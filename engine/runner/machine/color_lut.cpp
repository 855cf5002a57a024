// Screen colour models. Tube models go from the console level through the
// tube's gamma and luminance into the panel's linear RGB, across to sRGB's
// linear RGB by the two primaries' matrices, then lift the black floor and
// encode for an sRGB display. All models share the D65 white point, so no
// chromatic adaptation is needed.
#include "color_lut.h"

#include <cmath>
#include <cstddef>
#include <cstring>

namespace {

// The console's eight output levels (the machine's normal level table).
constexpr int kLevels[8] = {0, 49, 87, 119, 146, 174, 206, 255};

constexpr Xy kD65{0.3127, 0.329};
constexpr Primaries kSrgb{{0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}, kD65};

// The three numbers after the primaries are gamma, luminance and black floor. This tube drives
// full white at 0.95 of linear light and lifts black to 0.01.
constexpr PanelModel kCrt{{{0.630, 0.340}, {0.310, 0.595}, {0.155, 0.070}, kD65}, 2.4, 0.95, 0.01};
constexpr PanelModel kTrinitron{
    {{0.625, 0.340}, {0.280, 0.595}, {0.155, 0.070}, kD65}, 2.4, 1.0, 0.006};
constexpr PanelModel kComposite{
    {{0.630, 0.340}, {0.310, 0.595}, {0.155, 0.070}, kD65}, 2.2, 0.92, 0.02};

// Byte value -> index of the nearest output level, ties to the lower level.
struct NearestLevel {
    // One entry for each value a byte can hold, so a masked colour channel can index it without a
    // range check.
    uint8_t of[256];
};

// Runs at compile time and compares each byte with all eight levels. For v = 24 the distances to 0
// and 49 are 24 and 25, giving index 0; for v = 25 they are 25 and 24, giving index 1.
constexpr NearestLevel make_nearest() {
    NearestLevel t{};
    for (int v = 0; v < 256; ++v) {
        int best = 0;
        for (int i = 1; i < 8; ++i) {
            const int dbest = v > kLevels[best] ? v - kLevels[best] : kLevels[best] - v;
            const int di = v > kLevels[i] ? v - kLevels[i] : kLevels[i] - v;
            // The strict comparison is what sends ties down: 68 lies 19 from both 49 and 87 and
            // stays at index 1.
            if (di < dbest) best = i;
        }
        t.of[v] = static_cast<uint8_t>(best);
    }
    return t;
}

constexpr NearestLevel kNearest = make_nearest();

// The sRGB curve is a straight line near black and a power above it. Negative input takes the
// linear branch, so pow never sees a negative base here.
double srgb_encode(double v) {
    return v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055;
}

// Rounds to the nearest byte by adding a half and truncating: 0.5 gives 127.5 + 0.5 = 128. Both
// ends are handled before the cast, because converting a double that does not fit the unsigned
// type is undefined.
uint32_t quantise(double v) {
    if (v < 0.0) return 0;
    if (v > 1.0) return 255;
    return static_cast<uint32_t>(v * 255.0 + 0.5);
}

double clamp01(double v) { return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v); }

// The result must start at zero because the inner loop accumulates into it. Applied to a column
// vector, the product does b first and then a.
Mat3 mat_mul(const Mat3& a, const Mat3& b) {
    Mat3 r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) r.m[i][j] += a.m[i][k] * b.m[k][j];
    return r;
}

// Each channel must already be 255 or less, or its upper bits would run into the neighbouring
// channel.
uint32_t argb(uint32_t r, uint32_t g, uint32_t b) { return 0xFF000000u | r << 16 | g << 8 | b; }

// Stores the console levels unchanged. Index 15 has red 7, green 1 and blue 0, so its entry is
// $FFFF3100.
void build_raw(ColorLut* lut) {
    lut->passthrough = true;
    for (int i = 0; i < 512; ++i)
        lut->table[i] = argb(static_cast<uint32_t>(kLevels[i & 7]),
                             static_cast<uint32_t>(kLevels[(i >> 3) & 7]),
                             static_cast<uint32_t>(kLevels[i >> 6]));
}

// Treats the eight levels as even steps of l / 7 under a 2.2 gamma instead of using kLevels. With
// no mixing between channels, one eight-entry table serves red, green and blue.
void build_linear(ColorLut* lut) {
    lut->passthrough = false;
    uint32_t q[8];
    for (int l = 0; l < 8; ++l) q[l] = quantise(srgb_encode(std::pow(l / 7.0, 2.2)));
    for (int i = 0; i < 512; ++i) lut->table[i] = argb(q[i & 7], q[(i >> 3) & 7], q[i >> 6]);
}

// Does the per-level work once for eight levels, then combines them into 512 colours, since the
// matrix step needs all three channels together.
void build_tube(ColorLut* lut, const PanelModel& panel, double darken) {
    lut->passthrough = false;
    if (!(darken > 0.0)) darken = 0.0;  // negative (and NaN) count as 0
    if (darken > 1.0) darken = 1.0;
    // A larger exponent darkens the middle levels only: 0 and 1 raised to any positive power stay
    // as they are, so black and full drive do not move.
    const double gamma = panel.gamma + darken;
    const Mat3 m = mat_mul(mat_inverse(rgb_to_xyz(kSrgb)), rgb_to_xyz(panel.primaries));
    double level[8];
    for (int l = 0; l < 8; ++l) {
        const double c = std::pow(l / 7.0, gamma) * panel.luminance;
        // The cap matters only for a panel with luminance above 1; the three panels defined here
        // do not reach it.
        level[l] = c < 1.0 ? c : 1.0;
    }
    for (int i = 0; i < 512; ++i) {
        const double in[3] = {level[i & 7], level[(i >> 3) & 7], level[i >> 6]};
        uint32_t outc[3];
        for (int row = 0; row < 3; ++row) {
            double v = m.m[row][0] * in[0] + m.m[row][1] * in[1] + m.m[row][2] * in[2];
            // A panel colour outside the sRGB gamut gives a channel below 0 or above 1, so
            // clamping comes first. The remaining range is then squeezed above the floor: for
            // kComposite 0 becomes 0.02, which encodes to about 39, while 1 stays 1.
            v = clamp01(v) * (1.0 - panel.black_floor) + panel.black_floor;
            outc[row] = quantise(srgb_encode(v));
        }
        lut->table[i] = argb(outc[0], outc[1], outc[2]);
    }
}

}  // namespace

bool screen_kind_from_name(const char* name, ScreenKind* out) {
    if (!name) return false;
    static const struct {
        const char* name;
        ScreenKind kind;
    } kNames[] = {{"raw", SCREEN_RAW},
                  {"crt", SCREEN_CRT},
                  {"trinitron", SCREEN_TRINITRON},
                  {"composite", SCREEN_COMPOSITE},
                  {"linear", SCREEN_LINEAR}};
    for (const auto& n : kNames) {
        if (std::strcmp(name, n.name) == 0) {
            // A null `out` is allowed and turns the call into a plain test of the name.
            if (out) *out = n.kind;
            return true;
        }
    }
    return false;
}

// Chromaticities fix only the direction of each primary, not its strength. The columns are built
// with Y = 1, then scaled so that RGB (1, 1, 1) lands exactly on the white point. The y of each
// primary and of the white must not be 0.
Mat3 rgb_to_xyz(const Primaries& p) {
    const Xy prim[3] = {p.red, p.green, p.blue};
    Mat3 cols{};
    for (int c = 0; c < 3; ++c) {
        cols.m[0][c] = prim[c].x / prim[c].y;
        cols.m[1][c] = 1.0;
        cols.m[2][c] = (1.0 - prim[c].x - prim[c].y) / prim[c].y;
    }
    const double white[3] = {p.white.x / p.white.y, 1.0, (1.0 - p.white.x - p.white.y) / p.white.y};
    // Solves cols * scale = white for the three strengths.
    const Mat3 inv = mat_inverse(cols);
    double scale[3];
    for (int r = 0; r < 3; ++r)
        scale[r] = inv.m[r][0] * white[0] + inv.m[r][1] * white[1] + inv.m[r][2] * white[2];
    Mat3 out{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) out.m[r][c] = cols.m[r][c] * scale[c];
    return out;
}

// The matrix must be invertible, since the determinant is divided by without a test; for primaries
// this means three points not on one line.
Mat3 mat_inverse(const Mat3& a) {
    const auto& m = a.m;
    Mat3 cof{};
    // The alternating cofactor signs are already folded into the order of the two products, so no
    // separate negation follows.
    cof.m[0][0] = m[1][1] * m[2][2] - m[1][2] * m[2][1];
    cof.m[0][1] = m[1][2] * m[2][0] - m[1][0] * m[2][2];
    cof.m[0][2] = m[1][0] * m[2][1] - m[1][1] * m[2][0];
    cof.m[1][0] = m[0][2] * m[2][1] - m[0][1] * m[2][2];
    cof.m[1][1] = m[0][0] * m[2][2] - m[0][2] * m[2][0];
    cof.m[1][2] = m[0][1] * m[2][0] - m[0][0] * m[2][1];
    cof.m[2][0] = m[0][1] * m[1][2] - m[0][2] * m[1][1];
    cof.m[2][1] = m[0][2] * m[1][0] - m[0][0] * m[1][2];
    cof.m[2][2] = m[0][0] * m[1][1] - m[0][1] * m[1][0];
    const double det = m[0][0] * cof.m[0][0] + m[0][1] * cof.m[0][1] + m[0][2] * cof.m[0][2];
    // The inverse is the transposed cofactor matrix over the determinant.
    Mat3 inv{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) inv.m[r][c] = cof.m[c][r] / det;
    return inv;
}

void color_lut_build(ColorLut* lut, ScreenKind screen, double darken) {
    switch (screen) {
        case SCREEN_CRT: build_tube(lut, kCrt, darken); break;
        case SCREEN_TRINITRON: build_tube(lut, kTrinitron, darken); break;
        case SCREEN_COMPOSITE: build_tube(lut, kComposite, darken); break;
        case SCREEN_LINEAR: build_linear(lut); break;
        // The raw kind and any value outside the enum both end up here, so the table is filled in
        // every case.
        default: build_raw(lut); break;
    }
}

// Does not look at `passthrough`: the raw table also snaps pixels to the eight levels. Source
// alpha is ignored and the output is opaque, as every table entry has alpha $FF.
void color_lut_map_frame(const ColorLut* lut, const uint32_t* src, uint32_t* dst, int width,
                         int height, int stride_px) {
    if (width <= 0 || height <= 0) return;
    for (int y = 0; y < height; ++y) {
        const uint32_t* s = src + static_cast<std::ptrdiff_t>(y) * stride_px;
        uint32_t* d = dst + static_cast<std::ptrdiff_t>(y) * stride_px;
        for (int x = 0; x < width; ++x) {
            // The pixel is read before the same position is written, so `src` and `dst` may be the
            // same buffer.
            const uint32_t c = s[x];
            const uint32_t r = kNearest.of[(c >> 16) & 0xFF];
            const uint32_t g = kNearest.of[(c >> 8) & 0xFF];
            const uint32_t b = kNearest.of[c & 0xFF];
            d[x] = lut->table[b << 6 | g << 3 | r];
        }
    }
}
