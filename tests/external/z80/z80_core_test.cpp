// What the single-instruction vectors cannot show: reset values, the flag
// bits' byte layout, and the core's behaviour across steps: interrupt
// acceptance in modes 0, 1 and 2, NMI, the EI delay, HALT and its wake-up,
// a request kept pending while interrupts are disabled, prefix runs.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "z80.h"

namespace {

struct Machine {
    uint8_t mem[0x10000] = {};
    Z80Core z{};

    static uint8_t read(void* u, uint16_t a) { return static_cast<Machine*>(u)->mem[a]; }
    static void write(void* u, uint16_t a, uint8_t v) { static_cast<Machine*>(u)->mem[a] = v; }
    static uint8_t in(Z80Core*, uint8_t) { return 0xFF; }
    static void out(Z80Core*, uint8_t, uint8_t) {}

    Machine() {
        z80_init(&z);
        z.read_byte = read, z.write_byte = write, z.port_in = in, z.port_out = out;
        z.userdata = this;
        z.sp = 0x8000;
    }
    void load(uint16_t at, const std::vector<uint8_t>& bytes) {
        for (size_t k = 0; k < bytes.size(); ++k) mem[uint16_t(at + k)] = bytes[k];
    }
    uint16_t stacked() const { return uint16_t(mem[z.sp] | mem[uint16_t(z.sp + 1)] << 8); }
};

TEST(Z80Core, ResetValues) {
    Z80Core z;
    std::memset(&z, 0x5A, sizeof z);
    z80_init(&z);
    EXPECT_EQ(z.read_byte, nullptr);
    EXPECT_EQ(z.port_out, nullptr);
    EXPECT_EQ(z.userdata, nullptr);
    EXPECT_EQ(z.cyc, 0u);
    EXPECT_EQ(z.pc, 0);
    EXPECT_EQ(z.sp, 0xFFFF);
    EXPECT_EQ(z.a, 0xFF);
    EXPECT_EQ(z80_get_f(&z), 0xFF);
    EXPECT_EQ(z.ix | z.iy | z.mem_ptr | z.b | z.c | z.d | z.e | z.h | z.l | z.i | z.r, 0);
    EXPECT_EQ(z.a_ | z.b_ | z.c_ | z.d_ | z.e_ | z.h_ | z.l_ | z.f_, 0);
    EXPECT_EQ(z.interrupt_mode, 0);
    EXPECT_EQ(z.iff1 | z.iff2 | z.halted | z.int_pending | z.nmi_pending | z.iff_delay, 0);
}

// The record keeps F as eight one-bit fields in the order S Z Y H X P N C
// from bit 0 of byte 75; z80_get_f / z80_set_f translate.
TEST(Z80Core, FlagBitsLayout) {
    struct Case {
        uint8_t f;
        uint8_t sf, zf, yf, hf, xf, pf, nf, cf;
    };
    const Case cases[] = {
        {0x80, 1, 0, 0, 0, 0, 0, 0, 0}, {0x40, 0, 1, 0, 0, 0, 0, 0, 0}, {0x20, 0, 0, 1, 0, 0, 0, 0, 0},
        {0x10, 0, 0, 0, 1, 0, 0, 0, 0}, {0x08, 0, 0, 0, 0, 1, 0, 0, 0}, {0x04, 0, 0, 0, 0, 0, 1, 0, 0},
        {0x02, 0, 0, 0, 0, 0, 0, 1, 0}, {0x01, 0, 0, 0, 0, 0, 0, 0, 1},
    };
    for (const auto& k : cases) {
        Z80Core z;
        z80_init(&z);
        z80_set_f(&z, k.f);
        EXPECT_EQ(z.sf, k.sf) << int(k.f);
        EXPECT_EQ(z.zf, k.zf) << int(k.f);
        EXPECT_EQ(z.yf, k.yf) << int(k.f);
        EXPECT_EQ(z.hf, k.hf) << int(k.f);
        EXPECT_EQ(z.xf, k.xf) << int(k.f);
        EXPECT_EQ(z.pf, k.pf) << int(k.f);
        EXPECT_EQ(z.nf, k.nf) << int(k.f);
        EXPECT_EQ(z.cf, k.cf) << int(k.f);
        uint8_t raw;
        std::memcpy(&raw, reinterpret_cast<const uint8_t*>(&z) + kZ80FlagByteOffset, 1);
        uint8_t expect_raw = 0;
        for (int b = 0; b < 8; ++b)
            if (k.f & (0x80 >> b)) expect_raw = uint8_t(expect_raw | 1 << b);
        EXPECT_EQ(raw, expect_raw);
        EXPECT_EQ(z80_get_f(&z), k.f);
    }
}

// Programs at $0000 (the stack at $8000). Handlers: RST 38 at $0038, RST 8
// at $0008, NMI at $0066, a mode-2 vector at $1234 pointing at $5678.
constexpr uint8_t NOP = 0x00, EI = 0xFB, DI = 0xF3, HALT = 0x76;

struct InterruptCase {
    const char* name;
    std::vector<uint8_t> program;
    uint8_t mode, int_data;
    bool iff;        // interrupts enabled at the start
    int raise_int;   // step before which the maskable request is raised (-1 never)
    int raise_nmi;   // the same for NMI
    int steps;
    // Expected after the steps:
    uint16_t pc;
    uint64_t cyc;
    int stacked;  // return address on the stack, -1 when nothing was pushed
    bool iff1, iff2, halted, int_pending;
};

const InterruptCase kInterruptCases[] = {
    // Mode 1 calls $0038 after the instruction that follows EI (13 T-states).
    {"Mode1AfterEiDelay", {EI, NOP, NOP}, 1, 0xFF, false, 0, -1, 2, 0x0038, 4 + 4 + 13, 0x0002, false, false, false, false},
    // The request is not taken right after EI.
    {"NotAcceptedRightAfterEi", {EI, NOP, NOP}, 1, 0xFF, false, 0, -1, 1, 0x0001, 4, -1, true, true, false, true},
    // A run of EIs keeps holding the request off.
    {"EiRunHoldsOff", {EI, EI, EI, NOP}, 1, 0xFF, false, 0, -1, 3, 0x0003, 12, -1, true, true, false, true},
    // Mode 0 runs the device's byte: $FF is RST 38 (11 + 2 T-states).
    {"Mode0RstFF", {NOP, NOP}, 0, 0xFF, true, 0, -1, 1, 0x0038, 4 + 13, 0x0001, false, false, false, false},
    // Mode 0 with RST 08 on the bus.
    {"Mode0Rst08", {NOP, NOP}, 0, 0xCF, true, 0, -1, 1, 0x0008, 4 + 13, 0x0001, false, false, false, false},
    // Mode 2 calls through the vector at I x 256 + data (19 T-states).
    {"Mode2Vector", {NOP, NOP}, 2, 0x34, true, 0, -1, 1, 0x5678, 4 + 19, 0x0001, false, false, false, false},
    // While disabled the request waits; EI then lets it in after one more instruction.
    {"PendingWhileDisabled", {NOP, NOP, NOP, EI, NOP, NOP}, 1, 0xFF, false, 0, -1, 5, 0x0038, 5 * 4 + 13, 0x0005,
     false, false, false, false},
    {"StillPendingAfterDi", {DI, NOP, NOP}, 1, 0xFF, true, 0, -1, 3, 0x0003, 12, -1, false, false, false, true},
    // HALT repeats 4-T-state no-operations with PC after the HALT...
    {"HaltIdles", {HALT, NOP}, 1, 0xFF, false, -1, -1, 4, 0x0001, 16, -1, false, false, true, false},
    // ...until a request wakes it; the return address is the one after HALT.
    {"HaltWakesOnInterrupt", {EI, HALT, NOP}, 1, 0xFF, false, 4, -1, 5, 0x0038, 5 * 4 + 13, 0x0002, false, false,
     false, false},
    // A halted core with interrupts disabled stays halted, the request pending.
    {"HaltDisabledStays", {HALT, NOP}, 1, 0xFF, false, 1, -1, 4, 0x0001, 16, -1, false, false, true, true},
    // NMI ignores IFF1, clears it, keeps IFF2, calls $0066 (11 T-states) and wakes HALT.
    {"NmiWhileDisabled", {HALT, NOP}, 1, 0xFF, false, -1, 2, 3, 0x0066, 3 * 4 + 11, 0x0001, false, false, false, false},
    {"NmiKeepsIff2", {NOP, NOP}, 1, 0xFF, true, -1, 0, 1, 0x0066, 4 + 11, 0x0001, false, true, false, false},
    // NMI goes first when both are pending; the maskable one stays pending.
    {"NmiBeforeInt", {NOP, NOP}, 1, 0xFF, true, 0, 0, 1, 0x0066, 4 + 11, 0x0001, false, true, false, true},
};

class InterruptTest : public testing::TestWithParam<InterruptCase> {};

TEST_P(InterruptTest, Runs) {
    const InterruptCase& k = GetParam();
    Machine m;
    m.load(0, k.program);
    m.load(0x1234, {0x78, 0x56});
    m.z.i = 0x12;
    m.z.interrupt_mode = k.mode;
    m.z.int_data = k.int_data;
    m.z.iff1 = m.z.iff2 = k.iff;
    for (int s = 0; s < k.steps; ++s) {
        if (s == k.raise_int) m.z.int_pending = 1;
        if (s == k.raise_nmi) m.z.nmi_pending = 1;
        z80_step(&m.z);
    }
    EXPECT_EQ(m.z.pc, k.pc);
    EXPECT_EQ(m.z.cyc, k.cyc);
    if (k.stacked >= 0) {
        EXPECT_EQ(m.z.sp, 0x7FFE);
        EXPECT_EQ(m.stacked(), k.stacked);
    } else {
        EXPECT_EQ(m.z.sp, 0x8000);
    }
    EXPECT_EQ(bool(m.z.iff1), k.iff1);
    EXPECT_EQ(bool(m.z.iff2), k.iff2);
    EXPECT_EQ(bool(m.z.halted), k.halted);
    EXPECT_EQ(bool(m.z.int_pending), k.int_pending);
    EXPECT_FALSE(m.z.nmi_pending);
}

INSTANTIATE_TEST_SUITE_P(Z80Core, InterruptTest, testing::ValuesIn(kInterruptCases),
                         [](const testing::TestParamInfo<InterruptCase>& i) { return std::string(i.param.name); });

// RETN after an NMI puts IFF2 back into IFF1; the refresh register counts
// every opcode fetch, the acknowledge cycle included, and keeps bit 7.
TEST(Z80Core, NmiReturnRestoresIff1AndCountsRefresh) {
    Machine m;
    m.load(0, {NOP, NOP});
    m.load(0x66, {0xED, 0x45});  // RETN
    m.z.iff1 = m.z.iff2 = 1;
    m.z.r = 0xFE;
    m.z.nmi_pending = 1;
    z80_step(&m.z);  // NOP, then the NMI
    EXPECT_EQ(m.z.pc, 0x66);
    EXPECT_FALSE(m.z.iff1);
    z80_step(&m.z);  // RETN
    EXPECT_EQ(m.z.pc, 0x0001);
    EXPECT_TRUE(m.z.iff1);
    EXPECT_EQ(m.z.r, 0x82);  // $FE + 4 fetches, wrapping in the low seven bits
    EXPECT_EQ(m.z.cyc, 4u + 11 + 14);
}

// A run of index prefixes: each extra prefix is a 4-T-state step of its
// own and only the last one applies (DD FD 21 = LD IY,nn).
TEST(Z80Core, PrefixRunLastOneWins) {
    Machine m;
    m.load(0, {0xDD, 0xFD, 0x21, 0x34, 0x12});
    z80_step(&m.z);
    EXPECT_EQ(m.z.pc, 1);
    EXPECT_EQ(m.z.cyc, 4u);
    z80_step(&m.z);
    EXPECT_EQ(m.z.pc, 5);
    EXPECT_EQ(m.z.iy, 0x1234);
    EXPECT_EQ(m.z.ix, 0);
    EXPECT_EQ(m.z.cyc, 4u + 14);
    EXPECT_EQ(m.z.r, 3);
}

// The Q latch crosses steps: SCF right after a flag-writing instruction
// takes bits 5 and 3 from A alone, after any other instruction from A OR F.
// A is 0 throughout, so the bits can only come from F.
TEST(Z80Core, ScfUndocumentedBitsFollowPreviousInstruction) {
    struct Case {
        const char* name;
        std::vector<uint8_t> program;  // ends with SCF
        uint8_t f_before;
        uint8_t expect_f;
    };
    const Case cases[] = {
        // CP $28 leaves S H N C and the operand's $28; SCF then shows none of $28.
        {"RightAfterCp", {0xFE, 0x28, 0x37}, 0x00, 0x81},
        // A NOP in between clears the latch, so F's $28 shows through.
        {"AfterCpAndNop", {0xFE, 0x28, 0x00, 0x37}, 0x00, 0xA9},
        {"AfterNop", {0x00, 0x37}, 0x28, 0x29},
    };
    for (const auto& k : cases) {
        Machine m;
        m.load(0, k.program);
        m.z.a = 0;
        z80_set_f(&m.z, k.f_before);
        while (m.z.pc < k.program.size()) z80_step(&m.z);
        EXPECT_EQ(z80_get_f(&m.z), k.expect_f) << k.name;
    }
}

}  // namespace
