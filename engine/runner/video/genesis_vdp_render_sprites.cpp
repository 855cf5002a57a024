// Sprite evaluation for one row: the hardware's link-list walk with its
// per-line count and pixel budget, X = 0 masking, collision and the
// shadow/highlight operator pixels. The result is a set of per-position
// layers that the row composition reads.
#include <cstring>

#include "genesis_vdp_render_internal.h"

namespace {

// One set of layers shared by all rows: sprite_render_line clears and refills it, so a reader must
// take what it needs before the next row is evaluated.
GvdpSpriteLayers s_layers;
int s_unlimited_sprites = 0;

// Values that stay the same for every sprite of the row, worked out once before the walk.
struct SpriteLine {
    int line;
    int total;
    int offset;
    int d;  // 1 in double-resolution interlace
    int shadow_mode;
};

// Draws the part of one sprite that lies on the row. `row` is the row within
// the sprite after vertical flipping.
void draw_sprite_row(GVDP* v, const SpriteLine& sl, uint8_t size, uint16_t attr, int x, int row) {
    GvdpSpriteLayers& L = s_layers;
    const int cell_shift = 3 + sl.d;
    const int cells_high = (size & 3) + 1;
    const int width = (((size >> 2) & 3) + 1) * 8;
    const uint32_t pattern_size = 32u << sl.d;
    const int cell_row = row >> cell_shift;
    const uint32_t row_in_cell = static_cast<uint32_t>(row & ((8 << sl.d) - 1));
    const bool hflip = (attr & 0x0800) != 0;
    const int first_tile = attr & 0x07FF;
    const uint8_t palette = static_cast<uint8_t>((attr >> 13) & 3);
    const uint8_t high = static_cast<uint8_t>(attr >> 15);
    const GvdpPatternBank* bank = gvdp_pattern_bank_for(size);
    // Sprite X 128 is the content's first column, so with an offset of 0 a sprite at X 120 starts
    // at -8 and loses its first 8 pixels to the range check in the loop.
    const int start = sl.offset + x - 128;

    for (int i = 0; i < width; ++i) {
        const int p = start + i;
        if (p < 0 || p >= sl.total) continue;
        // Flipping mirrors the whole sprite, not each cell, so the cell order reverses too.
        const int wc = hflip ? width - 1 - i : i;
        // Cells are numbered down each column first. In a sprite 2 cells high, column 9 of row 10
        // lies in cell 1 * 2 + 1 = 3 after the first tile.
        const uint32_t tile =
            static_cast<uint32_t>((wc >> 3) * cells_high + first_tile + cell_row) & 0x7FF;
        const uint32_t addr = (tile * pattern_size + row_in_cell * 4 + ((wc >> 1) & 3)) & 0xFFFF;
        uint8_t byte;
        int mark = 0;
        if (bank) {
            // Addresses past the bank's end read as 0, which is transparent.
            byte = addr < static_cast<uint32_t>(bank->bytes) ? bank->data[addr] : 0;
            if (palette == 0 && tile < static_cast<uint32_t>(bank->bytes / 32)) mark = bank->marks[tile];
        } else {
            byte = v->vram[addr];
        }
        const uint8_t colour = (wc & 1) ? (byte & 0x0F) : (byte >> 4);
        if (colour == 0) continue;
        // Earlier sprites in the list win: a later opaque pixel on a taken position only raises
        // the collision flag.
        if (L.drawn[p]) {
            v->sprite_collision = 1;
            continue;
        }
        if (L.lo > p) L.lo = p;
        if (L.hi_end <= p) L.hi_end = p + 1;
        // Operator pixels do not claim the position, so a sprite further down the list can still
        // draw there without a collision.
        if (sl.shadow_mode && palette == 3 && colour >= 14) {
            if (colour == 14) L.hilite_op[p] = 1;
            else L.shadow_op[p] = 1;
            continue;
        }
        L.drawn[p] = 1;
        L.op[p] = 1;
        L.hi[p] = high;
        // Marks 1-3 select a 16-entry host block: mark 2 with colour 5 gives kGvdpHostBase + 21.
        L.idx[p] = (mark >= 1 && mark <= 3)
                       ? static_cast<uint8_t>(kGvdpHostBase + 16 * (mark - 1) + colour)
                       : static_cast<uint8_t>(palette * 16 + colour);
    }
}

}  // namespace

GvdpSpriteLayers* gvdp_sprite_layers() { return &s_layers; }

void gvdp_set_unlimited_sprites(int on) { s_unlimited_sprites = on ? 1 : 0; }
int gvdp_unlimited_sprites() { return s_unlimited_sprites; }

void sprite_render_line(GVDP* v, int line, int total, int offset) {
    GvdpSpriteLayers& L = s_layers;
    // The clamp keeps both the clears and the drawing inside the layer arrays; positions from
    // total onwards keep old contents.
    if (total < 0) total = 0;
    if (total > kGvdpMaxRow) total = kGvdpMaxRow;
    const size_t n = static_cast<size_t>(total);
    std::memset(L.op, 0, n);
    std::memset(L.idx, 0, n);
    std::memset(L.hi, 0, n);
    std::memset(L.shadow_op, 0, n);
    std::memset(L.hilite_op, 0, n);
    std::memset(L.drawn, 0, n);
    // An empty range: the first pixel drawn pulls both ends onto itself.
    L.lo = total;
    L.hi_end = 0;

    const bool h40 = (v->reg[12] & 1) != 0;
    const int per_line = h40 ? 20 : 16;
    const int total_limit = h40 ? 80 : 64;
    // Lifts the per-line count and the pixel budget, but not the limit on entries visited.
    const bool unlimited = s_unlimited_sprites != 0;
    const int d = (v->reg[12] & 6) == 6 ? 1 : 0;
    const int y_offset = d ? 256 : 128;
    const int cell_height = 8 << d;
    const uint32_t base = (static_cast<uint32_t>(v->reg[5]) << 9) & 0xFFFF;
    const SpriteLine sl{line, total, offset, d, (v->reg[12] & 8) != 0};

    int budget = total;
    int on_line = 0;
    int link = 0;
    // The visit count ends the walk even when the links form a loop.
    for (int visited = 1;; ++visited) {
        const uint32_t entry = base + static_cast<uint32_t>(link) * 8;
        const int y = (gvdp_vram16(v, entry) & 0x3FF) - y_offset;
        const uint8_t size = v->vram[(entry + 2) & 0xFFFF];
        const int next = v->vram[(entry + 3) & 0xFFFF] & 0x7F;
        const int height = ((size & 3) + 1) * cell_height;
        if (y <= line && line < y + height) {
            ++on_line;
            if (!unlimited && on_line > per_line) {
                v->sprite_overflow = 1;
                break;
            }
            const uint16_t attr = gvdp_vram16(v, entry + 4);
            const int x = gvdp_vram16(v, entry + 6) & 0x3FF;
            // A sprite at X = 0 masks every later sprite on the line, unless
            // it is the line's first.
            if (x == 0 && on_line > 1) break;
            int row = line - y;
            // Flips over the full height, so in a 16-row sprite row 3 becomes 12.
            if (attr & 0x1000) row = height - 1 - row;
            draw_sprite_row(v, sl, size, attr, x, row);
            if (!unlimited) {
                // The full width is charged, even for pixels off the row, and only after drawing,
                // so the sprite that exhausts the budget is still drawn whole.
                budget -= (((size >> 2) & 3) + 1) * 8;
                if (budget <= 0) {
                    v->sprite_overflow = 1;
                    break;
                }
            }
        }
        if (next == 0 || visited >= total_limit) break;
        link = next;
    }
}
