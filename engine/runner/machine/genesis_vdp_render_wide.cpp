// The renderer's wide kernels: plane spans eight tiles at a time, a sprite's
// row of up to four cells at once, composition 32 positions at a time and
// the palette mapping eight pixels at a time, on AVX2 with its gathers.
// Only the functions marked for AVX2 use it, and they run only when the host
// processor has it; they give exactly the bytes of the plain code beside
// them in the other renderer files.
#include <immintrin.h>

#include <cstring>

#include "genesis_vdp_render_compose.h"
#include "genesis_vdp_render_internal.h"

// The 32-byte composition helpers are instantiated here and only ever
// inlined into the AVX2 functions, so the note about how such vectors would
// be passed without AVX does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace {

// -1 until the processor was asked, then whether the kernels are in use.
int s_wide = -1;

bool host_has_avx2() { return __builtin_cpu_supports("avx2") != 0; }

// Byte shuffles within each 32-bit lane: the lane's bytes reversed, and the
// two bytes of each 16-bit lane swapped.
#define GVDP_REVERSE_DWORDS 3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12
#define GVDP_SWAP_WORDS 1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14

// Eight tiles' pattern rows (one 32-bit lane each, bytes in VRAM order)
// as the 64 pixel colours in screen order: tiles 0-3 in `o0`, 4-7 in `o1`.
// A lane marked in `hflip` is mirrored: its bytes reversed and each byte's
// low pixel first.
[[gnu::target("avx2")]] inline void expand_rows(__m256i pat, __m256i hflip, __m256i* u0, __m256i* u1) {
    const __m256i reverse = _mm256_setr_epi8(GVDP_REVERSE_DWORDS, GVDP_REVERSE_DWORDS);
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    const __m256i x = _mm256_blendv_epi8(pat, _mm256_shuffle_epi8(pat, reverse), hflip);
    const __m256i hi = _mm256_and_si256(_mm256_srli_epi16(x, 4), nibble);
    const __m256i lo = _mm256_and_si256(x, nibble);
    const __m256i first = _mm256_blendv_epi8(hi, lo, hflip);
    const __m256i second = _mm256_blendv_epi8(lo, hi, hflip);
    *u0 = _mm256_unpacklo_epi8(first, second);  // tiles 0, 1 | 4, 5
    *u1 = _mm256_unpackhi_epi8(first, second);  // tiles 2, 3 | 6, 7
}

// A span covers at most 66 tiles (512 positions and the part of a tile on
// each side): nine groups of eight.
constexpr int kMaxGroups = 9;

// Byte shuffles that move the last n entries of a 16-byte load to the front
// (`tail_first[n]`) and the first 8 - n entries behind n others
// (`head_after[n]`); a lane with its top bit set gives 0.
struct EntryShuffles {
    alignas(16) uint8_t tail_first[8][16];
    alignas(16) uint8_t head_after[8][16];
};

constexpr EntryShuffles make_entry_shuffles() {
    EntryShuffles t{};
    for (int n = 0; n < 8; ++n) {
        for (int j = 0; j < 16; ++j) {
            t.tail_first[n][j] = static_cast<uint8_t>(j < 2 * n ? 16 - 2 * n + j : 0x80);
            t.head_after[n][j] = static_cast<uint8_t>(j < 2 * n ? 0x80 : j - 2 * n);
        }
    }
    return t;
}

constexpr EntryShuffles kEntryShuffles = make_entry_shuffles();

// Eight name-table entries of one plane row from column `col` on, wrapping
// at the plane's width and at the end of VRAM, as the VDP stores them
// (big-endian pairs). A row of the plane lies whole inside VRAM when its
// start, taken modulo 64 KB, leaves room for it (`contiguous`); then the
// entries past its end come from its start by two loads and a shuffle.
[[gnu::target("avx2")]] inline __m128i eight_entries(const GVDP* v, uint32_t row_base, int wt, int col,
                                                     bool contiguous) {
    const uint32_t at = (row_base + static_cast<uint32_t>(col) * 2) & 0xFFFE;
    if (col + 8 <= wt && at + 16 <= 0x10000) return _mm_loadu_si128(reinterpret_cast<const __m128i*>(v->vram + at));
    if (contiguous && wt >= 8) {
        const uint32_t start = row_base & 0xFFFE;
        const int n = wt - col;  // entries before the row's end, 1-7
        const __m128i end = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v->vram + start + wt * 2 - 16));
        const __m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v->vram + start));
        return _mm_or_si128(
            _mm_shuffle_epi8(end, _mm_load_si128(reinterpret_cast<const __m128i*>(kEntryShuffles.tail_first[n]))),
            _mm_shuffle_epi8(head, _mm_load_si128(reinterpret_cast<const __m128i*>(kEntryShuffles.head_after[n]))));
    }
    alignas(16) uint8_t e[16];
    for (int i = 0; i < 8; ++i) {
        const uint32_t a = (row_base + static_cast<uint32_t>((col + i) & (wt - 1)) * 2) & 0xFFFE;
        e[i * 2] = v->vram[a];
        e[i * 2 + 1] = v->vram[a + 1];
    }
    return _mm_load_si128(reinterpret_cast<const __m128i*>(e));
}

// `count` bytes (at least 32) from `src` to `dst` in 32-byte blocks, the
// last one overlapping the one before.
[[gnu::target("avx2")]] inline void copy_span(uint8_t* dst, const uint8_t* src, int count) {
    int i = 0;
    for (; i + 32 < count; i += 32)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + count - 32),
                        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + count - 32)));
}

}  // namespace

bool gvdp_wide_rows() {
    if (s_wide < 0) s_wide = host_has_avx2() ? 1 : 0;
    return s_wide != 0;
}

int gvdp_set_wide_rows(int on) {
    ++g_gvdp_render_settings;
    s_wide = on && host_has_avx2() ? 1 : 0;
    return s_wide;
}

[[gnu::target("avx2")]] void gvdp_wide_compose(const GvdpComposeInput& in, uint8_t* out, int from, int to, bool sh,
                                               bool sprites) {
    gvdp_compose::row<gvdp_compose::Bytes32>(in, out, from, to, sh, false, sprites);
}

namespace {

// 32 indices to their colours in `table` (256 ARGB words).
[[gnu::target("avx2")]] inline void map32(__m256i x, uint32_t* pixels, const int* table) {
    const __m128i lo = _mm256_castsi256_si128(x), hi = _mm256_extracti128_si256(x, 1);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixels), _mm256_i32gather_epi32(table, _mm256_cvtepu8_epi32(lo), 4));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixels + 8),
                        _mm256_i32gather_epi32(table, _mm256_cvtepu8_epi32(_mm_srli_si128(lo, 8)), 4));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixels + 16),
                        _mm256_i32gather_epi32(table, _mm256_cvtepu8_epi32(hi), 4));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixels + 24),
                        _mm256_i32gather_epi32(table, _mm256_cvtepu8_epi32(_mm_srli_si128(hi, 8)), 4));
}

// Where the fused composition puts each block of 32 positions: the indices
// into the row and their colours, looked up in the palette, into the
// pixels.
struct PutArgb {
    uint8_t* out;
    uint32_t* pixels;
    const int* table;
    [[gnu::target("avx2")]] void operator()(int p, const gvdp_compose::Bytes32& idx) const {
        std::memcpy(out + p, &idx, sizeof idx);
        __m256i x;
        std::memcpy(&x, &idx, sizeof x);
        map32(x, pixels + p, table);
    }
};

}  // namespace

// Flattened so that PutArgb, built for AVX2 like this function, lands inside
// the composition's loops (the shared templates themselves carry no target).
[[gnu::target("avx2"), gnu::flatten]] void gvdp_wide_compose_argb(const GvdpComposeInput& in, uint8_t* out,
                                                                   uint32_t* pixels, const uint32_t* palette,
                                                                   int from, int to, bool sh, bool sprites) {
    const PutArgb put{out, pixels, reinterpret_cast<const int*>(palette)};
    gvdp_compose::row<gvdp_compose::Bytes32>(in, out, from, to, sh, false, sprites, put);
    // The positions past the last whole block were composed one at a time.
    const int tail = from + ((to - from) & ~31);
    if (tail < to) gvdp_map_row(out + tail, pixels + tail, to - tail, palette);
}

[[gnu::target("avx2")]] void gvdp_wide_plane_spans(const GVDP* v, const GvdpPlaneSpan* spans, int n, int ht,
                                                   int im2) {
    const int d = im2 ? 1 : 0;
    const int cell_rows = 8 << d;
    const __m128i swap_words = _mm_setr_epi8(GVDP_SWAP_WORDS);
    const __m256i tile_mask = _mm256_set1_epi32(0x7FF);
    const __m256i vflip_bit = _mm256_set1_epi32(0x1000);
    const __m256i hflip_bit = _mm256_set1_epi32(0x0800);
    const __m128i tile_shift = _mm_cvtsi32_si128(5 + d);
    const __m256i vram_mask = _mm256_set1_epi32(0xFFFF);
    // A plane byte's attribute bits by the entry's top three bits
    // (priority, palette), and a colour with its opaque bit.
    const __m256i attr_of = _mm256_setr_epi8(0x00, 0x10, 0x20, 0x30, 0x80, 0x90, 0xA0, 0xB0, 0, 0, 0, 0, 0, 0, 0, 0,
                                             0x00, 0x10, 0x20, 0x30, 0x80, 0x90, 0xA0, 0xB0, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m256i opaque_of = _mm256_setr_epi8(0x00, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B,
                                               0x4C, 0x4D, 0x4E, 0x4F, 0x00, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47,
                                               0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F);
    // Each tile's attribute byte (in byte 0 of its 32-bit lane) spread over
    // its eight pixels, for the tile pairs of expand_rows' two outputs.
    const __m256i spread0 = _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4, 4, 4, 0, 0, 0, 0, 0, 0, 0, 0, 4,
                                             4, 4, 4, 4, 4, 4, 4);
    const __m256i spread1 = _mm256_setr_epi8(8, 8, 8, 8, 8, 8, 8, 8, 12, 12, 12, 12, 12, 12, 12, 12, 8, 8, 8, 8, 8, 8,
                                             8, 8, 12, 12, 12, 12, 12, 12, 12, 12);
    const int* const vram = reinterpret_cast<const int*>(v->vram);
    alignas(32) uint8_t scratch[kMaxGroups * 64];

    for (int k = 0; k < n; ++k) {
        const GvdpPlaneSpan& sp = spans[k];
        const int wt = sp.wt;
        const int count = sp.count;
        const int cy = sp.py & (ht * cell_rows - 1);
        const int r = cy & (cell_rows - 1);
        const uint32_t row_base = sp.base + static_cast<uint32_t>((cy >> (3 + d)) * wt) * 2;
        const int cx = sp.px & (wt * 8 - 1);
        const int sub = cx & 7;
        const int groups = (((sub + count + 7) >> 3) + 7) >> 3;
        const bool contiguous = (row_base & 0xFFFE) + static_cast<uint32_t>(wt) * 2 <= 0x10000;
        const __m256i row_down = _mm256_set1_epi32(r * 4);
        const __m256i row_up = _mm256_set1_epi32((cell_rows - 1 - r) * 4);

        // With room around the span the groups go straight to its output,
        // the first one starting `sub` positions before it; else through a
        // scratch row.
        uint8_t* const pixels = sp.slack ? sp.out - sub : scratch;
        for (int g = 0; g < groups; ++g) {
            const int col = ((cx >> 3) + g * 8) & (wt - 1);
            const __m256i e =
                _mm256_cvtepu16_epi32(_mm_shuffle_epi8(eight_entries(v, row_base, wt, col, contiguous), swap_words));
            const __m256i tile = _mm256_and_si256(e, tile_mask);
            const __m256i vflip = _mm256_cmpeq_epi32(_mm256_and_si256(e, vflip_bit), vflip_bit);
            const __m256i hflip = _mm256_cmpeq_epi32(_mm256_and_si256(e, hflip_bit), hflip_bit);
            const __m256i row = _mm256_blendv_epi8(row_down, row_up, vflip);
            // A pattern row is 4-aligned, so its four bytes never wrap.
            const __m256i addr =
                _mm256_and_si256(_mm256_add_epi32(_mm256_sll_epi32(tile, tile_shift), row), vram_mask);
            __m256i u0, u1;
            expand_rows(_mm256_i32gather_epi32(vram, addr, 1), hflip, &u0, &u1);
            const __m256i attr = _mm256_shuffle_epi8(attr_of, _mm256_srli_epi32(e, 13));
            u0 = _mm256_or_si256(_mm256_shuffle_epi8(opaque_of, u0), _mm256_shuffle_epi8(attr, spread0));
            u1 = _mm256_or_si256(_mm256_shuffle_epi8(opaque_of, u1), _mm256_shuffle_epi8(attr, spread1));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixels + g * 64),
                                _mm256_permute2x128_si256(u0, u1, 0x20));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixels + g * 64 + 32),
                                _mm256_permute2x128_si256(u0, u1, 0x31));
        }
        if (sp.slack) continue;
        if (count >= 32) copy_span(sp.out, pixels + sub, count);
        else
            for (int i = 0; i < count; ++i) sp.out[i] = pixels[sub + i];
    }
}

void gvdp_wide_plane_span(const GVDP* v, uint8_t* out, int count, uint32_t base, int wt, int ht, int px, int py,
                          int im2, bool slack) {
    const GvdpPlaneSpan span{out, count, base, wt, px, py, slack};
    gvdp_wide_plane_spans(v, &span, 1, ht, im2);
}

namespace {

// The lanes of a sprite's up to four cells that lie inside it, by width in
// cells (1-4).
struct SpriteLive {
    alignas(16) int32_t live[5][4];
};

constexpr SpriteLive make_sprite_live() {
    SpriteLive t{};
    for (int cells = 0; cells <= 4; ++cells)
        for (int k = 0; k < 4; ++k) t.live[cells][k] = k < cells ? -1 : 0;
    return t;
}

constexpr SpriteLive kSpriteLive = make_sprite_live();

// Splat bytes the sprite kernel picks per sprite: the ink flags by priority
// bit, palette x 16 by palette, the pattern shuffle and the nibble order by
// flip.
struct SpriteSplats {
    alignas(32) uint8_t ink[2][32];
    alignas(32) uint8_t palette[4][32];
    alignas(32) uint8_t order[2][32];  // each cell's eight pixels as they are, or mirrored
};

constexpr SpriteSplats make_sprite_splats() {
    SpriteSplats t{};
    for (int j = 0; j < 32; ++j) {
        t.ink[0][j] = kSprDrawn;
        t.ink[1][j] = kSprDrawn | kSprHigh;
        for (int p = 0; p < 4; ++p) t.palette[p][j] = static_cast<uint8_t>(p * 16);
    }
    for (int j = 0; j < 16; ++j) {
    }
    for (int j = 0; j < 32; ++j) {
        t.order[0][j] = static_cast<uint8_t>(j & 15);
        t.order[1][j] = static_cast<uint8_t>((j & 8) | (7 - (j & 7)));
    }
    return t;
}

constexpr SpriteSplats kSpriteSplats = make_sprite_splats();

}  // namespace

[[gnu::target("avx2")]] int gvdp_wide_sprites(const GVDP* v, GvdpSpriteLayers* L, const GvdpSpriteDraw* draws,
                                               int n, int total, bool shadow_mode) {
    const __m128i nibble = _mm_set1_epi8(0x0F);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i drawn_bit = _mm256_set1_epi8(static_cast<char>(kSprDrawn));
    const int* const vram = reinterpret_cast<const int*>(v->vram);
    uint8_t* const flags_row = L->flags();
    uint8_t* const idx_row = L->idx();
    __m256i collisions = zero;
    for (int i = 0; i < n; ++i) {
        const GvdpSpriteDraw& sp = draws[i];
        const int start = sp.start;
        const unsigned flip = sp.flip;
        const __m128i addr = _mm_load_si128(reinterpret_cast<const __m128i*>(sp.addr));
        const __m128i live = _mm_load_si128(reinterpret_cast<const __m128i*>(kSpriteLive.live[sp.cells]));
        // Cells past the sprite's width read as transparent. Each cell's
        // pixels in screen order: high nibble first, the cell mirrored when
        // the sprite is.
        const __m128i pat = _mm_mask_i32gather_epi32(_mm_setzero_si128(), vram, addr, live, 1);
        const __m128i hi = _mm_and_si128(_mm_srli_epi16(pat, 4), nibble);
        const __m128i lo = _mm_and_si128(pat, nibble);
        const __m256i colours = _mm256_shuffle_epi8(
            _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_unpacklo_epi8(hi, lo)), _mm_unpackhi_epi8(hi, lo), 1),
            _mm256_load_si256(reinterpret_cast<const __m256i*>(kSpriteSplats.order[flip])));
        __m256i opaque = _mm256_andnot_si256(_mm256_cmpeq_epi8(colours, zero), _mm256_set1_epi8(-1));
        if (start < 0 || start + 32 > total) {
            // Positions outside the row are skipped.
            const __m256i iota = _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                                                  20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
            const int lo_clip = start < 0 ? -start : 0;
            const int hi_clip = total - start < 32 ? total - start : 32;
            opaque = _mm256_and_si256(
                opaque, _mm256_and_si256(_mm256_cmpgt_epi8(iota, _mm256_set1_epi8(static_cast<char>(lo_clip - 1))),
                                         _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(hi_clip)), iota)));
        }
        uint8_t* flags_at = flags_row + start;
        const __m256i flags = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(flags_at));
        const __m256i drawn = _mm256_cmpeq_epi8(_mm256_and_si256(flags, drawn_bit), drawn_bit);
        collisions = _mm256_or_si256(collisions, _mm256_and_si256(opaque, drawn));
        __m256i put = _mm256_andnot_si256(drawn, opaque);
        __m256i marks = zero;
        const unsigned palette = sp.palette;
        if (shadow_mode && palette == 3) {
            // Colours 14 and 15 of palette 3 mark highlight and shadow.
            const __m256i ops = _mm256_and_si256(put, _mm256_cmpgt_epi8(colours, _mm256_set1_epi8(13)));
            put = _mm256_andnot_si256(ops, put);
            const __m256i is15 = _mm256_cmpeq_epi8(colours, _mm256_set1_epi8(15));
            marks = _mm256_and_si256(
                ops, _mm256_blendv_epi8(_mm256_set1_epi8(kSprHilite), _mm256_set1_epi8(kSprShadow), is15));
        }
        const __m256i ink = _mm256_load_si256(reinterpret_cast<const __m256i*>(kSpriteSplats.ink[sp.high]));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(flags_at),
                            _mm256_or_si256(_mm256_or_si256(flags, marks), _mm256_and_si256(put, ink)));
        // Undrawn positions hold index 0.
        uint8_t* idx_at = idx_row + start;
        const __m256i index = _mm256_add_epi8(
            colours, _mm256_load_si256(reinterpret_cast<const __m256i*>(kSpriteSplats.palette[palette])));
        const __m256i old = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(idx_at));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(idx_at), _mm256_or_si256(old, _mm256_and_si256(put, index)));
    }
    return _mm256_testz_si256(collisions, collisions) ? 0 : 1;
}

namespace {

[[gnu::target("avx2")]] void map_row_wide(const uint8_t* indices, uint32_t* pixels, int width,
                                          const uint32_t* palette) {
    const int* const table = reinterpret_cast<const int*>(palette);
    int i = 0;
    for (; i + 32 <= width; i += 32)
        map32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(indices + i)), pixels + i, table);
    for (; i + 8 <= width; i += 8) {
        const __m256i x = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(indices + i)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixels + i), _mm256_i32gather_epi32(table, x, 4));
    }
    for (; i < width; ++i) pixels[i] = palette[indices[i]];
}

// Eight at a time: a run of eight equal indices (backdrop, a solid tile row)
// takes one lookup.
void map_row_plain(const uint8_t* indices, uint32_t* pixels, int width, const uint32_t* palette) {
    int i = 0;
    for (; i + 8 <= width; i += 8) {
        uint64_t eight;
        std::memcpy(&eight, indices + i, 8);
        if (eight == (eight & 0xFF) * 0x0101010101010101ull) {
            const uint32_t argb = palette[eight & 0xFF];
#pragma GCC unroll 8
            for (int j = 0; j < 8; ++j) pixels[i + j] = argb;
        } else {
#pragma GCC unroll 8
            for (int j = 0; j < 8; ++j) pixels[i + j] = palette[(eight >> (8 * j)) & 0xFF];
        }
    }
    for (; i < width; ++i) pixels[i] = palette[indices[i]];
}

}  // namespace

void gvdp_map_row(const uint8_t* indices, uint32_t* pixels, int width, const uint32_t* palette) {
    if (gvdp_wide_rows()) map_row_wide(indices, pixels, width, palette);
    else map_row_plain(indices, pixels, width, palette);
}
