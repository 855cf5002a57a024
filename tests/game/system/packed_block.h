// Packed blocks for the game's bit-stream decompressor, built by tests and
// benchmarks: a bit writer for hand-made streams and a greedy encoder.
//
// The format, as the decompressor reads it: +0 the block's size L; +4..+7 the
// offset widths of match kinds 0-3; from L - 8 down to 8 the stream words,
// each taken from bit 0 up; at L - 4 the end word (unpacked length << 8 |
// the bits to discard from the first stream word). A value of n bits comes
// most significant bit first. The output is written from its end down: a
// flag bit (0 a literal run, 1 a match), a run's count in 2-bit groups (3
// goes on) and count + 1 bytes of 8 bits, a match right after a run without
// a flag; a match is its kind in 2 bits and an offset d in the kind's width
// (kind 3: a width bit first, 0 meaning 7 bits, then the count in 3-bit
// groups, 7 going on) and copies kind + 2 bytes (kind 3: 5 + its groups)
// from the byte d + 1 above the one it writes.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <vector>

namespace packtest {

using Widths = std::array<uint8_t, 4>;

// The stream in the order the decoder takes its bits.
struct Bits {
    std::vector<bool> bits;

    Bits& put(uint32_t value, int n) {
        for (int i = n - 1; i >= 0; --i) bits.push_back((value >> i) & 1);
        return *this;
    }
    // A literal run's count (run length - 1) in 2-bit groups.
    Bits& run_count(uint32_t n) {
        for (; n >= 3; n -= 3) put(3, 2);
        return put(n, 2);
    }
    // A kind-3 match's extra length (copied bytes - 5) in 3-bit groups.
    Bits& long_count(uint32_t n) {
        for (; n >= 7; n -= 7) put(7, 3);
        return put(n, 3);
    }
};

// The block around a stream: `skip` bits (0-32) of the first stream word are
// discarded, filled from `junk`; the last word is padded with `pad` bits.
inline std::vector<uint8_t> block(const Bits& s, const Widths& widths, uint32_t length, unsigned skip = 0,
                                  uint32_t junk = 0, uint32_t pad = 0) {
    const size_t total = skip + s.bits.size();
    const size_t words = total == 0 ? 1 : (total + 31) / 32;
    const uint32_t size = static_cast<uint32_t>(12 + 4 * words);
    std::vector<uint8_t> b(size, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
    };
    put32(0, size);
    for (int k = 0; k < 4; ++k) b[4 + k] = widths[k];
    for (size_t w = 0; w < words; ++w) {
        uint32_t v = 0;
        for (unsigned j = 0; j < 32; ++j) {
            const size_t g = 32 * w + j;
            bool bit;
            if (g < skip) bit = (junk >> j) & 1;
            else if (g - skip < s.bits.size()) bit = s.bits[g - skip];
            else bit = (pad >> j) & 1;
            v |= static_cast<uint32_t>(bit) << j;
        }
        put32(size - 8 - 4 * w, v);
    }
    put32(size - 4, length << 8 | skip);
    return b;
}

// A greedy encoder: from the end of `data` down, the longest match it finds
// (a hash chain over the byte pairs above, offsets below 2^widths[3]), else a
// literal. Pending literals go out as one run just before the next match or
// at the start of the data. The first word's skip count makes the stream end
// on a word boundary.
inline std::vector<uint8_t> encode(const std::vector<uint8_t>& data, const Widths& widths = {5, 8, 10, 12}) {
    const int n = static_cast<int>(data.size());
    if (n == 0 || n > 0xFFFFFF) throw std::invalid_argument("packtest::encode: 1 to 2^24 - 1 bytes");
    const int window = 1 << widths[3];
    std::vector<int> head(65536, -1), prev(data.size(), -1);
    auto key = [&](int pos) { return data[pos] << 8 | data[pos - 1]; };

    Bits s;
    std::vector<uint8_t> literals;  // in the order they are written (down)
    bool after_run = false;
    auto flush_literals = [&] {
        if (literals.empty()) return;
        s.put(0, 1).run_count(static_cast<uint32_t>(literals.size() - 1));
        for (uint8_t v : literals) s.put(v, 8);
        literals.clear();
        after_run = true;
    };
    auto fits = [&](int d, int width) { return d < (1 << width); };

    int q = n - 1;           // the next byte to write
    int next_insert = n - 1;  // the bytes above q join the chains as q passes them
    while (q >= 0) {
        for (; next_insert > q; --next_insert) {
            if (next_insert < 1) continue;
            prev[next_insert] = head[key(next_insert)];
            head[key(next_insert)] = next_insert;
        }
        int best_len = 0, best_d = 0, best_kind = 0;
        if (q >= 1) {
            int tries = 256;
            for (int src = head[key(q)]; src >= 0 && tries-- > 0; src = prev[src]) {
                const int d = src - q - 1;
                if (d >= window || d >= 0x8000) break;
                int l = 0;
                while (q - l >= 0 && l < 30000 && data[q - l] == data[src - l]) ++l;
                int len = 0, kind = 0;
                if (l >= 5 && (fits(d, 7) || fits(d, widths[3]))) len = l, kind = 3;
                else if (l >= 4 && fits(d, widths[2])) len = 4, kind = 2;
                else if (l >= 3 && fits(d, widths[1])) len = 3, kind = 1;
                else if (l >= 2 && fits(d, widths[0])) len = 2, kind = 0;
                if (len > best_len) best_len = len, best_d = d, best_kind = kind;
            }
        }
        if (best_len == 0) {
            literals.push_back(data[q]);
            q -= 1;
            continue;
        }
        flush_literals();
        if (!after_run) s.put(1, 1);
        after_run = false;
        s.put(static_cast<uint32_t>(best_kind), 2);
        if (best_kind == 3) {
            const bool narrow = fits(best_d, 7);
            s.put(narrow ? 0 : 1, 1).put(static_cast<uint32_t>(best_d), narrow ? 7 : widths[3]);
            s.long_count(static_cast<uint32_t>(best_len - 5));
        } else {
            s.put(static_cast<uint32_t>(best_d), widths[best_kind]);
        }
        q -= best_len;
    }
    flush_literals();
    const unsigned skip = static_cast<unsigned>((32 - s.bits.size() % 32) % 32);
    return block(s, widths, static_cast<uint32_t>(n), skip, 0x5A5A5A5Au);
}

// Random data that compresses: runs, repeats of earlier stretches (at most
// `far` bytes back, or 100 for every other repeat when `near` is set) and
// noise.
inline std::vector<uint8_t> compressible(size_t n, uint32_t seed, bool near = true, size_t far = 3000) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> v;
    while (v.size() < n) {
        const uint32_t pick = rng() % 4;
        if (pick == 0 || v.size() < 8) {
            v.push_back(static_cast<uint8_t>(rng()));
        } else if (pick == 1) {
            const uint8_t b = static_cast<uint8_t>(rng());
            for (uint32_t i = 2 + rng() % 40; i > 0; --i) v.push_back(b);
        } else {
            const size_t back = near && pick == 2 ? 100 : far;
            const size_t from = v.size() - 1 - rng() % std::min<size_t>(v.size(), back);
            for (uint32_t i = 2 + rng() % 30; i > 0 && from + i < v.size(); --i) v.push_back(v[from + i]);
        }
    }
    v.resize(n);
    return v;
}

}  // namespace packtest
