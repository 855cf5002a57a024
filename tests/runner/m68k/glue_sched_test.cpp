// The scanline-chunk scheduler and interrupt delivery, with the game fiber
// running test bodies and the test adapter's interrupt hooks standing in
// for the game's handlers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "glue_harness.h"
#include "recomp_kit.h"

namespace {

class SchedTest : public GlueTest {
protected:
    // The game body: records the budget it finds at the start of every
    // chunk it runs in, then waits at an interrupt poll.
    void record_budgets() {
        glue_harness::set_body([this] {
            for (;;) {
                budgets.push_back(s_cycle_budget);
                glue_yield_for_interrupt_poll();
            }
        });
    }
    std::vector<int32_t> budgets;
    GVDP vdp{};
};

TEST_F(SchedTest, BudgetFollowsTheSpeedRatio) {
    struct Case {
        unsigned num, den;
        std::vector<uint32_t> chunks;
        std::vector<int32_t> budgets;
    };
    const Case cases[] = {
        {5, 4, {488, 488, 488, 488}, {610, 610, 610, 610}},
        {5, 4, {487, 488, 487, 488}, {608, 610, 609, 610}},  // the fraction is carried
        {3, 4, {488, 100}, {488, 100}},                      // ratios of 1 or less behave as 1/1
        {5, 0, {488}, {488}},
        {1, 1, {488}, {488}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.num << "/" << c.den);
        glue_harness::stop();
        glue_harness::start();
        testadapter::spec.main_cpu_speed_num = c.num;
        testadapter::spec.main_cpu_speed_den = c.den;
        budgets.clear();
        record_budgets();
        for (uint32_t cycles : c.chunks) glue_run_game_chunk(cycles);
        EXPECT_EQ(budgets, c.budgets);
    }
}

TEST_F(SchedTest, ChangingTheRatioDropsTheCarriedFraction) {
    record_budgets();
    glue_run_game_chunk(487);  // 608 remainder 3
    testadapter::spec.main_cpu_speed_num = 7;
    testadapter::spec.main_cpu_speed_den = 4;
    glue_run_game_chunk(488);  // 854, nothing carried in
    EXPECT_EQ(budgets, (std::vector<int32_t>{608, 854}));
    EXPECT_EQ(s_main_cpu_clock.remainder, 0u);
}

TEST_F(SchedTest, HandlerCyclesArePaidByTheFollowingChunks) {
    record_budgets();
    glue_run_game_chunk(488);
    g_cpu.SR = 0x2000;
    testadapter::spec.call_vblank = [] { m68k_account(1000); };
    glue_own_interrupt(6, &vdp);
    EXPECT_EQ(s_irq_cycle_debt, 1000u);
    EXPECT_EQ(s_irq_cycle_debt_level, 6);
    EXPECT_EQ(g_audio_cycle_counter, 1000u);  // the handler's cycles stay in the frame
    glue_run_game_chunk(488);
    glue_run_game_chunk(488);
    EXPECT_EQ(budgets.size(), 1u);  // two chunks without resuming the game
    EXPECT_EQ(s_irq_cycle_debt, 24u);
    glue_run_game_chunk(488);
    EXPECT_EQ(budgets, (std::vector<int32_t>{610, 580}));
    EXPECT_EQ(s_irq_cycle_debt, 0u);
    EXPECT_EQ(s_irq_cycle_debt_level, 0);
}

// A debt of a whole line takes that line and no more; a cycle more spills
// one cycle into the next line; a cycle less leaves the game one cycle of
// the line, scaled by the speed ratio, with the fraction carried on.
TEST_F(SchedTest, DebtAtTheEdgeOfALine) {
    constexpr int32_t kSkipped = -1;  // the chunk returned without resuming the game
    struct Line {
        int32_t budget;
        uint32_t debt;
        int level;
        uint32_t remainder;
    };
    struct Case {
        uint32_t handler_cycles;
        Line lines[3];
    };
    const Case cases[] = {
        {487, {{1, 0, 0, 1}, {610, 0, 0, 1}, {610, 0, 0, 1}}},
        {488, {{kSkipped, 0, 0, 0}, {610, 0, 0, 0}, {610, 0, 0, 0}}},
        {489, {{kSkipped, 1, 6, 0}, {608, 0, 0, 3}, {610, 0, 0, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handler_cycles);
        glue_harness::stop();
        glue_harness::start();
        static uint32_t s_handler_cycles;
        s_handler_cycles = c.handler_cycles;
        testadapter::spec.call_vblank = [] { m68k_account(s_handler_cycles); };
        budgets.clear();
        record_budgets();
        glue_run_game_chunk(488);
        g_cpu.SR = 0x2000;
        glue_own_interrupt(6, &vdp);
        ASSERT_EQ(s_irq_cycle_debt, c.handler_cycles);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const size_t ran = budgets.size();
            glue_run_game_chunk(488);
            EXPECT_EQ(budgets.size() == ran ? kSkipped : budgets.back(), c.lines[i].budget);
            EXPECT_EQ(s_irq_cycle_debt, c.lines[i].debt);
            EXPECT_EQ(s_irq_cycle_debt_level, c.lines[i].level);
            EXPECT_EQ(s_main_cpu_clock.remainder, c.lines[i].remainder);
        }
    }
}

// What a chunk runs past its budget, the instruction that crossed it or a
// DMA stall, is paid from the next lines, with the speed ratio's fraction
// kept; a line that owes its whole budget or more does not run the game.
// The game's instructions here take `insn` cycles each, every one checked
// against the budget; the first chunk starts with a stall of `stall`.
TEST_F(SchedTest, ChunksPayWhatTheyRanPastTheirBudget) {
    struct Case {
        const char* name;
        uint32_t line;  // the cycles of every line
        uint32_t stall;
        uint32_t insn;
        std::vector<int32_t> budgets;  // of lines 0-4, 0 where the game did not run
    };
    const Case cases[] = {
        {"the crossing instruction", 488, 0, 100, {610, 520, 530, 540, 550}},
        {"a stall of three lines", 488, 1735, 10, {610, 0, 85, 605, 605}},
        {"a stall of exactly one line more", 488, 1210, 10, {610, 0, 610, 610, 610}},
        {"the fraction kept", 487, 0, 100, {608, 517, 526, 535, 543}},
    };
    static const Case* s_case;
    static int s_line;
    static std::vector<int32_t> s_seen;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        glue_harness::stop();
        glue_harness::start();
        s_case = &c;
        s_seen.assign(c.budgets.size(), 0);
        glue_harness::set_body([] {
            g_cycle_accumulator = kBudgetCheckAccumulator + 1;  // past the mark: every instruction checks
            glue_account_rearm();
            int last = -1;
            for (;;) {
                if (s_line != last) {
                    last = s_line;
                    s_seen[static_cast<size_t>(s_line)] = s_cycle_budget;
                    if (s_line == 0) glue_charge_68k_stall(s_case->stall);
                }
                m68k_account(s_case->insn);
            }
        });
        for (s_line = 0; s_line < static_cast<int>(c.budgets.size()); ++s_line) glue_run_game_chunk(c.line);
        EXPECT_EQ(s_seen, c.budgets);
    }
}

// A V-interrupt that came while the game held the mask at 7 is taken as
// soon as the instruction that lowers the mask to 5 or less ends, before
// the next one, translated or in the floor; the rest of the line's budget
// goes to the game's next line. An instruction that leaves the mask at 6
// lets nothing in.
// An exception frame on the 68000 stack: SR, then the return address.
void push_sr_and_pc(uint16_t sr, uint32_t pc) {
    g_cpu.A[7] -= 6;
    glue_poke16(g_cpu.A[7], sr);
    glue_poke32(g_cpu.A[7] + 2, pc);
}

TEST_F(SchedTest, AMaskedVBlankIsTakenRightAfterTheUnmask) {
    struct Case {
        const char* name;
        void (*unmask)();
        bool taken;
    };
    static constexpr uint32_t kFloorCode = 0x000400;
    const Case cases[] = {
        {"move to SR", [] { kit::move_to_sr(kit::imm(0x2000)); }, true},
        {"andi to SR", [] { kit::andi_sr(kit::imm(0xFAFF)); }, true},
        {"eori to SR, mask 5", [] { kit::eori_sr(kit::imm(0x0200)); }, true},
        {"andi to SR in the floor",
         [] {
             g_cpu.PC = kFloorCode;
             ASSERT_EQ(m68k_interp_step(), M68KI_OK);
         },
         true},
        {"move to SR in the floor",
         [] {
             g_cpu.PC = kFloorCode + 4;
             ASSERT_EQ(m68k_interp_step(), M68KI_OK);
         },
         true},
        {"RTE in the floor",
         [] {
             push_sr_and_pc(0x2000, kFloorCode);
             g_cpu.PC = kFloorCode + 8;
             ASSERT_EQ(m68k_interp_step(), M68KI_OK);
         },
         true},
        {"RTE",
         [] {
             push_sr_and_pc(0x2300, kFloorCode);
             kit::rte();
             *g_rte_pending_ptr = 0;  // no dispatcher here to end
         },
         true},
        {"STOP", [] { kit::stop(kit::imm(0x2000), kFloorCode); }, true},
        {"an adapter's instruction hook",
         [] {
             testadapter::spec.instruction_hook = [](uint32_t) {
                 g_cpu.SR = 0x2000;
                 return 0;
             };
             genesis_game_instruction_hook(kFloorCode);
             kit::nop();
         },
         true},
        {"andi to SR, mask 6", [] { kit::andi_sr(kit::imm(0xFEFF)); }, false},
        {"RTE to mask 6",
         [] {
             push_sr_and_pc(0x2600, kFloorCode);
             kit::rte();
             *g_rte_pending_ptr = 0;
         },
         false},
    };
    static const Case* s_case;
    static int s_after;  // instructions run after the unmask
    static int s_seen;   // s_after when the handler ran
    static int32_t s_resumed_budget;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        glue_harness::stop();
        glue_harness::start(std::vector<uint8_t>(0x800, 0));
        const uint8_t floor_code[] = {
            0x02, 0x7C, 0xF8, 0xFF,  // andi #$F8FF,sr
            0x46, 0xFC, 0x25, 0x00,  // move #$2500,sr
            0x4E, 0x73,              // rte
        };
        std::memcpy(g_rom + kFloorCode, floor_code, sizeof floor_code);
        testadapter::spec.call_vblank = [] { s_seen = s_after; };
        s_case = &c;
        s_after = 0;
        s_seen = -1;
        glue_harness::set_body([] {
            g_cycle_accumulator = kBudgetCheckAccumulator + 1;
            glue_account_rearm();
            kit::move_to_sr(kit::imm(0x2700));
            glue_yield_for_interrupt_poll();
            m68k_account(100);
            s_case->unmask();
            s_resumed_budget = s_cycle_budget;
            for (;;) {
                ++s_after;
                m68k_account(4);
                if (s_after % 8 == 0) glue_yield_for_interrupt_poll();
            }
        });
        glue_run_game_chunk(488);
        glue_own_interrupt(6, &vdp);  // masked: it waits
        ASSERT_EQ(glue_cosim_vint_latched(), 1);
        const uint32_t start = g_audio_cycle_counter;
        glue_run_game_chunk(488);
        const auto ran = static_cast<int32_t>(g_audio_cycle_counter - start);
        EXPECT_EQ(glue_own_vint_service_latched(&vdp), c.taken ? 1 : 0);
        if (!c.taken) {
            EXPECT_EQ(s_seen, -1);
            EXPECT_EQ(s_budget_carry, 0) << "a chunk ended by a wait gives nothing back";
            continue;
        }
        EXPECT_EQ(s_seen, 0) << "an instruction after the unmask ran before the handler";
        EXPECT_EQ(s_budget_carry, 610 - ran) << "the rest of the line, given back";
        EXPECT_GT(s_budget_carry, 400);
        const int32_t given = s_budget_carry;
        glue_run_game_chunk(488);
        EXPECT_EQ(s_resumed_budget, 610 + given);
    }
}

// A chunk ended at an unmask gives the rest of its line back to the game;
// when the handler it let in runs exactly one line, its debt owns the next
// line whole, which runs no game whatever is carried: what was given back
// goes whole to the line after.
TEST_F(SchedTest, ALineTheDebtOwnsWholeRunsNoGameWithTheRestGivenBack) {
    static int s_line;
    static std::vector<int32_t> s_seen;  // the budget each line began with, -1 where the game did not run
    s_line = 0;
    s_seen.assign(4, -1);
    testadapter::spec.call_vblank = [] { m68k_account(488); };
    glue_harness::set_body([] {
        g_cycle_accumulator = kBudgetCheckAccumulator + 1;  // every instruction checks the budget
        glue_account_rearm();
        kit::move_to_sr(kit::imm(0x2700));
        glue_yield_for_interrupt_poll();
        m68k_account(100);
        int last = s_line;
        kit::move_to_sr(kit::imm(0x2000));  // the held V-interrupt comes in here
        for (;;) {
            if (s_line != last) {
                last = s_line;
                s_seen[static_cast<size_t>(s_line)] = s_cycle_budget;
            }
            m68k_account(4);
        }
    });
    glue_run_game_chunk(488);
    glue_own_interrupt(6, &vdp);  // masked: it waits
    s_line = 1;
    glue_run_game_chunk(488);
    ASSERT_EQ(glue_own_vint_service_latched(&vdp), 1);
    ASSERT_EQ(s_irq_cycle_debt, 488u);
    const int32_t given = s_budget_carry;
    ASSERT_GT(given, 400) << "the rest of line 1, given back";
    s_line = 2;
    glue_run_game_chunk(488);
    EXPECT_EQ(s_seen[2], -1) << "the game ran in the line its handler's debt owns";
    EXPECT_EQ(s_irq_cycle_debt, 0u);
    EXPECT_EQ(s_budget_carry, given);
    s_line = 3;
    glue_run_game_chunk(488);
    EXPECT_EQ(s_seen[3], 610 + given);
}

TEST_F(SchedTest, DebtLevelOfAnHBlankHandlerDoesNotOverrideAVBlankOne) {
    g_cpu.SR = 0x2000;
    testadapter::spec.call_vblank = [] { m68k_account(100); };
    testadapter::spec.call_hblank = [] { m68k_account(50); };
    glue_own_interrupt(4, &vdp);
    EXPECT_EQ(s_irq_cycle_debt_level, 4);
    glue_own_interrupt(6, &vdp);
    EXPECT_EQ(s_irq_cycle_debt_level, 6);
    glue_own_interrupt(4, &vdp);
    EXPECT_EQ(s_irq_cycle_debt_level, 6);
    EXPECT_EQ(s_irq_cycle_debt, 200u);
}

TEST_F(SchedTest, MaskedVBlankIsDeliveredOnceWhenUnmasked) {
    static int runs;
    runs = 0;
    testadapter::spec.call_vblank = [] { ++runs; };
    uint16_t sr = 0x2700;
    glue_harness::set_body([&] {
        for (;;) {
            g_cpu.SR = sr;
            glue_yield_for_interrupt_poll();
        }
    });
    glue_run_game_chunk(488);
    glue_own_interrupt(6, &vdp);
    EXPECT_EQ(glue_cosim_vint_latched(), 1);
    EXPECT_EQ(glue_own_vint_service_latched(&vdp), 0);
    glue_own_interrupt(6, &vdp);  // a second frame passes, still masked
    glue_run_game_chunk(488);
    EXPECT_EQ(glue_own_vint_service_latched(&vdp), 0);
    EXPECT_EQ(runs, 0);
    sr = 0x2500;
    glue_run_game_chunk(488);
    EXPECT_EQ(glue_own_vint_service_latched(&vdp), 1);
    EXPECT_EQ(glue_own_vint_service_latched(&vdp), 0);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(glue_cosim_vint_latched(), 0);
}

TEST_F(SchedTest, HBlankIsLostWhileMaskedAndDeliveredAtOnceOtherwise) {
    static int runs;
    runs = 0;
    testadapter::spec.call_hblank = [] { ++runs; };
    struct Case {
        uint16_t sr;
        int runs;
    };
    for (Case c : {Case{0x2400, 0}, Case{0x2700, 0}, Case{0x2300, 1}, Case{0x2000, 1}}) {
        runs = 0;
        g_cpu.SR = c.sr;
        glue_own_interrupt(4, &vdp);
        EXPECT_EQ(runs, c.runs) << std::hex << c.sr;
        g_cpu.SR = 0x2000;
        EXPECT_EQ(glue_own_vint_service_latched(&vdp), 0);
        EXPECT_EQ(runs, c.runs);  // never latched
    }
}

TEST_F(SchedTest, NoInterruptWithoutARunningGame) {
    static int runs;
    runs = 0;
    testadapter::spec.call_vblank = [] { ++runs; };
    s_game_running = 0;
    glue_own_interrupt(6, &vdp);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(s_own_vint_latched, 0);
}

// What the handler saw, for the delivery test.
struct Seen {
    uint32_t a7, d0;
    int in_service;
    uint8_t in_vblank;
    bool rte_dummy;
    uint32_t stamp_rebase;
};
Seen g_seen;

TEST_F(SchedTest, DeliveryRunsTheHandlerInAnIsolatedFrameAndUndoesItsStackBytes) {
    for (int i = 0; i < 256; ++i) g_ram[0xFF00 + i] = static_cast<uint8_t>(i);
    g_cpu.SR = 0x2000;
    g_cpu.D[0] = 0x11111111;
    g_cpu.A[7] = 0xFFFF8000;
    g_split_sp_popped = 8;
    s_rte_real = 2;  // an unwind the interrupted code had begun
    g_audio_cycle_counter = 100;
    testadapter::spec.call_vblank = [] {
        g_seen = {g_cpu.A[7], g_cpu.D[0], s_in_vblank_service, g_machine.vdp.in_vblank,
                  g_rte_pending_ptr == &s_rte_dummy, g_68k_stamp_rebase};
        g_cpu.D[0] = 0x22222222;
        g_cpu.A[7] -= 4;
        g_split_sp_popped = 4;
        *g_rte_pending_ptr = 1;  // the handler's RTE
        for (int i = 0; i < 256; ++i) g_ram[0xFF00 + i] = 0xEE;
        g_ram[0x1000] = 0xAB;
    };
    glue_own_interrupt(6, &g_machine.vdp);
    EXPECT_EQ(g_seen.a7, 0u);  // the interrupt stack of this layout
    EXPECT_EQ(g_seen.d0, 0x11111111u);
    EXPECT_EQ(g_seen.in_service, 1);
    EXPECT_EQ(g_seen.in_vblank, 1);
    EXPECT_TRUE(g_seen.rte_dummy);
    EXPECT_EQ(g_seen.stamp_rebase, machine_z80_stamp() - 700);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(g_ram[0xFF00 + i], i) << i;
    EXPECT_EQ(g_ram[0x1000], 0xAB);  // bytes below the interrupt stack area stay
    EXPECT_EQ(g_cpu.D[0], 0x11111111u);
    EXPECT_EQ(g_cpu.A[7], 0xFFFF8000u);
    EXPECT_EQ(g_split_sp_popped, 8);
    EXPECT_EQ(g_rte_pending_ptr, &s_rte_real);
    EXPECT_EQ(s_rte_real, 2);
    EXPECT_EQ(s_in_vblank_service, 0);
    EXPECT_EQ(g_machine.vdp.in_vblank, 0);
    EXPECT_EQ(g_68k_stamp_rebase, 0u);
}

TEST_F(SchedTest, InterruptStackOfTheLayoutMovesTheSavedWindow) {
    // The 256 bytes below the interrupt stack, wrapping at the end of work
    // RAM; the handler clears three bytes and only those outside come back.
    struct Case {
        uint32_t intr_stack;
        uint16_t inside[2];
        uint16_t outside;
    };
    for (const Case c : {Case{0xFFFF8000, {0x7F00, 0x7FFF}, 0xFF00}, Case{0x80, {0xFF80, 0x007F}, 0x0080}}) {
        SCOPED_TRACE(c.intr_stack);
        testadapter::layout.intr_stack = c.intr_stack;
        g_cpu.SR = 0x2000;
        static Case s_case;
        s_case = c;
        for (uint16_t a : {c.inside[0], c.inside[1], c.outside}) g_ram[a] = 0x55;
        testadapter::spec.call_hblank = [] {
            g_seen.a7 = g_cpu.A[7];
            for (uint16_t a : {s_case.inside[0], s_case.inside[1], s_case.outside}) g_ram[a] = 0;
        };
        glue_own_interrupt(4, &vdp);
        EXPECT_EQ(g_seen.a7, c.intr_stack);
        EXPECT_EQ(g_ram[c.inside[0]], 0x55);
        EXPECT_EQ(g_ram[c.inside[1]], 0x55);
        EXPECT_EQ(g_ram[c.outside], 0);
    }
}

TEST_F(SchedTest, ChunksThatCannotRunReportOnceAtTwoThousand) {
    s_game_running = 0;
    testing::internal::CaptureStderr();
    for (int i = 0; i < 4500; ++i) glue_run_game_chunk(488);
    std::string out = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    EXPECT_EQ(out.rfind("[SCHED-STUCK] game_running=0 fiber=0x", 0), 0u) << out;
    EXPECT_NE(out.find(" for 2000 scanline chunks frame=0\n"), std::string::npos) << out;
    // A running chunk resets the count.
    s_game_running = 1;
    glue_run_game_chunk(488);
    EXPECT_EQ(s_resume_stall_frames, 0u);
}

TEST_F(SchedTest, EndOfFrameBookkeeping) {
    glue_harness::set_body([] {
        for (;;) {
            m68k_account(8);
            m68k_read16(0xFF0000 + (g_native_insn_count & 0xFE));
        }
    });
    glue_harness::run_frame(&vdp);
    EXPECT_EQ(g_frame_count, 1u);
    EXPECT_EQ(g_audio_cycle_counter, 0u);
    EXPECT_GE(g_cycle_accumulator, g_vblank_threshold);  // raised: no vertical-blank wait this frame
    EXPECT_GT(g_pace_snap.insns_delta, 0u);
    EXPECT_EQ(g_pace_snap.bus_delta, g_pace_snap.insns_delta);
    EXPECT_GE(g_pace_snap.audio_cyc, 262u * 610);
    EXPECT_EQ(g_pace_snap.vblanks_fired, 0);
    glue_reset_frame_sync();
    EXPECT_EQ(g_hybrid_cycle_counter, 0u);
}

TEST_F(SchedTest, SchedInfoJson) {
    g_cpu.PC = 0x0B5FF0;
    g_cpu.SR = 0x2700;
    g_cpu.A[7] = 0x00FFFE00;
    s_irq_cycle_debt = 12;
    g_frame_count = 3;
    char buf[512];
    int n = glue_sched_info_json(7, buf, sizeof buf);
    EXPECT_EQ(std::string(buf),
              "{\"id\":7,\"ok\":true,\"yield_site\":0,\"game_yielded_vblank\":0,\"state_requested\":0,"
              "\"state_parked\":0,\"in_floor\":0,\"in_vblank_service\":0,\"irq_in_progress\":0,\"pending_irq\":0,"
              "\"own_vint_latched\":0,\"game_running\":1,\"interleave_active\":0,\"cycle_budget\":0,"
              "\"irq_cycle_debt\":12,\"frame\":3,\"pc\":745456,\"sr\":9984,\"a7\":16776704}");
    EXPECT_EQ(n, static_cast<int>(strlen(buf)));
}

TEST_F(SchedTest, EveryGameFiberYieldIsCounted) {
    record_budgets();
    for (int i = 0; i < 3; ++i) glue_run_game_chunk(488);
    EXPECT_EQ(g_game_fiber_yields, 3u);
    glue_yield_for_interrupt_poll();  // from the scheduler fiber: not a game-fiber yield
    EXPECT_EQ(g_game_fiber_yields, 3u);
}

// A translated STOP loads SR and gives the rest of every scanline back until
// an interrupt handler has run; with the interrupts it waits for masked it
// goes on waiting. Inside a handler nothing could end the wait, so it ends
// at once.
TEST_F(SchedTest, StopWaitsUntilAnInterruptHandlerHasRun) {
    static int handled;
    handled = 0;
    testadapter::spec.call_vblank = [] { ++handled; };
    testadapter::spec.call_hblank = [] {
        kit::stop(kit::imm(0x2000), 0x002000);
        ++handled;
    };
    int passed = 0;
    glue_harness::set_body([&] {
        kit::stop(kit::imm(0x2000), 0x001000);
        ++passed;
        kit::stop(kit::imm(0x2700), 0x001004);
        ++passed;
    });
    glue_run_game_chunk(488);
    EXPECT_EQ(g_cpu.SR, 0x2000);
    EXPECT_EQ(g_cpu.PC, 0x001000u);
    glue_run_game_chunk(488);
    EXPECT_EQ(passed, 0) << "no interrupt yet";
    glue_own_interrupt(6, &vdp);
    EXPECT_EQ(handled, 1);
    glue_run_game_chunk(488);
    EXPECT_EQ(passed, 1);
    EXPECT_EQ(g_cpu.SR, 0x2700);
    glue_own_interrupt(6, &vdp);  // latched, not delivered
    glue_own_interrupt(4, &vdp);  // lost
    glue_run_game_chunk(488);
    glue_run_game_chunk(488);
    EXPECT_EQ(passed, 1);
    EXPECT_EQ(handled, 1);

    g_cpu.SR = 0x2000;
    glue_own_interrupt(4, &vdp);  // the H-blank handler stops
    EXPECT_EQ(handled, 2);
}

TEST_F(SchedTest, ColdStartSetsTheResetStackAndMasksInterrupts) {
    glue_harness::stop();
    std::vector<uint8_t> rom(0x400, 0);
    rom[0] = 0x00;
    rom[1] = 0xFF;
    rom[2] = 0xFE;
    rom[3] = 0x00;
    glue_harness::start(rom);
    uint32_t a7 = 0;
    uint16_t sr = 0;
    glue_harness::set_body([&] {
        a7 = g_cpu.A[7];
        sr = g_cpu.SR;
    });
    glue_run_game_chunk(488);
    EXPECT_EQ(a7, 0x00FFFE00u);
    EXPECT_EQ(sr, 0x2700);
    EXPECT_EQ(g_rom_size, 0x400u);
}

TEST_F(SchedTest, EntryThatReturnsParksTheFiber) {
    glue_harness::stop();
    glue_harness::start();
    testadapter::spec.call_entry_point = [] {};
    testing::internal::CaptureStderr();
    glue_run_game_chunk(488);
    glue_run_game_chunk(488);
    std::string out = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "[GAME] TEST entry point returned unexpectedly!\n");
    EXPECT_EQ(glue_yield_site(), GLUE_YIELD_HALT);
}

}  // namespace

namespace {

// Restarts go through the dispatcher: the resume address reaches the test
// adapter's dispatch override (the test program has no translated routines).
struct RestartView {
    uint32_t addr = 0;
    uint32_t a7 = 1;
    size_t depth = 0;
    int starts = 0;
};
RestartView g_restart;

void deep_then_wait(int depth) {
    volatile char pad[1024];
    pad[0] = static_cast<char>(depth);
    if (depth < 64) deep_then_wait(depth + 1);
    else
        while (g_ram[0xFFF8] == 0) glue_yield_for_interrupt_poll();  // never set: waits until restarted
    (void)pad[0];
}

TEST_F(SchedTest, RestartResumesAtTheAddressWithAnEmptyStack) {
    testadapter::spec.dispatch_override = [](uint32_t addr) -> int {
        g_restart.addr = addr;
        g_restart.a7 = g_cpu.A[7];
        g_restart.depth = static_cast<size_t>(s_game_stack_top - static_cast<uint8_t*>(__builtin_frame_address(0)));
        g_restart.starts += 1;
        for (;;) glue_yield_for_interrupt_poll();
    };
    // The old fiber waits inside a floor capsule, as a missed routine that
    // polls for the vertical blank does; the restart abandons the capsule.
    glue_harness::set_body([] {
        s_in_floor = 1;
        deep_then_wait(0);
    });
    g_cpu.A[7] = 0xFFFF1234;
    for (int i = 0; i < 3; ++i) glue_run_game_chunk(488);
    s_irq_cycle_debt = 500;
    s_main_cpu_clock.remainder = 3;

    testing::internal::CaptureStdout();
    glue_restart_game_fiber(0x120B72C8);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[fiber] restarted game fiber at $0B72C8\n");
    EXPECT_EQ(s_irq_cycle_debt, 0u);
    EXPECT_EQ(s_main_cpu_speed_num, 1u);
    EXPECT_EQ(recomp_tail_frame_get(), nullptr);
    EXPECT_EQ(s_in_floor, 0);  // later misses get capsules again
    glue_run_game_chunk(488);
    EXPECT_EQ(g_restart.starts, 1);
    EXPECT_EQ(g_restart.addr, 0x0B72C8u);
    EXPECT_EQ(g_restart.a7, 0u);  // the layout's initial stack pointer
    // Only the entry and the dispatcher's frames: nothing of the old 64 KiB deep stack.
    EXPECT_LT(g_restart.depth, 8192u);
    EXPECT_EQ(s_main_cpu_speed_num, 5u);  // the adapter's ratio is back in force
}

}  // namespace
