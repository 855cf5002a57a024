// Runs test code on the real game fiber: the test adapter's entry point
// calls the body the test set, and once the body is done the fiber idles at
// interrupt polls, one pass per chunk. Every start resets the runtime's
// globals, so each test begins from a cold process state.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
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

// Runs one frame the way the machine's scanline loop does: 262 chunks of
// 488 cycles, the latched V-interrupt check after each, the V-interrupt at
// line 224, then the frame-boundary calls.
void run_frame(GVDP* vdp);

}  // namespace glue_harness

class GlueTest : public ::testing::Test {
protected:
    void SetUp() override { glue_harness::start(); }
    void TearDown() override { glue_harness::stop(); }
};
