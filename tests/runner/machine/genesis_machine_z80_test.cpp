// The Z80 inside the machine: small programs assembled at test time run
// against the bus through the frame loop (the game side idle), so the
// slices, the debt, the reset and bus-request latches, the interrupt and the
// Z80's whole memory map are exercised together.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "asm.h"
#include "event_queue.h"
#include "genesis_machine.h"
#include "genesis_runtime.h"

namespace {

class MachineZ80Test : public ::testing::Test {
protected:
    void SetUp() override {
        machine_init();
        audio_event_queue_reset();
        std::memset(g_rom, 0, sizeof g_rom);
    }
    // Loads a program into Z80 RAM from the 68000 side and releases the reset.
    void load_and_release(const std::string& source) {
        std::vector<uint8_t> code = testasm::z80(source);
        ASSERT_FALSE(code.empty());
        ASSERT_LE(code.size(), 0x1000u);
        for (size_t i = 0; i < code.size(); ++i) gbus_write8(&g_machine.bus, 0xA00000 + uint32_t(i), code[i]);
        gbus_write16(&g_machine.bus, 0xA11200, 0x0100);
    }
    void frame() { machine_run_frame_ex(nullptr, nullptr, nullptr); }
    uint16_t de() const { return static_cast<uint16_t>(g_machine.z80.d << 8 | g_machine.z80.e); }
    uint8_t z80_ram(uint16_t at) const { return g_machine.bus.z80_ram[at]; }
};

std::vector<AudioEvent> drain_queue() {
    std::vector<AudioEvent> events;
    AudioEvent e;
    while (audio_event_pop(&e)) events.push_back(e);
    return events;
}

TEST_F(MachineZ80Test, SoundDriverStyleProgramAgainstTheBus) {
    g_rom[0x18005] = 0xC3;
    g_rom[0x18006] = 0x5E;
    load_and_release(R"(
        org 0
        di
        ld sp, 0x1f00
        ld a, 0x5a
        ld (0x1000), a      ; Z80 RAM
    wait:
        ld a, (0x1ff0)      ; mailbox, written by the 68000
        or a
        jr z, wait
        ld hl, 0x6000       ; bank register: page 3 = 68000 $018000, nine bits lowest first
        ld a, 3
        ld b, 9
    bank:
        ld (hl), a
        srl a
        djnz bank
        ld a, (0x8005)      ; the window onto the cartridge
        ld (0x1001), a
        ld a, (0x8006)
        ld (0x1002), a
        ld a, 0x22          ; YM2612: LFO register, then the PSG
        ld (0x4000), a
        ld a, 0x0f
        ld (0x4001), a
        ld a, 0x9f
        ld (0x7f11), a
        ld a, 0xff
        ld (0x1ff1), a      ; reply in the mailbox
    idle:
        jr idle
    )");
    frame();
    EXPECT_EQ(z80_ram(0x1000), 0x5A);
    EXPECT_EQ(gbus_read8(&g_machine.bus, 0xA01FF1), 0x00);
    EXPECT_TRUE(drain_queue().empty());
    EXPECT_EQ(g_machine.bus.z80_bank, 0u);

    gbus_write8(&g_machine.bus, 0xA01FF0, 0x01);
    frame();
    EXPECT_EQ(g_machine.bus.z80_bank, 3u);
    EXPECT_EQ(z80_ram(0x1001), 0xC3);
    EXPECT_EQ(z80_ram(0x1002), 0x5E);
    EXPECT_EQ(gbus_read8(&g_machine.bus, 0xA01FF1), 0xFF);
    std::vector<AudioEvent> events = drain_queue();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].port, AUDIO_PORT_FM1_ADDR);
    EXPECT_EQ(events[0].value, 0x22);
    EXPECT_EQ(events[1].port, AUDIO_PORT_FM1_DATA);
    EXPECT_EQ(events[1].value, 0x0F);
    EXPECT_EQ(events[2].port, AUDIO_PORT_PSG);
    EXPECT_EQ(events[2].value, 0x9F);
    // Each write is stamped at the start of its instruction, 15 master cycles
    // a T-state: ld (nn),a takes 13 and ld a,n 7.
    EXPECT_EQ(events[1].cycle_stamp - events[0].cycle_stamp, 15u * (13 + 7));
    EXPECT_EQ(events[2].cycle_stamp - events[1].cycle_stamp, 15u * (13 + 7));
    EXPECT_LT(events[2].cycle_stamp, kMasterCyclesPerFrame);
}

// Two instructions of 6 and 10 T-states: the executed T-states follow from
// the count in DE and where the PC stands.
const char* kCounterLoop = R"(
        org 0
        ld hl, 0x1000
        inc (hl)            ; one per start at address 0
        ld de, 0
    loop:
        inc de              ; 6 T-states
        jp loop             ; 10 T-states
)";
constexpr uint16_t kLoopAddress = 7;
constexpr uint32_t kPrologue = 10 + 11 + 10;

uint32_t t_states_run(uint16_t de, uint16_t pc) {
    uint32_t loop = pc == kLoopAddress ? 16u * de : 16u * de - 10;
    return kPrologue + loop;
}

TEST_F(MachineZ80Test, OverrunsAreCarriedAsDebt) {
    load_and_release(kCounterLoop);
    uint32_t allowance = 0;
    for (int f = 1; f <= 3; ++f) {
        frame();
        allowance += machine_pass_cycles() / kMasterCyclesPerLine * 228;
        uint32_t debt = g_machine.z80_cycle_debt;
        EXPECT_LT(debt, 10u);
        // Every T-state beyond the allowance is exactly the debt still owed.
        EXPECT_EQ(t_states_run(de(), g_machine.z80.pc), allowance + debt) << f;
    }
}

TEST_F(MachineZ80Test, BusRequestHoldsTheZ80WithoutLosingItsDebt) {
    load_and_release(kCounterLoop);
    frame();
    uint16_t count = de();
    uint16_t pc = g_machine.z80.pc;
    uint32_t debt = g_machine.z80_cycle_debt;
    gbus_write16(&g_machine.bus, 0xA11100, 0x0100);
    frame();
    frame();
    EXPECT_EQ(de(), count);
    EXPECT_EQ(g_machine.z80.pc, pc);
    EXPECT_EQ(g_machine.z80_cycle_debt, debt);
    gbus_write16(&g_machine.bus, 0xA11100, 0x0000);
    frame();
    // The first pass after power-on runs 486 lines, every later one 262.
    EXPECT_EQ(t_states_run(de(), g_machine.z80.pc), (486 + kLinesPerFrame) * 228 + g_machine.z80_cycle_debt);
}

TEST_F(MachineZ80Test, TheZ80RunsOnlyReleasedAndOnItsBus) {
    struct Case {
        uint16_t reset_word;   // written to $A11200
        uint16_t request_word; // written to $A11100
        uint16_t request_read; // $A11100 as the 68000 then reads it
        bool runs;
    };
    const Case cases[] = {
        {0x0000, 0x0100, 0x0000, false},  // bus requested while held in reset: granted at once
        {0x0000, 0x0000, 0x0100, false},
        {0x0100, 0x0100, 0x0000, false},
        {0x0100, 0x0000, 0x0100, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.reset_word << " " << c.request_word);
        machine_init();
        load_and_release(kCounterLoop);
        gbus_write16(&g_machine.bus, 0xA11200, c.reset_word);
        gbus_write16(&g_machine.bus, 0xA11100, c.request_word);
        EXPECT_EQ(gbus_read16(&g_machine.bus, 0xA11100), c.request_read);
        frame();
        EXPECT_EQ(z80_ram(0x1000), c.runs ? 1 : 0);
        // The 68000 reaches Z80 RAM whatever the latches say.
        gbus_write8(&g_machine.bus, 0xA01800, 0x99);
        EXPECT_EQ(z80_ram(0x1800), 0x99);
    }
}

TEST_F(MachineZ80Test, ResetRestartsAtZeroInModeZeroKeepingOtherRegisters) {
    load_and_release(kCounterLoop);
    frame();
    EXPECT_EQ(z80_ram(0x1000), 1);
    g_machine.z80.interrupt_mode = 1;
    g_machine.z80.iff1 = 1;
    g_machine.z80.b = 0x42;
    gbus_write16(&g_machine.bus, 0xA11200, 0x0000);
    frame();  // held in reset: nothing runs
    EXPECT_EQ(z80_ram(0x1000), 1);
    EXPECT_EQ(g_machine.bus.z80_reset_pending, 1);
    gbus_write16(&g_machine.bus, 0xA11200, 0x0100);
    frame();
    EXPECT_EQ(z80_ram(0x1000), 2);  // started again at 0
    EXPECT_EQ(g_machine.bus.z80_reset_pending, 0);
    EXPECT_EQ(g_machine.z80.interrupt_mode, 0);
    EXPECT_EQ(g_machine.z80.iff1, 0);
    EXPECT_EQ(g_machine.z80.b, 0x42);
}

const char* kInterruptCounter = R"(
        org 0
        jp start
        defs 0x38 - $
    isr:
        ld hl, 0x1001
        inc (hl)
        ei
        reti
    start:
        ld sp, 0x1f00
        im 1
        ei
    loop:
        jr loop
)";

TEST_F(MachineZ80Test, VInterruptReachesTheZ80FromTheNextLine) {
    struct Case {
        uint8_t reg1;
        uint8_t after_two_frames;
    };
    const Case cases[] = {{0x20, 2}, {0x00, 0}};
    for (const Case& c : cases) {
        machine_init();
        gbus_write16(&g_machine.bus, 0xC00004, static_cast<uint16_t>(0x8100 | c.reg1));
        load_and_release(kInterruptCounter);
        frame();
        frame();
        EXPECT_EQ(z80_ram(0x1001), c.after_two_frames) << int(c.reg1);
    }
}

TEST_F(MachineZ80Test, PortInstructionsUseTheMemoryMapWithBAsHighByte) {
    load_and_release(R"(
        org 0
        ld bc, 0x7f11
        ld a, 0x9f
        out (c), a          ; the PSG at $7F11
        ld b, 0x10
        ld c, 0x00
        in a, (c)           ; Z80 RAM $1000
        ld (0x1002), a
    idle:
        jr idle
    )");
    g_machine.bus.z80_ram[0x1000] = 0x6B;
    frame();
    EXPECT_EQ(z80_ram(0x1002), 0x6B);
    std::vector<AudioEvent> events = drain_queue();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].port, AUDIO_PORT_PSG);
    EXPECT_EQ(events[0].value, 0x9F);
}

// A Z80 that spins on a jump to itself, or sits halted, is advanced to the
// end of each slice at once: after frames with the V-interrupt request
// (enabled or not), its whole state record, its RAM, its debt and the sound
// written values are those of the same machine stepped one instruction at a
// time.
TEST_F(MachineZ80Test, SpinsAdvanceAsSteppingWould) {
    struct Case {
        const char* name;
        const char* source;
        bool vint;
    };
    const Case cases[] = {
        {"jr $, interrupts off", "di\nspin: jr spin", true},
        {"jp to itself, interrupts off", "di\nspin: jp spin", true},
        {"jr $ on an odd cycle count, interrupts off", "di\nnop\nld a, 1\nspin: jr spin", true},
        {"jr $, interrupts on, no request", "im 1\nei\nspin: jr spin", false},
        {"jr $, interrupts on, taken once a frame",
         "jp start\ndefs 0x38 - $\nld hl, 0x1000\ninc (hl)\nld a, 0x9f\nld (0x7f11), a\nei\nreti\n"
         "start: im 1\nld sp, 0x1f00\nei\nspin: jr spin",
         true},
        {"jp to itself, interrupts on, taken once a frame",
         "jp start\ndefs 0x38 - $\nld hl, 0x1000\ninc (hl)\nei\nreti\nstart: im 1\nld sp, 0x1f00\nei\nspin: jp spin",
         true},
        {"halt, interrupts on, woken once a frame",
         "jp start\ndefs 0x38 - $\nld hl, 0x1000\ninc (hl)\nei\nreti\nstart: im 1\nld sp, 0x1f00\nei\nspin: halt\njr spin",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        machine_init();
        audio_event_queue_reset();
        load_and_release(std::string("org 0\n") + c.source);
        if (c.vint) gbus_write16(&g_machine.bus, 0xC00004, 0x8124);  // V-interrupt on, display off

        // The same machine stepped: the frame loop's slices, one z80_step at a
        // time, the request raised after line 224's slice; five passes are the
        // first frame's 224 visible lines and five frames.
        GenesisMachine stepped = g_machine;
        Z80Core& z = stepped.z80;
        z.userdata = &stepped.bus;
        for (uint32_t n = 0; n < 224 + 5 * kLinesPerFrame; ++n) {
            z.cyc = 0;
            while (stepped.z80_cycle_debt + z.cyc < 228) z80_step(&z);
            stepped.z80_cycle_debt = static_cast<uint32_t>(stepped.z80_cycle_debt + z.cyc - 228);
            if (c.vint && n % kLinesPerFrame == 224) z.int_pending = 1;
        }
        const std::vector<AudioEvent> stepped_writes = drain_queue();
        for (int f = 0; f < 5; ++f) frame();
        const std::vector<AudioEvent> writes = drain_queue();

        z.userdata = &g_machine.bus;
        EXPECT_EQ(0, std::memcmp(&g_machine.z80, &stepped.z80, sizeof(Z80Core)));
        EXPECT_EQ(g_machine.z80.cyc, stepped.z80.cyc);
        EXPECT_EQ(g_machine.z80.r, stepped.z80.r);
        EXPECT_EQ(g_machine.z80.pc, stepped.z80.pc);
        EXPECT_EQ(g_machine.z80_cycle_debt, stepped.z80_cycle_debt);
        EXPECT_EQ(0, std::memcmp(g_machine.bus.z80_ram, stepped.bus.z80_ram, sizeof stepped.bus.z80_ram));
        ASSERT_EQ(writes.size(), stepped_writes.size());
        for (size_t i = 0; i < writes.size(); ++i) EXPECT_EQ(writes[i].value, stepped_writes[i].value);
        if (c.vint && std::strstr(c.source, "inc (hl)")) {
            EXPECT_EQ(g_machine.bus.z80_ram[0x1000], 5);  // the interrupt was taken once a frame
        }
    }
}

}  // namespace
