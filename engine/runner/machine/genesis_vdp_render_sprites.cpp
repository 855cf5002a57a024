// Sprite evaluation for one row: the hardware's link-list walk with its
// per-line count and pixel budget, X = 0 masking, collision and the
// shadow/highlight operator pixels. The result is a set of per-position
// layers that the row composition reads.
#include <bit>
#include <cstddef>
#include <cstring>

#include "genesis_vdp_render_internal.h"

namespace {

GvdpSpriteLayers s_layers;
int s_unlimited_sprites = 0;

struct SpriteLine {
    int line;
    int total;
    int offset;
    int d;  // 1 in double-resolution interlace
    int shadow_mode;
};

// Eight sprite pixels at a time: a 64-bit word holds one byte per position
// (little-endian: position p + j in byte j), so the per-pixel rules become
// masks. Colours are 0-15 and every sum below stays inside its byte.
static_assert(std::endian::native == std::endian::little);
constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kHighBits = 0x8080808080808080ull;

// Two pixels of a pattern byte as colour bytes, first pixel in the low byte;
// `flipped` has them in the other order.
struct ColourPairs {
    uint16_t normal[256];
    uint16_t flipped[256];
};

constexpr ColourPairs make_colour_pairs() {
    ColourPairs t{};
    for (int b = 0; b < 256; ++b) {
        t.normal[b] = static_cast<uint16_t>((b >> 4) | (b & 15) << 8);
        t.flipped[b] = static_cast<uint16_t>((b & 15) | (b >> 4) << 8);
    }
    return t;
}

constexpr ColourPairs kColourPairs = make_colour_pairs();

uint64_t load8(const uint8_t* p) {
    uint64_t x;
    std::memcpy(&x, p, 8);
    return x;
}

void store8(uint8_t* p, uint64_t x) { std::memcpy(p, &x, 8); }

// 0xFF in every byte of `x` that is at least `n` (bytes 0-15, n 1-15).
uint64_t bytes_at_least(uint64_t x, unsigned n) {
    return (((x + (0x80u - n) * kOnes) & kHighBits) >> 7) * 0xFF;
}

// What a sprite's pixels are drawn with.
struct SpriteInk {
    uint8_t palette;
    uint8_t high;
    bool operators;  // shadow/highlight mode and palette 3
};

// One pixel by the rules: transparent skipped, collision on a drawn
// position, operators marked without drawing, otherwise drawn.
void draw_pixel(GVDP* v, int p, int colour, int index, const SpriteInk& ink) {
    GvdpSpriteLayers& L = s_layers;
    uint8_t* flags = L.flags();
    if (colour == 0) return;
    if (flags[p] & kSprDrawn) {
        v->sprite_collision = 1;
        return;
    }
    if (ink.operators && colour >= 14) {
        flags[p] |= colour == 14 ? kSprHilite : kSprShadow;
        return;
    }
    flags[p] |= static_cast<uint8_t>(kSprDrawn | (ink.high ? kSprHigh : 0));
    L.idx()[p] = static_cast<uint8_t>(index);
}

// The same rules for eight positions from p on, all inside the row.
void draw_cell(GVDP* v, int p, uint64_t colours, const SpriteInk& ink) {
    GvdpSpriteLayers& L = s_layers;
    uint8_t* flags_at = L.flags() + p;
    const uint64_t opaque = bytes_at_least(colours, 1);
    const uint64_t flags = load8(flags_at);
    const uint64_t drawn = ((flags >> 6) & kOnes) * 0xFF;
    if (opaque & drawn) v->sprite_collision = 1;
    const uint64_t fresh = opaque & ~drawn;
    if (!fresh) return;
    uint64_t put = fresh;
    uint64_t marks = 0;
    if (ink.operators) {
        const uint64_t ge14 = bytes_at_least(colours, 14);
        const uint64_t ge15 = bytes_at_least(colours, 15);
        const uint64_t ops = fresh & ge14;
        put = fresh & ~ge14;
        marks = (ops & ~ge15 & (kSprHilite * kOnes)) | (ops & ge15 & (kSprShadow * kOnes));
    }
    const uint64_t ink_flags = (kSprDrawn | (ink.high ? kSprHigh : 0)) * kOnes;
    store8(flags_at, flags | marks | (put & ink_flags));
    // Undrawn positions hold index 0.
    const uint64_t index = colours + static_cast<uint64_t>(ink.palette * 16) * kOnes;
    store8(L.idx() + p, load8(L.idx() + p) | (put & index));
}

// Sprites whose patterns come from a host pattern bank: one pixel at a time,
// with the bank's marks choosing host colours for palette 0.
void draw_bank_row(GVDP* v, const SpriteLine& sl, const GvdpPatternBank* bank, uint8_t size,
                   uint16_t attr, int x, int row) {
    const int cells_high = (size & 3) + 1;
    const int width = (((size >> 2) & 3) + 1) * 8;
    const uint32_t pattern_size = 32u << sl.d;
    const int cell_row = row >> (3 + sl.d);
    const uint32_t row_in_cell = static_cast<uint32_t>(row & ((8 << sl.d) - 1));
    const bool hflip = (attr & 0x0800) != 0;
    const SpriteInk ink{static_cast<uint8_t>((attr >> 13) & 3), static_cast<uint8_t>(attr >> 15),
                        sl.shadow_mode && ((attr >> 13) & 3) == 3};
    const int start = sl.offset + x - 128;
    for (int i = 0; i < width; ++i) {
        const int p = start + i;
        if (p < 0 || p >= sl.total) continue;
        const int wc = hflip ? width - 1 - i : i;
        const uint32_t tile =
            static_cast<uint32_t>((wc >> 3) * cells_high + (attr & 0x7FF) + cell_row) & 0x7FF;
        const uint32_t addr = (tile * pattern_size + row_in_cell * 4 + ((wc >> 1) & 3)) & 0xFFFF;
        const uint8_t byte = addr < static_cast<uint32_t>(bank->bytes) ? bank->data[addr] : 0;
        const int colour = (wc & 1) ? (byte & 0x0F) : (byte >> 4);
        const int mark =
            ink.palette == 0 && tile < static_cast<uint32_t>(bank->bytes / 32) ? bank->marks[tile] & 3 : 0;
        const int index = mark ? kGvdpHostBase + 16 * (mark - 1) + colour : ink.palette * 16 + colour;
        draw_pixel(v, p, colour, index, ink);
    }
}

// Draws the part of one sprite that lies on the row, a cell (8 pixels) at a
// time. `row` is the row within the sprite after vertical flipping.
void draw_sprite_row(GVDP* v, const SpriteLine& sl, uint8_t size, uint16_t attr, int x, int row) {
    if (const GvdpPatternBank* bank = gvdp_pattern_bank_for(size)) {
        draw_bank_row(v, sl, bank, size, attr, x, row);
        return;
    }
    const int cells_high = (size & 3) + 1;
    const int cells_wide = ((size >> 2) & 3) + 1;
    const uint32_t pattern_size = 32u << sl.d;
    const int cell_row = row >> (3 + sl.d);
    const uint32_t row_in_cell = static_cast<uint32_t>(row & ((8 << sl.d) - 1));
    const bool hflip = (attr & 0x0800) != 0;
    const int first_tile = attr & 0x07FF;
    const SpriteInk ink{static_cast<uint8_t>((attr >> 13) & 3), static_cast<uint8_t>(attr >> 15),
                        sl.shadow_mode && ((attr >> 13) & 3) == 3};
    const int start = sl.offset + x - 128;
    for (int k = 0; k < cells_wide; ++k) {
        const int p = start + 8 * k;
        if (p + 8 <= 0 || p >= sl.total) continue;
        // Flipped, the screen's k-th cell is the sprite's last-but-k column,
        // its pixels in reverse order.
        const int column = hflip ? cells_wide - 1 - k : k;
        const uint32_t tile =
            static_cast<uint32_t>(column * cells_high + first_tile + cell_row) & 0x7FF;
        // A pattern row is 4-aligned, so its four bytes never wrap.
        const uint8_t* pattern = v->vram + ((tile * pattern_size + row_in_cell * 4) & 0xFFFF);
        const uint8_t b0 = pattern[0], b1 = pattern[1], b2 = pattern[2], b3 = pattern[3];
        uint64_t colours;
        if (hflip) {
            colours = uint64_t{kColourPairs.flipped[b3]} | uint64_t{kColourPairs.flipped[b2]} << 16 |
                      uint64_t{kColourPairs.flipped[b1]} << 32 | uint64_t{kColourPairs.flipped[b0]} << 48;
        } else {
            colours = uint64_t{kColourPairs.normal[b0]} | uint64_t{kColourPairs.normal[b1]} << 16 |
                      uint64_t{kColourPairs.normal[b2]} << 32 | uint64_t{kColourPairs.normal[b3]} << 48;
        }
        if (!colours) continue;
        if (p >= 0 && p + 8 <= sl.total) {
            draw_cell(v, p, colours, ink);
            continue;
        }
        for (int j = 0; j < 8; ++j) {
            const int q = p + j;
            if (q < 0 || q >= sl.total) continue;
            const int colour = static_cast<int>((colours >> (8 * j)) & 0xFF);
            draw_pixel(v, q, colour, ink.palette * 16 + colour, ink);
        }
    }
}

// Per sprite shape (horizontal flip << 4 | the size byte's low nibble), the
// tile offset of the column that screen cell k shows: column k, or the
// last-but-k column when flipped; tiles run down each column first. Cells
// past the sprite's width get 0 (never drawn).
using Lanes = int32_t __attribute__((vector_size(16)));

struct ColumnTiles {
    alignas(16) int32_t of[32][4];
};

constexpr ColumnTiles make_column_tiles() {
    ColumnTiles t{};
    for (int flip = 0; flip < 2; ++flip) {
        for (int size = 0; size < 16; ++size) {
            const int high = (size & 3) + 1;
            const int wide = ((size >> 2) & 3) + 1;
            for (int k = 0; k < 4; ++k) t.of[flip << 4 | size][k] = k < wide ? (flip ? wide - 1 - k : k) * high : 0;
        }
    }
    return t;
}

constexpr ColumnTiles kColumnTiles = make_column_tiles();

// The sprites that the link walk visits, in link order, with their Y and
// height: decoded from the table once and reused for later rows while the
// table's bytes and the settings it depends on are unchanged. The check runs
// every row, so a change made mid-frame takes hold on the next row: while
// the rows of one VDP go down the screen with no VRAM write in between (the
// VRAM generation unchanged), the table is known to be as decoded; otherwise
// (a write, the first row of a frame, another VDP) its bytes are compared.
constexpr int kRows = 512;
constexpr uint8_t kNotWalked = 0xFF;
constexpr int kDrawsKept = 20;

struct SpriteChain {
    struct Entry {
        int16_t y;       // top row (table Y less the offset)
        int16_t height;  // rows
        uint8_t width;   // pixels
        bool masks;      // X = 0: masks the later sprites of its lines
    };
    bool valid = false;
    const GVDP* vdp = nullptr;
    uint64_t generation = 0;  // g_gvdp_vram_generation when last checked
    int last_line = 0;        // the row it was last checked for
    uint32_t base = 0;
    int total_limit = 0;
    int y_offset = 0;
    int cell_height = 0;
    int count = 0;
    uint32_t span = 0;  // table bytes up to the end of the last entry visited
    Entry entry[80];
    GvdpSpriteOnRow drawn[80];  // what drawing each needs
    // For the wide kernel: each one's first tile added to the tile offsets
    // of the columns its screen cells show, and the end of its draw record
    // (cells, flip, palette, priority), as make_draws copies them.
    alignas(16) int32_t tile_lanes[80][4];
    uint8_t draw_tail[80][4];
    uint8_t table[1024];        // the 128 possible entries as they were decoded
    // Per row 0-511: bit i set when chain entry i covers the row, so a row
    // visits only its own sprites, still in link order.
    uint64_t on_row[kRows][2];
    // What the walk chose on each row 0-511 (the limits and the masking
    // depend only on the chain, the row width and the unlimited switch):
    // the count (kNotWalked until a row is first drawn), whether a limit
    // stopped it, and the chosen entries in order.
    int picks_total = -1;
    int picks_offset = 0;
    bool picks_unlimited = false;
    uint8_t pick_count[kRows];
    uint8_t pick_overflow[kRows];
    uint8_t picks[kRows][80];
    // The chosen sprites that show on the row, as the wide kernel draws
    // them (kept for rows of at most kDrawsKept; more only happen with the
    // unlimited switch and are worked out each time).
    uint8_t draw_count[kRows];
    GvdpSpriteDraw draws[kRows][kDrawsKept];
    // What the last row was drawn with, when it was drawn by the wide kernel
    // from this chain: a later row of the same VDP with the same inputs and
    // no VRAM write in between goes straight to its kept draws.
    struct RowKey {
        const GVDP* vdp;
        uint64_t generation;
        uint32_t settings;
        int total, offset;
        uint8_t reg5, reg12;
    };
    bool key_valid = false;
    RowKey key{};
};

SpriteChain s_chain;

SpriteChain& sprite_chain(const GVDP* v, int line, uint32_t base, int total_limit, int y_offset, int cell_height) {
    SpriteChain& c = s_chain;
    const int y_mask = cell_height > 8 ? 0x3FF : 0x1FF;
    // A table that wraps at the end of VRAM is decoded every time. Entries
    // the walk did not visit cannot change it unless a visited one changes.
    const bool cacheable = base + sizeof c.table <= 0x10000;
    const uint64_t generation = g_gvdp_vram_generation;
    if (cacheable && c.valid && c.base == base && c.total_limit == total_limit &&
        c.y_offset == y_offset && c.cell_height == cell_height) {
        const bool unchanged = c.vdp == v && c.generation == generation && line > c.last_line;
        if (unchanged || std::memcmp(c.table, v->vram + base, c.span) == 0) {
            c.vdp = v;
            c.generation = generation;
            c.last_line = line;
            return c;
        }
    }
    c.valid = cacheable;
    c.vdp = v;
    c.generation = generation;
    c.last_line = line;
    c.base = base;
    c.total_limit = total_limit;
    c.y_offset = y_offset;
    c.cell_height = cell_height;
    c.count = 0;
    int link = 0;
    int last = 0;
    for (int visited = 1;; ++visited) {
        const uint32_t addr = (base + static_cast<uint32_t>(link) * 8) & 0xFFFF;
        const uint8_t size = v->vram[(addr + 2) & 0xFFFF];
        SpriteChain::Entry& e = c.entry[c.count];
        const uint16_t attr = gvdp_vram16(v, addr + 4u);
        // The VDP keeps 9 bits of a sprite's X and of its Y (10 of Y in the
        // double-resolution interlace, whose Y counts half-lines): a word
        // with higher bits set wraps, so X = $FF70 stands at $170.
        const int x = gvdp_vram16(v, addr + 6u) & 0x1FF;
        e.y = static_cast<int16_t>((gvdp_vram16(v, addr) & y_mask) - y_offset);
        e.height = static_cast<int16_t>(((size & 3) + 1) * cell_height);
        e.width = static_cast<uint8_t>((((size >> 2) & 3) + 1) * 8);
        e.masks = x == 0;
        const bool vflip = (attr & 0x1000) != 0;
        const uint8_t shape = static_cast<uint8_t>(((attr >> 11) & 1) << 4 | (size & 0x0F));
        for (int k = 0; k < 4; ++k) c.tile_lanes[c.count][k] = kColumnTiles.of[shape][k] + (attr & 0x7FF);
        c.draw_tail[c.count][0] = static_cast<uint8_t>(((size >> 2) & 3) + 1);
        c.draw_tail[c.count][1] = static_cast<uint8_t>((attr >> 11) & 1);
        c.draw_tail[c.count][2] = static_cast<uint8_t>((attr >> 13) & 3);
        c.draw_tail[c.count][3] = static_cast<uint8_t>(attr >> 15);
        c.drawn[c.count++] = {attr,
                              size,
                              static_cast<uint8_t>(((attr >> 11) & 1) << 4 | (size & 0x0F)),
                              static_cast<int16_t>(x),
                              static_cast<int16_t>(vflip ? -1 : 0),
                              static_cast<int16_t>(vflip ? e.y + e.height : -e.y),
                              static_cast<uint16_t>(attr & 0x7FF),
                              static_cast<uint8_t>((attr >> 13) & 3),
                              static_cast<uint8_t>(attr >> 15)};
        if (link > last) last = link;
        const int next = v->vram[(addr + 3) & 0xFFFF] & 0x7F;
        if (next == 0 || visited >= total_limit) break;
        link = next;
    }
    c.span = static_cast<uint32_t>(last + 1) * 8;
    if (cacheable) std::memcpy(c.table, v->vram + base, c.span);
    std::memset(c.on_row, 0, sizeof c.on_row);
    for (int i = 0; i < c.count; ++i) {
        const int top = c.entry[i].y < 0 ? 0 : c.entry[i].y;
        const int end = c.entry[i].y + c.entry[i].height;
        for (int r = top; r < end && r < kRows; ++r) c.on_row[r][i >> 6] |= uint64_t{1} << (i & 63);
    }
    c.picks_total = -1;
    return c;
}

// The walk over the sprites on `line` (chain entries `on_line[0..count-1]`
// in link order): it chooses the row's sprites by the limits and the
// masking; what is drawn does not change what it chooses. Returns how many
// it chose into `picks`, with `overflow` set when a limit stopped it.
int choose_sprites(const SpriteChain& chain, const uint8_t* on_line, int count, int total, bool unlimited,
                   int per_line, uint8_t* picks, bool* overflow) {
    int n = 0;
    *overflow = false;
    // Neither limit can stop a walk of at most 80 sprites when lifted.
    const int limit = unlimited ? 80 : per_line;
    int budget = unlimited ? 80 * 32 + 1 : total;
    for (int k = 0; k < count; ++k) {
        const SpriteChain::Entry& c = chain.entry[on_line[k]];
        if (n >= limit) {
            *overflow = true;
            break;
        }
        // A sprite at X = 0 masks every later sprite on the line, unless it
        // is the line's first.
        if (c.masks && n > 0) break;
        picks[n++] = on_line[k];
        budget -= c.width;
        if (budget <= 0) {
            *overflow = true;
            break;
        }
    }
    return n;
}


// The chosen sprites that show on a row of `total` positions whose screen
// x = 0 lies at `offset`, as the wide kernel draws them: a sprite whose
// pixels all lie outside the row draws nothing and is left out. Returns
// how many went to `out`.
// The draw record's last four bytes, in the order of `draw_tail`.
static_assert(offsetof(GvdpSpriteDraw, flip) == offsetof(GvdpSpriteDraw, cells) + 1 &&
              offsetof(GvdpSpriteDraw, palette) == offsetof(GvdpSpriteDraw, cells) + 2 &&
              offsetof(GvdpSpriteDraw, high) == offsetof(GvdpSpriteDraw, cells) + 3);

int make_draws(const SpriteChain& chain, const uint8_t* picks, int n, int line, int total, int offset, int d,
               GvdpSpriteDraw* out) {
    const int row_shift = 3 + d;
    const int row_mask = (8 << d) - 1;
    const int pattern_shift = 5 + d;
    const int origin = offset - 128;
    int count = 0;
    for (int i = 0; i < n; ++i) {
        const int k = picks[i];
        const GvdpSpriteOnRow& sp = chain.drawn[k];
        const int start = origin + sp.x;
        if (start + chain.entry[k].width <= 0 || start >= total) continue;
        const int row = sp.row_at(line);
        Lanes tiles;
        std::memcpy(&tiles, chain.tile_lanes[k], sizeof tiles);
        const Lanes addr = ((((tiles + (row >> row_shift)) & 0x7FF) << pattern_shift) + (row & row_mask) * 4) & 0xFFFF;
        GvdpSpriteDraw& dr = out[count++];
        std::memcpy(dr.addr, &addr, sizeof dr.addr);
        dr.start = static_cast<int16_t>(start);
        std::memcpy(&dr.cells, chain.draw_tail[k], 4);
    }
    return count;
}

}  // namespace

GvdpSpriteLayers* gvdp_sprite_layers() { return &s_layers; }

void gvdp_set_unlimited_sprites(int on) {
    s_unlimited_sprites = on ? 1 : 0;
    ++g_gvdp_render_settings;
}
int gvdp_unlimited_sprites() { return s_unlimited_sprites; }

namespace {

// The row's sprites when the previous row's inputs no longer hold: the
// chain checked (or decoded again), the row's choice and draws worked out
// or taken from what was kept.
[[gnu::noinline]] void sprites_worked_out(GVDP* v, int line, int total, int offset);

}  // namespace

void sprite_render_line(GVDP* v, int line, int total, int offset) {
    GvdpSpriteLayers& L = s_layers;
    if (total < 0) total = 0;
    if (total > kGvdpMaxRow) total = kGvdpMaxRow;
    // Only the positions the last row's sprites touched need clearing.
    if (L.dirty_from < L.dirty_to) {
        std::memset(L.idx() + L.dirty_from, 0, static_cast<size_t>(L.dirty_to - L.dirty_from));
        std::memset(L.flags() + L.dirty_from, 0, static_cast<size_t>(L.dirty_to - L.dirty_from));
    }
    L.dirty_from = kGvdpMaxRow;
    L.dirty_to = 0;
    L.any = false;

    SpriteChain& c = s_chain;
    const SpriteChain::RowKey& k = c.key;
    if (c.key_valid && line > c.last_line && line < kRows && k.vdp == v && k.generation == g_gvdp_vram_generation &&
        k.settings == g_gvdp_render_settings && k.reg5 == v->reg[5] && k.reg12 == v->reg[12] && k.total == total &&
        k.offset == offset && c.pick_count[line] <= kDrawsKept) {
        c.last_line = line;
        if (c.pick_overflow[line]) v->sprite_overflow = 1;
        if (c.pick_count[line] == 0) return;
        L.any = true;
        L.touched(0, total);
        if (gvdp_wide_sprites(v, &L, c.draws[line], c.draw_count[line], total, (v->reg[12] & 8) != 0))
            v->sprite_collision = 1;
        return;
    }
    c.key_valid = false;
    sprites_worked_out(v, line, total, offset);
}

namespace {

void sprites_worked_out(GVDP* v, int line, int total, int offset) {
    GvdpSpriteLayers& L = s_layers;

    const bool h40 = (v->reg[12] & 1) != 0;
    const int total_limit = h40 ? 80 : 64;
    const bool unlimited = s_unlimited_sprites != 0;
    const int d = (v->reg[12] & 6) == 6 ? 1 : 0;
    const int y_offset = d ? 256 : 128;
    const int cell_height = 8 << d;
    const uint32_t base = (static_cast<uint32_t>(v->reg[5]) << 9) & 0xFFFF;
    const SpriteLine sl{line, total, offset, d, (v->reg[12] & 8) != 0};

    SpriteChain& chain = sprite_chain(v, line, base, total_limit, y_offset, cell_height);
    const int per_line = h40 ? 20 : 16;
    uint8_t on_line[80];
    uint8_t local_picks[80];
    const uint8_t* picks = local_picks;
    int n;
    bool overflow;
    if (line >= 0 && line < kRows) {
        if (chain.picks_total != total || chain.picks_offset != offset || chain.picks_unlimited != unlimited) {
            std::memset(chain.pick_count, kNotWalked, sizeof chain.pick_count);
            chain.picks_total = total;
            chain.picks_offset = offset;
            chain.picks_unlimited = unlimited;
        }
        if (chain.pick_count[line] == kNotWalked) {
            int count = 0;
            for (int w = 0; w < 2; ++w) {
                for (uint64_t bits = chain.on_row[line][w]; bits; bits &= bits - 1)
                    on_line[count++] = static_cast<uint8_t>(w * 64 + std::countr_zero(bits));
            }
            chain.pick_count[line] = static_cast<uint8_t>(
                choose_sprites(chain, on_line, count, total, unlimited, per_line, chain.picks[line], &overflow));
            chain.pick_overflow[line] = overflow;
            const int chosen = chain.pick_count[line];
            if (chosen <= kDrawsKept)
                chain.draw_count[line] = static_cast<uint8_t>(
                    make_draws(chain, chain.picks[line], chosen, line, total, offset, d, chain.draws[line]));
        }
        n = chain.pick_count[line];
        overflow = chain.pick_overflow[line] != 0;
        picks = chain.picks[line];
    } else {
        int count = 0;
        for (int i = 0; i < chain.count; ++i) {
            const SpriteChain::Entry& c = chain.entry[i];
            if (line >= c.y && line < c.y + c.height) on_line[count++] = static_cast<uint8_t>(i);
        }
        n = choose_sprites(chain, on_line, count, total, unlimited, per_line, local_picks, &overflow);
    }
    const bool wide = gvdp_wide_rows() && !gvdp_pattern_banks_active();
    if (wide && chain.valid && line >= 0 && line < kRows) {
        chain.key = {v, g_gvdp_vram_generation, g_gvdp_render_settings, total, offset, v->reg[5], v->reg[12]};
        chain.key_valid = true;
    }
    if (overflow) v->sprite_overflow = 1;
    if (n == 0) return;
    L.any = true;
    L.touched(0, total);
    if (wide) {
        const GvdpSpriteDraw* draws;
        int shown;
        GvdpSpriteDraw local_draws[80];
        if (line >= 0 && line < kRows && n <= kDrawsKept) {
            draws = chain.draws[line];
            shown = chain.draw_count[line];
        } else {
            draws = local_draws;
            shown = make_draws(chain, picks, n, line, total, offset, d, local_draws);
        }
        if (gvdp_wide_sprites(v, &L, draws, shown, sl.total, sl.shadow_mode)) v->sprite_collision = 1;
        return;
    }
    for (int i = 0; i < n; ++i) {
        const GvdpSpriteOnRow& sp = chain.drawn[picks[i]];
        draw_sprite_row(v, sl, sp.size, sp.attr, sp.x, sp.row_at(line));
    }
}

}  // namespace
