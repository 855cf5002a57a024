// The interpreter floor on small programs assembled at test time: the run
// rules of each run function, halts, the operand rules and particular rules
// of the instruction table, the discovery list, coverage, the bookkeeping and
// the cycle estimate.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "asm.h"
#include "floor_harness.h"
#include "m68k_interp.h"
#include "m68k_ops.h"

namespace {

constexpr uint32_t kRom = 0x001000;   // test code in the cartridge area
constexpr uint32_t kRam = 0xFF8000;   // test code in work RAM
constexpr uint32_t kStack = 0xFFF000;

class Floor : public ::testing::Test {
protected:
    void SetUp() override {
        harness_reset();
        g_cpu.A[7] = kStack;
        g_cpu.SR = 0x2700;
    }
    void load(const std::string& src, uint32_t origin = kRom) {
        const std::vector<uint8_t> bytes = testasm::m68k(src, origin);
        ASSERT_FALSE(bytes.empty());
        harness_load(origin, bytes);
    }
    void load_words(const std::vector<uint16_t>& words, uint32_t origin = kRom) {
        for (size_t i = 0; i < words.size(); ++i) {
            harness_poke8(origin + 2 * static_cast<uint32_t>(i), static_cast<uint8_t>(words[i] >> 8));
            harness_poke8(origin + 2 * static_cast<uint32_t>(i) + 1, static_cast<uint8_t>(words[i]));
        }
    }
    // Leaves a return address on the stack, as a caller's JSR would.
    void push_return(uint32_t ret) {
        g_cpu.A[7] -= 4;
        harness_poke32(g_cpu.A[7], ret);
    }
};

// --- run rules --------------------------------------------------------------

TEST_F(Floor, RunFramedEndsAtTheOuterReturn) {
    load(R"(
        moveq #1,d0
        bsr.s inner
        addq.l #1,d0
        rts
inner:  addq.l #2,d0
        rts
    )");
    push_return(0x00ABCDE0);
    const uint32_t sp = g_cpu.A[7];
    uint32_t exit_pc = 1;
    EXPECT_EQ(m68k_interp_run_framed(kRom, &exit_pc), M68KI_OK);
    EXPECT_EQ(exit_pc, 0x00ABCDE0u);
    EXPECT_EQ(g_cpu.A[7], sp);  // the return address is still on the stack
    EXPECT_EQ(g_cpu.D[0], 4u);
    EXPECT_EQ(g_cpu.PC, kRom + 6);  // at the outer RTS, not executed
    EXPECT_EQ(g_m68ki_insn_count, 5u);
}

TEST_F(Floor, RunFramedRtrTakesTheAddressAboveTheCcrWord) {
    load("rtr");
    g_cpu.A[7] -= 6;
    harness_poke8(g_cpu.A[7], 0x00);
    harness_poke8(g_cpu.A[7] + 1, 0x1F);
    harness_poke32(g_cpu.A[7] + 2, 0x00012344);
    const uint32_t sp = g_cpu.A[7];
    uint32_t exit_pc = 0;
    EXPECT_EQ(m68k_interp_run_framed(kRom, &exit_pc), M68KI_OK);
    EXPECT_EQ(exit_pc, 0x00012344u);
    EXPECT_EQ(g_cpu.A[7], sp);
    EXPECT_EQ(g_cpu.SR, 0x2700);  // not executed
}

TEST_F(Floor, RunRamHandlerRteTwoCallsDeep) {
    load(R"(
        bsr.w level1
        rts
level1: bsr.s level2
        rts
level2: move.w #0x1234,d1
        rte
    )", kRam);
    push_return(0x000200);
    const uint32_t sp = g_cpu.A[7];
    const uint32_t cycles = g_audio_cycle_counter;
    uint32_t exit_pc = 1;
    EXPECT_EQ(m68k_interp_run_ram_handler(kRam, &exit_pc), M68KI_OK);
    EXPECT_EQ(g_harness.rte_pending, 1);
    // The two open return addresses are dropped: A7 ends 8 above where the
    // RTE found it, back at the caller's return address.
    EXPECT_EQ(g_cpu.A[7], sp);
    EXPECT_EQ(g_cpu.D[1], 0x1234u);
    EXPECT_EQ(g_cpu.PC, kRam + 14);  // the RTE, not executed
    // Two BSRs of 18, MOVE.W #,Dn 8, and the RTE's 20.
    EXPECT_EQ(g_audio_cycle_counter - cycles, 18u + 18u + 8u + 20u);
}

TEST_F(Floor, RunRamHandlerEndsAtAReturnAtDepthZero) {
    load("moveq #7,d2\nrts", kRam);
    push_return(0x000400);
    uint32_t exit_pc = 0;
    EXPECT_EQ(m68k_interp_run_ram_handler(kRam, &exit_pc), M68KI_OK);
    EXPECT_EQ(exit_pc, 0x000400u);
    EXPECT_EQ(g_harness.rte_pending, 0);
}

TEST_F(Floor, RunHandlerStopsAtItsRte) {
    load(R"(
        bsr.s sub
        addq.w #1,d3
        rte
sub:    addq.w #2,d3
        rts
    )");
    EXPECT_EQ(m68k_interp_run_handler(kRom), M68KI_OK);
    EXPECT_EQ(g_cpu.D[3], 3u);
    EXPECT_EQ(g_cpu.PC, kRom + 4);
    EXPECT_EQ(g_cpu.A[7], kStack);
}

// The whole program's interrupt handlers in the floor run on the
// translation's time: each instruction charged the tables' figure of its
// path, the RTE too, as the translated handler's RTE is charged (with the
// estimate: 142 and 140 for the two MOVEMs, 10 for the branch either way,
// and the RTE, which the run does not execute, charged nothing).
TEST_F(Floor, AHandlerOnTranslatedTimeIsChargedTheTablesFigures) {
    load(R"(
        movem.l d0-d7/a0-a6,-(sp)
        tst.w   d0
        beq.s   .out
        nop
.out:   movem.l (sp)+,d0-d7/a0-a6
        rte
    )");
    g_cpu.A[7] = kStack;
    g_cpu.D[0] = 0;
    EXPECT_EQ(m68k_interp_run_handler(kRom, true), M68KI_OK);
    EXPECT_EQ(g_audio_cycle_counter, (8u + 8 * 15) + 4 + 10 + (12 + 8 * 15) + 20);
    EXPECT_EQ(g_cpu.A[7], kStack);
}

// An RTS at depth 0 is executed (depth becomes -1); only an RTE met at
// depth 0 ends the run.
TEST_F(Floor, RunHandlerExecutesAnRtsAtDepthZero) {
    load("rts");
    push_return(kRom + 0x100);
    load("bsr.s x\nnop\nx: rte", kRom + 0x100);
    EXPECT_EQ(m68k_interp_run_handler(kRom), M68KI_OK);
    EXPECT_EQ(g_cpu.PC, kRom + 0x104);
    EXPECT_EQ(g_cpu.A[7], kStack - 4);
}

TEST_F(Floor, RunStopsAtTheStopPc) {
    load("moveq #1,d0\nmoveq #2,d1\nmoveq #3,d2");
    EXPECT_EQ(m68k_interp_run(kRom, kRom + 4), M68KI_OK);
    EXPECT_EQ(g_cpu.D[1], 2u);
    EXPECT_EQ(g_cpu.D[2], 0u);
    EXPECT_EQ(m68k_interp_run(0x01000000 | kRom, kRom), M68KI_OK);  // 24-bit comparison
}

TEST_F(Floor, StepRunsOneInstructionAndKeepsTheRunCount) {
    load("moveq #5,d0\nmoveq #6,d1");
    g_cpu.PC = kRom;
    g_m68ki_insn_count = 77;
    EXPECT_EQ(m68k_interp_step(), M68KI_OK);
    EXPECT_EQ(g_cpu.D[0], 5u);
    EXPECT_EQ(g_cpu.D[1], 0u);
    EXPECT_EQ(g_cpu.PC, kRom + 2);
    EXPECT_EQ(g_m68ki_insn_count, 77u);
}

// Which PCs each run accepts: a PC outside them halts with status 3 before
// any fetch, with the PC reported.
TEST_F(Floor, PcOutsideTheAcceptedAreasHaltsWithStatus3) {
    struct Row { const char* what; int (*run)(uint32_t); uint32_t pc; int status; };
    const Row rows[] = {
        {"step at $400000", [](uint32_t pc) { g_cpu.PC = pc; return m68k_interp_step(); }, 0x400000, 3},
        {"step at $A00000", [](uint32_t pc) { g_cpu.PC = pc; return m68k_interp_step(); }, 0xA00000, 3},
        {"step at $FEFFFE", [](uint32_t pc) { g_cpu.PC = pc; return m68k_interp_step(); }, 0xFEFFFE, 3},
        {"run at $400000", [](uint32_t pc) { return m68k_interp_run(pc, 0); }, 0x400000, 3},
        {"framed at $A00000", [](uint32_t pc) { uint32_t e; return m68k_interp_run_framed(pc, &e); }, 0xA00000, 3},
        {"handler in RAM", [](uint32_t pc) { return m68k_interp_run_handler(pc); }, 0xFF8000, 3},
        {"ram handler at $400000", [](uint32_t pc) { uint32_t e; return m68k_interp_run_ram_handler(pc, &e); }, 0x400000, 3},
    };
    for (const auto& r : rows) {
        harness_reset();
        g_harness.log_accesses = true;
        g_m68ki_bad_pc = 0;
        EXPECT_EQ(r.run(r.pc), r.status) << r.what;
        EXPECT_EQ(g_m68ki_bad_pc, r.pc) << r.what;
        EXPECT_EQ(g_cpu.PC, r.pc) << r.what;
        EXPECT_TRUE(g_harness.accesses.empty()) << r.what;
        EXPECT_EQ(g_native_insn_count, 0u) << r.what;
    }
}

// Instructions near the end of the cartridge area decode the same whichever
// way their words are fetched: the bytes of the image, and $FF for any byte
// past $3FFFFF.
TEST_F(Floor, InstructionsAtTheEndOfTheCartridgeAreaDecodeWhole) {
    struct Row { uint32_t origin; uint32_t d0; };
    const Row rows[] = {
        {0x3FFFF0, 0x12345678}, {0x3FFFF6, 0x12345678}, {0x3FFFF8, 0x12345678},
        {0x3FFFFA, 0x12345678}, {0x3FFFFB, 0x123456FF}, {0x3FFFFC, 0x1234FFFF},
    };
    for (const auto& r : rows) {
        harness_reset();
        load_words({0x203C, 0x1234, 0x5678}, r.origin);  // move.l #$12345678,d0
        g_cpu.PC = r.origin;
        EXPECT_EQ(m68k_interp_step(), M68KI_OK) << std::hex << r.origin;
        EXPECT_EQ(g_cpu.D[0], r.d0) << std::hex << r.origin;
        EXPECT_EQ(g_cpu.PC, (r.origin + 6) & 0xFFFFFF) << std::hex << r.origin;
    }
}

TEST_F(Floor, RunLeavingTheCartridgeAreaHalts) {
    load("jmp 0x400000");
    uint32_t exit_pc = 5;
    EXPECT_EQ(m68k_interp_run_framed(kRom, &exit_pc), M68KI_HALT_BADADDR);
    EXPECT_EQ(g_m68ki_bad_pc, 0x400000u);
    EXPECT_EQ(exit_pc, 0u);
}

TEST_F(Floor, RunawayRunHaltsWithStatus2) {
    load("loop: bra.s loop");
    EXPECT_EQ(m68k_interp_run(kRom, 0), M68KI_HALT_GUARD);
    EXPECT_EQ(g_m68ki_insn_count, kM68kiInsnLimit + 1);
    EXPECT_EQ(g_m68ki_bad_pc, kRom);
}

// --- instruction hooks -------------------------------------------------------

TEST_F(Floor, HookAtDepthZeroEndsFramedRunWithTheReturnAddress) {
    load("moveq #1,d0\nmoveq #2,d0\nrts");
    g_harness.hook_sites = {kRom + 2};
    g_harness.hook_answer = 1;
    push_return(0x000800);
    const uint32_t sp = g_cpu.A[7];
    const uint64_t insns = g_native_insn_count;
    uint32_t exit_pc = 0;
    EXPECT_EQ(m68k_interp_run_framed(kRom, &exit_pc), M68KI_OK);
    EXPECT_EQ(exit_pc, 0x000800u);
    EXPECT_EQ(g_cpu.A[7], sp);
    EXPECT_EQ(g_cpu.D[0], 1u);
    EXPECT_EQ(g_harness.hooks_called, (std::vector<uint32_t>{kRom + 2}));
    EXPECT_EQ(g_native_insn_count - insns, 1u);  // the hook's return is not charged
}

TEST_F(Floor, HookAboveDepthZeroPopsAndContinues) {
    load(R"(
        bsr.s sub
        moveq #9,d4
        rts
sub:    moveq #3,d4
        rts
    )");
    g_harness.hook_sites = {kRom + 6};
    g_harness.hook_answer = 1;
    push_return(0x000900);
    uint32_t exit_pc = 0;
    EXPECT_EQ(m68k_interp_run_framed(kRom, &exit_pc), M68KI_OK);
    EXPECT_EQ(g_cpu.D[4], 9u);
    EXPECT_EQ(exit_pc, 0x000900u);
}

TEST_F(Floor, HookDeclinedRunsTheInstruction) {
    load("moveq #1,d0\nrts");
    g_harness.hook_sites = {kRom};
    g_harness.hook_answer = 0;
    push_return(0x000A00);
    uint32_t exit_pc = 0;
    EXPECT_EQ(m68k_interp_run_framed(kRom, &exit_pc), M68KI_OK);
    EXPECT_EQ(g_cpu.D[0], 1u);
}

TEST_F(Floor, HookInAStepPerformsTheReturn) {
    g_harness.hook_sites = {kRom};
    g_harness.hook_answer = 1;
    push_return(0x000B00);
    g_cpu.PC = kRom;
    EXPECT_EQ(m68k_interp_step(), M68KI_OK);
    EXPECT_EQ(g_cpu.PC, 0x000B00u);
    EXPECT_EQ(g_cpu.A[7], kStack);
}

// --- halts -------------------------------------------------------------------

// Instructions the floor does not execute: status 1 with the PC and opcode,
// the PC left on the instruction.
TEST_F(Floor, UnexecutedInstructionsHaltWithStatus1) {
    const struct { const char* what; std::vector<uint16_t> words; } rows[] = {
        {"unassigned word $7100", {0x7100}},      {"ILLEGAL", {0x4AFC}},
        {"line A", {0xA123}},                     {"line F", {0xF920}},
        {"STOP", {0x4E72, 0x2700}},               {"TRAP #3", {0x4E43}},
        {"CHK.W D1,D0", {0x4181}},                {"MOVEC", {0x4E7A, 0x0002}},
        {"RESET", {0x4E70}},                      {"TRAPV", {0x4E76}},
        {"unassigned $4100 form", {0x4100}},      {"ORI with size 11", {0x00C0}},
    };
    for (const auto& r : rows) {
        harness_reset();
        g_cpu.A[7] = kStack;
        load_words(r.words);
        g_cpu.PC = kRom;
        EXPECT_EQ(m68k_interp_step(), M68KI_HALT_UNIMPL) << r.what;
        EXPECT_EQ(g_m68ki_bad_pc, kRom) << r.what;
        EXPECT_EQ(g_m68ki_bad_op, r.words[0]) << r.what;
        EXPECT_EQ(g_cpu.PC, kRom) << r.what;
    }
}

// MOVEP: a register's bytes to every other byte and back, the most
// significant first; the bytes between are left and the flags kept.
TEST_F(Floor, MovepMovesEveryOtherByte) {
    harness_reset();
    g_cpu.A[7] = kStack;
    load("move.l #0x11223344,d0\nlea 0xFF9001,a0\nmove #4,ccr\nmovep.l d0,2(a0)\n"
         "move.l #0xAABBCCDD,d1\nmovep.w 4(a0),d1\nmovep.l 2(a0),d2");
    for (uint32_t a = 0xFF9000; a < 0xFF9010; ++a) harness_poke8(a, 0xEE);
    g_cpu.PC = kRom;
    for (int i = 0; i < 4; ++i) ASSERT_EQ(m68k_interp_step(), M68KI_OK) << "instruction " << i;
    EXPECT_EQ(g_cpu.SR & 0x1F, 4) << "flags kept";
    for (int i = 4; i < 7; ++i) ASSERT_EQ(m68k_interp_step(), M68KI_OK) << "instruction " << i;
    const uint8_t want[] = {0xEE, 0xEE, 0xEE, 0x11, 0xEE, 0x22, 0xEE, 0x33, 0xEE, 0x44, 0xEE};
    for (uint32_t i = 0; i < sizeof want; ++i) EXPECT_EQ(harness_peek8(0xFF9000 + i), want[i]) << "byte " << i;
    EXPECT_EQ(g_cpu.D[1], 0xAABB2233u) << "a word load keeps the upper word";
    EXPECT_EQ(g_cpu.D[2], 0x11223344u);
}

TEST_F(Floor, DivisionByZeroHaltsAndLeavesTheRegister) {
    load("move.l #0x10000,d0\nmoveq #0,d1\ndivu.w d1,d0");
    EXPECT_EQ(m68k_interp_run(kRom, 0), M68KI_HALT_UNIMPL);
    EXPECT_EQ(g_cpu.D[0], 0x10000u);
    EXPECT_EQ(g_m68ki_bad_pc, kRom + 8);
    EXPECT_EQ(g_m68ki_bad_op, 0x80C1);
}

TEST_F(Floor, WriteToAnAddressRegisterThroughAGeneralOperandHalts) {
    // NOT.W A0 and OR.W D0,A0 exist only as words with a forbidden mode.
    for (uint16_t op : {uint16_t{0x4648}, uint16_t{0x8148}}) {
        harness_reset();
        harness_poke8(kRom, static_cast<uint8_t>(op >> 8));
        harness_poke8(kRom + 1, static_cast<uint8_t>(op));
        g_cpu.A[0] = 0x1234;
        g_cpu.PC = kRom;
        EXPECT_EQ(m68k_interp_step(), M68KI_HALT_UNIMPL) << std::hex << op;
        EXPECT_EQ(g_cpu.A[0], 0x1234u);
        EXPECT_EQ(g_m68ki_bad_op, op);
    }
}

// An interrupt handler may run in the floor while a floor instruction waits
// in one of its memory accesses; a halt of the handler's own is the
// handler's, and the instruction goes on to its own end.
TEST_F(Floor, HandlerHaltInsideAnAccessLeavesTheInstructionItsOwnResult) {
    load("move.w (a0),d0");
    load_words({0x4648}, kRam);  // NOT.W A0: a forbidden operand, status 1
    harness_poke8(0xFF0100, 0x12);
    harness_poke8(0xFF0101, 0x34);
    g_cpu.A[0] = 0xFF0100;
    g_cpu.PC = kRom;
    static int handler_status;
    handler_status = -1;
    g_harness.during_next_read = [] {
        const M68KState interrupted = g_cpu;
        uint32_t exit_pc = 0;
        handler_status = m68k_interp_run_ram_handler(kRam, &exit_pc);
        g_cpu = interrupted;
    };
    EXPECT_EQ(m68k_interp_step(), M68KI_OK);
    EXPECT_EQ(handler_status, M68KI_HALT_UNIMPL);
    EXPECT_EQ(g_cpu.D[0] & 0xFFFF, 0x1234u);
    EXPECT_EQ(g_cpu.PC, kRom + 2);
}

// The floor keeps each instruction it decoded by its address; a kept one
// stands only while the words there are the ones it was decoded from. Code
// rewritten in work RAM, or a cartridge image laid anew, runs as it now
// reads, whichever word changed.
TEST_F(Floor, RewrittenCodeRunsAsItNowReads) {
    struct Case {
        const char* name;
        uint32_t origin;
        const char* first;
        const char* second;
        uint32_t d0;
    };
    const Case cases[] = {
        {"RAM opcode", kRam, "moveq #1,d0\nrts", "moveq #2,d0\nrts", 2},
        {"RAM immediate", kRam, "move.w #0x1234,d0\nrts", "move.w #0x5678,d0\nrts", 0x5678},
        {"RAM last word of a long", kRam, "move.l #0x12345678,d0\nrts", "move.l #0x12349999,d0\nrts", 0x12349999},
        {"RAM longer instruction", kRam, "moveq #3,d0\nnop\nnop\nrts", "move.l #0x0BADF00D,d0\nrts", 0x0BADF00D},
        {"cartridge opcode", kRom, "moveq #1,d0\nrts", "moveq #2,d0\nrts", 2},
        {"cartridge extension word", kRom, "addi.w #0x10,d0\nrts", "addi.w #0x20,d0\nrts", 0x20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* src : {c.first, c.second}) {
            harness_reset();
            g_cpu.A[7] = kStack;
            load(src, c.origin);
            push_return(0x000C00);
            uint32_t exit_pc = 0;
            ASSERT_EQ(m68k_interp_run_ram_handler(c.origin, &exit_pc), M68KI_OK);
        }
        EXPECT_EQ(g_cpu.D[0], c.d0);
    }
    // The same within one run: a loop that rewrites the immediate of an
    // instruction it has already run (moveq #0,d0 becomes moveq #5,d0).
    harness_reset();
    g_cpu.A[7] = kStack;
    load(R"(
        moveq #1,d1
.again: moveq #0,d0
        move.b #5,(.again+1)
        dbf d1,.again
        rts
    )", kRam);
    push_return(0x000C00);
    uint32_t exit_pc = 0;
    ASSERT_EQ(m68k_interp_run_ram_handler(kRam, &exit_pc), M68KI_OK);
    EXPECT_EQ(g_cpu.D[0], 5u);
}

// An instruction that waits in a memory access while a handler runs in the
// floor finishes as it was decoded, however much code the handler runs.
TEST_F(Floor, AnInstructionWaitingInAnAccessFinishesAsDecoded) {
    load("move.w (a0),d1\nrts", kRam);
    std::string handler;
    for (int i = 0; i < 2100; ++i) handler += "nop\n";
    handler += "rts";
    load(handler, 0xFFA000);
    harness_poke8(0xFF0100, 0x12);
    harness_poke8(0xFF0101, 0x34);
    g_cpu.A[0] = 0xFF0100;
    g_harness.during_next_read = [] {
        const M68KState interrupted = g_cpu;
        g_cpu.A[7] -= 4;
        harness_poke32(g_cpu.A[7], 0x000C00);
        uint32_t exit_pc = 0;
        EXPECT_EQ(m68k_interp_run_ram_handler(0xFFA000, &exit_pc), M68KI_OK);
        g_cpu = interrupted;
    };
    push_return(0x000C00);
    uint32_t exit_pc = 0;
    ASSERT_EQ(m68k_interp_run_ram_handler(kRam, &exit_pc), M68KI_OK);
    EXPECT_EQ(g_cpu.D[1], 0x1234u);
    EXPECT_EQ(g_cpu.D[0], 0u);
}

// --- operands and particular rules -------------------------------------------

TEST_F(Floor, ByteAccessesThroughA7KeepItEven) {
    load("move.b (a7)+,d0\nmove.b d0,-(a7)\nmove.b (a0)+,d1");
    g_cpu.A[0] = 0xFF0100;
    harness_poke8(kStack, 0x5A);
    EXPECT_EQ(m68k_interp_run(kRom, kRom + 6), M68KI_OK);
    EXPECT_EQ(g_cpu.A[7], kStack);
    EXPECT_EQ(g_cpu.D[0] & 0xFF, 0x5Au);
    EXPECT_EQ(g_cpu.A[0], 0xFF0101u);
}

TEST_F(Floor, ReadModifyWriteStepsOnce) {
    load("addq.w #1,(a0)+\nsubq.w #1,-(a1)\nnot.b -(a2)");
    g_cpu.A[0] = 0xFF0200;
    g_cpu.A[1] = 0xFF0302;
    g_cpu.A[2] = 0xFF0401;
    harness_poke8(0xFF0201, 0x41);
    harness_poke8(0xFF0301, 0x10);
    EXPECT_EQ(m68k_interp_run(kRom, kRom + 6), M68KI_OK);
    EXPECT_EQ(g_cpu.A[0], 0xFF0202u);
    EXPECT_EQ(g_cpu.A[1], 0xFF0300u);
    EXPECT_EQ(g_cpu.A[2], 0xFF0400u);
    EXPECT_EQ(harness_peek8(0xFF0201), 0x42);
    EXPECT_EQ(harness_peek8(0xFF0301), 0x0F);
    EXPECT_EQ(harness_peek8(0xFF0400), 0xFF);
}

TEST_F(Floor, PcRelativeOperandsAreBasedAtTheirExtensionWord) {
    load(R"(
        move.w data(pc),d0
        lea data(pc),a0
        movem.w data(pc),d1-d2
        move.b 2(pc,d3.w),d4
        rts
data:   dc.w 0x1234,0x5678
    )");
    g_cpu.D[3] = 2;
    push_return(0x000D00);
    uint32_t exit_pc = 0;
    EXPECT_EQ(m68k_interp_run_framed(kRom, &exit_pc), M68KI_OK);
    EXPECT_EQ(g_cpu.D[0] & 0xFFFF, 0x1234u);
    EXPECT_EQ(g_cpu.A[0], kRom + 20);
    EXPECT_EQ(g_cpu.D[1], 0x1234u);  // MOVEM: based at the instruction + 4
    EXPECT_EQ(g_cpu.D[2], 0x5678u);
    // 2 + D3 past the extension word at kRom + 16: the data's first byte.
    EXPECT_EQ(g_cpu.D[4] & 0xFF, 0x12u);
}

TEST_F(Floor, WritesToPcRelativeOrImmediateOperandsAreDropped) {
    // MOVE.W D0,d16(PC) and ADDI.W #1,#imm exist only as forbidden forms.
    load_words({0x35C0, 0x0010, 0x067C, 0x0001, 0x0002});
    g_harness.log_accesses = true;
    g_cpu.PC = kRom;
    EXPECT_EQ(m68k_interp_step(), M68KI_OK);
    EXPECT_EQ(m68k_interp_step(), M68KI_OK);
    EXPECT_TRUE(g_harness.written.empty());
    EXPECT_EQ(g_cpu.PC, kRom + 10);
}

TEST_F(Floor, MovemOrderAndRegisterUpdates) {
    load(R"(
        movem.l d0-d1/a0,-(a7)
        movem.w (a1)+,d5/a2
        movem.l d6-d7,(a3)
        rts
    )");
    g_cpu.D[0] = 0x11111111;
    g_cpu.D[1] = 0x22222222;
    g_cpu.A[0] = 0x33333333;
    g_cpu.A[1] = 0xFF0500;
    g_cpu.A[3] = 0xFF0600;
    g_cpu.D[6] = 0x66666666;
    g_cpu.D[7] = 0x77777777;
    harness_poke32(0xFF0500, 0x8001FFFE);
    EXPECT_EQ(m68k_interp_run(kRom, kRom + 12), M68KI_OK);
    EXPECT_EQ(g_cpu.A[7], kStack - 12);  // written once, at the end
    EXPECT_EQ(harness_peek32(kStack - 12), 0x11111111u);  // ascending in memory: D0 lowest
    EXPECT_EQ(harness_peek32(kStack - 4), 0x33333333u);
    EXPECT_EQ(g_cpu.D[5], 0xFFFF8001u);                     // words sign-extended
    EXPECT_EQ(g_cpu.A[2], 0xFFFFFFFEu);
    EXPECT_EQ(g_cpu.A[1], 0xFF0504u);
    EXPECT_EQ(harness_peek32(0xFF0600), 0x66666666u);
    EXPECT_EQ(harness_peek32(0xFF0604), 0x77777777u);
    EXPECT_EQ(g_cpu.A[3], 0xFF0600u);
}

TEST_F(Floor, ParticularRulesOfTheInstructionTable) {
    struct Row {
        const char* src;
        void (*setup)();
        void (*check)();
    };
    const Row rows[] = {
        {"negx.b d0", [] { g_cpu.D[0] = 0; g_cpu.SR = 0x2700 | M68K_SR_X | M68K_SR_Z; },
         [] {  // the ADDX/SUBX/NEGX rule: a non-zero result clears Z
             EXPECT_EQ(g_cpu.D[0] & 0xFF, 0xFFu);
             EXPECT_EQ(g_cpu.SR & 0x1F, M68K_SR_X | M68K_SR_N | M68K_SR_C);
         }},
        {"negx.b d0", [] { g_cpu.D[0] = 0; g_cpu.SR = 0x2700 | M68K_SR_Z; },
         [] { EXPECT_EQ(g_cpu.SR & 0x1F, M68K_SR_Z); }},
        {"lsl.w #1,d0", [] { g_cpu.D[0] = 0x8001; },
         [] { EXPECT_EQ(g_cpu.D[0], 0x0002u); EXPECT_EQ(g_cpu.SR & 0x1F, M68K_SR_X | M68K_SR_C); }},
        {"roxl.w d1,d0", [] { g_cpu.D[0] = 0x1234; g_cpu.D[1] = 64; g_cpu.SR = 0x2700 | M68K_SR_X; },
         [] { EXPECT_EQ(g_cpu.D[0], 0x1234u); EXPECT_EQ(g_cpu.SR & 0x1F, M68K_SR_X | M68K_SR_C); }},
        {"addq.w #1,a0", [] { g_cpu.A[0] = 0x0000FFFF; g_cpu.SR = 0x2700; },
         [] { EXPECT_EQ(g_cpu.A[0], 0x00010000u); EXPECT_EQ(g_cpu.SR, 0x2700); }},
        {"cmpa.w d0,a0", [] { g_cpu.D[0] = 0xFFFF; g_cpu.A[0] = 0xFFFFFFFF; },
         [] { EXPECT_TRUE(g_cpu.SR & M68K_SR_Z); }},
        {"movea.w d0,a1", [] { g_cpu.D[0] = 0x8000; }, [] { EXPECT_EQ(g_cpu.A[1], 0xFFFF8000u); }},
        {"divu.w d1,d0", [] { g_cpu.D[0] = 0x00010000; g_cpu.D[1] = 1; },
         [] {
             EXPECT_EQ(g_cpu.D[0], 0x00010000u);  // overflow leaves the register
             EXPECT_EQ(g_cpu.SR & 0x0F, M68K_SR_N | M68K_SR_V);
         }},
        {"tas (a0)", [] { g_cpu.A[0] = 0xFF0700; },
         [] { EXPECT_EQ(harness_peek8(0xFF0700), 0x80); EXPECT_TRUE(g_cpu.SR & M68K_SR_Z); }},
        {"bset d1,d0", [] { g_cpu.D[0] = 0; g_cpu.D[1] = 33; }, [] { EXPECT_EQ(g_cpu.D[0], 2u); }},
        {"bset d1,(a0)", [] { g_cpu.A[0] = 0xFF0700; g_cpu.D[1] = 9; },
         [] { EXPECT_EQ(harness_peek8(0xFF0700), 0x02); }},
        {"move.w #0xffff,sr", [] {}, [] { EXPECT_EQ(g_cpu.SR, 0xA71F); }},
        {"andi.b #0,ccr", [] { g_cpu.SR = 0x271F; }, [] { EXPECT_EQ(g_cpu.SR, 0x2700); }},
        {"move.w #0xff,ccr", [] { g_cpu.SR = 0x2700; }, [] { EXPECT_EQ(g_cpu.SR, 0x271F); }},
        {"move.l a0,usp", [] { g_cpu.A[0] = 0xFF1234; }, [] { EXPECT_EQ(g_cpu.USP, 0xFF1234u); }},
        {"move.l usp,a1", [] { g_cpu.USP = 0xFF4321; }, [] { EXPECT_EQ(g_cpu.A[1], 0xFF4321u); }},
        {"abcd d1,d0", [] { g_cpu.D[0] = 0x99; g_cpu.D[1] = 0x01; g_cpu.SR = 0x2700 | M68K_SR_Z | M68K_SR_V; },
         [] {  // decimal: X = C, Z kept on a zero result, V cleared
             EXPECT_EQ(g_cpu.D[0] & 0xFF, 0u);
             EXPECT_EQ(g_cpu.SR & 0x1F, M68K_SR_X | M68K_SR_Z | M68K_SR_C);
         }},
        {"scc d0", [] { g_cpu.D[0] = 0x12345678; g_cpu.SR = 0x2700; }, [] { EXPECT_EQ(g_cpu.D[0], 0x123456FFu); }},
        {"clr.w (a0)", [] { g_cpu.A[0] = 0xFF0800; g_harness.log_accesses = true; },
         [] {  // CLR reads its operand before writing 0
             ASSERT_EQ(g_harness.accesses.size(), 2u);
             EXPECT_EQ(g_harness.accesses[0].second, 1);
             EXPECT_EQ(g_harness.accesses[1].second, 4);
         }},
    };
    for (const auto& r : rows) {
        SetUp();
        load(r.src);
        r.setup();
        g_cpu.PC = kRom;
        EXPECT_EQ(m68k_interp_step(), M68KI_OK) << r.src;
        SCOPED_TRACE(r.src);
        r.check();
    }
}

TEST_F(Floor, FlowInstructions) {
    load(R"(
        link a6,#-8
        move.l a6,d5
        unlk a6
        moveq #2,d0
loop:   addq.w #1,d1
        dbf d0,loop
        jsr sub
        pea 0x1234
        rts
sub:    moveq #7,d2
        rts
    )");
    g_cpu.A[6] = 0xAAAAAAAA;
    push_return(0x000E00);
    const uint32_t sp = g_cpu.A[7];
    uint32_t exit_pc = 0;
    EXPECT_EQ(m68k_interp_run_framed(kRom, &exit_pc), M68KI_OK);
    EXPECT_EQ(g_cpu.D[5], sp - 4);
    EXPECT_EQ(g_cpu.A[6], 0xAAAAAAAAu);
    EXPECT_EQ(g_cpu.D[1], 3u);
    EXPECT_EQ(g_cpu.D[0] & 0xFFFF, 0xFFFFu);
    EXPECT_EQ(g_cpu.D[2], 7u);
    EXPECT_EQ(g_cpu.A[7], sp - 4);
    EXPECT_EQ(exit_pc, 0x1234u);  // the framed run ends at the RTS with PEA's long on top
}

TEST_F(Floor, RteRestoresMaskedSrThenPc) {
    load("rte");
    g_cpu.A[7] = kStack - 6;
    harness_poke8(kStack - 6, 0xFF);
    harness_poke8(kStack - 5, 0xFF);
    harness_poke32(kStack - 4, 0x00002000);
    g_cpu.PC = kRom;
    EXPECT_EQ(m68k_interp_step(), M68KI_OK);
    EXPECT_EQ(g_cpu.SR, 0xA71F);
    EXPECT_EQ(g_cpu.PC, 0x2000u);
    EXPECT_EQ(g_cpu.A[7], kStack);
}

// --- discovery list, coverage, bookkeeping ------------------------------------

TEST_F(Floor, DiscoveryListKeepsTheFirst512DistinctJmpTargets) {
    // 600 JMP abs.l, each to the next: 600 different targets.
    std::vector<uint16_t> words;
    for (uint32_t i = 0; i < 600; ++i) {
        const uint32_t next = kRom + 6 * (i + 1);
        words.insert(words.end(), {0x4EF9, static_cast<uint16_t>(next >> 16), static_cast<uint16_t>(next)});
    }
    load_words(words);
    EXPECT_EQ(m68k_interp_run(kRom, kRom + 600 * 6), M68KI_OK);
    ASSERT_EQ(g_m68ki_discover_count, kM68kiDiscoverMax);
    for (int i = 0; i < kM68kiDiscoverMax; ++i) EXPECT_EQ(g_m68ki_discover[i], kRom + 6 * static_cast<uint32_t>(i + 1));
    // A new run starts a new list, and a repeated target is listed once:
    // moveq #2,d0; l: jmp (a0) with A0 = t; t: dbf d0,l.
    load_words({0x7002, 0x4ED0, 0x51C8, 0xFFFC});
    g_cpu.A[0] = kRom + 4;
    EXPECT_EQ(m68k_interp_run(kRom, kRom + 8), M68KI_OK);
    EXPECT_EQ(g_m68ki_discover_count, 1);
    EXPECT_EQ(g_m68ki_discover[0], kRom + 4);
}

TEST_F(Floor, CoverageMarksCartridgeWordsOnly) {
    const bool fresh = !m68k_interp_cov_active();
    if (fresh) {
        EXPECT_EQ(m68k_interp_cov_dump(nullptr), -1);
    }
    load("moveq #1,d0\njmp 0xff9000", 0x3FFF00);
    load("nop\nrts", 0xFF9000);
    push_return(0x000C00);
    uint32_t exit_pc = 0;
    EXPECT_EQ(m68k_interp_run_framed(0x3FFF00, &exit_pc), M68KI_OK);
    EXPECT_TRUE(m68k_interp_cov_active());
    FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    const long lines = m68k_interp_cov_dump(f);
    std::rewind(f);
    std::vector<std::string> got;
    char buf[32];
    while (std::fgets(buf, sizeof buf, f)) got.emplace_back(buf);
    std::fclose(f);
    EXPECT_EQ(lines, static_cast<long>(got.size()));
    EXPECT_NE(std::find(got.begin(), got.end(), "3FFF00\n"), got.end());
    EXPECT_NE(std::find(got.begin(), got.end(), "3FFF02\n"), got.end());
    EXPECT_EQ(std::find(got.begin(), got.end(), "3FFF04\n"), got.end());  // an extension word
    for (const auto& l : got) EXPECT_LT(std::stoul(l, nullptr, 16), 0x400000ul);
    EXPECT_TRUE(std::is_sorted(got.begin(), got.end()));
    if (fresh) {
        EXPECT_EQ(lines, 2);
    }
}

TEST_F(Floor, EveryInstructionIsChargedItsEstimate) {
    load("move.l (a0),-(a1)\nnop");
    g_cpu.A[0] = 0xFF0000;
    g_cpu.A[1] = 0xFF0100;
    g_cycle_accumulator = 109312 - 22;  // the MOVE reaches the threshold
    g_cpu.PC = kRom;
    EXPECT_EQ(m68k_interp_step(), M68KI_OK);
    EXPECT_EQ(g_audio_cycle_counter, 22u);
    EXPECT_EQ(g_native_insn_count, 1u);
    EXPECT_EQ(g_harness.vblank_checks, 1);
    g_vblank_threshold = 0xFFFFFFFF;
    EXPECT_EQ(m68k_interp_step(), M68KI_OK);
    EXPECT_EQ(g_audio_cycle_counter, 26u);
    EXPECT_EQ(g_harness.vblank_checks, 1);
}

// The whole program run in the floor is charged as translated code is: the
// timing tables' figure of the path each instruction took, not the
// estimate (22 for the MOVE, 10 for a branch either way, 12 for a DBcc, 6
// for an Scc).
TEST_F(Floor, OnTranslatedTimeEveryInstructionIsChargedTheTablesFigure) {
    struct Case {
        const char* src;
        uint32_t d0, d1;
        uint16_t sr;
        uint32_t cycles;
    };
    const Case cases[] = {
        {"move.l (a0),-(a1)", 0, 0, 0x2700, 20},
        {"beq.s .t\nnop\n.t: nop", 0, 0, 0x2700, 8},   // not taken
        {"beq.s .t\nnop\n.t: nop", 0, 0, 0x2704, 10},  // taken
        {".t: dbf d0,.t", 1, 0, 0x2700, 10},           // taken
        {".t: dbf d0,.t", 0, 0, 0x2700, 14},           // the count expired
        {".t: dbeq d0,.t", 1, 0, 0x2704, 12},          // the condition holds
        {"lsl.w d1,d0", 0, 1, 0x2700, 14},             // any count, as a count of 4
        {"seq d0", 0, 0, 0x2704, 6},                   // the condition holds
        {"seq d0", 0, 0, 0x2700, 4},                   // it does not
        {"sne (a0)", 0, 0, 0x2700, 12},                // a byte in memory, either way
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.src);
        harness_reset();
        load(c.src);
        g_cpu.A[0] = 0xFF0000;
        g_cpu.A[1] = 0xFF0100;
        g_cpu.A[7] = kStack;
        g_cpu.D[0] = c.d0;
        g_cpu.D[1] = c.d1;
        g_cpu.SR = c.sr;
        g_cpu.PC = kRom;
        ASSERT_EQ(m68k_interp_step_on_translated_time(), M68KI_OK);
        EXPECT_EQ(g_audio_cycle_counter, c.cycles);
    }
}

TEST(FloorEstimate, FiguresOfTheEstimateTable) {
    struct Row { const char* src; int cycles; };
    const Row rows[] = {
        {"move.l (a0),-(a1)", 22},
        {"movem.l d0-d7/a0-a6,-(a7)", 142},
        {"movem.w (a0)+,d0-d3", 8 + 16 + 4},
        {"move.b d0,d1", 4},
        {"add.l d0,(a0)", 6 + 8},
        {"adda.w (a0),a1", 12},
        {"addi.l #1,d0", 16},
        {"cmpi.l #1,(a0)", 14},
        {"addq.l #1,a0", 8},
        {"asl.w (a0)", 22},
        {"lsl.w (a0)+", 8},
        {"roxr.w (a0)", 10},
        {"ror.w (a0)", 12},
        {"lsl.w 4(a0)", 14},
        {"lsl.l #3,d0", 14},
        {"lsl.w d1,d0", 14},
        {"lsl.l d1,d0", 16},
        {"jsr (a0)", 22},
        {"jmp 4(pc)", 18},
        {"lea 0x12345678,a0", 16},
        {"pea (a0)", 20},
        {"beq.s .", 10},
        {"dbf d0,.", 12},
        {"divs.w d0,d1", 150},
        {"move.w #0,ccr", 16},
        {"chk.w (a0),d0", 14},
        {"trap #1", 34},
        {"movep.l 0(a0),d0", 24},
    };
    for (const auto& r : rows) {
        const std::vector<uint8_t> bytes = testasm::m68k(r.src, 0);
        std::vector<uint8_t> image(bytes);
        image.resize(16, 0);
        GenesisRom rom{};
        rom.rom_data = image.data();
        rom.rom_size = static_cast<uint32_t>(image.size());
        M68KInstr ins;
        m68k_decode(&rom, 0, &ins);
        EXPECT_EQ(interp_estimate_cycles(&ins), r.cycles) << r.src;
    }
    M68KInstr other{};
    other.mnemonic = MN_OTHER;
    EXPECT_EQ(interp_estimate_cycles(&other), -1);
}

TEST(FloorBusview, FetchesRamAndCartridgeOnly) {
    harness_reset();
    g_rom[0x3FFFFF] = 0x12;
    g_ram[0x0000] = 0x34;
    g_ram[0xFFFF] = 0x56;
    EXPECT_EQ(busview_fetch8(0x3FFFFF), 0x12u);
    EXPECT_EQ(busview_fetch8(0xFF0000), 0x34u);
    EXPECT_EQ(busview_fetch8(0x01FFFFFF), 0x56u);  // 24-bit
    EXPECT_EQ(busview_fetch8(0x400000), 0xFFFFFFFFu);
    EXPECT_EQ(busview_fetch8(0xC00000), 0xFFFFFFFFu);
    g_rom[0x3FFFFF] = 0;
    g_ram[0] = g_ram[0xFFFF] = 0;
}

}  // namespace
