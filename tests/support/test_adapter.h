// A small game adapter for tests: the runtime reads g_game_spec and
// g_game_layout through references bound to the two records below, which
// tests may change (hooks, speed ratio, RAM map) and put back with
// testadapter::reset().
#pragma once

#include "game_spec.h"

namespace testadapter {

extern GameSpec spec;
extern GameRamLayout layout;

// Back to the defaults: names "Test Cartridge" / "TEST", speed ratio 5/4,
// the game-mode byte at $FF2799, every hook and every other address empty.
void reset();

}  // namespace testadapter
