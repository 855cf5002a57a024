// The simulation step on the real game fiber and machine: input latching,
// the hooks in order, rows to the sink, sound counts, the post-drain stop
// and the tick count.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "genesis_machine.h"
#include "genesis_runtime.h"
#include "glue_harness.h"
#include "sim_step.h"

namespace {

std::vector<std::string> s_events;
int s_rows;
int s_row_width;
int s_post_result = 1;

void pre(void*) { s_events.push_back("pre"); }
void sink(void* user, int line, const uint32_t*, int width) {
    if (s_rows == 0) s_events.push_back("rows");
    EXPECT_EQ(user, &s_rows);
    EXPECT_GE(line, 0);
    s_row_width = width;
    s_rows += 1;
}
int post(void*) {
    s_events.push_back("post");
    return s_post_result;
}

class SimStepTest : public ::testing::Test {
protected:
    void SetUp() override {
        glue_harness::start();
        machine_init();
        genesis_sim_set_tick_count(0);
        GenesisSimInput zero{};
        genesis_sim_input_restore(&zero);
        s_events.clear();
        s_rows = 0;
        s_post_result = 1;
        glue_harness::set_body([] {
            m68k_write16(0xC00004, 0x8144);  // display on, mode 5
            m68k_write16(0xC00004, 0x8C81);  // 40 cells
            for (;;) glue_yield_for_interrupt_poll();
        });
    }
    void TearDown() override { glue_harness::stop(); }
    GenesisSimHooks hooks() { return GenesisSimHooks{pre, sink, &s_rows, post, nullptr, nullptr}; }
};

TEST_F(SimStepTest, HooksRowsSoundAndCount) {
    GenesisSimInput in{};
    in.pad[0] = 0x0041;
    in.pad[1] = 0x0802;
    in.pad_type[1] = 1;
    in.human_mask = 3;
    int16_t fm[4096 * 2];
    int16_t psg[16384];
    size_t n_fm = 99999, n_psg = 99999;
    const GenesisSimAudio audio{fm, 4096, &n_fm, psg, 16384, &n_psg};
    const GenesisSimHooks h = hooks();
    // The first tick after power-on runs the first frame's picture too, then
    // its blank and the second frame's picture: 486 lines, whose sound is
    // drained whole (a PSG sample every 240 master cycles to 260 short of
    // the pass's end); a tick after it one frame, 3,732 samples.
    ASSERT_EQ(genesis_sim_step(&in, &audio, &h), 1);
    EXPECT_EQ(s_events, (std::vector<std::string>{"pre", "rows", "post"}));
    EXPECT_EQ(s_rows, 2 * 224);
    EXPECT_EQ(s_row_width, 320);
    EXPECT_EQ(n_psg, (486u * 3420 - 260) / 240);
    EXPECT_EQ(n_fm, (486u * 3420 - 260) / 1008);
    EXPECT_EQ(genesis_sim_tick_count(), 1u);
    EXPECT_EQ(g_machine.bus.pad[0], 0x0041);
    EXPECT_EQ(g_machine.bus.pad[1], 0x0802);
    EXPECT_EQ(g_machine.bus.pad_type[1], 1);
    EXPECT_EQ(genesis_sim_pad(0), 0x0041);
    EXPECT_EQ(genesis_sim_pad(6), 0);
    EXPECT_EQ(genesis_sim_pad(-1), 0);
    EXPECT_EQ(genesis_sim_human_mask(), 3u);
    EXPECT_EQ(g_frame_count, 1u);
    s_events.clear();
    s_rows = 0;
    ASSERT_EQ(genesis_sim_step(&in, &audio, &h), 1);
    EXPECT_EQ(s_rows, 224);
    EXPECT_EQ(n_psg, 3732u);
}

TEST_F(SimStepTest, NullInputRepeatsAndNullEverythingRuns) {
    GenesisSimInput in{};
    in.pad[0] = 0x0080;
    ASSERT_EQ(genesis_sim_step(&in, nullptr, nullptr), 1);
    g_machine.bus.pad[0] = 0;
    ASSERT_EQ(genesis_sim_step(nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(g_machine.bus.pad[0], 0x0080);
    EXPECT_EQ(genesis_sim_tick_count(), 2u);
    EXPECT_EQ(g_frame_count, 2u);
}

TEST_F(SimStepTest, PostDrainStopLeavesCountAndFrameEnd) {
    s_post_result = 0;
    const GenesisSimHooks h = hooks();
    EXPECT_EQ(genesis_sim_step(nullptr, nullptr, &h), 0);
    EXPECT_EQ(s_rows, 2 * 224);  // the pass itself was emulated
    EXPECT_EQ(genesis_sim_tick_count(), 0u);
    EXPECT_EQ(g_frame_count, 0u);  // the runtime's end-of-frame steps were skipped
}

TEST_F(SimStepTest, InputRecordAndRestore) {
    static_assert(sizeof(GenesisSimInput) == 20);
    GenesisSimInput in;
    memset(&in, 0xA5, sizeof in);
    genesis_sim_input_restore(&in);
    EXPECT_EQ(memcmp(genesis_sim_input(), &in, sizeof in), 0);
    genesis_sim_input_restore(nullptr);
    EXPECT_EQ(memcmp(genesis_sim_input(), &in, sizeof in), 0);
    genesis_sim_set_tick_count(41);
    EXPECT_EQ(genesis_sim_tick_count(), 41u);
}

}  // namespace
