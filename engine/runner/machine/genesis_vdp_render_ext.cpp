// Host extensions of the renderer: a host palette for entries 193-255,
// extension tiles with their colour tables, host sprite pattern banks and a
// host sprite callback. The game never installs any of them; they stay idle
// unless a host tool does. Everything given is copied, so callers need not
// keep their buffers alive.
#include <cstring>

#include "genesis_vdp_render_internal.h"

namespace {

// Entries 193 to 255 make 63 colours, so palette entry 193 + i takes its colour from element i, up
// to i = 62.
constexpr int kHostColours = 63;

uint32_t s_host_palette[kHostColours];
int s_host_palette_on = 0;

GvdpExtTiles s_ext_tiles;
// Three extension lines of 16 colours each; a tile's mark 1-3 picks the line, and mark 0 means an
// ordinary tile, so it has no slot.
uint16_t s_ext_top[48];
uint16_t s_ext_bottom[48];
int s_ext_split = 0;
int s_ext_colours_set = 0;

GvdpPatternBank s_sprite_patterns[2];

GVDP_HostSprites s_host_sprites = nullptr;
void* s_host_sprites_user = nullptr;

void clear_host_palette() {
    for (uint32_t& c : s_host_palette) c = 0xFF000000u;
    s_host_palette_on = 0;
}

}  // namespace

// A count of 64 or more is refused before anything changes, so the old palette stays. A null
// pointer or a count of zero or less removes the palette and still returns 1. A shorter palette
// leaves its remaining entries opaque black.
int gvdp_set_host_palette(const uint32_t* argb, int count) {
    if (count >= 64) return 0;
    clear_host_palette();
    if (argb && count > 0) {
        std::memcpy(s_host_palette, argb, static_cast<size_t>(count) * sizeof(uint32_t));
        s_host_palette_on = 1;
    }
    return 1;
}

const uint32_t* gvdp_host_palette() { return s_host_palette_on ? s_host_palette : nullptr; }

void gvdp_set_ext_tiles(const uint8_t* marks) {
    ++g_gvdp_render_settings;
    if (!marks) {
        s_ext_tiles.active = 0;
        std::memset(s_ext_tiles.marks, 0, sizeof s_ext_tiles.marks);
        return;
    }
    std::memcpy(s_ext_tiles.marks, marks, sizeof s_ext_tiles.marks);
    s_ext_tiles.active = 1;
}

// `top`, and `bottom` when given, must hold 48 words. Without `bottom` both halves use `top`, so
// the split row makes no difference.
void gvdp_set_ext_colors(const uint16_t* top, const uint16_t* bottom, int split_row) {
    if (!top) {
        s_ext_colours_set = 0;
        std::memset(s_ext_top, 0, sizeof s_ext_top);
        std::memset(s_ext_bottom, 0, sizeof s_ext_bottom);
        s_ext_split = 0;
        return;
    }
    std::memcpy(s_ext_top, top, sizeof s_ext_top);
    std::memcpy(s_ext_bottom, bottom ? bottom : top, sizeof s_ext_bottom);
    s_ext_split = split_row;
    s_ext_colours_set = 1;
}

int gvdp_ext_active() { return s_ext_tiles.active; }

int gvdp_ext_line(int tile) {
    if (!s_ext_tiles.active || tile < 0 || tile >= 2048) return 0;
    return s_ext_tiles.marks[tile] & 3;
}

uint16_t gvdp_ext_color(int row, int line, int colour) {
    if (!s_ext_colours_set || line < 1 || line > 3 || colour < 0 || colour > 15) return 0;
    // With a split of 100, row 99 still reads the top table and row 100 the bottom one.
    const uint16_t* table = row < s_ext_split ? s_ext_top : s_ext_bottom;
    return table[(line - 1) * 16 + colour];
}

int gvdp_set_sprite_patterns_bank(int bank, const uint8_t* patterns, int bytes,
                                  const uint8_t* marks) {
    if (bank < 0 || bank > 1) return 0;
    ++g_gvdp_render_settings;
    GvdpPatternBank& b = s_sprite_patterns[bank];
    if (!patterns) {
        // A byte count of 0 is what marks a bank empty; the old pattern data may stay, since
        // lookups test the count first.
        b.bytes = 0;
        std::memset(b.marks, 0, sizeof b.marks);
        return 1;
    }
    // Whole 32-byte tiles only, and 65536 / 32 = 2048 fills the marks exactly. A refused size
    // leaves the bank as it was.
    if (bytes < 1 || bytes > 65536 || bytes % 32 != 0) return 0;
    std::memcpy(b.data, patterns, static_cast<size_t>(bytes));
    // Cleared first so that a smaller bank, or one given without marks, keeps none of the previous
    // bank's marks.
    std::memset(b.marks, 0, sizeof b.marks);
    if (marks) std::memcpy(b.marks, marks, static_cast<size_t>(bytes / 32));
    b.bytes = bytes;
    return 1;
}

int gvdp_set_sprite_patterns(const uint8_t* patterns, int bytes, const uint8_t* marks) {
    return gvdp_set_sprite_patterns_bank(0, patterns, bytes, marks);
}

const GvdpPatternBank* gvdp_pattern_bank_for(uint8_t size_byte) {
    if (!(size_byte & 0x80)) return nullptr;
    // Size byte 0x85 selects bank 0 and 0xC5 bank 1. An empty bank gives null, and the sprite then
    // takes its patterns from VRAM.
    const GvdpPatternBank& b = s_sprite_patterns[(size_byte >> 6) & 1];
    return b.bytes ? &b : nullptr;
}

bool gvdp_pattern_banks_active() { return s_sprite_patterns[0].bytes || s_sprite_patterns[1].bytes; }

const uint8_t* gvdp_sprite_patterns(uint8_t size_byte, int* bytes) {
    const GvdpPatternBank* b = gvdp_pattern_bank_for(size_byte);
    if (bytes) *bytes = b ? b->bytes : 0;
    return b ? b->data : nullptr;
}

int gvdp_sprite_pattern_line(uint8_t size_byte, int tile) {
    const GvdpPatternBank* b = gvdp_pattern_bank_for(size_byte);
    if (!b || tile < 0 || tile >= b->bytes / 32) return 0;
    return b->marks[tile] & 3;
}

void gvdp_set_host_sprites(GVDP_HostSprites draw, void* user) {
    ++g_gvdp_render_settings;
    s_host_sprites = draw;
    s_host_sprites_user = draw ? user : nullptr;
    // Removing the callback also drops the host palette, even one set for extension tiles; a
    // caller that still needs it must set it again.
    if (!draw) clear_host_palette();
}

namespace {

[[gnu::noinline]] void call_host_sprites(int line, int total, int offset) {
    // The callback draws into separate opaque and priority layers; the
    // row's flags are given to it that way and taken back after.
    GvdpSpriteLayers* L = gvdp_sprite_layers();
    uint8_t* flags = L->flags();
    static uint8_t opaque[kGvdpMaxRow];
    static uint8_t high[kGvdpMaxRow];
    for (int p = 0; p < total; ++p) {
        opaque[p] = (flags[p] & kSprDrawn) ? 1 : 0;
        high[p] = (flags[p] & kSprHigh) ? 1 : 0;
    }
    // The index layer is passed directly, so the host's colours land in place; only the opaque and
    // priority layers are copies that need folding back.
    const GVDPSpriteLayer layer{line, total, offset, L->idx(), opaque, high};
    s_host_sprites(s_host_sprites_user, &layer);
    for (int p = 0; p < total; ++p) {
        // Operator bits survive whatever the host does: flags 0xE0 with `opaque` cleared and
        // `high` kept become 0xA0.
        flags[p] = static_cast<uint8_t>((flags[p] & (kSprHilite | kSprShadow)) | (opaque[p] ? kSprDrawn : 0) |
                                        (high[p] ? kSprHigh : 0));
    }
    // The host may have written anywhere, so the whole row counts as dirty; otherwise its pixels
    // could remain on the next row.
    L->touched(0, total);
    L->any = true;  // whatever the host drew
}

}  // namespace

void gvdp_call_host_sprites(int line, int total, int offset) {
    if (s_host_sprites) call_host_sprites(line, total, offset);
}

const GvdpExtTiles* gvdp_ext_tiles_state() { return &s_ext_tiles; }

int gvdp_any_extension_active() {
    return s_host_palette_on || s_ext_tiles.active || s_sprite_patterns[0].bytes ||
           s_sprite_patterns[1].bytes || s_host_sprites != nullptr;
}
