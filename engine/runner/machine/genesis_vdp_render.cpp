// Row rendering: geometry, the two planes and the window with their scroll
// modes, and the composition of planes, sprites and backdrop by the priority
// and shadow/highlight rules.
//
// Planes are drawn a tile row (8 pixels) at a time into one byte per position
// (priority << 7 | opaque << 6 | palette << 4 | colour), each name-table entry
// fetched once per tile; composition is a single pass over the positions.
#include <cstring>

#include "genesis_vdp_render_compose.h"
#include "genesis_vdp_render_internal.h"

uint32_t g_gvdp_render_settings = 0;

namespace {

int s_ws_extra = 0;
int s_ws_canvas_w = 0;
int s_ws_bar_black = 0;
int s_ws_bgdiag = 0;

// Plane layers of the row being drawn, by output position, and the extension
// marks of their palette-0 tiles (filled only while extension tiles are on).
// The two plane layers with room on both sides, which the wide plane spans
// may write over (see gvdp_wide_plane_span).
constexpr int kPlaneRoomBefore = 32;
constexpr int kPlaneRoomAfter = 96;
alignas(32) uint8_t s_plane_a_mem[kPlaneRoomBefore + kGvdpMaxRow + kPlaneRoomAfter];
alignas(32) uint8_t s_plane_b_mem[kPlaneRoomBefore + kGvdpMaxRow + kPlaneRoomAfter];
uint8_t* const s_plane_a = s_plane_a_mem + kPlaneRoomBefore;
uint8_t* const s_plane_b = s_plane_b_mem + kPlaneRoomBefore;
uint8_t s_ext_a[kGvdpMaxRow];
uint8_t s_ext_b[kGvdpMaxRow];

// Two pixels of a pattern byte as plane bytes (opaque bit and colour), first
// pixel in the low byte; `kPairFlip` has the pixels in the other order.
struct PairTables {
    uint16_t normal[256];
    uint16_t flipped[256];
};

constexpr uint8_t pixel_byte(int colour) {
    return static_cast<uint8_t>(colour ? (0x40 | colour) : 0);
}

constexpr PairTables make_pair_tables() {
    PairTables t{};
    for (int b = 0; b < 256; ++b) {
        const uint8_t first = pixel_byte(b >> 4);
        const uint8_t second = pixel_byte(b & 0x0F);
        t.normal[b] = static_cast<uint16_t>(first | second << 8);
        t.flipped[b] = static_cast<uint16_t>(second | first << 8);
    }
    return t;
}

constexpr PairTables kPairs = make_pair_tables();

int plane_cells(int bits) { return bits == 1 ? 64 : (bits == 3 ? 128 : 32); }

// Everything that is fixed for one enabled row.
struct RowSetup {
    GvdpRowGeometry g;
    int line;
    int d;
    int wt, ht;  // plane size in cells
    uint32_t base_a, base_b, base_w;
    int win_cells;
    int scroll_a, scroll_b;
    int column_vscroll;
    uint16_t vmask;
    int win_x0, win_x1;  // screen x range where the window replaces plane A
    bool ext;
    bool wide;  // the wide kernels draw the planes
    // What the row's scroll entry and window range are found from.
    uint32_t hs_base;
    int hs_line_mask;  // line bits that choose the scroll entry
    int win_vrow;      // first row below the window's top part
    bool win_down;     // the window covers the rows from win_vrow on
    int win_side_x0, win_side_x1;  // its range on rows outside those
    bool bars;        // the row has bars beside its content
    bool fused;       // wide composition may map colours as it goes (no wrap diagnostic)
    GvdpComposeInput in;  // the row's layers for the composition
};

// The part of the set-up that depends only on the registers and the
// renderer's settings: worked out again when either changed (the registers
// are compared whole, so a write between rows takes hold on the next row).
struct RowSetupCache {
    RowSetup s;
    uint8_t reg[24];
    uint32_t settings;
    bool valid;
};

RowSetupCache s_setup{};

[[gnu::noinline]] void setup_from_registers(const GVDP* v, RowSetupCache& c) {
    RowSetup& s = c.s;
    s = RowSetup{};
    s.g = gvdp_row_geometry(v);
    s.d = (v->reg[12] & 6) == 6 ? 1 : 0;
    s.wt = plane_cells(v->reg[16] & 3);
    s.ht = plane_cells((v->reg[16] >> 4) & 3);
    s.base_a = (static_cast<uint32_t>(v->reg[2]) << 10) & 0xE000;
    s.base_b = (static_cast<uint32_t>(v->reg[4]) << 13) & 0xFFFF;
    const bool h40 = s.g.w == 320;
    s.base_w = (static_cast<uint32_t>(v->reg[3]) << 10) & (h40 ? 0xF800 : 0xFFFF);
    s.win_cells = h40 ? 64 : 32;

    s.hs_base = (static_cast<uint32_t>(v->reg[13]) << 10) & 0xFFFF;
    switch (v->reg[11] & 3) {
        case 0: s.hs_line_mask = 0; break;
        case 2: s.hs_line_mask = ~7; break;
        default: s.hs_line_mask = ~0; break;
    }
    s.column_vscroll = (v->reg[11] & 4) != 0;
    s.vmask = s.d ? 0x7FF : 0x3FF;

    const int h = (v->reg[17] & 0x1F) * 16;
    const bool right = (v->reg[17] & 0x80) != 0;
    s.win_vrow = (v->reg[18] & 0x1F) * 8;
    s.win_down = (v->reg[18] & 0x80) != 0;
    const int w = s.g.w;
    const int hc = h < w ? h : w;
    s.win_side_x0 = right ? hc : 0;
    s.win_side_x1 = right ? w : hc;
    s.ext = gvdp_ext_tiles_state()->active != 0;
    s.wide = !s.ext && gvdp_wide_rows();
    s.bars = s.g.left > 0 || s.g.left + s.g.content < s.g.width;
    s.fused = s.wide && !s_ws_bgdiag;
    GvdpSpriteLayers* L = gvdp_sprite_layers();
    s.in = GvdpComposeInput{s_plane_a, s_plane_b, s_ext_a, s_ext_b, L->idx(), L->flags(), s.g.backdrop};
    std::memcpy(c.reg, v->reg, sizeof c.reg);
    c.settings = g_gvdp_render_settings;
    c.valid = true;
}

[[gnu::always_inline]] inline RowSetup& row_setup(const GVDP* v, int line) {
    RowSetupCache& c = s_setup;
    if (!c.valid || c.settings != g_gvdp_render_settings || std::memcmp(c.reg, v->reg, sizeof c.reg) != 0)
        setup_from_registers(v, c);
    RowSetup& s = c.s;
    s.line = line;
    const int line2 = line >> s.d;
    const uint32_t entry = s.hs_base + static_cast<uint32_t>(line2 & s.hs_line_mask) * 4;
    s.scroll_a = gvdp_vram16(v, entry) & 0x3FF;
    s.scroll_b = gvdp_vram16(v, (s_ws_bgdiag ? s.hs_base : entry) + 2) & 0x3FF;
    const bool in_rows = s.win_down ? line2 >= s.win_vrow : line2 < s.win_vrow;
    s.win_x0 = in_rows ? 0 : s.win_side_x0;
    s.win_x1 = in_rows ? s.g.w : s.win_side_x1;
    return s;
}

// The spans of a row's planes, in drawing order, for the wide kernel: a
// plane is at most 22 spans (two-cell columns and the parts outside them).
struct SpanList {
    GvdpPlaneSpan span[64];
    int n = 0;
};

// One span of a plane layer: listed for the wide kernel, else drawn now.
// `slack` (see gvdp_wide_plane_span) only matters to the wide kernel.
[[gnu::always_inline]] inline void plane_span(const GVDP* v, const RowSetup& s, SpanList& list, uint8_t* out,
                                              uint8_t* ext, int count, uint32_t base, int wt, int px, int py,
                                              bool slack) {
    if (count <= 0) return;
    if (s.wide) list.span[list.n++] = {out, count, base, wt, px, py, slack};
    else gvdp_plane_span(v, out, ext, count, base, wt, s.ht, px, py, s.d);
}

// Draws screen x in [xs, xe) of a scrolled plane into `out`/`ext` (indexed
// by screen x + e), splitting at 16-pixel columns when vertical scrolling is
// per two-cell column. `slack`: the span may write over its neighbours'
// positions, which are drawn after it.
[[gnu::always_inline]] inline void draw_scrolled(const GVDP* v, const RowSetup& s, SpanList& list, uint8_t* out,
                                                 uint8_t* ext, int xs, int xe, uint32_t base, int scroll, int which,
                                                 bool slack) {
    const int e = s.g.e;
    if (!s.column_vscroll) {
        const int vs = v->vsram[which] & s.vmask;
        plane_span(v, s, list, out + xs + e, ext ? ext + xs + e : nullptr, xe - xs, base, s.wt, xs - scroll,
                   s.line + vs, slack);
        return;
    }
    const int w = s.g.w;
    const int last = (w >> 4) - 1;
    int x = xs;
    while (x < xe) {
        const int col = x < 0 ? 0 : (x >= w ? last : x >> 4);
        int end = x >= w ? xe : (col + 1) * 16;
        if (end > xe) end = xe;
        const int vs = v->vsram[col * 2 + which] & s.vmask;
        plane_span(v, s, list, out + x + e, ext ? ext + x + e : nullptr, end - x, base, s.wt, x - scroll,
                   s.line + vs, false);
        x = end;
    }
}

// Fills the plane layers (indexed from the content start) for the row.
// `room`: the layers have the room around them that spans with slack need.
// Plane A's parts are drawn left to right, so each part but the last may
// write past its end; only the first starts a tile early (the window's
// parts start on a tile boundary).
[[gnu::always_inline]] inline void draw_planes(const GVDP* v, const RowSetup& s, uint8_t* la, uint8_t* lb,
                                               uint8_t* ea, uint8_t* eb, bool room) {
    const int xs = -s.g.e;
    const int xe = s.g.w + s.g.e;
    SpanList list;
    draw_scrolled(v, s, list, lb, eb, xs, xe, s.base_b, s.scroll_b, 1, room);
    if (s.win_x0 >= s.win_x1) {
        draw_scrolled(v, s, list, la, ea, xs, xe, s.base_a, s.scroll_a, 0, room);
    } else {
        if (xs < s.win_x0) draw_scrolled(v, s, list, la, ea, xs, s.win_x0, s.base_a, s.scroll_a, 0, room);
        const int e = s.g.e;
        plane_span(v, s, list, la + s.win_x0 + e, ea ? ea + s.win_x0 + e : nullptr, s.win_x1 - s.win_x0, s.base_w,
                   s.win_cells, s.win_x0, s.line, room);
        if (s.win_x1 < xe) draw_scrolled(v, s, list, la, ea, s.win_x1, xe, s.base_a, s.scroll_a, 0, false);
    }
    if (list.n) gvdp_wide_plane_spans(v, list.span, list.n, s.ht, s.d);
}

void compose(const GvdpComposeInput& in, uint8_t* out, int from, int to, bool sh, bool ext, bool sprites) {
    if (!ext && gvdp_wide_rows()) {
        gvdp_wide_compose(in, out, from, to, sh, sprites);
        return;
    }
    gvdp_compose::row<gvdp_compose::Bytes16>(in, out, from, to, sh, ext, sprites);
}

// The plane-B wrap diagnostic: marks the positions where plane B's column 0
// lies, except host and extension colours.
void apply_bgdiag(uint8_t* out, int from, int to, uint32_t offset, uint32_t mask) {
    for (int p = from; p < to; ++p) {
        if (((static_cast<uint32_t>(p) - offset) & mask) == 0 && out[p] < kGvdpBlackIndex)
            out[p] = static_cast<uint8_t>((out[p] & 0x3F) | 0x40);
    }
}

inline void fill_bars(const GvdpRowGeometry& g, uint8_t* out) {
    if (g.left > 0) std::memset(out, g.bar, static_cast<size_t>(g.left));
    const int right = g.left + g.content;
    if (right < g.width) std::memset(out + right, g.bar, static_cast<size_t>(g.width - right));
}

}  // namespace

namespace {

// The row geometry without the backdrop, for 256- and 320-pixel rows,
// worked out again after a setting changes.
GvdpRowGeometry s_geometry[2];
bool s_geometry_stale = true;

void refresh_geometry() {
    for (int h40 = 0; h40 < 2; ++h40) {
        GvdpRowGeometry& g = s_geometry[h40];
        g = GvdpRowGeometry{};
        g.w = h40 ? 320 : 256;
        const int max_extra = h40 ? 96 : 128;
        g.e = s_ws_extra < 0 ? 0 : (s_ws_extra > max_extra ? max_extra : s_ws_extra);
        g.content = g.w + 2 * g.e;
        g.width = s_ws_canvas_w > g.content ? s_ws_canvas_w : g.content;
        g.left = (g.width - g.content) / 2;
    }
    s_geometry_stale = false;
}

}  // namespace

void gvdp_set_ws_extra(int px) {
    s_ws_extra = px;
    s_geometry_stale = true;
    ++g_gvdp_render_settings;
}
void gvdp_set_ws_canvas(int w) {
    s_ws_canvas_w = w < 0 ? 0 : (w > kGvdpMaxRow ? kGvdpMaxRow : w);
    s_geometry_stale = true;
    ++g_gvdp_render_settings;
}
void gvdp_set_ws_bar_black(int on) {
    s_ws_bar_black = on ? 1 : 0;
    ++g_gvdp_render_settings;
}
void gvdp_set_bgdiag(int on) {
    s_ws_bgdiag = on ? 1 : 0;
    ++g_gvdp_render_settings;
}
int gvdp_bgdiag_enabled() { return s_ws_bgdiag; }

GvdpRowGeometry gvdp_row_geometry(const GVDP* v) {
    if (s_geometry_stale) refresh_geometry();
    GvdpRowGeometry g = s_geometry[v->reg[12] & 1];
    g.backdrop = v->reg[7] & 0x3F;
    g.bar = s_ws_bar_black ? kGvdpBlackIndex : g.backdrop;
    return g;
}

int gvdp_active_width(const GVDP* v) { return gvdp_row_geometry(v).width; }

namespace {

void plane_span_plain(const GVDP* v, uint8_t* out, uint8_t* ext_out, int count, uint32_t base, int wt, int ht,
                      int px, int py, int im2) {
    const int d = im2 ? 1 : 0;
    const int cell_rows = 8 << d;
    const uint32_t pattern_size = 32u << d;
    const int cy = py & (ht * cell_rows - 1);
    const int r = cy & (cell_rows - 1);
    const uint32_t row_base = base + static_cast<uint32_t>((cy >> (3 + d)) * wt) * 2;
    const int cx = px & (wt * 8 - 1);
    const int sub = cx & 7;
    const int tiles = (sub + count + 7) >> 3;
    const GvdpExtTiles* ext = ext_out ? gvdp_ext_tiles_state() : nullptr;

    // Whole tiles go to a scratch row; the span is the part starting `sub`
    // pixels into the first tile.
    uint8_t tmp[kGvdpMaxRow + 16];
    uint8_t tmp_ext[kGvdpMaxRow + 16];
    // Name tables repeat entries (blank space, runs of one tile), and a
    // repeated entry gives the same eight pixels on this row: only a new
    // entry is decoded.
    uint32_t last_entry = 0x10000;  // no entry yet
    uint64_t pixels = 0;
    for (int k = 0; k < tiles; ++k) {
        const int col = ((cx >> 3) + k) & (wt - 1);
        // Entries are word-aligned, so the two bytes never wrap apart.
        const uint32_t at = (row_base + static_cast<uint32_t>(col) * 2) & 0xFFFE;
        const uint16_t entry = static_cast<uint16_t>(v->vram[at] << 8 | v->vram[at + 1]);
        const uint32_t tile = entry & 0x7FF;
        if (entry != last_entry) {
            last_entry = entry;
            const int rr = (entry & 0x1000) ? cell_rows - 1 - r : r;
            // A pattern row is 4-aligned, so its four bytes never wrap.
            const uint8_t* pattern = v->vram + ((tile * pattern_size + static_cast<uint32_t>(rr) * 4) & 0xFFFF);
            const uint8_t b0 = pattern[0], b1 = pattern[1], b2 = pattern[2], b3 = pattern[3];
            if (entry & 0x0800) {
                pixels = uint64_t{kPairs.flipped[b3]} | uint64_t{kPairs.flipped[b2]} << 16 |
                         uint64_t{kPairs.flipped[b1]} << 32 | uint64_t{kPairs.flipped[b0]} << 48;
            } else {
                pixels = uint64_t{kPairs.normal[b0]} | uint64_t{kPairs.normal[b1]} << 16 |
                         uint64_t{kPairs.normal[b2]} << 32 | uint64_t{kPairs.normal[b3]} << 48;
            }
            const uint64_t attr = static_cast<uint64_t>((entry >> 15) << 7 | ((entry >> 13) & 3) << 4);
            pixels |= attr * 0x0101010101010101ull;
        }
        std::memcpy(tmp + k * 8, &pixels, 8);
        if (ext) {
            const int mark = ((entry >> 13) & 3) == 0 ? ext->marks[tile] & 3 : 0;
            std::memset(tmp_ext + k * 8, mark, 8);
        }
    }
    std::memcpy(out, tmp + sub, static_cast<size_t>(count));
    if (ext_out) {
        // Only opaque pixels can show, but keep transparent ones unmarked too.
        for (int i = 0; i < count; ++i)
            ext_out[i] = (tmp[sub + i] & 0x40) ? tmp_ext[sub + i] : 0;
    }
}

}  // namespace

void gvdp_plane_span(const GVDP* v, uint8_t* out, uint8_t* ext_out, int count, uint32_t base,
                     int wt, int ht, int px, int py, int im2) {
    if (count <= 0) return;
    if (!ext_out && gvdp_wide_rows()) gvdp_wide_plane_span(v, out, count, base, wt, ht, px, py, im2, false);
    else plane_span_plain(v, out, ext_out, count, base, wt, ht, px, py, im2);
}

void fetch_plane_span(const GVDP* v, uint8_t* out, int count, uint32_t base, int wt, int ht,
                      int px, int py, int im2) {
    gvdp_plane_span(v, out, nullptr, count, base, wt, ht, px, py, im2);
}

void gvdp_evaluate_scanline(GVDP* v, int line) {
    if (!(v->reg[1] & 0x40)) return;
    const GvdpRowGeometry g = gvdp_row_geometry(v);
    sprite_render_line(v, line, g.width, g.left + g.e);
}

namespace {

// A row into `out`, and when `pixels` is given, its colours through
// `palette` too: mapped block by block as the wide composition makes them,
// else after the row is done.
int render_row(GVDP* v, int line, uint8_t* out, uint32_t* pixels, const uint32_t* palette) {
    if (!(v->reg[1] & 0x40)) {
        const GvdpRowGeometry g = gvdp_row_geometry(v);
        fill_bars(g, out);
        std::memset(out + g.left, g.backdrop, static_cast<size_t>(g.content));
        if (pixels) gvdp_map_row(out, pixels, g.width, palette);
        return g.width;
    }
    RowSetup& s = row_setup(v, line);
    const GvdpRowGeometry& g = s.g;
    GvdpSpriteLayers* L = gvdp_sprite_layers();
    sprite_render_line(v, line, g.width, g.left + g.e);
    gvdp_call_host_sprites(line, g.width, g.left + g.e);

    draw_planes(v, s, s_plane_a + g.left, s_plane_b + g.left, s.ext ? s_ext_a + g.left : nullptr,
                s.ext ? s_ext_b + g.left : nullptr, true);

    if (s.bars) fill_bars(g, out);
    const int from = g.left;
    const int to = g.left + g.content;
    // The composition reads the sprite layers for the last time and leaves
    // them clear for the next row.
    GvdpComposeInput& in = s.in;
    in.clear_sidx = L->any ? L->idx() : nullptr;
    in.clear_sflags = L->any ? L->flags() : nullptr;
    const bool sh = (v->reg[12] & 8) != 0;
    // The wrap diagnostic changes the row after composition, so its rows
    // are mapped whole afterwards.
    const bool fused = pixels && s.fused;
    if (fused) gvdp_wide_compose_argb(in, out, pixels, palette, from, to, sh, L->any);
    else if (s.wide) gvdp_wide_compose(in, out, from, to, sh, L->any);
    else compose(in, out, from, to, sh, s.ext, L->any);
    if (L->any) L->cleared(from, to);
    if (s_ws_bgdiag) {
        const uint32_t offset = static_cast<uint32_t>(g.left + g.e + s.scroll_b);
        apply_bgdiag(out, from, to, offset, static_cast<uint32_t>(s.wt * 8 - 1));
    }
    if (fused) {
        if (from > 0) gvdp_map_row(out, pixels, from, palette);
        if (to < g.width) gvdp_map_row(out + to, pixels + to, g.width - to, palette);
    } else if (pixels) {
        gvdp_map_row(out, pixels, g.width, palette);
    }
    return g.width;
}

}  // namespace

int gvdp_render_scanline(GVDP* v, int line, uint8_t* out) { return render_row(v, line, out, nullptr, nullptr); }

int gvdp_render_scanline_argb(GVDP* v, int line, uint8_t* out, uint32_t* pixels, const uint32_t* palette) {
    return render_row(v, line, out, pixels, palette);
}

int gvdp_capture_scanline(GVDP* v, int line, GVDPRasterRow* row) {
    if (!v || !row || line < 0 || line >= 480 || gvdp_any_extension_active()) return 0;
    std::memset(row, 0, sizeof *row);
    const GvdpRowGeometry g = gvdp_row_geometry(v);
    row->width = static_cast<uint32_t>(g.width);
    row->start = static_cast<uint32_t>(g.left);
    row->count = static_cast<uint32_t>(g.content);
    row->backdrop = g.backdrop;
    row->bar = g.bar;
    row->display = (v->reg[1] & 0x40) ? 1 : 0;
    row->shadow_mode = (v->reg[12] & 8) ? 1 : 0;
    row->diagnostic = static_cast<uint8_t>(s_ws_bgdiag);
    if (!row->display) return 1;

    const RowSetup s = row_setup(v, line);
    row->diag_offset = static_cast<uint32_t>(g.left + g.e + s.scroll_b);
    row->diag_mask = static_cast<uint32_t>(s.wt * 8 - 1);
    sprite_render_line(v, line, g.width, g.left + g.e);
    GvdpSpriteLayers* L = gvdp_sprite_layers();
    const uint8_t* flags = L->flags();
    std::memcpy(row->sprite, L->idx(), static_cast<size_t>(g.width));
    for (int p = 0; p < g.width; ++p) {
        row->opaque[p] = (flags[p] & kSprDrawn) ? 1 : 0;
        row->high[p] = (flags[p] & kSprHigh) ? 1 : 0;
        row->shadow_op[p] = (flags[p] & kSprShadow) ? 1 : 0;
        row->hilite_op[p] = (flags[p] & kSprHilite) ? 1 : 0;
    }
    draw_planes(v, s, row->plane_a + g.left, row->plane_b + g.left, nullptr, nullptr, false);
    return 1;
}

int gvdp_compose_captured(const GVDPRasterRow* row, uint8_t* out) {
    if (!row || !out) return 0;
    if (row->width < 1 || row->width > kGvdpMaxRow || row->start > row->width ||
        row->count > row->width - row->start)
        return 0;
    GvdpRowGeometry g{};
    g.width = static_cast<int>(row->width);
    g.left = static_cast<int>(row->start);
    g.content = static_cast<int>(row->count);
    g.bar = row->bar;
    fill_bars(g, out);
    const int from = g.left;
    const int to = g.left + g.content;
    if (!row->display) {
        std::memset(out + from, row->backdrop, static_cast<size_t>(g.content));
        return g.width;
    }
    // The captured sprite layers as the flags composition reads.
    uint8_t flags[kGvdpMaxRow];
    for (int p = 0; p < g.width; ++p) {
        flags[p] = static_cast<uint8_t>((row->opaque[p] ? kSprDrawn : 0) | (row->high[p] ? kSprHigh : 0) |
                                        (row->shadow_op[p] ? kSprShadow : 0) | (row->hilite_op[p] ? kSprHilite : 0));
    }
    const GvdpComposeInput in{row->plane_a, row->plane_b, nullptr, nullptr, row->sprite, flags, row->backdrop};
    compose(in, out, from, to, row->shadow_mode != 0, false, true);
    if (row->diagnostic) apply_bgdiag(out, from, to, row->diag_offset, row->diag_mask);
    return g.width;
}
