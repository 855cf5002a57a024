// A sparse 24-bit memory filled from one vector case, with a decoder view.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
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

// Visits every case of every vector file in `dir` that takes no exception,
// with its instruction decoded from the case's own memory. Returns the
// number of files read (0 when the folder has none), or -1 with a message in
// `error` when a file cannot be read.
int m68k_vector_for_each_decoded(const std::string& dir,
                                 const std::function<void(const M68kVectorCase&, const M68KInstr&)>& visit,
                                 std::string* error);
