// The product's adapter, as the fixture cartridge's build compiles it, names
// the routine below as its dispatch override (included ahead of the
// adapter's source).
#pragma once

#include <cstdint>

// Map mode's start, which the game jumps to and never returns from, is not
// built: the fixture's stand-in in the image starts its level. Run there in
// the floor, the whole level would go on as one interpreted run, far past
// the floor's instruction guard; here the stand-in's work is done natively
// and the level entry is taken as the jump it is, so the level runs
// translated. Non-zero when `addr` was handled.
int fixture_dispatch_override(uint32_t addr);

#define BRMK_DISPATCH_OVERRIDE fixture_dispatch_override
