// Runs test code on the real game fiber: the test adapter's entry point
// calls the body the test set, and once the body is done the fiber idles at
// interrupt polls, one pass per chunk. Every start resets the runtime's
// globals, so each test begins from a cold process state.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game_spec.h"
#include "genesis_machine.h"
#include "glue_internal.h"
#include "test_adapter.h"

namespace glue_harness {

void set_body(std::function<void()> body);
// True once the body has returned.
bool body_done();
void reset_runtime_state();
// Resets everything, installs the body runner as the entry point and calls
// glue_init with `rom` (nothing copied when empty).
void start(const std::vector<uint8_t>& rom = {});
void stop();

// Runs one frame the way the machine's scanline loop does: 262 lines of
// 488 cycles, the latched V-interrupt check after each chunk, the
// V-interrupt at its point of line 224 (the line's chunk split there), then
// the frame-boundary calls.
void run_frame(GVDP* vdp);

// The exception vectors of a test cartridge: the stack at $FFFE00, `reset`
// as the entry, `vblank` and `hblank` for levels 6 and 4, `ignore` for every
// other vector; what follows is assembled from $200.
extern const char* const kCartVectors;

// The plainest test cartridge: its main loop waits for each vertical blank
// and counts it in the long at testadapter::kCartFrameCounter.
extern const std::string kFrameCountingCart;

// Assembles a test cartridge (at 0, padded to 128 KiB with $FF), resets the
// runtime, starts the machine and installs the test cartridge's adapter with
// the image's identity. The returned image must outlive the run.
std::vector<uint8_t> boot_cart(const std::string& source);

}  // namespace glue_harness

class GlueTest : public ::testing::Test {
protected:
    void SetUp() override { glue_harness::start(); }
    void TearDown() override { glue_harness::stop(); }
};
