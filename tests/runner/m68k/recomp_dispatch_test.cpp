// The dispatcher: table search, calls and returns through the templates,
// tail chains, the unwind count, pushed-address returns, RTE, jump tables,
// RAM jump slots, the runaway limit and the failure exits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "dispatch_test_routines.h"
#include "dispatch_test_trace.h"
#include "glue_harness.h"
#include "recomp_kit.h"
#include "test_adapter.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DISPATCH_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define DISPATCH_TEST_ASAN 1
#endif
#if DISPATCH_TEST_ASAN
#include <sanitizer/lsan_interface.h>
#endif

namespace {

constexpr uint32_t kCallerPc = 0x000F00;
constexpr uint32_t kCallerRet = 0x000F06;

uint32_t ram_long(uint32_t addr) {
    const uint8_t* p = &g_ram[addr & 0xFFFF];
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
void put_ram_words(uint32_t addr, std::initializer_list<uint16_t> words) {
    for (uint16_t w : words) {
        g_ram[addr & 0xFFFF] = uint8_t(w >> 8);
        g_ram[(addr + 1) & 0xFFFF] = uint8_t(w);
        addr += 2;
    }
}

class Dispatch : public ::testing::Test {
protected:
    void SetUp() override {
        testadapter::reset();
        g_cpu = M68KState{};
        g_cpu.SR = 0x2700;
        std::memset(g_ram, 0, sizeof g_ram);
        g_audio_cycle_counter = 0;
        g_cycle_accumulator = 0;
        g_recomp_tail_frame = nullptr;
        g_recomp_bypass = nullptr;
        s_rte_real = 0;
        s_rte_dummy = 0;
        g_rte_pending_ptr = &s_rte_real;
        g_split_sp_popped = 0;
        g_interp_total_calls = 0;
        g_test_trace.clear();
        g_test_frame.clear();
        g_test_native_depth.clear();
        g_test_self_jumps = 0;
        g_test_self_jump_limit = 0;
        g_test_yield_every = 0;
        g_recomp_runaway_dispatches = kRecompRunawayDispatches;
    }

    // Calls `entry` the way a translated JSR ($000F00 jsr (entry).l) does
    // and returns the cycles charged, the JSR's own 20 included.
    uint32_t call(uint32_t entry) {
        uint32_t c0 = g_audio_cycle_counter;
        unwound = kit::jsr(kit::absl(entry), kCallerPc, kCallerRet);
        return g_audio_cycle_counter - c0;
    }
    bool unwound = false;
};

TEST_F(Dispatch, TableIsSortedEndsWithZeroRowAndIsSearchedByAddress) {
    const uint32_t n = game_dispatch_table_size();
    ASSERT_EQ(n, 28u);
    const DispatchEntry* rows = game_dispatch_table();
    for (uint32_t i = 0; i + 1 < n; ++i) EXPECT_LT(rows[i].addr, rows[i + 1].addr);
    EXPECT_EQ(rows[n].addr, 0u);
    EXPECT_EQ(rows[n].fn, nullptr);
    EXPECT_EQ(game_dispatch_table_addr(0), 0x001000u);
    EXPECT_EQ(game_dispatch_table_addr(n - 1), 0x001B40u);
    EXPECT_EQ(game_dispatch_table_addr(n), 0u);
    EXPECT_EQ(game_dispatch_table_addr(uint32_t(-1)), 0u);

    struct Case { uint32_t addr; bool found; };
    const Case cases[] = {
        {0x001000, true},  {0x001810, true},  {0x001002, false}, {0x001001, false},
        {0x000FFE, false}, {0x001A22, false}, {0xFFFFFF, false}, {0x000000, false},
    };
    for (const Case& c : cases) EXPECT_EQ(recomp_lookup(c.addr) != nullptr, c.found) << std::hex << c.addr;
    for (uint32_t i = 0; i < n; ++i) {
        EXPECT_EQ(recomp_lookup(rows[i].addr), rows[i].fn) << i;
        EXPECT_EQ(recomp_lookup(rows[i].addr - 2), nullptr) << i;
        EXPECT_EQ(recomp_lookup(rows[i].addr + 2), nullptr) << i;
    }
    // Answers found before are kept; asked again, mixed with addresses that
    // fall in the same places of that store, every answer is still the
    // table's.
    const auto in_table = [&](uint32_t addr) -> RecompFuncPtr {
        for (uint32_t i = 0; i < n; ++i)
            if (rows[i].addr == addr) return rows[i].fn;
        return nullptr;
    };
    for (int round = 0; round < 2; ++round)
        for (uint32_t i = 0; i < n; ++i)
            for (uint32_t step : {0u, 128u, 256u, 2u, 0u, 384u, 4096u})
                EXPECT_EQ(recomp_lookup(rows[i].addr + step), in_table(rows[i].addr + step))
                    << std::hex << rows[i].addr + step;
    EXPECT_EQ(recomp_lookup(0), nullptr);
    EXPECT_EQ(game_instruction_hook_site(0x001000), 0);
}

TEST_F(Dispatch, NestedCallsPushReturnAddressesAndBalanceTheStack) {
    const uint32_t cycles = call(0x001000);
    EXPECT_FALSE(unwound);
    EXPECT_EQ(g_test_trace, (std::vector<uint32_t>{0x001000, 0x001100, 0x001180}));
    EXPECT_EQ(g_cpu.D[0], 2u);
    EXPECT_EQ(g_cpu.D[1], 3u);
    EXPECT_EQ(g_cpu.A[7], 0u);
    EXPECT_EQ(ram_long(0xFFFFFC), kCallerRet);
    EXPECT_EQ(ram_long(0xFFFFF8), 0x001008u);
    EXPECT_EQ(ram_long(0xFFFFF4), 0x001106u);
    // jsr.l 20; moveq 4, jsr.l 20, addq.l 8, rts 16; moveq 4, bsr.w 18,
    // rts 16; addq.w 4, rts 16.
    EXPECT_EQ(cycles, 20u + 4 + 20 + 8 + 16 + 4 + 18 + 16 + 4 + 16);
    EXPECT_EQ(g_recomp_tail_frame, nullptr);
    EXPECT_EQ(s_rte_real, 0);
}

TEST_F(Dispatch, TailChainRunsInOneFrameWithoutDeepeningTheNativeStack) {
    const uint32_t cycles = call(0x001200);
    EXPECT_EQ(g_test_trace, (std::vector<uint32_t>{0x001200, 0x001210, 0x001220, 0x001230}));
    ASSERT_EQ(g_test_frame.size(), 4u);
    for (size_t i = 1; i < 4; ++i) {
        EXPECT_EQ(g_test_frame[i], g_test_frame[0]);
        EXPECT_LT(std::max(g_test_native_depth[i], g_test_native_depth[0]) -
                      std::min(g_test_native_depth[i], g_test_native_depth[0]),
                  256u);
    }
    EXPECT_EQ(g_cpu.D[2], 4u);
    EXPECT_EQ(g_cpu.A[7], 0u);
    // jsr.l 20; addq 4 + bra.w 10; addq 4 + jmp.l 12; addq 4 + bne.s taken
    // 10; addq 4 + rts 16.
    EXPECT_EQ(cycles, 20u + 14 + 16 + 14 + 20);
}

// Calls and jumps to routines known by name run them without a search of
// the table; only the first dispatch, by address, is looked up. A test's
// bypass is asked about each of them, and one it bypasses goes to the
// adapter's override instead of its routine.
TEST_F(Dispatch, KnownTargetsRunWithoutASearchAndABypassReachesThem) {
    struct Ask {
        uint32_t addr;
        bool known;
        bool operator==(const Ask&) const = default;
    };
    static std::vector<Ask> asks;
    static std::vector<uint32_t> overridden;
    static uint32_t bypassed;
    auto start = [](uint32_t bypass) {
        asks.clear();
        overridden.clear();
        bypassed = bypass;
        g_recomp_bypass = [](uint32_t addr, RecompFuncPtr known) {
            asks.push_back({addr, known != nullptr});
            return addr == bypassed ? 1 : 0;
        };
        testadapter::spec.dispatch_override = [](uint32_t addr) {
            overridden.push_back(addr);
            return 1;
        };
    };
    start(0);
    call(0x001200);
    EXPECT_EQ(g_test_trace, (std::vector<uint32_t>{0x001200, 0x001210, 0x001220, 0x001230}));
    EXPECT_EQ(asks, (std::vector<Ask>{{0x001200, false}, {0x001210, true}, {0x001220, true}, {0x001230, true}}));
    EXPECT_TRUE(overridden.empty());

    // The JMP's target bypassed: the chain ends in the override, which
    // answers for it as a routine that returns at once.
    SetUp();
    start(0x001220);
    call(0x001200);
    EXPECT_EQ(g_test_trace, (std::vector<uint32_t>{0x001200, 0x001210}));
    EXPECT_EQ(overridden, std::vector<uint32_t>{0x001220});
    EXPECT_EQ(g_cpu.D[2], 2u);
    EXPECT_EQ(g_cpu.A[7], 0u);

    // A call by name, bypassed.
    SetUp();
    start(0x001100);
    call(0x001000);
    EXPECT_EQ(g_test_trace, std::vector<uint32_t>{0x001000});
    EXPECT_EQ(overridden, std::vector<uint32_t>{0x001100});
    EXPECT_EQ(g_cpu.D[0], 2u);
    EXPECT_EQ(g_cpu.A[7], 0u);
    g_recomp_bypass = nullptr;
}

// A pending jump's routine is host state: a chain set from outside (a
// loaded state) keeps only the address, and the drain finds the routine in
// the table again.
TEST_F(Dispatch, AChainSetFromOutsideKeepsOnlyAddresses) {
    g_cpu.A[7] = 0xFFFFFFFC;
    RecompTailFrame frame{1, 0x001230, nullptr, 0, func_001210};
    recomp_tail_frame_set(&frame);
    EXPECT_EQ(frame.fn, nullptr);
    recomp_drain_tailcalls(&frame);
    recomp_tail_frame_set(nullptr);
    EXPECT_EQ(g_test_trace, std::vector<uint32_t>{0x001230});
}

TEST_F(Dispatch, RoutineThatDropsItsCallersReturnAddressUnwindsOneLevel) {
    const uint32_t cycles = call(0x001300);
    EXPECT_FALSE(unwound);
    EXPECT_EQ(g_test_trace, (std::vector<uint32_t>{0x001300, 0x001310, 0x001320}));
    EXPECT_EQ(g_cpu.D[3], 9u) << "the caller's caller continues after its JSR";
    EXPECT_EQ(g_cpu.D[4], 0u) << "the caller returns at once";
    EXPECT_EQ(g_cpu.A[7], 0u);
    EXPECT_EQ(s_rte_real, 0);
    EXPECT_EQ(g_split_sp_popped, 0);
    // jsr.l 20; jsr.l 20, moveq 4, rts 16; jsr.l 20; addq.l #4,sp 8, rts 16.
    EXPECT_EQ(cycles, 20u + 20 + 4 + 16 + 20 + 8 + 16);
}

TEST_F(Dispatch, RtsContinuationTailCallsTheReturnAddressAndUnwindsTheCaller) {
    testadapter::spec.rts_continuation = [](uint32_t rts_pc, uint32_t addr) {
        return rts_pc == 0x001A22 && addr == 0x001A06 ? 1 : 0;
    };
    call(0x001A00);
    // The continuation runs in func_001A20's frame; its deferred unwinding
    // then makes func_001A10 return at once.
    EXPECT_EQ(g_test_trace, (std::vector<uint32_t>{0x001A00, 0x001A10, 0x001A20, 0x001A06, 0x001A06}));
    EXPECT_EQ(g_test_frame[2], g_test_frame[3]);
    EXPECT_EQ(g_cpu.D[3], 1u);
    EXPECT_EQ(g_cpu.D[4], 0u);
    EXPECT_EQ(g_cpu.A[7], 0u);
    EXPECT_EQ(s_rte_real, 0);

    // Without the adapter's answer the same return unwinds one level.
    SetUp();
    call(0x001A00);
    EXPECT_EQ(g_test_trace, (std::vector<uint32_t>{0x001A00, 0x001A10, 0x001A20, 0x001A06}));
    EXPECT_EQ(g_cpu.D[4], 0u);
    EXPECT_EQ(g_cpu.A[7], 0u);
}

TEST_F(Dispatch, PushedAddressReturnContinuesThereAsAJump) {
    const uint32_t cycles = call(0x001400);
    EXPECT_EQ(g_test_trace, (std::vector<uint32_t>{0x001400, 0x001410}));
    EXPECT_EQ(g_cpu.D[5], 5u);
    EXPECT_EQ(g_cpu.A[7], 0u);
    EXPECT_EQ(g_split_sp_popped, 0);
    EXPECT_EQ(g_test_frame[0], g_test_frame[1]);
    // jsr.l 20; pea.l 20, rts 16; moveq 4, rts 16.
    EXPECT_EQ(cycles, 20u + 20 + 16 + 4 + 16);
}

TEST_F(Dispatch, RteThroughTheRamSlotEndsOnlyTheHandlersDispatch) {
    for (uint16_t opcode : {uint16_t(0x4EF9), uint16_t(0x4EB9)}) {
        SetUp();
        put_ram_words(0xFFFD10, {opcode, 0x0000, 0x1500});
        // An exception frame: SR then the interrupted PC.
        put_ram_words(0xFFFEFA, {0x2304, 0x0000, 0xABCE});
        g_cpu.A[7] = 0xFFFFFEFA;
        g_rte_pending_ptr = &s_rte_dummy;
        recomp_call_addr(0xFFFD10);
        EXPECT_EQ(g_test_trace, std::vector<uint32_t>{0x001500});
        EXPECT_EQ(g_cpu.D[6], 1u);
        EXPECT_EQ(g_cpu.SR, 0x2304);
        EXPECT_EQ(g_cpu.PC, 0x00ABCEu);
        EXPECT_EQ(g_cpu.A[7], 0xFFFFFF00u);
        EXPECT_EQ(s_rte_dummy, 1);
        EXPECT_EQ(s_rte_real, 0);
        EXPECT_EQ(g_audio_cycle_counter, 4u + 20);
        EXPECT_EQ(g_recomp_tail_frame, nullptr);
    }
}

TEST_F(Dispatch, JumpTableDispatchesTheSelectedRoutineAndReturns) {
    // The table at $00160C: offsets of $001620 and $001630.
    g_rom[0x160C] = 0x00;
    g_rom[0x160D] = 0x14;
    g_rom[0x160E] = 0x00;
    g_rom[0x160F] = 0x24;
    g_cpu.D[0] = 1;
    const uint32_t cycles = call(0x001600);
    EXPECT_EQ(g_test_trace, (std::vector<uint32_t>{0x001600, 0x001630}));
    EXPECT_EQ(g_cpu.D[7], 30u);
    EXPECT_EQ(g_cpu.A[7], 0u);
    EXPECT_EQ(g_interp_total_calls, 1);
    // jsr.l 20; add.w 4, move.w d8(pc,xn) 14, jmp d8(pc,xn) 14; moveq 4,
    // rts 16.
    EXPECT_EQ(cycles, 20u + 4 + 14 + 14 + 4 + 16);
}

TEST_F(Dispatch, CalleeThatMissesItsSlotHasA7MovedUpByFour) {
    call(0x001810);
    // $001800 left A7 8 below its slot; each JSR template moved it up by 4.
    EXPECT_EQ(g_cpu.A[7], 0xFFFFFFF8u);
}

TEST_F(Dispatch, StrictStackCheckStopsWithTheMismatchLine) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    setenv("GENESIS_STRICT_JSR_STACK", "1", 1);
    EXPECT_EXIT(call(0x001810), ::testing::ExitedWithCode(3),
                "JSR stack mismatch at \\$001810 -> \\$001800: pre=\\$FFFFFFFC slot=\\$FFFFFFF8 post=\\$FFFFFFF0");
    unsetenv("GENESIS_STRICT_JSR_STACK");
}

TEST_F(Dispatch, DrainStopsARunawayJumpChain) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(recomp_call_addr(0x001700), ::testing::ExitedWithCode(2),
                "recompiled tail-dispatch runaway at \\$001700");
    g_test_self_jump_limit = 1000001;
    EXPECT_EXIT(recomp_call_addr(0x001700), ::testing::ExitedWithCode(2),
                "recompiled tail-dispatch runaway at \\$001700");
}

TEST_F(Dispatch, DrainAllowsAMillionDispatches) {
    g_test_self_jump_limit = 1000000;
    recomp_call_addr(0x001700);
    EXPECT_EQ(g_test_self_jumps, 1000000u);
}

// The jump chain on the real game fiber, run scanline chunk by chunk, with
// the runaway limit lowered to 1,000: the chain's interrupt polls give the
// rest of each scanline back to the scheduler, and every such yield starts
// the count again. (The chain's cycles stay far below the point where the
// cycle budget would make it yield as well.)
class DispatchOnTheGameFiber : public Dispatch {
protected:
    void SetUp() override {
        Dispatch::SetUp();
        glue_harness::start();
        g_recomp_runaway_dispatches = 1000;
    }
    void TearDown() override { glue_harness::stop(); }

    static void run_chain() {
        glue_harness::set_body([] { recomp_call_addr(0x001700); });
        while (!glue_harness::body_done()) glue_run_game_chunk(488);
    }

    // A process that exits on the game fiber would have its leaks checked
    // over the fiber's stack alone (the address sanitizer follows the
    // switches) and miss what the host stack holds: one that is to end there
    // checks them while the host stack is current, and so only then.
    static void check_leaks_now() {
#if DISPATCH_TEST_ASAN
        __lsan_do_leak_check();
#endif
    }
};

TEST_F(DispatchOnTheGameFiber, AChainThatYieldsRunsPastTheLimit) {
    g_test_self_jump_limit = 5000;
    g_test_yield_every = 900;
    run_chain();
    EXPECT_EQ(g_test_self_jumps, 5000u);
}

TEST_F(DispatchOnTheGameFiber, TheCountStartsAgainAtEachYieldAndNoMore) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The chain's first poll comes 500 jumps in, the next 1,100 jumps after
    // it: the limit stops the second stretch.
    g_test_self_jumps = 600;
    g_test_self_jump_limit = 5000;
    g_test_yield_every = 1100;
    EXPECT_EXIT(
        {
            check_leaks_now();
            run_chain();
        },
        ::testing::ExitedWithCode(2), "recompiled tail-dispatch runaway at \\$001700");
}

TEST_F(Dispatch, TailCallWithoutAFrameStops) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(recomp_tail_call(0x12345678), ::testing::ExitedWithCode(2),
                "recompiled tail call without dispatch frame at \\$345678");
}

TEST_F(Dispatch, NullRoutineMakesNoFrame) {
    recomp_call_func(nullptr);
    EXPECT_EQ(g_recomp_tail_frame, nullptr);
    EXPECT_EQ(g_audio_cycle_counter, 0u);
}

TEST_F(Dispatch, DeferredSkipGoesToTheInnermostFrameOrTheCount) {
    recomp_defer_skip(2);
    EXPECT_EQ(s_rte_real, 2);
    s_rte_real = 0;

    RecompTailFrame outer{0, 0, nullptr, 0};
    RecompTailFrame inner{1, 0x123456, &outer, 0};
    recomp_tail_frame_set(&inner);
    recomp_defer_skip(3);
    EXPECT_EQ(inner.deferred_skip, 3);
    EXPECT_EQ(s_rte_real, 0);

    std::vector<std::pair<int, uint32_t>> seen;
    recomp_tail_frame_walk(
        [](int pending, uint32_t addr, void* user) {
            static_cast<std::vector<std::pair<int, uint32_t>>*>(user)->emplace_back(pending, addr);
        },
        &seen);
    EXPECT_EQ(seen, (std::vector<std::pair<int, uint32_t>>{{1, 0x123456}, {0, 0}}));
    EXPECT_EQ(recomp_tail_frame_get(), &inner);
    recomp_tail_frame_set(nullptr);
}

TEST_F(Dispatch, RamJumpSlotsResolveToTheirTargets) {
    struct Case {
        const char* what;
        std::vector<std::pair<uint32_t, std::vector<uint16_t>>> ram;
        uint32_t addr;
        uint32_t want;
    };
    const Case cases[] = {
        {"JMP abs.l", {{0xFFFD10, {0x4EF9, 0x000B, 0x5FF0}}}, 0xFFFD10, 0x0B5FF0},
        {"JSR abs.l", {{0xFFFD10, {0x4EB9, 0x000B, 0x5FF0}}}, 0xFFFD10, 0x0B5FF0},
        {"byte +2 ignored", {{0xFFFD10, {0x4EF9, 0xAB0B, 0x5FF0}}}, 0xFFFD10, 0x0B5FF0},
        {"abs.w into RAM", {{0xFFFD0A, {0x4EF8, 0x8000}}}, 0xFFFD0A, 0xFF8000},
        {"abs.w into ROM", {{0xFFFD0A, {0x4EF8, 0x1234}}}, 0xFFFD0A, 0x001234},
        {"jump to itself", {{0xFF0100, {0x4EF9, 0x00FF, 0x0100}}}, 0xFF0100, 0xFF0100},
        {"not a jump", {{0xFF0100, {0x4E75}}}, 0xFF0100, 0xFF0100},
        {"three hops", {{0xFF0100, {0x4EF9, 0x00FF, 0x0110}},
                        {0xFF0110, {0x4EF9, 0x00FF, 0x0120}},
                        {0xFF0120, {0x4EF9, 0x0000, 0x1900}}}, 0xFF0100, 0x001900},
        {"four hops at most", {{0xFF0100, {0x4EF9, 0x00FF, 0x0110}},
                               {0xFF0110, {0x4EF9, 0x00FF, 0x0120}},
                               {0xFF0120, {0x4EF9, 0x00FF, 0x0130}},
                               {0xFF0130, {0x4EF9, 0x00FF, 0x0140}},
                               {0xFF0140, {0x4EF9, 0x0000, 0x1900}}}, 0xFF0100, 0xFF0140},
        {"ROM address", {}, 0x001234, 0x001234},
        {"upper bits dropped", {}, 0x7F001234, 0x001234},
    };
    for (const Case& c : cases) {
        std::memset(g_ram, 0, sizeof g_ram);
        for (const auto& [addr, words] : c.ram) {
            uint32_t a = addr;
            for (uint16_t w : words) {
                put_ram_words(a, {w});
                a += 2;
            }
        }
        EXPECT_EQ(recomp_resolve_ram_trampoline(c.addr), c.want) << c.what;
    }
}

TEST_F(Dispatch, PushReturnLowersA7ToTheLayoutsInitialStackFirst) {
    g_cpu.A[7] = 0x00FFFF00;
    recomp_push_return(0x12ABCDEF);
    EXPECT_EQ(g_cpu.A[7], 0x00FFFEFCu);
    EXPECT_EQ(ram_long(0xFFFEFC), 0x00ABCDEFu);
    testadapter::layout.initial_ssp = 0x00FFF000;
    recomp_push_return(0x000400);
    EXPECT_EQ(g_cpu.A[7], 0x00FFEFFCu);
    recomp_push_return(0x000500);  // below it already: no lowering
    EXPECT_EQ(g_cpu.A[7], 0x00FFEFF8u);
}

TEST_F(Dispatch, UnrunnableRamCodeIsReportedOnceThenMissed) {
    put_ram_words(0xFF0200, {0x4AFC, 0x1234, 0x5678, 0x9ABC});  // ILLEGAL
    put_ram_words(0xFF0300, {0x4E72, 0x2700, 0x0000, 0x0000});  // STOP
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(recomp_dispatch_ram_stub(0xFF0200), 0);
    EXPECT_EQ(recomp_dispatch_ram_stub(0xFF0200), 0);
    EXPECT_EQ(recomp_dispatch_ram_stub(0xFF0300), 0);
    EXPECT_EQ(recomp_dispatch_ram_stub(0x001000), 0) << "cartridge addresses are not RAM code";
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err,
              "[dispatch][RAM] unrunnable RAM code $FF0200 status=1 words=4AFC 1234 5678 9ABC bad_pc=$FF0200 "
              "bad_op=$4AFC\n"
              "[dispatch][RAM] unrunnable RAM code $FF0300 status=1 words=4E72 2700 0000 0000 bad_pc=$FF0300 "
              "bad_op=$4E72\n");
    EXPECT_EQ(g_test_trace, std::vector<uint32_t>{});
}

TEST_F(Dispatch, AdapterHooksAreForwarded) {
    EXPECT_EQ(genesis_game_instruction_hook(0x0B6D88), 0);
    EXPECT_EQ(genesis_rts_continuation(0x0A886C, 0x0A8EFC), 0);
    testadapter::spec.instruction_hook = [](uint32_t pc) { return pc == 0x0B6D88 ? 1 : 0; };
    testadapter::spec.rts_continuation = [](uint32_t rts_pc, uint32_t addr) {
        return rts_pc == 0x0A886C && addr == 0x0A8EFC ? 1 : 0;
    };
    EXPECT_EQ(genesis_game_instruction_hook(0x0B6D88), 1);
    EXPECT_EQ(genesis_game_instruction_hook(0x0B6D8A), 0);
    EXPECT_EQ(genesis_rts_continuation(0x0A886C, 0x0A8EFC), 1);
    EXPECT_EQ(genesis_rts_continuation(0x0A886C, 0x0A8EFE), 0);
}

TEST_F(Dispatch, ForceInterpIsReadOnceFromTheEnvironment) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case { const char* value; int want; };
    const Case cases[] = {{"1", 1}, {"yes", 1}, {"0", 0}, {"00", 0}, {"", 0}, {nullptr, 0}};
    for (const Case& c : cases) {
        if (c.value) setenv("GENESIS_FORCE_INTERP", c.value, 1);
        else unsetenv("GENESIS_FORCE_INTERP");
        const char* line = c.want ? "\\[FORCE_INTERP\\] enabled — m68k_interp drives the game" : "";
        EXPECT_EXIT(std::exit(genesis_force_interp() * 10 + genesis_force_interp()),
                    ::testing::ExitedWithCode(c.want * 11), line)
            << (c.value ? c.value : "(unset)");
    }
    unsetenv("GENESIS_FORCE_INTERP");
}

}  // namespace
