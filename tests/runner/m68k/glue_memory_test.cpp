// The memory entry points, the bookkeeping and their yields, run on the
// real game fiber through the scanline-chunk scheduler.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "glue_harness.h"

namespace {

enum OpKind { R8, R16, R32, W8, W16, W32 };
struct Op {
    OpKind kind;
    uint32_t addr;
    uint32_t val = 0;
};
// One expected or observed yield. The defaulted comparison lets a test match whole vectors of them
// with a single EXPECT_EQ.
struct YieldAt {
    size_t op;  // index of the access that was in progress
    GlueYieldSite site;
    bool operator==(const YieldAt&) const = default;
};

std::vector<Op> repeat(std::vector<Op> ops, int times) {
    std::vector<Op> out;
    for (int i = 0; i < times; ++i) out.insert(out.end(), ops.begin(), ops.end());
    return out;
}
std::vector<Op> cat(std::initializer_list<std::vector<Op>> parts) {
    std::vector<Op> out;
    for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Runs `ops` on the game fiber, one chunk after another, and returns where
// each yield happened; `values` receives what every read returned.
std::vector<YieldAt> run_script(const std::vector<Op>& ops, std::vector<uint32_t>* values = nullptr) {
    // Shared by reference between the body on the game fiber and the loop below. While an access
    // is suspended the `for` has not advanced, so this still names the access that yielded.
    size_t current = 0;
    std::vector<uint32_t> got;
    glue_harness::set_body([&] {
        for (current = 0; current < ops.size(); ++current) {
            const Op& o = ops[current];
            switch (o.kind) {
            case R8: got.push_back(m68k_read8(o.addr)); break;
            case R16: got.push_back(m68k_read16(o.addr)); break;
            case R32: got.push_back(m68k_read32(o.addr)); break;
            case W8: m68k_write8(o.addr, o.val); break;
            case W16: m68k_write16(o.addr, o.val); break;
            case W32: m68k_write32(o.addr, o.val); break;
            }
        }
    });
    std::vector<YieldAt> yields;
    // The cap turns a body that never finishes into a failed expectation instead of a hang.
    for (int chunk = 0; chunk < 10000 && !glue_harness::body_done(); ++chunk) {
        glue_run_game_chunk(488);
        // The chunk in which the body ends also comes back through a yield, the idle poll in the
        // harness's entry point. Testing `body_done` again keeps that one out of the list.
        if (!glue_harness::body_done()) yields.push_back({current, glue_yield_site()});
    }
    EXPECT_TRUE(glue_harness::body_done());
    if (values) *values = got;
    return yields;
}

std::vector<YieldAt> at(std::initializer_list<size_t> ops, GlueYieldSite site) {
    std::vector<YieldAt> v;
    for (size_t o : ops) v.push_back({o, site});
    return v;
}

struct DetectorCase {
    const char* name;
    std::vector<Op> ops;
    std::vector<YieldAt> yields;
};

class EntryPointTest : public GlueTest {};

// The indexes count from 0. In 600 equal reads, 0 to 255 pass and 256 yields; the run then starts
// over, so the next yield is 257 reads later, at 513. With a foreign read at index 200 the new run
// begins at 201 and yields at 201 + 256 = 457. The mailbox works the other way round: its first
// 256 polls yield and the later ones of the same run do not.
TEST_F(EntryPointTest, SpinAndMailboxDetectorsYieldWhereTheyShould) {
    const std::vector<YieldAt> none;
    std::vector<YieldAt> mailbox256;
    for (size_t i = 0; i < 256; ++i) mailbox256.push_back({i, GLUE_YIELD_Z80POLL});
    const DetectorCase cases[] = {
        {"256 word reads of one address do not yield", repeat({{R16, 0xFF0000}}, 256), none},
        {"the 257th word read yields, then again 257 reads later", repeat({{R16, 0xFF0000}}, 600),
         at({256, 513}, GLUE_YIELD_SPIN)},
        {"a read of another address restarts the run",
         cat({repeat({{R16, 0xFF0000}}, 200), {{R16, 0xFF0002}}, repeat({{R16, 0xFF0000}}, 300)}),
         at({457}, GLUE_YIELD_SPIN)},
        {"word and long reads of one address share the run", repeat({{R16, 0xFF0010}, {R32, 0xFF0010}}, 150),
         at({256}, GLUE_YIELD_SPIN)},
        {"addresses are compared after masking to 24 bits", repeat({{R16, 0xFF0000}, {R16, 0x12FF0000}}, 150),
         at({256}, GLUE_YIELD_SPIN)},
        {"byte reads and writes take no part in spin detection",
         cat({repeat({{R8, 0xFF0000}}, 300), repeat({{W16, 0xFF0000, 1}}, 300)}), none},
        {"each mailbox poll yields", repeat({{R8, 0xA01FFD}}, 3), at({0, 1, 2}, GLUE_YIELD_Z80POLL)},
        {"the 257th poll of one mailbox address stops yielding", repeat({{R8, 0xA01FFD}}, 300), mailbox256},
        {"polls alternating between the two mailbox bytes always yield",
         repeat({{R8, 0xA01FFD}, {R8, 0xA01FFF}}, 200),
         [] {
             std::vector<YieldAt> v;
             for (size_t i = 0; i < 400; ++i) v.push_back({i, GLUE_YIELD_Z80POLL});
             return v;
         }()},
        {"a byte read elsewhere restarts the mailbox run",
         cat({repeat({{R8, 0xA01FFF}}, 257), {{R8, 0xFF0000}}, {{R8, 0xA01FFF}}}),
         [] {
             std::vector<YieldAt> v;
             for (size_t i = 0; i < 256; ++i) v.push_back({i, GLUE_YIELD_Z80POLL});
             v.push_back({258, GLUE_YIELD_Z80POLL});
             return v;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The run counters live in runtime globals, so each case needs a fresh start or it would
        // inherit the previous case's run.
        glue_harness::stop();
        glue_harness::start();
        EXPECT_EQ(run_script(c.ops), c.yields);
    }
}

TEST_F(EntryPointTest, MailboxAnswersZeroWithoutTheBusAfterItsRun) {
    // A nonzero byte behind the polled address tells a real bus read from the zero answered once
    // the run is over: 256 polls return $5A and the remaining 4 of the 260 return 0.
    g_machine.bus.z80_ram[0x1FFD] = 0x5A;
    std::vector<uint32_t> values;
    run_script(repeat({{R8, 0xA01FFD}}, 260), &values);
    ASSERT_EQ(values.size(), 260u);
    for (size_t i = 0; i < 256; ++i) ASSERT_EQ(values[i], 0x5Au) << i;
    for (size_t i = 256; i < 260; ++i) ASSERT_EQ(values[i], 0u) << i;
    EXPECT_EQ(g_z80poll_yields, 256u);
    EXPECT_EQ(g_z80poll_fallback_hits, 4u);
}

TEST_F(EntryPointTest, MailboxReadOutsideAChunkOrInServiceIsZeroWithoutBusAccess) {
    g_machine.bus.z80_ram[0x1FFF] = 0x77;
    uint64_t hybrid = g_hybrid_cycle_counter;
    EXPECT_EQ(m68k_read8(0xA01FFF), 0);  // no chunk running
    // The flags are set by hand to imitate interrupt service inside a chunk, and cleared again
    // below so that the teardown does not see them. The unchanged cycle counter shows that neither
    // read was charged as a bus access.
    s_interleave_active = 1;
    s_in_vblank_service = 1;
    EXPECT_EQ(m68k_read8(0xA01FFF), 0);  // interrupt service
    s_interleave_active = 0;
    s_in_vblank_service = 0;
    EXPECT_EQ(g_hybrid_cycle_counter, hybrid);
    EXPECT_EQ(g_z80poll_yields, 0u);
    EXPECT_EQ(s_bus_ring_total, 2u);  // still recorded in the ring
}

TEST_F(EntryPointTest, BusRequestByteReadGivesTheHighByteAndResetsTheMailboxRun) {
    // Starts from a run already under way, so that the read has something to clear.
    s_z80poll_last_addr = 0xA01FFD;
    s_z80poll_streak = 100;
    EXPECT_EQ(m68k_read8(0xA11100), glue_peek16(0xA11100) >> 8);
    EXPECT_EQ(s_z80poll_last_addr, 0u);
    EXPECT_EQ(s_z80poll_streak, 0);
    EXPECT_EQ(m68k_read16(0xA11100), glue_peek16(0xA11100));
    EXPECT_EQ(s_spin_count, 0);  // the bus-request word takes no part in spin detection
}

// With a budget of 100, spending 99 leaves 1 and the read goes through; 100 leaves 0 and 150
// leaves -50, and both yield. The limit is therefore "zero or less", and the overrun stays visible
// in the negative budget.
TEST_F(EntryPointTest, BudgetThatReachesExactlyZeroYields) {
    testadapter::spec.main_cpu_speed_num = 1;
    testadapter::spec.main_cpu_speed_den = 1;
    struct Case {
        uint32_t spent;
        bool yields;
    };
    for (Case c : {Case{99, false}, Case{100, true}, Case{150, true}}) {
        SCOPED_TRACE(c.spent);
        glue_harness::stop();
        glue_harness::start();
        // `start` resets the adapter, so the ratio has to be set again. At 1/1 a chunk of 100
        // cycles gives a budget of exactly 100.
        testadapter::spec.main_cpu_speed_num = 1;
        testadapter::spec.main_cpu_speed_den = 1;
        bool passed = false;
        glue_harness::set_body([&] {
            g_audio_cycle_counter += c.spent;
            // The cycles are added directly, so this access is the first point that can notice
            // them. If it yields, the body stays suspended here and `passed` remains false.
            m68k_read16(0xFF0000);
            passed = true;
        });
        glue_run_game_chunk(100);
        EXPECT_EQ(passed, !c.yields);
        EXPECT_EQ(s_cycle_budget, 100 - static_cast<int32_t>(c.spent));
        // Without a budget yield the body returns and the fiber parks at the idle poll, hence the
        // other site.
        EXPECT_EQ(glue_yield_site(), c.yields ? GLUE_YIELD_BUDGET : GLUE_YIELD_IRQPOLL);
        EXPECT_EQ(g_chunk_yield_count, c.yields ? 1u : 0u);
    }
}

TEST_F(EntryPointTest, BudgetIsCheckedEveryInstructionOnlyPastTheAccumulatorMark) {
    testadapter::spec.main_cpu_speed_num = 1;
    testadapter::spec.main_cpu_speed_den = 1;
    int instructions = 0;
    // Below the threshold the budget is never tested between accesses...
    g_cycle_accumulator = 0;
    // Far above the 1,000 cycles the body charges. All 100 instructions finish in one chunk
    // although they cost ten times its budget, as nothing in the loop accesses the bus.
    g_vblank_threshold = 1u << 30;
    s_insn_watchdog_base = 0;
    glue_harness::set_body([&] {
        for (int i = 0; i < 100; ++i) {
            m68k_account(10);
            ++instructions;
        }
    });
    glue_run_game_chunk(100);
    EXPECT_EQ(instructions, 100);
    EXPECT_TRUE(glue_harness::body_done());

    // ...past 255,711 every instruction tests it.
    glue_harness::stop();
    glue_harness::start();
    testadapter::spec.main_cpu_speed_num = 1;
    testadapter::spec.main_cpu_speed_den = 1;
    instructions = 0;
    // One past the mark, so the check applies from the first instruction on.
    g_cycle_accumulator = 255712;
    glue_harness::set_body([&] {
        for (;;) {
            m68k_account(10);
            ++instructions;
        }
    });
    glue_run_game_chunk(100);
    EXPECT_EQ(instructions, 9);  // the tenth instruction spends the last 10 cycles and yields
    EXPECT_EQ(glue_yield_site(), GLUE_YIELD_BUDGET);
}

TEST_F(EntryPointTest, WritesAreTracedBytewiseAndCountOnceInTheRing) {
    // Static because the trace callback is a lambda without captures and could not reach a local
    // vector.
    static std::vector<std::pair<uint32_t, uint8_t>> traced;
    traced.clear();
    g_mem_write_trace_fn = [](uint32_t a, uint8_t v, uint32_t) { traced.emplace_back(a, v); };
    struct Case {
        OpKind kind;
        uint32_t addr, val;
        std::vector<std::pair<uint32_t, uint8_t>> bytes;
    };
    // The values are wider than the access or the address wider than 24 bits on purpose: a byte
    // write of $1234 stores $34, a word write of $ABCDEF stores $CD then $EF, and $01FF0300 is
    // traced as $FF0300. Bytes appear in big-endian order, lowest address first.
    const Case cases[] = {
        {W8, 0xFF0101, 0x1234, {{0xFF0101, 0x34}}},
        {W16, 0xFF0200, 0xABCDEF, {{0xFF0200, 0xCD}, {0xFF0201, 0xEF}}},
        {W32, 0x01FF0300, 0x11223344, {{0xFF0300, 0x11}, {0xFF0301, 0x22}, {0xFF0302, 0x33}, {0xFF0303, 0x44}}},
    };
    for (const auto& c : cases) {
        traced.clear();
        uint64_t total = s_bus_ring_total;
        uint64_t hybrid = g_hybrid_cycle_counter;
        uint32_t watchdog = s_watchdog_counter;
        if (c.kind == W8) m68k_write8(c.addr, c.val);
        if (c.kind == W16) m68k_write16(c.addr, c.val);
        if (c.kind == W32) m68k_write32(c.addr, c.val);
        EXPECT_EQ(traced, c.bytes);
        // Whatever its width, a write makes one ring entry, one watchdog count and 10 cycles, even
        // when it is traced as four bytes.
        EXPECT_EQ(s_bus_ring_total, total + 1);
        EXPECT_EQ(s_watchdog_counter, watchdog + 1);
        EXPECT_EQ(g_hybrid_cycle_counter, hybrid + 10);
        for (auto [a, v] : c.bytes) EXPECT_EQ(g_ram[a & 0xFFFF], v);
        // The head is the slot to be filled next, so the newest entry is one behind it; the mask
        // wraps index -1 to 63.
        EXPECT_EQ(s_bus_ring[(s_bus_ring_head - 1) & 63].addr, c.addr & 0xFFFFFF);
    }
    EXPECT_EQ(m68k_read32(0xFF0300), 0x11223344u);
    EXPECT_EQ(m68k_read16(0xFF0200), 0xCDEFu);
    EXPECT_EQ(m68k_read8(0xFF0101), 0x34u);
}

TEST_F(EntryPointTest, PeeksAndPokesLeaveNoTrace) {
    g_mem_write_trace_fn = [](uint32_t, uint8_t, uint32_t) { FAIL() << "pokes are not traced"; };
    glue_poke16(0xA00102, 0x0800);
    EXPECT_EQ(g_machine.bus.z80_ram[0x102], 0x08);
    EXPECT_EQ(g_machine.bus.z80_ram[0x103], 0x00);
    // The first poke could not show whether the low byte was written, because it is zero as well.
    // With $99 in place, the second one proves that a word poked into Z80 RAM stores only its high
    // byte.
    g_machine.bus.z80_ram[0x103] = 0x99;
    glue_poke16(0xA00102, 0x0800);
    EXPECT_EQ(g_machine.bus.z80_ram[0x103], 0x99);
    glue_poke8(0xA01FFF, 0x12);
    EXPECT_EQ(g_machine.bus.z80_ram[0x1FFF], 0x12);
    glue_poke32(0xFFFFFC, 0xDEADBEEF);
    EXPECT_EQ(glue_peek32(0xFFFFFC), 0xDEADBEEFu);
    glue_poke8(0x7FF0010, 0x42);  // masked to $FF0010
    EXPECT_EQ(glue_peek8(0xFF0010), 0x42);
    EXPECT_EQ(s_bus_ring_total, 0u);
    EXPECT_EQ(s_watchdog_counter, 0u);
    EXPECT_EQ(g_hybrid_cycle_counter, 0u);
}

TEST_F(EntryPointTest, BusRingDumpListsTheLastAccessesOldestFirst) {
    testing::internal::CaptureStderr();
    dump_bus_ring();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "\n  Bus ring (last 0 of 0 accesses):\n");
    for (uint32_t i = 0; i < 70; ++i) m68k_read8(0xFF0000 + i);
    m68k_write32(0xFF1000, 0);
    s_bus_ring[(s_bus_ring_head - 2) & 63].kind = 9;
    testing::internal::CaptureStderr();
    dump_bus_ring();
    std::string out = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out.rfind("\n  Bus ring (last 64 of 71 accesses):\n    [ 0] R8 $FF0007\n", 0), 0u) << out;
    EXPECT_NE(out.find("    [62] ?? $FF0045\n    [63] W32 $FF1000\n"), std::string::npos) << out;
}

TEST_F(EntryPointTest, InterruptPollYieldsOnlyOffService) {
    int passes = 0;
    glue_harness::set_body([&] {
        for (;;) {
            ++passes;
            glue_yield_for_interrupt_poll();
        }
    });
    // Each chunk runs the body from one poll to the next, so five chunks make five passes.
    for (int i = 0; i < 5; ++i) glue_run_game_chunk(488);
    EXPECT_EQ(passes, 5);
    EXPECT_EQ(glue_yield_site(), GLUE_YIELD_IRQPOLL);
    EXPECT_EQ(g_game_fiber_yields, 5u);
    // A nonzero count makes it visible that the call below leaves the watchdog alone.
    s_watchdog_counter = 5;
    s_in_vblank_service = 1;
    glue_yield_for_interrupt_poll();  // no-op during service
    EXPECT_EQ(s_watchdog_counter, 5u);
    s_in_vblank_service = 0;
}

TEST_F(EntryPointTest, StallChargeAddsToTheFrameCycles) {
    glue_charge_68k_stall(123);
    EXPECT_EQ(g_audio_cycle_counter, 123u);
    EXPECT_EQ(g_cycle_accumulator, 0u);
}

TEST_F(EntryPointTest, IoLogPrintsPadPortAccessesUpToTwoHundredLines) {
    s_io_log_enabled = 1;
    g_frame_count = 7;
    testing::internal::CaptureStderr();
    m68k_write8(0xA10009, 0x40);
    // The printed value is taken from the read itself, so the test does not depend on what an idle
    // pad port returns.
    unsigned v = m68k_read8(0xA10003);
    m68k_read8(0xA10021);  // outside the range
    std::string out = testing::internal::GetCapturedStderr();
    char want[128];
    snprintf(want, sizeof want, "[IO-W] $A10009 <= 0x40 (vblk=0 frame=7)\n[IO-R] $A10003 => 0x%02X (vblk=0 frame=7)\n", v);
    EXPECT_EQ(out, want);
    testing::internal::CaptureStderr();
    for (int i = 0; i < 300; ++i) m68k_read8(0xA10003);
    out = testing::internal::GetCapturedStderr();
    // The limit covers reads and writes together: two lines were spent above, so 300 more reads
    // print only 198. The access outside the range used up none.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 198);
    EXPECT_EQ(s_io_log_count, 200);
}

// ---------------------------------------------------------------------------
// Failures that end the process.

using EntryPointDeathTest = EntryPointTest;

// Opcodes starting with $A report vector 10 and those starting with $F vector 11; the others tried
// here report vector 4, the illegal instruction.
TEST_F(EntryPointDeathTest, IllegalOpcodesAbortWithTheirVector) {
    struct Case {
        uint16_t op;
        const char* line;
    };
    for (Case c : {Case{0x4AFC, "vec=4 pc=012345 opcode=4AFC"}, Case{0xA000, "vec=10 pc=012345 opcode=A000"},
                   Case{0xF920, "vec=11 pc=012345 opcode=F920"}, Case{0x0000, "vec=4 pc=012345 opcode=0000"}}) {
        EXPECT_DEATH(m68k_illegal_trap(0x012345, c.op), std::string("\\[ILLEGAL\\] m68k trap ") + c.line);
    }
    // This entry point is given only a vector, so the message takes its address from the CPU state
    // and shows a zero opcode.
    g_cpu.PC = 0x0B0000;
    EXPECT_DEATH(m68k_trap_vector(5), "\\[ILLEGAL\\] m68k trap vec=5 pc=0B0000 opcode=0000");
}

TEST_F(EntryPointDeathTest, BusWatchdogStopsTenMillionAccessesWithoutYield) {
    // The read brings the count to 9,999,999 and passes; the write is the ten millionth and exits.
    // The dump lists one access, the read, so the watchdog fires before the write is recorded.
    s_watchdog_counter = 9999999 - 1;
    m68k_read16(0xFF0000);  // the 9,999,999th
    EXPECT_EXIT(m68k_write8(0xFF0002, 1), testing::ExitedWithCode(2),
                "watchdog: 10000000 bus accesses without yield(.|\n)*Bus ring \\(last 1 of 1 accesses\\)");
}

TEST_F(EntryPointDeathTest, InstructionWatchdogStopsARunawayChunk) {
    g_native_insn_count = 20000000;
    // A base other than 0 shows that the limit applies to the difference: 20,000,000 - 1 passes,
    // and one more instruction makes it exactly 20,000,000.
    s_insn_watchdog_base = 1;
    glue_check_vblank();  // 19,999,999 since the base: still allowed
    g_native_insn_count += 1;
    EXPECT_EXIT(glue_check_vblank(), testing::ExitedWithCode(2),
                "\\[OWN-DIAG\\] cpuPC=(.|\n)*instruction watchdog: 20000000 native insns without yielding");
}

TEST_F(EntryPointDeathTest, StackNoteReportsEachMegabyteAndStopsARunaway) {
    // Only the distance between the recorded top and the position matters.
    const uintptr_t top = uintptr_t{1} << 40;
    // Builds a position `used` bytes below the made-up top, as the stack grows downwards.
    auto pos = [&](uintptr_t used) { return reinterpret_cast<const void*>(top - used); };
    s_game_stack_top = reinterpret_cast<uint8_t*>(top);
    testing::internal::CaptureStderr();
    game_stack_note("test", pos(1000));
    // 1,000 bytes are below the first megabyte and print nothing; exactly 1,048,576 are reported;
    // 100 more are still in the same megabyte and stay silent.
    game_stack_note("test", pos(1u << 20));
    game_stack_note("test", pos((1u << 20) + 100));
    std::string out = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "[STACK] reason=test used=1048576 frame=0 a7=000000 vblank_service=0\n");
    // 29,360,128 bytes are 28 MiB, enough to end the process rather than just print a note.
    EXPECT_EXIT(game_stack_note("deep", pos(29360128)), testing::ExitedWithCode(2),
                "game fiber stack runaway: 29360128 bytes used at deep");
}

}  // namespace
