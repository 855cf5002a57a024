// Differential tests: the program of dispatch_test_program.h runs once in
// the interpreter floor and once as the kit translations of
// dispatch_test_routines.cpp, from the same start state. Registers, SR and
// memory must agree; the cycles the kit charges must equal the timing
// tables' figures along the path the floor took (not the floor's own
// estimate).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "asm.h"
#include "dispatch_test_program.h"
#include "dispatch_test_trace.h"
#include "floor_path.h"
#include "m68k_interp.h"
#include "recomp_kit.h"
#include "test_adapter.h"

namespace {

constexpr uint32_t kStubPc = 0x000F00;    // jsr (entry).l
constexpr uint32_t kStubRet = 0x000F06;   // where the run stops

struct Snapshot {
    M68KState cpu;
    std::vector<uint8_t> ram;
    static Snapshot take() { return {g_cpu, std::vector<uint8_t>(g_ram, g_ram + kRamSize)}; }
    void restore() const {
        g_cpu = cpu;
        std::memcpy(g_ram, ram.data(), kRamSize);
    }
};

struct FloorRun {
    int status = 0;
    uint32_t table_cycles = 0;          // every executed instruction
    uint32_t resolved_ram_jumps = 0;    // the RAM JMPs the dispatcher resolves instead
};

// Steps the floor from `entry` until the PC reaches `stop`.
FloorRun run_floor(uint32_t entry, uint32_t stop) {
    FloorRun r;
    g_cpu.PC = entry;
    for (int steps = 0; (g_cpu.PC & 0xFFFFFF) != stop; ++steps) {
        if (steps > 10000) {
            ADD_FAILURE() << "the floor did not reach the stop address";
            break;
        }
        const M68KInstr ins = floorpath::decode_at(g_cpu.PC);
        const M68KState before = g_cpu;
        r.status = m68k_interp_step();
        if (r.status != 0) break;
        const int c = floorpath::table_figure(ins, before, g_cpu);
        EXPECT_GE(c, 0) << "no timing row for the instruction at " << std::hex << ins.addr;
        const uint32_t figure = static_cast<uint32_t>(c);
        r.table_cycles += figure;
        if (ins.mnemonic == MN_JMP && (before.PC & 0xFFFFFF) > 0xFEFFFF) r.resolved_ram_jumps += figure;
    }
    return r;
}

class KitAgainstFloor : public ::testing::Test {
protected:
    void SetUp() override {
        testadapter::reset();
        std::memset(g_rom, 0, 0x10000);
        std::memset(g_ram, 0, sizeof g_ram);
        const std::vector<uint8_t> bytes = testasm::m68k(kDispatchTestProgram, kDispatchTestOrigin);
        ASSERT_FALSE(bytes.empty());
        std::memcpy(g_rom + kDispatchTestOrigin, bytes.data(), bytes.size());
        g_cpu = M68KState{};
        for (int i = 0; i < 8; ++i) g_cpu.D[i] = 0x01010101u * static_cast<uint32_t>(i) + 0x10000000u;
        for (int i = 0; i < 7; ++i) g_cpu.A[i] = 0x00FF8000u + 0x100u * static_cast<uint32_t>(i);
        g_cpu.D[0] = 1;  // the jump table's index
        g_cpu.D[2] = 0;  // the tail chain counts up from here
        g_cpu.A[7] = 0x00FFFF00;
        g_cpu.SR = 0x2704;
        g_recomp_tail_frame = nullptr;
        s_rte_real = s_rte_dummy = 0;
        g_rte_pending_ptr = &s_rte_real;
        g_split_sp_popped = 0;
        g_test_trace.clear();
        g_test_frame.clear();
        g_test_native_depth.clear();
    }

    // A caller in ROM: jsr (target).l at $000F00.
    static void put_stub(uint32_t target) {
        const uint8_t stub[] = {0x4E, 0xB9, uint8_t(target >> 24), uint8_t(target >> 16), uint8_t(target >> 8),
                                uint8_t(target)};
        std::memcpy(g_rom + kStubPc, stub, sizeof stub);
    }
    static void put_ram_jmp(uint32_t at, uint32_t target) {
        const uint8_t jmp[] = {0x4E, 0xF9, uint8_t(target >> 24), uint8_t(target >> 16), uint8_t(target >> 8),
                               uint8_t(target)};
        std::memcpy(g_ram + (at & 0xFFFF), jmp, sizeof jmp);
    }

    // Runs the call of `target` both ways and compares; returns the kit's
    // cycles and the floor's record.
    void compare_call(uint32_t target, uint32_t* kit_cycles, FloorRun* floor) {
        put_stub(target);
        const Snapshot start = Snapshot::take();
        *floor = run_floor(kStubPc, kStubRet);
        ASSERT_EQ(floor->status, 0);
        const Snapshot by_floor = Snapshot::take();

        start.restore();
        const uint32_t c0 = g_audio_cycle_counter;
        const bool unwound = kit::jsr(kit::absl(target), kStubPc, kStubRet);
        *kit_cycles = g_audio_cycle_counter - c0;
        EXPECT_FALSE(unwound);
        expect_same(by_floor, /*compare_pc=*/false);
        EXPECT_EQ(s_rte_real, 0);
        EXPECT_EQ(g_split_sp_popped, 0);
        EXPECT_EQ(g_recomp_tail_frame, nullptr);
    }

    static void expect_same(const Snapshot& want, bool compare_pc) {
        for (int i = 0; i < 8; ++i) EXPECT_EQ(g_cpu.D[i], want.cpu.D[i]) << "D" << i;
        for (int i = 0; i < 8; ++i) EXPECT_EQ(g_cpu.A[i], want.cpu.A[i]) << "A" << i;
        EXPECT_EQ(g_cpu.SR, want.cpu.SR);
        if (compare_pc) {
            EXPECT_EQ(g_cpu.PC & 0xFFFFFF, want.cpu.PC & 0xFFFFFF);
        }
        EXPECT_EQ(std::memcmp(g_ram, want.ram.data(), kRamSize), 0) << "work RAM differs";
    }
};

TEST_F(KitAgainstFloor, CallsReturnsJumpsAndUnwinding) {
    struct Case { const char* what; uint32_t entry; };
    const Case cases[] = {
        {"nested calls", 0x001000},
        {"tail chain", 0x001200},
        {"callee drops its caller's return address (P = 4)", 0x001300},
        {"pushed-address return (P = -4)", 0x001400},
        {"jump table", 0x001600},
        {"RTR", 0x001B00},
        {"RTR past the caller (P = 4)", 0x001B10},
        {"RTR to a pushed address (P = -4)", 0x001B40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        uint32_t kit_cycles = 0;
        FloorRun floor;
        compare_call(c.entry, &kit_cycles, &floor);
        EXPECT_EQ(kit_cycles, floor.table_cycles);
    }
}

TEST_F(KitAgainstFloor, ReturnFromException) {
    // An exception frame: SR, then the interrupted PC.
    g_cpu.A[7] = 0x00FFFEFA;
    g_ram[0xFEFA] = 0x23;
    g_ram[0xFEFB] = 0x11;
    g_ram[0xFEFE] = 0x04;
    g_ram[0xFEFF] = 0x00;
    const Snapshot start = Snapshot::take();
    const FloorRun floor = run_floor(0x001500, 0x000400);
    ASSERT_EQ(floor.status, 0);
    const Snapshot by_floor = Snapshot::take();

    start.restore();
    g_rte_pending_ptr = &s_rte_dummy;
    const uint32_t c0 = g_audio_cycle_counter;
    recomp_call_addr(0x001500);
    const uint32_t kit_cycles = g_audio_cycle_counter - c0;
    g_rte_pending_ptr = &s_rte_real;
    expect_same(by_floor, /*compare_pc=*/true);
    EXPECT_EQ(g_cpu.SR, 0x2311);
    EXPECT_EQ(s_rte_dummy, 1) << "the RTE ends the handler's dispatch";
    EXPECT_EQ(kit_cycles, floor.table_cycles);
}

TEST_F(KitAgainstFloor, RamTrampolineOfFourHops) {
    put_ram_jmp(0xFF0100, 0xFF0110);
    put_ram_jmp(0xFF0110, 0xFF0120);
    put_ram_jmp(0xFF0120, 0xFF0130);
    put_ram_jmp(0xFF0130, 0x001410);
    uint32_t kit_cycles = 0;
    FloorRun floor;
    compare_call(0xFF0100, &kit_cycles, &floor);
    EXPECT_EQ(g_test_trace, std::vector<uint32_t>{0x001410}) << "the translated routine ran";
    // The dispatcher follows the four jumps without executing them.
    EXPECT_EQ(floor.resolved_ram_jumps, 4u * 12);
    EXPECT_EQ(kit_cycles, floor.table_cycles - floor.resolved_ram_jumps);
}

TEST_F(KitAgainstFloor, RamTrampolineBeyondFourHopsRunsInTheFloor) {
    put_ram_jmp(0xFF0100, 0xFF0110);
    put_ram_jmp(0xFF0110, 0xFF0120);
    put_ram_jmp(0xFF0120, 0xFF0130);
    put_ram_jmp(0xFF0130, 0xFF0140);
    put_ram_jmp(0xFF0140, 0x001410);
    uint32_t kit_cycles = 0;
    FloorRun floor;
    compare_call(0xFF0100, &kit_cycles, &floor);
    // The fifth jump is RAM code: the floor ran it and the routine behind it.
    EXPECT_TRUE(g_test_trace.empty());
    EXPECT_EQ(g_cpu.D[5], 5u);
}

}  // namespace
