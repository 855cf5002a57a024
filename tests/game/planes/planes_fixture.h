// What the plane-drawing tests share: the routines' addresses, the VDP's
// ports in the write log, and reading words of the memories a run left.
#pragma once

#include <cstdint>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"

namespace planes {

constexpr uint32_t kScrollWords = 0x0B1F2C;
constexpr uint32_t kRowWriter = 0x0B1FF4;
constexpr uint32_t kFullRowWriter = 0x0B207C;
constexpr uint32_t kSharedReturn = 0x0B2122;
constexpr uint32_t kColumnWriter = 0x0B215A;

// The VDP's data and control ports, as the cases trace them.
inline bench::Range vdp_ports() { return {brmk::vdp_data_port, brmk::vdp_ctrl_port + 3}; }

inline uint16_t word_at(const std::vector<uint8_t>& mem, uint32_t addr) {
    return static_cast<uint16_t>(mem[addr & 0xFFFF] << 8 | mem[(addr + 1) & 0xFFFF]);
}
inline uint32_t long_of(const bench::Write& w) {
    uint32_t v = 0;
    for (uint8_t b : w.bytes) v = v << 8 | b;
    return v;
}
// The VRAM address a VDP write command long sets.
inline uint32_t vram_address(uint32_t command) { return (command >> 16 & 0x3FFF) | (command & 3) << 14; }

}  // namespace planes
