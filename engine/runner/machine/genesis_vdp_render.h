// The VDP's picture: one output row at a time from the memories and
// registers of a GVDP. Rows leave as 8-bit indices into the machine's
// 256-entry display palette: 0-63 the CRAM colours, +64 shadowed, +128
// highlighted, 192 black, 193-255 host or extension colours.
//
// Renderer state (sprite layers, row geometry, host extensions) lives in this
// module, outside the machine image; only the two sprite status flags of the
// GVDP record are written here.
#pragma once

#include <cstdint>

#include "genesis_vdp.h"

// The widest row the renderer produces; every row buffer holds this many.
constexpr int kGvdpMaxRow = 512;

// Palette entries with a fixed meaning.
constexpr uint8_t kGvdpShadowBase = 64;
constexpr uint8_t kGvdpHighlightBase = 128;
constexpr uint8_t kGvdpBlackIndex = 192;
constexpr uint8_t kGvdpHostBase = 193;

// What a host sprite callback receives after the hardware sprites of a row
// were evaluated: the row number, the row's positions, the position of
// screen x = 0, and the layers it may draw into (one byte per position).
struct GVDPSpriteLayer {
    int line;
    int total;
    int offset;
    uint8_t* index;   // palette x 16 + colour
    uint8_t* opaque;  // 1 = an opaque sprite pixel
    uint8_t* high;    // its priority bit
};

using GVDP_HostSprites = void (*)(void* user, const GVDPSpriteLayer* layer);

// The capture form of a row: geometry plus every layer before composition.
// Plane bytes are priority << 7 | opaque << 6 | palette << 4 | colour.
struct GVDPRasterRow {
    uint32_t width;        // row width in positions (1-512)
    uint32_t start;        // first position of the content (after the left bar)
    uint32_t count;        // content positions
    uint32_t diag_offset;  // position where plane B's column 0 falls
    uint32_t diag_mask;    // plane B's horizontal pixel mask
    uint8_t backdrop;
    uint8_t bar;
    uint8_t display;
    uint8_t shadow_mode;
    uint8_t diagnostic;
    uint8_t plane_a[kGvdpMaxRow];
    uint8_t plane_b[kGvdpMaxRow];
    uint8_t sprite[kGvdpMaxRow];
    uint8_t opaque[kGvdpMaxRow];
    uint8_t high[kGvdpMaxRow];
    uint8_t shadow_op[kGvdpMaxRow];
    uint8_t hilite_op[kGvdpMaxRow];
};

static_assert(sizeof(GVDPRasterRow) == 3612);

// Renders row `line` (0-479 in double-resolution interlace, else 0-239) into
// `out` (room for 512) and returns the row width.
int gvdp_render_scanline(GVDP* v, int line, uint8_t* out);
// The same, and the row's colours through `palette` (256 ARGB words) into
// `pixels` (room for 512), as gvdp_map_row gives them; the wide kernels map
// each block of the row as they compose it. For rows without host
// extensions, whose colours do not depend on the row's indices.
int gvdp_render_scanline_argb(GVDP* v, int line, uint8_t* out, uint32_t* pixels, const uint32_t* palette);
// Sprite evaluation only, to keep the status flags current when no picture
// is wanted; nothing happens while the display is disabled.
void gvdp_evaluate_scanline(GVDP* v, int line);
// The row width that rendering would produce.
int gvdp_active_width(const GVDP* v);
// Fills the sprite layers for a row of `total` positions whose screen x = 0
// lies at position `offset`; sets the overflow and collision flags.
void sprite_render_line(GVDP* v, int line, int total, int offset);

// The renderer's wide kernels (AVX2), used when the host processor has them:
// on by default; a test may turn them off to check that both ways give the
// same rows. Returns whether they are now in use.
int gvdp_set_wide_rows(int on);
// Maps a row of palette indices to ARGB through `palette` (256 entries).
void gvdp_map_row(const uint8_t* indices, uint32_t* pixels, int width, const uint32_t* palette);

// Row geometry, set by the front end every frame.
void gvdp_set_ws_extra(int px);
void gvdp_set_ws_canvas(int w);
void gvdp_set_ws_bar_black(int on);
void gvdp_set_bgdiag(int on);

// Lifts the per-line sprite count and pixel budget (not the total).
void gvdp_set_unlimited_sprites(int on);
int gvdp_unlimited_sprites();

// Host extensions.
int gvdp_set_host_palette(const uint32_t* argb, int count);
const uint32_t* gvdp_host_palette();
void gvdp_set_ext_tiles(const uint8_t* marks);  // 2048 marks 0-3, null disables
void gvdp_set_ext_colors(const uint16_t* top, const uint16_t* bottom, int split_row);
int gvdp_ext_active();
int gvdp_ext_line(int tile);
uint16_t gvdp_ext_color(int row, int line, int colour);
int gvdp_set_sprite_patterns_bank(int bank, const uint8_t* patterns, int bytes,
                                  const uint8_t* marks);
int gvdp_set_sprite_patterns(const uint8_t* patterns, int bytes, const uint8_t* marks);
const uint8_t* gvdp_sprite_patterns(uint8_t size_byte, int* bytes);
int gvdp_sprite_pattern_line(uint8_t size_byte, int tile);
void gvdp_set_host_sprites(GVDP_HostSprites draw, void* user);
// Whether any host extension is installed.
int gvdp_any_extension_active();

// Capture path: the layers of one row, and their composition.
int gvdp_capture_scanline(GVDP* v, int line, GVDPRasterRow* row);
int gvdp_compose_captured(const GVDPRasterRow* row, uint8_t* out);
// Plane pixels as plane bytes for `count` positions starting at plane
// coordinate (px, py) of a name table at `base` that is `wt` cells wide and
// `ht` cells high; `im2` selects 16-row cells (double-resolution interlace).
void fetch_plane_span(const GVDP* v, uint8_t* out, int count, uint32_t base, int wt, int ht,
                      int px, int py, int im2);
