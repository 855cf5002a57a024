// A sparse 24-bit memory filled from one vector case, with a decoder view.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "m68k_decoder.h"
#include "m68k_vector_file.h"

struct M68kVectorMem {
    std::unordered_map<uint32_t, uint8_t> bytes;
    GenesisRom view;

    // The case's initial memory: its RAM cells and the two prefetched words
    // of the instruction (at pc - 4 and pc - 2).
    explicit M68kVectorMem(const M68kVectorState& s);
    uint8_t read(uint32_t addr) const;
};
