// What the collision tables share: where the fixtures' block table lies in
// the cartridge, and random table contents for the floor comparisons.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace collision {

// The fixtures' block table: 512 entries of four face words, in cartridge
// space that no routine of the program uses.
constexpr uint32_t kBlockTable = 0x1C0000;

inline std::vector<uint8_t> random_bytes(std::mt19937& rng, size_t n) {
    std::vector<uint8_t> bytes(n);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(rng());
    return bytes;
}

}  // namespace collision
