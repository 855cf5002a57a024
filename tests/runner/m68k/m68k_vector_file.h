// Reading the public 68000 single-instruction vectors: one JSON object per
// line, the processor state before and after one instruction.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct M68kVectorState {
    uint32_t d[8];
    uint32_t a[7];
    uint32_t usp;
    uint32_t ssp;
    uint16_t sr;
    uint32_t pc;  // 4 past the instruction's address
    uint16_t prefetch[2];
    std::vector<std::pair<uint32_t, uint8_t>> ram;
};

struct M68kVectorCase {
    std::string name;
    M68kVectorState initial;
    M68kVectorState final;
    int cycles;
    bool exception;
};

// The vector files of a folder ("*.jsonl"), sorted by name; empty when the
// folder is missing.
std::vector<std::string> m68k_vector_files(const std::string& dir);
// Reads one file; 1 on success, 0 (with a message in `error`) otherwise.
int m68k_vector_load(const std::string& path, std::vector<M68kVectorCase>& out, std::string* error);
