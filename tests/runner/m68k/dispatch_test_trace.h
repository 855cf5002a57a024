// What the dispatcher's test routines record while they run.
#pragma once

#include <cstdint>
#include <vector>

#include "recomp_dispatch.h"

// Entry addresses in the order the routines ran, the dispatcher frame each
// one ran in and the native stack position of its trace call (a tail chain
// runs every link in one frame, at about one depth).
extern std::vector<uint32_t> g_test_trace;
extern std::vector<const RecompTailFrame*> g_test_frame;
extern std::vector<uintptr_t> g_test_native_depth;

// func_001700 jumps to itself; it counts its runs, gives the rest of the
// scanline back at an interrupt poll every g_test_yield_every runs when that
// is non-zero (a yield of the game fiber when it runs on one), and returns
// after g_test_self_jump_limit runs when that is non-zero.
extern uint64_t g_test_self_jumps;
extern uint64_t g_test_self_jump_limit;
extern uint64_t g_test_yield_every;
