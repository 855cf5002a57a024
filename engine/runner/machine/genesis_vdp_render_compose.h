// Composition of a row's layers by the priority list and the shadow/highlight
// rules, shared by the renderer's plain and wide (AVX2) paths: the same
// code on byte vectors of 16 or of 32 positions, and a scalar form for the
// row's tail and for rows with extension tiles.
#pragma once

#include <cstdint>
#include <cstring>

#include "genesis_vdp_render_internal.h"

// The layers that composition reads, all indexed by output position.
struct GvdpComposeInput {
    const uint8_t* a;  // plane bytes: priority << 7 | opaque << 6 | palette << 4 | colour
    const uint8_t* b;
    const uint8_t* ea;  // extension marks, used only with extension tiles
    const uint8_t* eb;
    const uint8_t* sidx;    // sprite index where a sprite was drawn
    const uint8_t* sflags;  // kSpr* bits
    uint8_t backdrop;
    // When set, the same arrays as sidx and sflags: composition leaves the
    // positions it read zero, ready for the next row's sprites.
    uint8_t* clear_sidx = nullptr;
    uint8_t* clear_sflags = nullptr;
};

namespace gvdp_compose {

template <bool EXT>
inline uint8_t plane_index(uint8_t px, const uint8_t* marks, int p) {
    if (EXT && marks[p]) return static_cast<uint8_t>(kGvdpHostBase + 16 * (marks[p] - 1) + (px & 15));
    return px & 0x3F;
}

template <bool SH, bool EXT>
void compose_scalar(const GvdpComposeInput& in, uint8_t* out, int from, int to) {
    for (int p = from; p < to; ++p) {
        const uint8_t a = in.a[p];
        const uint8_t b = in.b[p];
        const uint8_t f = in.sflags[p];
        const bool sop = (f & kSprDrawn) != 0;
        uint8_t idx;
        bool high = true;
        if (sop && (f & kSprHigh)) idx = in.sidx[p];
        else if ((a & 0xC0) == 0xC0) idx = plane_index<EXT>(a, in.ea, p);
        else if ((b & 0xC0) == 0xC0) idx = plane_index<EXT>(b, in.eb, p);
        else {
            high = false;
            if (sop) idx = in.sidx[p];
            else if (a & 0x40) idx = plane_index<EXT>(a, in.ea, p);
            else if (b & 0x40) idx = plane_index<EXT>(b, in.eb, p);
            else idx = in.backdrop;
        }
        if (SH && idx < 64) {
            const bool shadow = (f & kSprShadow) != 0;
            const bool hilite = (f & kSprHilite) != 0;
            if (high) {
                if (shadow && !hilite) idx = static_cast<uint8_t>(idx + kGvdpShadowBase);
                else if (hilite && !shadow) idx = static_cast<uint8_t>(idx + kGvdpHighlightBase);
            } else if (!hilite) {
                idx = static_cast<uint8_t>(idx + kGvdpShadowBase);
            }
        }
        out[p] = idx;
    }
}

// Byte vectors: the priority list and shadow/highlight become masks, with no
// branch per position. Every index that can be chosen here is below 64
// except host-drawn sprite pixels, which the shadow/highlight step leaves
// alone like the scalar form does. The 32-byte form is only instantiated
// inside functions built for AVX2, into which these are always inlined, so
// the vector-passing conventions of other builds never apply.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

using Bytes16 = uint8_t __attribute__((vector_size(16)));
using Bytes32 = uint8_t __attribute__((vector_size(32)));

template <class V>
[[gnu::always_inline]] inline V load(const uint8_t* p) {
    V x;
    std::memcpy(&x, p, sizeof x);
    return x;
}

template <class V>
[[gnu::always_inline]] inline V splat(uint8_t b) {
    V x;
    std::memset(&x, b, sizeof x);
    return x;
}

// The signed view of a byte vector: `x < 0` selects by each byte's top bit.
using Signed16 = int8_t __attribute__((vector_size(16)));
using Signed32 = int8_t __attribute__((vector_size(32)));
template <class V>
struct SignedOf;
template <>
struct SignedOf<Bytes16> {
    using type = Signed16;
};
template <>
struct SignedOf<Bytes32> {
    using type = Signed32;
};
template <class V>
using Signed = typename SignedOf<V>::type;

// `pick` where the top bit of `cond` is set, else `keep`.
template <class V>
[[gnu::always_inline]] inline V select(const V& cond, const V& pick, const V& keep) {
    return reinterpret_cast<Signed<V>>(cond) < 0 ? pick : keep;
}

// The priority list as a chain of selections from the lowest rule to the
// highest, each by a top-bit mask: a plane byte doubled has its opaque bit
// on top, and ANDed with that, its priority-and-opaque pair; the sprite
// flags the same (kSprDrawn is bit 6, kSprHigh bit 7), and doubled twice
// and three times, the shadow and the highlight operator bits.
template <class V, bool SH>
[[gnu::always_inline]] inline V block(const V& a, const V& b, const V& f, const V& si, const V& backdrop) {
    const V a_op = a + a, b_op = b + b, s_op = f + f;
    const V a_hi = a & a_op, b_hi = b & b_op, s_hi = f & s_op;
    const V am = a & 0x3F, bm = b & 0x3F;
    V idx = select(b_op, bm, backdrop);
    idx = select(a_op, am, idx);
    idx = select(s_op, si, idx);
    idx = select(b_hi, bm, idx);
    idx = select(a_hi, am, idx);
    idx = select(s_hi, si, idx);
    if (SH) {
        // Only indices below 64 change (host sprite colours stay): chosen by
        // a high-priority rule, a shadow operator alone shadows and a
        // highlight operator alone highlights; otherwise a highlight
        // operator keeps the colour and anything else shadows it.
        const V high = a_hi | b_hi | s_hi;
        const V shadow = s_op + s_op, hilite = shadow + shadow;
        const V darker = ~hilite & (~high | shadow);
        const V lighter = high & hilite & ~shadow;
        const V zero = {};
        const V below64 = reinterpret_cast<V>((idx & 0xC0) == zero);
        idx |= below64 & (select(darker, splat<V>(kGvdpShadowBase), zero) |
                          select(lighter, splat<V>(kGvdpHighlightBase), zero));
    }
    return idx;
}

// The same positions on a row without sprites: the priority list reduces
// to the two planes and the backdrop, and with no operator pixel
// shadow/highlight shadows everything but high-priority plane pixels.
template <class V, bool SH>
[[gnu::always_inline]] inline V block_planes(const V& a, const V& b, const V& backdrop) {
    const V a_op = a + a, b_op = b + b;
    const V a_hi = a & a_op, b_hi = b & b_op;
    const V am = a & 0x3F, bm = b & 0x3F;
    V idx = select(b_op, bm, backdrop);
    idx = select(a_op, am, idx);
    idx = select(b_hi, bm, idx);
    idx = select(a_hi, am, idx);
    if (SH) idx = select(a_hi | b_hi, idx, idx | 0x40);
    return idx;
}

inline void clear_tail(const GvdpComposeInput& in, int from, int to) {
    if (!in.clear_sidx || from >= to) return;
    std::memset(in.clear_sidx + from, 0, static_cast<size_t>(to - from));
    std::memset(in.clear_sflags + from, 0, static_cast<size_t>(to - from));
}

// Where composed blocks go: the row of indices.
struct PutIndices {
    uint8_t* out;
    template <class V>
    [[gnu::always_inline]] void operator()(int p, const V& idx) const {
        std::memcpy(out + p, &idx, sizeof idx);
    }
};

// Composes the vector blocks of [from, to) to `put` and the rest (and rows
// with extension tiles) by the scalar form straight into `out`.
template <class V, bool SH, bool EXT, class Put>
[[gnu::always_inline]] inline void range(const GvdpComposeInput& in, uint8_t* out, int from, int to,
                                         bool sprites, const Put& put) {
    if (EXT) {
        compose_scalar<SH, EXT>(in, out, from, to);
        clear_tail(in, from, to);
        return;
    }
    constexpr int n = sizeof(V);
    const uint8_t* const a = in.a;
    const uint8_t* const b = in.b;
    const uint8_t* const f = in.sflags;
    const uint8_t* const si = in.sidx;
    const V backdrop = splat<V>(in.backdrop);
    int p = from;
    if (sprites && in.clear_sidx) {
        const V zero = {};
        uint8_t* const clear_f = in.clear_sflags;
        uint8_t* const clear_si = in.clear_sidx;
        for (; p + n <= to; p += n) {
            const V idx = block<V, SH>(load<V>(a + p), load<V>(b + p), load<V>(f + p), load<V>(si + p), backdrop);
            put(p, idx);
            std::memcpy(clear_f + p, &zero, n);
            std::memcpy(clear_si + p, &zero, n);
        }
    } else if (sprites) {
        for (; p + n <= to; p += n) {
            const V idx = block<V, SH>(load<V>(a + p), load<V>(b + p), load<V>(f + p), load<V>(si + p), backdrop);
            put(p, idx);
        }
    } else {
        for (; p + n <= to; p += n) {
            const V idx = block_planes<V, SH>(load<V>(a + p), load<V>(b + p), backdrop);
            put(p, idx);
        }
    }
    compose_scalar<SH, EXT>(in, out, p, to);
    clear_tail(in, p, to);
}

// Composes positions [from, to) of a row; whole vector blocks go to `put`
// (which also writes them to `out`), the rest to `out` only.
template <class V, class Put = PutIndices>
[[gnu::always_inline]] inline void row(const GvdpComposeInput& in, uint8_t* out, int from, int to, bool sh,
                                       bool ext, bool sprites, const Put& put) {
    if (sh) {
        if (ext) range<V, true, true>(in, out, from, to, sprites, put);
        else range<V, true, false>(in, out, from, to, sprites, put);
    } else {
        if (ext) range<V, false, true>(in, out, from, to, sprites, put);
        else range<V, false, false>(in, out, from, to, sprites, put);
    }
}

template <class V>
[[gnu::always_inline]] inline void row(const GvdpComposeInput& in, uint8_t* out, int from, int to, bool sh,
                                       bool ext, bool sprites) {
    row<V>(in, out, from, to, sh, ext, sprites, PutIndices{out});
}

#pragma GCC diagnostic pop

}  // namespace gvdp_compose
