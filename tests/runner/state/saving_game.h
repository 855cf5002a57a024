// A small running game for the save-state tests: a 68000 program on the
// test cartridge's adapter (run by the interpreter floor from the reset
// vector, its V-blank handler from the level 6 vector) that keeps changing
// work RAM, VRAM, the PSG and the FM chip, reads the pad, waits for each
// vertical blank and counts frames in its handler. Its main loop calls one
// pass a frame, so at the end of every frame the return into the loop is on
// its stack. Frames advance through the simulation step, as they do in the
// program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game_spec.h"
#include "rb_state.h"

namespace saving_game {

// Where the handler counts frames and the game its loop passes.
constexpr uint32_t kFrameCounter = 0xFFF000;

// The program's main loop as a resume site: the code from the reset entry
// ($200: a branch to the start-up, then the loop's call of the pass and its
// branch back) up to $206, where the start-up begins. A restart at $200 runs
// the start-up again and enters the loop.
constexpr GameResumeSite kLoopSite = {0x000200, 0x000206, 0x000200};

// The cartridge image; with `sram_bytes` non-zero its header declares an
// SRAM window of that many bytes at $200000.
std::vector<uint8_t> image(uint32_t sram_bytes = 0);

// Starts the runtime and the machine cold on `image()`, with the test
// cartridge's adapter in testadapter::spec (tests may change its hooks).
void start(uint32_t sram_bytes = 0);
void stop();

// Runs `n` frames with pad input that changes with the tick number.
void run(int n);
// The digest after each of `n` frames.
std::vector<GenesisRbDigest> run_digests(int n);
GenesisRbDigest digest();
bool same(const GenesisRbDigest& a, const GenesisRbDigest& b);
// Names of the parts that differ, for failure messages.
std::string diff(const GenesisRbDigest& a, const GenesisRbDigest& b);

}  // namespace saving_game
