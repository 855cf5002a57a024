// Game adapters for tests. The runtime reads g_game_spec and g_game_layout
// through references bound to the two records below, which tests may change
// (hooks, speed ratio, RAM map) and put back with testadapter::reset().
//
// The records start as a small adapter for unit tests, with every hook
// empty. use_cart() turns them into the adapter of the synthetic test
// cartridge (an image assembled and translated by the build, whose routines
// only the test-cartridge executable links): everything after the identity
// check of start-up can then be exercised
// without the real image, by the test-cartridge executable and by tests.
#pragma once

#include <cstdint>

#include "game_spec.h"

namespace testadapter {

extern GameSpec spec;
extern GameRamLayout layout;

// Back to the defaults: names "Test Cartridge" / "TEST", speed ratio 5/4,
// the game-mode byte at $FF2799, every hook and every other address empty.
void reset();

// ---------------------------------------------------------------------------
// The test cartridge's adapter. The cartridge follows the console's own
// conventions, so the adapter needs nothing of it but its exception vectors:
// - entry: the reset vector (the long at $000004); resume after a portable
//   state load: the reset vector as well (the cartridge's start-up code
//   keeps work RAM and re-enters its main loop);
// - an address the dispatcher is asked to run without a translated routine
//   runs in the interpreter floor from there for good (a run that hits the
//   floor's runaway guard continues where it stopped; a halt prints one
//   "[TESTCART]" line and returns); the test-cartridge executable carries
//   the cartridge's translated routines, tests in process do not;
// - V-blank and H-blank: the handlers of the level 6 and level 4 vectors
//   ($78, $70), translated where the program has them, else interpreted up
//   to their RTE;
// - trainer: item 0 "FREEZE FRAME COUNTER" writes 0 to the long at
//   kCartFrameCounter, item 1 "SET MARKER" writes the choice (0-2, "ZERO",
//   "ONE", "TWO") to the byte at kCartMarker;
// - after a state load the byte at kCartLoadCount is counted up; a portable
//   load also clears SR's interrupt mask, as the game's fix-up does.
constexpr uint32_t kCartFrameCounter = 0xFF0002;  // long, counted by the cartridge's main loop
constexpr uint32_t kCartMarker = 0xFF0010;        // byte
constexpr uint32_t kCartLoadCount = 0xFF0011;     // byte
constexpr uint32_t kCartResumeFallback = 0x000200;

GameSpec cart_spec(uint32_t image_size, uint32_t image_crc32);
GameRamLayout cart_layout();
// spec := cart_spec(image_size, image_crc32), layout := cart_layout().
void use_cart(uint32_t image_size, uint32_t image_crc32);

}  // namespace testadapter
