// The routine bench in GoogleTest: a case's expectations as test failures,
// one per difference. A table test of a routine is a folder of case files
// (the same files brmk_routine runs) or cases built in C++:
//
//   TEST(RandomStep, Cases) {
//       for (const auto& file : benchtest::case_files(kCases, "random_")) benchtest::expect_case_file(file);
//   }
#pragma once

#include <random>
#include <string>
#include <vector>

#include "brmk_layout.h"
#include "routine_bench.h"

namespace benchtest {

// Runs the case and reports each difference from its expect block; returns
// the result for further checks.
bench::Result expect_case(const bench::Case& c);
// Loads a case file and does the same (a malformed file is one failure).
void expect_case_file(const std::string& path);
// The *.json files of a folder whose names begin with `prefix`, sorted.
std::vector<std::string> case_files(const std::string& dir, const std::string& prefix = "");
// A case written inline as JSON (a malformed one fails the test).
bench::Case case_from(const std::string& json_text);
// Runs the case with the translation and with the called routines in the
// floor, and reports each disagreement.
bench::Comparison expect_floor_agrees(const bench::Case& c);
// Each call of the result that came back to its caller with the stack as it
// found it left changed only registers its routine's contract allows (for
// routines whose arguments choose where they jump, which the check over all
// routines from random states leaves to their own tests).
void expect_calls_within_contract(const bench::Result& r, const std::string& name);

// Bytes, words and longs of work RAM in a result's memories (big-endian, the
// address taken as the 68000 does, on its low 16 bits).
inline uint8_t ram8(const bench::Memories& m, uint32_t addr) { return m.ram[addr & 0xFFFF]; }
inline uint16_t ram16(const bench::Memories& m, uint32_t addr) {
    return static_cast<uint16_t>(ram8(m, addr) << 8 | ram8(m, addr + 1));
}
inline uint32_t ram32(const bench::Memories& m, uint32_t addr) {
    return static_cast<uint32_t>(ram16(m, addr)) << 16 | ram16(m, addr + 2);
}

// Words as the cartridge holds them (big-endian bytes), for image pieces.
inline std::vector<uint8_t> big_endian_words(const std::vector<uint16_t>& words) {
    std::vector<uint8_t> bytes;
    for (uint16_t w : words) {
        bytes.push_back(static_cast<uint8_t>(w >> 8));
        bytes.push_back(static_cast<uint8_t>(w));
    }
    return bytes;
}

// The pads read as they are held: the cartridge's direction remap (which
// the joypad read passes each pad byte's direction nibble through) laid as
// the identity. Without it the image's filler answers, which reads as
// buttons held.
inline void pads_as_given(bench::Case& c) {
    std::vector<uint8_t> remap(16);
    for (uint8_t i = 0; i < 16; ++i) remap[i] = i;
    c.piece_bytes(brmk::pad_direction_remap, remap);
}

// Values drawn for one seeded case of a random comparison.
struct Picker {
    std::mt19937 rng;
    explicit Picker(uint64_t seed) : rng(static_cast<uint32_t>(seed * 2654435761u)) {}
    uint32_t any() { return rng(); }
    uint32_t in(uint32_t lo, uint32_t hi) { return std::uniform_int_distribution<uint32_t>(lo, hi)(rng); }
    template <size_t N>
    uint32_t one_of(const uint32_t (&v)[N]) { return v[in(0, N - 1)]; }
};

}  // namespace benchtest
