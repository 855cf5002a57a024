// The logo screen's fixture: an animation of known pictures packed into a
// stream at logo_anim_packed by the test encoder, a small packed tile set and
// the logo palette, and the picture layout the decoder and the frame copy
// share.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "brmk_layout.h"
#include "packed_block.h"
#include "routine_bench.h"

namespace logo {

constexpr uint32_t kScreen = 0x0C4846;
constexpr uint32_t kFrameCopy = 0x0C4986;
constexpr uint32_t kResume = 0x0C4A78;
constexpr uint32_t kStart = 0x0C4A90;
constexpr uint32_t kLiteralStep = 0x0C4AEE;  // the count steps a resumed slice goes on at
constexpr uint32_t kMatchStep = 0x0C4B6E;
constexpr int kSlice = 1232;                // one picture: 28 rows of 22 words
constexpr int kPictures = 104;              // more than the screen shows
constexpr uint32_t kRing = 0xFF0000;
constexpr uint32_t kRingEnd = 0xFF2000;

// An animation: picture 0 drawn from a few tiles, each later one the one
// before with a few cells changed, as a logo's frames are. The unpacked data
// is the pictures in order; the decoder makes it from its end, so the first
// slice is the last picture.
inline std::vector<uint8_t> animation(uint32_t seed, int pictures = kPictures) {
    std::mt19937 rng(seed);
    std::vector<uint16_t> cells(kSlice / 2);
    for (auto& w : cells) w = static_cast<uint16_t>(0x0100 + rng() % 24);
    std::vector<uint8_t> data;
    for (int p = 0; p < pictures; ++p) {
        for (int k = 2 + static_cast<int>(rng() % 5); k > 0; --k) {
            const size_t at = rng() % cells.size();
            for (size_t n = 1 + rng() % 4; n > 0 && at + n <= cells.size(); --n)
                cells[at + n - 1] = static_cast<uint16_t>(0x0100 + rng() % 24 + (rng() % 4 == 0 ? 0x8000 : 0));
        }
        for (uint16_t w : cells) data.insert(data.end(), {static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(w)});
    }
    return data;
}

// Slice s (0 the first) of the data: the 1232 bytes that end kSlice * s
// bytes before its end, in ascending address order.
inline std::vector<uint8_t> slice(const std::vector<uint8_t>& data, int s) {
    const size_t end = data.size() - static_cast<size_t>(kSlice) * s;
    return {data.begin() + static_cast<long>(end - kSlice), data.begin() + static_cast<long>(end)};
}

// The stream as the encoder packs it, with the first long's skip count set
// to `skip`: the encoder ends the stream on a long boundary, so the packing
// is redone with `skip` junk bits in front of the first token.
inline std::vector<uint8_t> stream(const std::vector<uint8_t>& data, unsigned skip) {
    const packtest::Widths widths = {6, 9, 11, 13};
    std::vector<uint8_t> b = packtest::encode(data, widths);
    const uint32_t size = static_cast<uint32_t>(b[0] << 24 | b[1] << 16 | b[2] << 8 | b[3]);
    const unsigned old_skip = b[size - 1];
    // The stream's bits in the order the decoder takes them, after the skip.
    packtest::Bits bits;
    const size_t words = (size - 12) / 4;
    for (size_t w = 0; w < words; ++w) {
        const size_t at = size - 8 - 4 * w;
        const uint32_t v = static_cast<uint32_t>(b[at] << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3]);
        for (unsigned j = (w == 0 ? old_skip : 0); j < 32; ++j) bits.bits.push_back((v >> j) & 1);
    }
    return packtest::block(bits, widths, static_cast<uint32_t>(data.size()), skip, 0xA5A5A5A5u, 0x3C3C3C3Cu);
}

// Lays the stream, a packed tile set of six tiles and the logo palette.
inline void lay(bench::Case& c, const std::vector<uint8_t>& packed_stream) {
    c.piece_bytes(brmk::logo_anim_packed, packed_stream);
    std::vector<uint8_t> tiles;
    for (int t = 0; t < 6; ++t)
        for (int i = 0; i < 32; ++i) tiles.push_back(static_cast<uint8_t>(t * 0x11 + (i & 3)));
    c.piece_bytes(brmk::logo_tiles_packed, packtest::encode(tiles));
    std::vector<uint8_t> pal;
    for (int i = 0; i < 16; ++i) pal.insert(pal.end(), {static_cast<uint8_t>(i >> 1), static_cast<uint8_t>(i * 0x11 & 0xEE)});
    c.piece_bytes(brmk::logo_palette, pal);
}

// The picture that the frame copy reads from ring pointer a3: 1232 bytes
// upwards, wrapping from the ring's end to its start.
inline std::vector<uint8_t> picture_at(const std::vector<uint8_t>& ram, uint32_t a3) {
    std::vector<uint8_t> p;
    uint32_t at = a3 & 0xFFFFFF;
    for (int i = 0; i < kSlice; ++i) {
        if (at == kRingEnd) at = kRing;
        p.push_back(ram[at++ - 0xFF0000]);
    }
    return p;
}

// Plane A's picture cells in VRAM: 28 rows of 22 words from $E012, 128
// bytes apart.
inline std::vector<uint8_t> shown(const std::vector<uint8_t>& vram) {
    std::vector<uint8_t> p;
    for (int r = 0; r < 28; ++r)
        for (int i = 0; i < 44; ++i) p.push_back(vram[0xE012 + 128 * r + i]);
    return p;
}

}  // namespace logo
