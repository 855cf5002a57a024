// Switches read once from the environment: the runtime frame log
// (GENESIS_FRAME_LOG) and interrupts handed to the game fiber at the
// co-simulation vertical-blank wait (GENESIS_INTERLEAVE_IRQ). This program
// sets both before any test runs.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "glue_harness.h"
#include "runner_output.h"

namespace {

const bool g_env_set = [] {
    setenv("GENESIS_FRAME_LOG", GLUE_COSIM_FRAME_LOG, 1);
    setenv("GENESIS_INTERLEAVE_IRQ", "1", 1);
    return true;
}();

struct HandlerView {
    bool on_game_fiber;
    int irq_in_progress;
    uint16_t sr;
    uint32_t a7;
    uint8_t in_vblank;
};
HandlerView g_view;
int g_handler_runs;

TEST_F(GlueTest, InterruptAtTheCoSimulationWaitRunsOnTheGameFiber) {
    FILE* yield_log = tmpfile();
    g_yield_log_file = yield_log;
    g_handler_runs = 0;
    testadapter::spec.call_vblank = [] {
        ++g_handler_runs;
        g_view = {fiber_current() == s_game_fiber, s_irq_in_progress, g_cpu.SR, g_cpu.A[7], g_machine.vdp.in_vblank};
        g_cpu.D[1] = 0xBAD;
        m68k_account(300);
    };
    int waits_done = 0;
    glue_harness::set_body([&] {
        g_cpu.SR = 0x2300;
        g_cpu.A[7] = 0xFFFFF000;
        for (;;) {
            glue_yield_for_vblank();
            ++waits_done;
        }
    });
    g_cycle_accumulator = 5000;
    glue_run_game_chunk(488);
    EXPECT_EQ(glue_yield_site(), GLUE_YIELD_VBLANK);
    EXPECT_EQ(s_game_yielded_vblank, 1);
    glue_run_game_chunk(488);  // skipped: the game waits for its interrupt
    EXPECT_EQ(s_resume_stall_frames, 1u);

    glue_own_interrupt(6, &g_machine.vdp);
    EXPECT_EQ(g_handler_runs, 0);  // handed to the fiber, not run here
    EXPECT_EQ(s_pending_irq, 6);
    EXPECT_EQ(s_game_yielded_vblank, 0);

    glue_run_game_chunk(488);
    EXPECT_EQ(g_handler_runs, 1);
    EXPECT_TRUE(g_view.on_game_fiber);
    EXPECT_EQ(g_view.irq_in_progress, 1);
    EXPECT_EQ(g_view.sr, 0x2600);
    EXPECT_EQ(g_view.a7, 0u);
    EXPECT_EQ(g_view.in_vblank, 1);
    EXPECT_EQ(waits_done, 1);
    EXPECT_EQ(g_cpu.SR, 0x2300);
    EXPECT_EQ(g_cpu.D[1], 0u);
    EXPECT_EQ(g_cpu.A[7], 0xFFFFF000u);
    EXPECT_EQ(s_irq_in_progress, 0);
    EXPECT_EQ(s_irq_cycle_debt, 0u);  // no debt on this path
    EXPECT_EQ(s_vblank_fired_this_frame, 1);
    EXPECT_EQ(g_cycle_accumulator, 0u);  // fiber pacing restarts it
    EXPECT_EQ(s_game_yielded_vblank, 1);  // waiting again

    rewind(yield_log);
    char line[64] = {};
    ASSERT_NE(fgets(line, sizeof line, yield_log), nullptr);
    EXPECT_STREQ(line, "0 5000 0 0\n");
    g_yield_log_file = nullptr;
    fclose(yield_log);
}

TEST(FrameLog, HoldsExactlyTheFirstTenThousandFrames) {
    ASSERT_TRUE(g_env_set);
    const char* path = GLUE_COSIM_FRAME_LOG;
    glue_harness::reset_runtime_state();
    testadapter::reset();
    g_ram[0x2799] = 0x01;
    g_ram[0xF628] = 0x12;
    g_ram[0xF629] = 0x34;
    g_ram[0xF700] = 0xAB;
    g_ram[0xF681] = 0x07;
    for (int i = 0; i < 10005; ++i) glue_service_vblank();
    EXPECT_EQ(g_frame_count, 10005u);
    // The log is put in place when the run ends.
    runner_outputs_end(true);
    std::ifstream in(path);
    std::string first, l;
    std::getline(in, first);
    int lines = 1;
    std::string last;
    while (std::getline(in, l)) {
        ++lines;
        last = l;
    }
    EXPECT_EQ(lines, 10000);
    EXPECT_EQ(first, "F000 mode=01 vbl=00 cnt=1234 scrl=AB00 plc=0007 fcnt=00000000 obj0=00/00");
    EXPECT_EQ(last.rfind("F9999 mode=01 ", 0), 0u) << last;
}

}  // namespace
