// What the fuzz targets share: a small running machine on the test
// cartridge's adapter (a program run by the interpreter floor: a start-up
// screen, then a main loop that counts its passes for ever, with the resume
// sites that say a portable load takes it up only in that loop), a private
// directory that is both the executable's directory and the working
// directory, and damaged copies of a good file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

// Where a portable load restarts the program: the head of its main loop.
constexpr uint32_t kLoopPc = 0x000202;

// Once per process: the directory, then the machine, runtime and mixer,
// run for a few frames so that the game fiber is suspended in the main
// loop. `in_start_up`, when given, is called after the first frame, while
// the program is in its start-up screen.
void start_machine(void (*in_start_up)() = nullptr);
// Runs `n` frames.
void run_frames(int n);
// Runs a frame and tells whether the program ran its main loop in it (the
// loop counts in D0 and stores the count at $FFF000).
bool game_runs_on();
// The private directory, with its trailing '/' (removed at exit). Since it
// becomes the working directory, corpus directories must be given to a
// fuzz target as absolute paths.
const std::string& dir();
// Writes `size` bytes to `name` in the private directory; returns its path.
std::string write_file(const std::string& name, const uint8_t* data, size_t size);

// The whole content of a file (empty when it cannot be read).
std::vector<uint8_t> read_file(const std::string& path);

// A copy of `good` changed by `edits`: groups of five bytes, a
// little-endian offset (taken modulo the size) and a byte XORed there; a
// last single byte b cuts the copy to size x b / 255.
std::vector<uint8_t> damage(const std::vector<uint8_t>& good, const uint8_t* edits, size_t size);

}  // namespace fuzz
