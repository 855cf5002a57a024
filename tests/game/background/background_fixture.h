// What the background tests share: the routines' addresses, the DMA queue's
// entries as the queue lays them out, and reading the memories a run left.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"

namespace background {

constexpr uint32_t kAnimatedTiles = 0x0A811A;
constexpr uint32_t kSeed = 0x0B2A1C;
constexpr uint32_t kErase = 0x0B2A7C;
constexpr uint32_t kUpdate = 0x0B2AB8;
constexpr uint32_t kDotTile = 0x0B2B9A;
constexpr uint32_t kProbe = 0x0B2C1E;
constexpr uint32_t kSearch = 0x0B2C6E;
constexpr uint32_t kStartEffect = 0x0A4DF4;  // the effect spawn: bypassed and stood in for
// The background scroll: the dispatcher, its handler path, the view offsets
// of the frame, the handlers of modes 0-12 in mode order and the strip copy.
constexpr uint32_t kScroll = 0x0B24E0;
constexpr uint32_t kScrollHandlerPath = 0x0B255C;
constexpr uint32_t kScrollOffsets = 0x0B2570;
constexpr std::array<uint32_t, 13> kScrollModes = {0x0B2658, 0x0B265E, 0x0B2660, 0x0B2736, 0x0B26D6, 0x0B2796, 0x0B2618,
                                                   0x0B28E0, 0x0B29DC, 0x0B27F4, 0x0B2862, 0x0B29B2, 0x0B2738};
constexpr uint32_t kScrollStripCopy = 0x0B29A4;

inline uint16_t word_at(const std::vector<uint8_t>& mem, uint32_t addr) {
    return static_cast<uint16_t>(mem[addr & 0xFFFF] << 8 | mem[(addr + 1) & 0xFFFF]);
}
inline uint32_t long_at(const std::vector<uint8_t>& mem, uint32_t addr) {
    return static_cast<uint32_t>(word_at(mem, addr)) << 16 | word_at(mem, addr + 2);
}

// One animated-tile record: tile, period, countdown, list index, frame
// shown, frame list, frame 0's graphics.
inline std::vector<uint8_t> anim_record(uint16_t tile, uint8_t period, uint8_t countdown, uint8_t index, uint8_t shown,
                                        uint32_t list, uint32_t graphics) {
    std::vector<uint8_t> r{static_cast<uint8_t>(tile >> 8), static_cast<uint8_t>(tile), period, countdown, index, shown};
    for (uint32_t v : {list, graphics})
        for (int s = 24; s >= 0; s -= 8) r.push_back(static_cast<uint8_t>(v >> s));
    return r;
}

// One 10-byte DMA queue entry for a transfer of `words` words from `source`
// to VRAM byte address `dest`: auto-increment 2, the length low byte first,
// the source's word address low byte first, the VRAM-write-by-DMA command.
inline std::vector<uint8_t> dma_entry(uint32_t source, uint16_t dest, uint16_t words) {
    const uint32_t src = (source & 0xFFFFFF) >> 1;
    const uint32_t cmd = 0x40000080u | static_cast<uint32_t>(dest & 0x3FFF) << 16 | (dest >> 14);
    return {2, static_cast<uint8_t>(words), static_cast<uint8_t>(words >> 8), static_cast<uint8_t>(src),
            static_cast<uint8_t>(src >> 8), static_cast<uint8_t>(src >> 16), static_cast<uint8_t>(cmd >> 24),
            static_cast<uint8_t>(cmd >> 16), static_cast<uint8_t>(cmd >> 8), static_cast<uint8_t>(cmd)};
}

// The entries queued since the empty queue, as the queue pointer says.
inline std::vector<uint8_t> queued(const std::vector<uint8_t>& ram) {
    const uint32_t end = long_at(ram, brmk::dma_queue_ptr) & 0xFFFF;
    const uint32_t begin = brmk::dma_queue_buffer & 0xFFFF;
    if (end < begin) return {};
    return {ram.begin() + begin, ram.begin() + end};
}

// The jolt table of the scroll's cases, laid at shake_offset_table: entry n
// is +n for odd n, -n for even n.
inline void lay_shake_table(bench::Case& c) {
    std::vector<uint8_t> t;
    for (int n = 0; n < 40; ++n) t.push_back(static_cast<uint8_t>(n % 2 ? n : -n));
    c.piece_bytes(brmk::shake_offset_table, t);
}

// Mode 7's pattern as the view (x, y) must show it: line i of destination
// column c is line (i + r) & 31 of strip (c + k) & 3 of version s, where
// with u = (-x) >> 1 and v = (-y) >> 1 (words) s = (u & 7) XOR 7, k = (u &
// 31) >> 3 and r = v & 31; the versions are 512 bytes each from `source` in
// `vram`. The 512 bytes of the four columns, column by column.
inline std::vector<uint8_t> mode7_pattern(const std::vector<uint8_t>& vram, uint32_t source, uint16_t x, uint16_t y) {
    const uint16_t u = static_cast<uint16_t>(-x) >> 1, v = static_cast<uint16_t>(-y) >> 1;
    const uint32_t s = (u & 7) ^ 7, k = (u & 31) >> 3, r = v & 31;
    std::vector<uint8_t> p;
    for (uint32_t col = 0; col < 4; ++col)
        for (uint32_t line = 0; line < 32; ++line)
            for (uint32_t b = 0; b < 4; ++b)
                p.push_back(vram[source + 512 * s + 128 * ((col + k) & 3) + 4 * ((line + r) & 31) + b]);
    return p;
}

}  // namespace background
