// The start-up logo worked out on the host from its description: the
// cartridge data the tests lay at $000C46 (band bytes, edge steps, span
// lists, the picture block and its LZSS stream), the LZSS decoding, the
// span fill, the three pieces' pixels, the sprite table and the colours at
// the ends of the animation's cycles. The tests hold the translated
// routines against these.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace logomodel {

constexpr uint32_t kLogoData = 0x000C46;
constexpr size_t kBand = 256;  // bytes of a band of eight tiles
constexpr size_t kPieceBytes = 9 * kBand;

struct LogoData {
    std::array<int8_t, 9> bands{};          // $000C46: bar heights / line counts
    std::array<int8_t, 27> edges{};         // $000C4F: the repaint's edge steps
    std::array<uint8_t, 9> spans{};         // $000C6A: the triangle's extra spans
    std::array<int8_t, 9> repaint_spans{};  // $000C73: the repaint's spans
    uint16_t n = 0, h = 0, w = 0;           // the picture: tiles, rows, columns
    std::array<uint16_t, 16> palette{};
    std::vector<uint8_t> tiles;  // n tiles of 32 bytes
};

// The picture block as it unpacks: N, H, W, the palette, the tiles.
inline std::vector<uint8_t> picture_block(const LogoData& d) {
    std::vector<uint8_t> b;
    auto word = [&](uint16_t v) {
        b.push_back(static_cast<uint8_t>(v >> 8));
        b.push_back(static_cast<uint8_t>(v));
    };
    word(d.n);
    word(d.h);
    word(d.w);
    for (uint16_t c : d.palette) word(c);
    b.insert(b.end(), d.tiles.begin(), d.tiles.end());
    return b;
}

// An LZSS stream of literals only: a flag byte $FF before every eight bytes.
inline std::vector<uint8_t> lzss_literals(const std::vector<uint8_t>& data) {
    std::vector<uint8_t> s;
    for (size_t i = 0; i < data.size(); ++i) {
        if (i % 8 == 0) s.push_back(0xFF);
        s.push_back(data[i]);
    }
    return s;
}

// The bytes from $000C46: the band bytes, the edge steps, the two span
// lists, the block's little-endian length, two unused bytes, the stream.
inline std::vector<uint8_t> logo_rom(const LogoData& d) {
    std::vector<uint8_t> r;
    for (int8_t b : d.bands) r.push_back(static_cast<uint8_t>(b));
    for (int8_t e : d.edges) r.push_back(static_cast<uint8_t>(e));
    for (uint8_t s : d.spans) r.push_back(s);
    for (int8_t s : d.repaint_spans) r.push_back(static_cast<uint8_t>(s));
    const std::vector<uint8_t> block = picture_block(d);
    r.push_back(static_cast<uint8_t>(block.size()));
    r.push_back(static_cast<uint8_t>(block.size() >> 8));
    r.push_back(0);
    r.push_back(0);
    const std::vector<uint8_t> stream = lzss_literals(block);
    r.insert(r.end(), stream.begin(), stream.end());
    return r;
}

// The LZSS decoding: the window of spaces written from $FEE, eight items a
// flag byte from bit 0, references by absolute position with length
// (b2 and $0F) + 3, each byte read before it is written, exactly `count`
// bytes. `window` receives the window's final state.
inline std::vector<uint8_t> lzss_decode(const std::vector<uint8_t>& stream, uint32_t count,
                                        std::vector<uint8_t>* window = nullptr) {
    std::vector<uint8_t> ring(4096, 0x20), out;
    size_t in = 0;
    auto next = [&]() -> uint8_t { return in < stream.size() ? stream[in++] : 0; };
    uint32_t w = 0xFEE;
    int left = 0;
    uint8_t flags = 0;
    while (out.size() < count) {
        if (--left < 0) {
            flags = next();
            left = 7;
        }
        const uint8_t b = next();
        const bool literal = flags & 1;
        flags >>= 1;
        if (literal) {
            out.push_back(b);
            if (out.size() == count) break;
            ring[w] = b;
            w = (w + 1) & 0xFFF;
            continue;
        }
        const uint8_t b2 = next();
        uint32_t pos = b | (b2 & 0xF0u) << 4;
        for (int i = 0; i < (b2 & 0x0F) + 3 && out.size() < count; ++i) {
            const uint8_t v = ring[pos];
            pos = (pos + 1) & 0xFFF;
            out.push_back(v);
            if (out.size() == count) break;
            ring[w] = v;
            w = (w + 1) & 0xFFF;
        }
    }
    if (window) *window = ring;
    return out;
}

inline void put_long(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// The span fill of one tile line: columns x1..x2 (the positions' high
// words) painted with the pattern, the end tiles' other pixels cleared,
// nothing painted when the right position is below the left as signed
// longs. `line` is the byte offset of the line in tile 0.
inline void span_fill(std::vector<uint8_t>& buf, size_t line, int32_t left, int32_t right, uint32_t pattern) {
    if (right < left) return;
    auto split = [](int32_t pos, int16_t* tile, int* shift) {
        const int16_t x = static_cast<int16_t>(static_cast<uint32_t>(pos) >> 16);
        *tile = static_cast<int16_t>((x >> 3) * 32);
        *shift = (x & 7) * 4;
    };
    int16_t t1, t2;
    int s1, s2;
    split(right, &t2, &s2);
    split(left, &t1, &s1);
    const uint32_t r = pattern << (28 - s2);
    const uint32_t l = pattern >> s1;
    if (t1 == t2) {
        put_long(buf, line + t1, l & r);
        return;
    }
    put_long(buf, line + t1, l);
    for (int16_t t = static_cast<int16_t>(t1 + 32); t != t2; t = static_cast<int16_t>(t + 32))
        put_long(buf, line + t, pattern);
    put_long(buf, line + t2, r);
}

// Piece 1: a bar per band, its top line colour 4, its bottom line 5, the
// others 6, across all eight tiles, and a colour-5 line under the first two
// tiles below it in bands 0-7.
inline std::vector<uint8_t> bars(const LogoData& d) {
    std::vector<uint8_t> b(kPieceBytes);
    for (int band = 0; band < 9; ++band) {
        const int n = static_cast<uint8_t>(d.bands[band]);
        const size_t base = kBand * band;
        for (int l = 0; l < n; ++l) {
            const uint32_t colour = l == 0 ? 0x44444444 : l == n - 1 ? 0x55555555 : 0x66666666;
            for (int t = 0; t < 8; ++t) put_long(b, base + 4 * l + 32 * t, colour);
        }
        if (band < 8) {
            put_long(b, base + 4 * n, 0x55555555);
            put_long(b, base + 4 * n + 32, 0x55555555);
        }
    }
    return b;
}

// Piece 3: the triangle on lines 2-7 of each band, edges in 16.16 from 32.
inline std::vector<uint8_t> triangle(const LogoData& d, uint32_t* last_pattern = nullptr) {
    std::vector<uint8_t> b(kPieceBytes);
    int32_t l = 32 << 16, r = 32 << 16, m = 32 << 16;
    size_t line = 8;
    size_t span = 0;
    uint32_t pattern = 0;
    for (int band = 0; band < 9; ++band) {
        int c = d.bands[band];
        for (int j = 0; j < 6; ++j) {
            pattern = 0xBBBBBBBB;
            if (c > 0) {
                if (c == 1) pattern = 0x22222222;
                if (j == 0) pattern = 0xEEEEEEEE;
                span_fill(b, line, l, r, pattern);
            } else if (c == 0) {
                pattern = 0x22222222;
                const uint8_t s = d.spans[span++];
                if (s != 0) span_fill(b, line, l, l + (static_cast<int32_t>(s) << 16), pattern);
                span_fill(b, line, m, r, pattern);
            }
            line += 4;
            c -= 1;
            l -= 0x97B4;
            r += 0x97B4;
            m += 0x4BDA;
        }
        line += 0xE8;
    }
    if (last_pattern) *last_pattern = pattern;
    return b;
}

// Piece 2 as the animation repaints it from the left and right edge
// columns: the edges move by the edge steps (up for 27 lines, the 28th
// keeping the last, then down and negated) before each line is painted.
inline std::vector<uint8_t> repaint(const LogoData& d, int16_t left, int32_t right) {
    std::vector<uint8_t> b(kPieceBytes);
    size_t line = 0, span = 0;
    int step = 0;  // the edge-step pointer, 0 = $000C4F
    int16_t e = 0;
    int m = 0;
    for (int band = 0; band < 9; ++band) {
        int c = d.bands[band];
        for (int j = 0; j < 6; ++j) {
            if (m < 27) {
                e = d.edges[step++];
            } else if (m > 27) {
                --step;
                e = static_cast<int8_t>(-static_cast<uint8_t>(d.edges[step]));
            }
            left = static_cast<int16_t>(left - e);
            right += e;
            ++m;
            if (c > 0) {
                uint32_t pattern = 0xAAAAAAAA;
                int16_t x1 = left;
                if (c == 1) pattern = 0x33333333;
                if (j == 0) {
                    pattern = 0xDDDDDDDD;
                    if (x1 < 8) x1 = 8;
                }
                span_fill(b, line, static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(x1)) << 16),
                          static_cast<int32_t>(static_cast<uint32_t>(right) << 16), pattern);
            } else if (c == 0) {
                const int16_t s = d.repaint_spans[span++];
                span_fill(b, line, static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(left)) << 16),
                          static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(left + s)) << 16),
                          0x33333333);
            }
            line += 4;
            c -= 1;
        }
        line += 0xE8;
    }
    return b;
}

// One hardware sprite entry.
struct Sprite {
    uint16_t y, size_link, attr, x;
};

// The 54 entries the set-up writes: three pieces of nine pairs.
inline std::vector<Sprite> sprites_after_set_up() {
    std::vector<Sprite> s(54);
    const int x[3] = {0x50, 0x88, 0xB0}, y[3] = {0x48, 0x48, 0x46}, tiles[3] = {0, 0x48, 0x90};
    const int last_link[3] = {18, 36, 0};
    for (int p = 0; p < 3; ++p) {
        for (int k = 0; k < 18; ++k) {
            const int n = 18 * p + k;
            const int link = k == 17 ? last_link[p] : n + 1;
            s[n] = {static_cast<uint16_t>(0x80 + y[p] + 6 * (k / 2)), static_cast<uint16_t>(0x0C00 | link),
                    static_cast<uint16_t>(0x8201 + tiles[p] + 4 * k),
                    static_cast<uint16_t>(0x80 + x[p] + 32 * (k % 2))};
        }
    }
    return s;
}

// The entries once the animation's cycles 0 .. cycles - 1 have run: each
// piece's Y and X back where the set-up put them after step 24 and its
// flips written outside the table, its links run from its first sprite to
// the one ten further, which ends the list (the piece before linked to it).
inline std::vector<Sprite> sprites_after_cycles(int cycles) {
    std::vector<Sprite> s = sprites_after_set_up();
    for (int p = 0; p < cycles; ++p) {
        const int first = 18 * p;
        if (p > 0) s[first - 1].size_link = static_cast<uint16_t>(0x0C00 | first);
        for (int k = 0; k < 9; ++k) s[first + k].size_link = static_cast<uint16_t>(0x0C00 | (first + k + 1));
        s[first + 9].size_link = 0x0C00;
    }
    return s;
}

// Palette 0 once the cycles have run: the step-20 colours (which replace
// the step-7 ones) and the step-24 end colours of each piece.
inline std::array<uint16_t, 16> palette_after_cycles(const LogoData& d, int cycles) {
    std::array<uint16_t, 16> p = d.palette;
    struct Colours {
        int a, b, c;
        uint16_t va, vb, vc, end, end_dim;
    };
    const Colours cycle[3] = {{6, 4, 5, 0x04E4, 0x08E8, 0x00A0, 0x04E4, 0x0464},
                              {10, 13, 3, 0x0E86, 0x0ECA, 0x0A42, 0x0E86, 0x0622},
                              {11, 14, 2, 0x00CE, 0x08EE, 0x008A, 0x00CE, 0x0046}};
    for (int i = 0; i < cycles; ++i) {
        const Colours& c = cycle[i];
        p[c.a] = c.va;
        p[c.b] = c.vb;
        p[c.c] = c.vc;
        p[9] = c.end;
        p[1] = c.end_dim;
    }
    return p;
}

// The horizontal-scroll table the comb writes with offset T: per line a
// plane A word (-T on even lines, +T on odd) and a plane B word 320.
inline std::vector<uint8_t> comb(int t) {
    std::vector<uint8_t> b;
    for (int line = 0; line < 224; ++line) {
        const uint16_t a = static_cast<uint16_t>(line % 2 ? t : -t);
        b.insert(b.end(), {static_cast<uint8_t>(a >> 8), static_cast<uint8_t>(a), 0x01, 0x40});
    }
    return b;
}

}  // namespace logomodel
