// Shared between the renderer's files: the sprite layers of the row being
// drawn, the row geometry and the host extension state. Not for use outside
// the renderer.
#pragma once

#include <cstdint>

#include "genesis_vdp_render.h"

// One byte per output position, reused for every row.
struct GvdpSpriteLayers {
    uint8_t op[kGvdpMaxRow];         // 1 = an opaque sprite pixel
    uint8_t idx[kGvdpMaxRow];        // its index, palette x 16 + colour
    uint8_t hi[kGvdpMaxRow];         // its priority bit
    uint8_t shadow_op[kGvdpMaxRow];  // a shadow operator pixel lies here
    uint8_t hilite_op[kGvdpMaxRow];  // a highlight operator pixel lies here
    uint8_t drawn[kGvdpMaxRow];      // collision map
    bool any;                        // a sprite was drawn on the row (else every layer is 0)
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
int gvdp_bgdiag_enabled();

// Host extension state consulted while drawing.
struct GvdpExtTiles {
    int active;
    uint8_t marks[2048];
};
const GvdpExtTiles* gvdp_ext_tiles_state();
void gvdp_call_host_sprites(int line, int total, int offset);
int gvdp_any_extension_active();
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
