// Shared between the renderer's files: the sprite layers of the row being
// drawn, the row geometry and the host extension state. Not for use outside
// the renderer.
#pragma once

#include <cstdint>

#include "genesis_vdp_render.h"

// What a sprite left at a position, as flag bits.
constexpr uint8_t kSprHilite = 0x10;  // a highlight operator pixel lies here
constexpr uint8_t kSprShadow = 0x20;  // a shadow operator pixel lies here
constexpr uint8_t kSprDrawn = 0x40;   // an opaque sprite pixel (later sprites collide with it)
constexpr uint8_t kSprHigh = 0x80;    // its priority bit

// Bytes before and after the positions of the sprite layers: a block of 32
// positions drawn from where a sprite starts stays inside the arrays.
constexpr int kGvdpSpriteMargin = 32;

// The sprite layers of the row being drawn, one byte per output position,
// reused for every row. Positions no sprite drew or marked hold 0 in both.
struct GvdpSpriteLayers {
    alignas(32) uint8_t idx_mem[kGvdpSpriteMargin + kGvdpMaxRow + kGvdpSpriteMargin];
    alignas(32) uint8_t flags_mem[kGvdpSpriteMargin + kGvdpMaxRow + kGvdpSpriteMargin];
    int dirty_from, dirty_to;  // the positions that may be non-zero
    bool any;                  // a sprite was drawn or marked on the row (else every position is 0)

    uint8_t* idx() { return idx_mem + kGvdpSpriteMargin; }      // palette x 16 + colour where drawn
    uint8_t* flags() { return flags_mem + kGvdpSpriteMargin; }  // kSpr* bits
    void touched(int from, int to) {
        if (from < dirty_from) dirty_from = from;
        if (to > dirty_to) dirty_to = to;
    }
    // Positions [from, to) were set back to 0.
    void cleared(int from, int to) {
        if (from <= dirty_from && dirty_to <= to) {
            dirty_from = kGvdpMaxRow;
            dirty_to = 0;
        }
    }
};

GvdpSpriteLayers* gvdp_sprite_layers();

// Geometry of one row: screen width, extra pixels per side, content width,
// row width and bars.
struct GvdpRowGeometry {
    int w;        // 320 or 256
    int e;        // extra plane pixels on each side
    int content;  // w + 2e
    int width;    // max(canvas, content)
    int left;     // left bar width; content starts here
    uint8_t backdrop;
    uint8_t bar;
};

GvdpRowGeometry gvdp_row_geometry(const GVDP* v);

// Advanced by every renderer setting that work kept across rows depends on
// (row geometry, extension tiles, sprite pattern banks and host sprites, the
// unlimited-sprites switch, the wide kernels), so that work is redone after
// a change.
extern uint32_t g_gvdp_render_settings;
int gvdp_bgdiag_enabled();

// Host extension state consulted while drawing.
struct GvdpExtTiles {
    int active;
    uint8_t marks[2048];
};
const GvdpExtTiles* gvdp_ext_tiles_state();
void gvdp_call_host_sprites(int line, int total, int offset);
// Sprite pattern bank for a sprite's size byte (bit 7 set, bank by bit 6),
// or null when the sprite uses VRAM patterns.
struct GvdpPatternBank {
    int bytes;  // 0 = empty
    uint8_t data[65536];
    uint8_t marks[2048];
};
const GvdpPatternBank* gvdp_pattern_bank_for(uint8_t size_byte);

// Plane pixels of a span, with the extension marks of palette-0 tiles into
// `ext_out` when it is non-null.
void gvdp_plane_span(const GVDP* v, uint8_t* out, uint8_t* ext_out, int count, uint32_t base,
                     int wt, int ht, int px, int py, int im2);

static inline uint16_t gvdp_vram16(const GVDP* v, uint32_t addr) {
    return static_cast<uint16_t>(v->vram[addr & 0xFFFF] << 8 | v->vram[(addr + 1) & 0xFFFF]);
}

// The wide kernels: the same work as the plain code, on 32-byte vectors with
// AVX2 gathers. They run only when gvdp_wide_rows() says so (the host
// processor has AVX2 and no test turned them off), and give exactly the
// plain code's bytes.
struct GvdpComposeInput;
bool gvdp_wide_rows();
void gvdp_wide_compose(const GvdpComposeInput& in, uint8_t* out, int from, int to, bool sh, bool sprites);
// The same, and each composed position's colour from `palette` (256 ARGB
// words) into `pixels`, by the same positions.
void gvdp_wide_compose_argb(const GvdpComposeInput& in, uint8_t* out, uint32_t* pixels, const uint32_t* palette,
                            int from, int to, bool sh, bool sprites);
// A plane span without extension marks, as gvdp_plane_span. With `slack`
// it may also write the 7 positions before `out` and up to 72 after the
// span (whole tiles in groups of eight) with pixels of its own plane row.
void gvdp_wide_plane_span(const GVDP* v, uint8_t* out, int count, uint32_t base, int wt, int ht, int px,
                          int py, int im2, bool slack);
// One span of a plane row for gvdp_wide_plane_spans: the arguments of
// gvdp_wide_plane_span that differ between the spans of a row.
struct GvdpPlaneSpan {
    uint8_t* out;
    int count;
    uint32_t base;
    int wt;
    int px, py;
    bool slack;
};
// The spans in order, as gvdp_wide_plane_span draws each (a later span
// overwrites what an earlier one wrote past its end).
void gvdp_wide_plane_spans(const GVDP* v, const GvdpPlaneSpan* spans, int n, int ht, int im2);
// A sprite of the link walk: its table words and what they say taken apart.
// Its row on a line (after vertical flipping) is (line ^ row_flip) + row_add,
// counting up from its top, or from its bottom when flipped.
struct GvdpSpriteOnRow {
    uint16_t attr;
    uint8_t size;
    uint8_t shape;  // horizontal flip << 4 | the size byte's low nibble
    int16_t x;      // table X
    int16_t row_flip, row_add;
    uint16_t tile;    // first tile
    uint8_t palette;  // 0-3
    uint8_t high;     // 1 for high priority

    int row_at(int line) const { return (line ^ row_flip) + row_add; }
};
// What drawing one sprite on one row takes, worked out when the row's
// sprites are chosen: the VRAM addresses of the pattern rows that its up to
// four cells show, in screen order, and where its first pixel lies.
struct alignas(16) GvdpSpriteDraw {
    int32_t addr[4];  // cells past the sprite's width: unused
    int16_t start;    // position of its first pixel (the row may clip it)
    uint8_t cells;    // 1-4
    uint8_t flip;     // 1 when mirrored horizontally
    uint8_t palette;  // 0-3
    uint8_t high;     // 1 for high priority
};
// Draws the sprites in order, as the plain code draws sprites whose
// patterns come from VRAM, into a row of `total` positions. Returns 1 when
// a sprite met an already drawn pixel.
int gvdp_wide_sprites(const GVDP* v, GvdpSpriteLayers* L, const GvdpSpriteDraw* draws, int n, int total,
                      bool shadow_mode);
// Whether a host sprite pattern bank is installed.
bool gvdp_pattern_banks_active();
