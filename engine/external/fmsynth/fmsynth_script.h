// Register-write scripts for the FM core: a text file whose first line is
// "frames N" and whose other lines are "F PORT VALUE" (decimal), meaning:
// before output frame F, write VALUE to chip port PORT. The writes are taken
// in file order: a line whose frame is earlier than the line before it is
// never reached, and neither is any line after it, so a script must list
// its writes in time order to have them all applied. Used by the vector
// check, the render tool and the benchmark to drive the core from reset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fmsynth.h"

struct FmScriptWrite {
    uint32_t frame;
    uint8_t port;
    uint8_t value;
};

struct FmScript {
    uint32_t frames = 0;
    std::vector<FmScriptWrite> writes;  // in file order
};

// Parses a script. On failure returns 0 and puts a one-line reason naming
// the line in *error.
int fmscript_parse(const std::string& text, FmScript* out, std::string* error);

// Reads and parses a file; 0 with the reason on failure.
int fmscript_load(const char* path, FmScript* out, std::string* error);

// A generator with the contract of fmsynth_generate.
using FmGenerator = uint32_t (*)(FmSynth* chip, int32_t* out, uint32_t frames);

// Runs the script on a chip of the given kind from reset and returns its
// frames, two int32 (left, right) each; `generate` makes them.
std::vector<int32_t> fmscript_render(const FmScript& script, FmChipKind kind,
                                     FmGenerator generate = fmsynth_generate);

// How many writes, from the first, a run of the script applies: it stops at
// the first write that goes back in time or lies beyond the last frame.
size_t fmscript_reachable_writes(const FmScript& script);

// Reads a reference output file (frames of two little-endian int32); 0 when
// it cannot be read or its length is not a whole number of frames.
int fmscript_load_output(const char* path, std::vector<int32_t>* out, std::string* error);

// Writes frames in the same format; 0 on a failed write.
int fmscript_save_output(const char* path, const std::vector<int32_t>& frames, std::string* error);
