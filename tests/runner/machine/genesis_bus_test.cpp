// The console's address decoder from both processors' sides: latches, I/O
// and pads, Z80 RAM and the bank window, the timer-B model, the SRAM window
// and the cartridge edge.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "event_queue.h"
#include "genesis_bus.h"
#include "genesis_machine.h"
#include "genesis_runtime.h"

namespace {

class BusTest : public ::testing::Test {
protected:
    void SetUp() override {
        machine_init();
        std::memset(g_rom, 0, sizeof g_rom);
        std::memset(g_ram, 0, sizeof g_ram);
    }
    GenesisBus* bus = &g_machine.bus;
};

TEST_F(BusTest, BusRequestLatchGrantsAtOnce) {
    EXPECT_EQ(gbus_read16(bus, 0xA11100), 0x0100);
    gbus_write16(bus, 0xA11100, 0x0100);
    EXPECT_EQ(gbus_read16(bus, 0xA11100), 0x0000);
    EXPECT_EQ(g_machine.bus.z80_busreq, 1);
    gbus_write16(bus, 0xA11100, 0x0000);
    EXPECT_EQ(gbus_read16(bus, 0xA11100), 0x0100);
    // A byte write carries its bit 0 into the latch (the byte lands in both halves).
    gbus_write8(bus, 0xA11100, 0x01);
    EXPECT_EQ(g_machine.bus.z80_busreq, 1);
    EXPECT_EQ(gbus_read8(bus, 0xA11100), 0x00);
}

TEST_F(BusTest, ResetLatchMarksARestartOnlyOnReleasedToHeld) {
    struct Case {
        uint8_t reset_off_before;
        uint16_t written;
        uint8_t reset_off_after;
        uint8_t pending;
    };
    const Case cases[] = {
        {1, 0x0000, 0, 1},  // released, now held: restart pending
        {0, 0x0000, 0, 0},  // already held
        {0, 0x0100, 1, 0},  // released
        {1, 0x0100, 1, 0},  // stays released
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "before " << int(c.reset_off_before) << " write " << c.written);
        bus->z80_reset_off = c.reset_off_before;
        bus->z80_reset_pending = 0;
        gbus_write16(bus, 0xA11200, c.written);
        EXPECT_EQ(bus->z80_reset_off, c.reset_off_after);
        EXPECT_EQ(bus->z80_reset_pending, c.pending);
        EXPECT_EQ(gbus_read16(bus, 0xA11200), c.reset_off_after ? 0x0100 : 0x0000);
    }
}

TEST_F(BusTest, IoRegistersAndUnmappedReads) {
    bus->io_ctrl[0] = 0x40;
    bus->io_ctrl[1] = 0x41;
    bus->io_ctrl[2] = 0x42;
    struct Case {
        uint32_t address;
        uint16_t word;
    };
    const Case cases[] = {
        {0xA10000, 0x0080}, {0xA10006, 0x00FF}, {0xA10008, 0x0040}, {0xA1000A, 0x0041},
        {0xA1000C, 0x0042}, {0xA1000E, 0x0000}, {0xA1001E, 0x0000}, {0xE00000, 0xFFFF},
        {0x400000, 0xFFFF}, {0x7FFFFE, 0xFFFF}, {0xA06000, 0xFFFF}, {0xA11000, 0xFFFF},
        {0xFE0000, 0xFFFF},  // only $FF0000-$FFFFFF is work RAM
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.address);
        EXPECT_EQ(gbus_read16(bus, c.address), c.word);
        EXPECT_EQ(gbus_peek16(bus, c.address), c.word);
    }
    EXPECT_EQ(gbus_read8(bus, 0xA10001), 0x80);
    EXPECT_EQ(gbus_read8(bus, 0xA10000), 0x00);
}

TEST_F(BusTest, WorkRamCartridgeAndAddressMasking) {
    g_rom[0x1234] = 0xAB;
    g_rom[0x1235] = 0xCD;
    EXPECT_EQ(gbus_read16(bus, 0x001234), 0xABCD);
    EXPECT_EQ(gbus_read16(bus, 0xFF001234), 0xABCD);  // only 24 bits decode
    gbus_write16(bus, 0x001234, 0x1111);              // cartridge is read-only
    EXPECT_EQ(g_rom[0x1234], 0xAB);

    gbus_write16(bus, 0xFF8000, 0xBEEF);
    EXPECT_EQ(g_ram[0x8000], 0xBE);
    EXPECT_EQ(g_ram[0x8001], 0xEF);
    gbus_write8(bus, 0xFFFFFF, 0x5A);
    EXPECT_EQ(gbus_read8(bus, 0xFFFFFF), 0x5A);
    gbus_write16(bus, 0xFFFFFF, 0x1234);  // an odd word wraps inside the 64 KB
    EXPECT_EQ(g_ram[0xFFFF], 0x12);
    EXPECT_EQ(g_ram[0x0000], 0x34);
}

TEST_F(BusTest, CartridgeWordAtTheLastByteStaysInsideTheImage) {
    g_rom[kRomCapacity - 1] = 0x42;
    EXPECT_EQ(gbus_read16(bus, 0x3FFFFF), 0x42FF);
    EXPECT_EQ(gbus_peek16(bus, 0x3FFFFF), 0x42FF);
    EXPECT_EQ(gbus_read8(bus, 0x3FFFFF), 0x42);
}

TEST_F(BusTest, Z80RamFromThe68000) {
    gbus_write16(bus, 0xA00010, 0x1234);  // a word write stores only its high byte
    EXPECT_EQ(bus->z80_ram[0x10], 0x12);
    EXPECT_EQ(bus->z80_ram[0x11], 0x00);
    gbus_write8(bus, 0xA01FFF, 0x77);
    EXPECT_EQ(bus->z80_ram[0x1FFF], 0x77);
    EXPECT_EQ(gbus_read16(bus, 0xA01FFF), 0x7700);  // wraps inside Z80 RAM
    EXPECT_EQ(gbus_read8(bus, 0xA00010), 0x12);
    EXPECT_EQ(gbus_read16(bus, 0xA02000), 0x0000);  // YM status in both halves
    gbus_write8(bus, 0xA06000, 0x01);               // the bank register is not reachable from the 68000
    EXPECT_EQ(bus->z80_bank, 0u);
}

// What data port 1 reads with TH high or low when `edges` TH falling edges
// were counted since the pad was last set (the edge that brought TH low
// included).
uint8_t read_after_edges(GenesisBus* bus, int edges, bool th_high) {
    bool start_low = !th_high && edges == 0;
    gbus_write8(bus, 0xA10003, start_low ? 0x00 : 0x40);
    machine_set_pad(0, bus->pad[0]);
    for (int i = 0; i < edges; ++i) {
        gbus_write8(bus, 0xA10003, 0x00);
        if (th_high || i + 1 < edges) gbus_write8(bus, 0xA10003, 0x40);
    }
    return gbus_read8(bus, 0xA10003);
}

TEST_F(BusTest, ThreeButtonPad) {
    machine_set_pad(0, GPAD_UP | GPAD_B | GPAD_START | GPAD_X);
    gbus_write8(bus, 0xA10003, 0x40);
    EXPECT_EQ(gbus_read8(bus, 0xA10003), 0x40 | 0x2E);  // 1 C B R L D U, pressed read 0
    gbus_write8(bus, 0xA10003, 0x00);
    EXPECT_EQ(gbus_read8(bus, 0xA10003), 0x12);  // 0 0 S A 0 0 D U
    for (int edges = 0; edges < 6; ++edges) {
        EXPECT_EQ(read_after_edges(bus, edges, false), 0x12) << edges;  // never counts
    }
    EXPECT_EQ(gbus_read16(bus, 0xA10004), 0x0033);  // port 2: nothing pressed, TH low
}

TEST_F(BusTest, SixButtonPadSequence) {
    machine_set_pad_type(0, 1);
    machine_set_pad(0, GPAD_UP | GPAD_A | GPAD_C | GPAD_X | GPAD_MODE);
    struct Case {
        int edges;
        bool th_high;
        uint8_t value;
    };
    const Case cases[] = {
        {0, false, 0x22},  // 0 0 S A 0 0 D U
        {1, false, 0x22}, {2, false, 0x22},
        {3, false, 0x20},  // 0 0 S A 0 0 0 0
        {4, false, 0x2F},  // 0 0 S A 1 1 1 1
        {5, false, 0x2F},
        {0, true, 0x5E},  // 1 C B R L D U
        {2, true, 0x5E},
        {3, true, 0x53},  // 1 C B M X Y Z
        {7, true, 0x53},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.edges << " edges, TH " << c.th_high);
        EXPECT_EQ(read_after_edges(bus, c.edges, c.th_high), c.value);
    }
    // Setting the pad restarts the count.
    read_after_edges(bus, 4, true);
    machine_set_pad(0, bus->pad[0]);
    EXPECT_EQ(gbus_read8(bus, 0xA10003), 0x5E);
    gbus_write8(bus, 0xA10003, 0x00);
    EXPECT_EQ(gbus_read8(bus, 0xA10003), 0x22);
}

TEST_F(BusTest, SixButtonEdgeCountSaturates) {
    machine_set_pad_type(1, 1);
    machine_set_pad(1, 0);
    gbus_write8(bus, 0xA10005, 0x40);
    machine_set_pad(1, 0);
    for (int i = 0; i < 300; ++i) {
        gbus_write8(bus, 0xA10005, 0x00);
        gbus_write8(bus, 0xA10005, 0x40);
    }
    EXPECT_EQ(bus->pad_th_count[1], 255);
}

std::vector<AudioEvent> drain_queue() {
    std::vector<AudioEvent> events;
    AudioEvent e;
    while (audio_event_pop(&e)) events.push_back(e);
    return events;
}

struct Queued {
    uint32_t stamp;
    uint8_t port;
    uint8_t value;
};

void expect_queue(const std::vector<Queued>& expected) {
    std::vector<AudioEvent> got = drain_queue();
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].cycle_stamp, expected[i].stamp) << i;
        EXPECT_EQ(got[i].port, expected[i].port) << i;
        EXPECT_EQ(got[i].value, expected[i].value) << i;
    }
}

TEST_F(BusTest, SoundChipWritesFromThe68000AreQueuedWithTheirStamps) {
    audio_event_queue_reset();
    g_snd_pcz = 0;
    g_audio_cycle_counter = 100;
    g_68k_stamp_rebase = 5;
    gbus_write16(bus, 0xA04000, 0x2B80);  // YM port 0 gets the low byte
    g_audio_cycle_counter = 200;
    gbus_write8(bus, 0xA04001, 0x12);
    gbus_write8(bus, 0xA04002, 0x30);
    gbus_write16(bus, 0xA04003, 0x0031);
    gbus_write8(bus, 0xC00011, 0x9F);
    gbus_write8(bus, 0xC00013, 0xBF);     // any byte of the PSG range reaches it
    gbus_write16(bus, 0xC00016, 0x12DF);  // a word write sends its low byte
    gbus_write8(bus, 0xA04004, 0x55);     // outside the YM's four ports: ignored
    expect_queue({{705, AUDIO_PORT_FM1_ADDR, 0x80},
                  {1405, AUDIO_PORT_FM1_DATA, 0x12},
                  {1405, AUDIO_PORT_FM2_ADDR, 0x30},
                  {1405, AUDIO_PORT_FM2_DATA, 0x31},
                  {1405, AUDIO_PORT_PSG, 0x9F},
                  {1405, AUDIO_PORT_PSG, 0xBF},
                  {1405, AUDIO_PORT_PSG, 0xDF}});
    EXPECT_EQ(g_snd_pcz, 0xFFFFu);
    EXPECT_EQ(bus->ym_addr[0], 0x80);
    EXPECT_EQ(bus->ym_addr[1], 0x30);
    g_audio_cycle_counter = 0;
    g_68k_stamp_rebase = 0;
}

TEST_F(BusTest, SoundChipWritesFromTheZ80CarryItsStampAndPc) {
    audio_event_queue_reset();
    g_machine.z80.pc = 0x1234;
    gbus_z80_write(bus, 0x4000, 0x2A);
    gbus_z80_write(bus, 0x5FFF, 0x80);  // the YM is seen through $4000-$5FFF
    gbus_z80_write(bus, 0x7F11, 0x9F);
    gbus_z80_write(bus, 0x7F10, 0x9F);  // only $7F11 is the PSG
    uint32_t now = machine_z80_stamp();
    expect_queue({{now, AUDIO_PORT_FM1_ADDR, 0x2A}, {now, AUDIO_PORT_FM2_DATA, 0x80}, {now, AUDIO_PORT_PSG, 0x9F}});
    EXPECT_EQ(g_snd_pcz, 0x1234u);
}

TEST_F(BusTest, TimerBOverflowsAfterItsPeriod) {
    const uint64_t start = 5000;
    const uint64_t period = (256 - 0xC0) * 16128ull;
    ym_write_side_effect(bus, 0, 0x26, start);
    ym_write_side_effect(bus, 1, 0xC0, start);
    EXPECT_EQ(bus->ym_timer_b_period, period);
    EXPECT_EQ(bus->ym_timer_b_running, 0);
    ym_write_side_effect(bus, 0, 0x27, start);
    ym_write_side_effect(bus, 1, 0x0A, start);  // load B, enable its flag
    EXPECT_EQ(bus->ym_timer_b_deadline, start + period);

    struct Case {
        uint64_t now;
        uint8_t status;
        uint64_t deadline;
    };
    const Case cases[] = {
        {start + period - 1, 0x00, start + period},
        {start + period, 0x02, start + 2 * period},
        {start + 4 * period + 7, 0x02, start + 5 * period},  // whole periods past now
    };
    for (const Case& c : cases) {
        ym_write_side_effect(bus, 0, 0x2B, c.now);  // any write catches up first
        EXPECT_EQ(bus->ym_status, c.status) << c.now;
        EXPECT_EQ(bus->ym_timer_b_deadline, c.deadline) << c.now;
    }
    ym_write_side_effect(bus, 0, 0x27, start + 5 * period);
    ym_write_side_effect(bus, 1, 0x2A, start + 5 * period);  // reset B's flag, restart
    EXPECT_EQ(bus->ym_status, 0x00);
    EXPECT_EQ(bus->ym_timer_b_deadline, start + 6 * period);
    ym_write_side_effect(bus, 1, 0x00, start + 5 * period + 1);  // stop before the next overflow
    ym_write_side_effect(bus, 0, 0x2B, start + 9 * period);
    EXPECT_EQ(bus->ym_status, 0x00);
}

TEST_F(BusTest, TimerBWithoutItsFlagEnableNeverRaisesTheFlag) {
    ym_write_side_effect(bus, 0, 0x27, 0);
    ym_write_side_effect(bus, 1, 0x02, 0);  // load only: period from register $26 = 0
    EXPECT_EQ(bus->ym_timer_b_period, 256 * 16128ull);
    ym_write_side_effect(bus, 0, 0x2B, 10 * 256 * 16128ull);
    EXPECT_EQ(bus->ym_status, 0x00);
    // A write to part II's data port changes nothing; its address port is latched.
    ym_write_side_effect(bus, 2, 0x26, 0);
    ym_write_side_effect(bus, 3, 0x10, 0);
    EXPECT_EQ(bus->ym_addr[1], 0x26);
    EXPECT_EQ(bus->ym_timer_b, 0x00);
}

TEST_F(BusTest, TimerBFlagReadThroughBothProcessors) {
    bus->ym_mode = 0x08;
    bus->ym_timer_b_running = 1;
    bus->ym_timer_b_period = 1000;
    bus->ym_timer_b_deadline = 0;
    EXPECT_EQ(gbus_peek16(bus, 0xA04000), 0x0000);  // a peek does not catch up
    EXPECT_EQ(gbus_read16(bus, 0xA04000), 0x0202);
    bus->ym_status = 0;
    bus->ym_timer_b_deadline = 0;
    EXPECT_EQ(gbus_z80_read(bus, 0x4000), 0x02);
}

TEST_F(BusTest, BankRegisterShiftsNineBitsInLowestFirst) {
    struct Case {
        uint32_t page;
    };
    const Case cases[] = {{0x001}, {0x000}, {0x1FF}, {0x140}, {0x0AB}, {0x1FE}};
    for (const Case& c : cases) {
        for (int bit = 0; bit < 9; ++bit) gbus_z80_write(bus, 0x6000, static_cast<uint8_t>((c.page >> bit) & 1));
        EXPECT_EQ(bus->z80_bank, c.page);
    }
    // 1 then eight 0s: page 1, the 68000 window $008000-$00FFFF.
    const uint8_t writes[] = {1, 0, 0, 0, 0, 0, 0, 0, 0};
    for (uint8_t w : writes) gbus_z80_write(bus, 0x6000, w);
    EXPECT_EQ(bus->z80_bank, 1u);
}

TEST_F(BusTest, BankWindowReadsAndWrites) {
    g_rom[0x8000] = 0x11;
    g_rom[0x8001] = 0x22;
    g_rom[0x18005] = 0x33;
    bus->z80_bank = 1;
    EXPECT_EQ(gbus_z80_read(bus, 0x8000), 0x11);
    EXPECT_EQ(gbus_z80_read(bus, 0x8001), 0x22);
    bus->z80_bank = 3;
    EXPECT_EQ(gbus_z80_read(bus, 0x8005), 0x33);

    bus->z80_bank = 0x1FF;  // $FF8000-$FFFFFF: the upper half of work RAM
    gbus_z80_write(bus, 0x8010, 0x44);
    EXPECT_EQ(g_ram[0x8010], 0x44);
    EXPECT_EQ(gbus_z80_read(bus, 0x8010), 0x44);

    bus->z80_bank = 0x140;  // $A00000: the Z80's own RAM seen through the window
    bus->z80_ram[0x0123] = 0x55;
    EXPECT_EQ(gbus_z80_read(bus, 0x8123), 0x55);
}

TEST_F(BusTest, Z80MapReadsAndTheProtectedBit) {
    bus->z80_ram[0x0001] = 0x99;
    EXPECT_EQ(gbus_z80_read(bus, 0x0001), 0x99);
    EXPECT_EQ(gbus_z80_read(bus, 0x2001), 0x99);  // 8 KB seen twice
    EXPECT_EQ(gbus_z80_read(bus, 0x6000), 0xFF);
    EXPECT_EQ(gbus_z80_read(bus, 0x7F11), 0xFF);

    struct Case {
        uint16_t address;
        uint8_t old_value;
        uint8_t written;
        uint8_t stored;
    };
    const Case cases[] = {
        {0x0102, 0x00, 0xFF, 0xF7}, {0x0102, 0x08, 0x00, 0x08}, {0x2102, 0x00, 0xFF, 0xF7},
        {0x0103, 0x00, 0xFF, 0xFF}, {0x0101, 0x00, 0x08, 0x08},
    };
    for (const Case& c : cases) {
        bus->z80_ram[c.address & 0x1FFF] = c.old_value;
        gbus_z80_write(bus, c.address, c.written);
        EXPECT_EQ(bus->z80_ram[c.address & 0x1FFF], c.stored) << std::hex << c.address;
    }
    // The 68000 writes the byte whole.
    gbus_write8(bus, 0xA00102, 0xFF);
    EXPECT_EQ(bus->z80_ram[0x0102], 0xFF);
}

void put_sram_header(uint32_t start, uint32_t end) {
    g_rom[0x1B0] = 'R';
    g_rom[0x1B1] = 'A';
    for (int i = 0; i < 4; ++i) {
        g_rom[0x1B4 + i] = static_cast<uint8_t>(start >> (24 - 8 * i));
        g_rom[0x1B8 + i] = static_cast<uint8_t>(end >> (24 - 8 * i));
    }
}

TEST_F(BusTest, SramWindowFromTheHeader) {
    struct Case {
        uint32_t start, end;
        uint32_t size;  // 0 = refused
    };
    const Case cases[] = {
        {0x200001, 0x203FFF, 0x4000},  // start made even
        {0x200000, 0x2003FF, 0x400},
        {0x200000, 0x204000, 0},  // 16,385 bytes
        {0x200000, 0x200000, 0},  // start must be below end
        {0x200000, 0x1FFFFF, 0},
    };
    for (const Case& c : cases) {
        machine_init();
        put_sram_header(c.start, c.end);
        gbus_sram_setup(bus);
        EXPECT_EQ(gbus_sram_size(bus), c.size) << std::hex << c.start << ".." << c.end;
        EXPECT_EQ(bus->sram_present, c.size ? 1 : 0);
    }
    machine_init();
    g_rom[0x1B0] = 'X';
    gbus_sram_setup(bus);
    EXPECT_EQ(gbus_sram_size(bus), 0u);
}

TEST_F(BusTest, SramGeometryFromTheCallerOnlyWithoutAHeaderWindow) {
    gbus_sram_set_geometry(bus, 0, 0x1FF);  // start 0 means none
    EXPECT_EQ(gbus_sram_size(bus), 0u);
    gbus_sram_set_geometry(bus, 0x300001, 0x3001FF);
    EXPECT_EQ(gbus_sram_size(bus), 0x200u);
    EXPECT_EQ(bus->sram_base, 0x300000u);
    gbus_sram_set_geometry(bus, 0x200000, 0x2000FF);  // a window is present already
    EXPECT_EQ(bus->sram_base, 0x300000u);
    EXPECT_EQ(gbus_sram_buffer(bus), bus->sram);
}

TEST_F(BusTest, SramAnswersOnlyWhileEnabled) {
    put_sram_header(0x200000, 0x2000FF);
    gbus_sram_setup(bus);
    g_rom[0x200010] = 0xC0;
    gbus_write16(bus, 0x200010, 0xABCD);  // disabled: the cartridge range ignores it
    EXPECT_EQ(bus->sram[0x10], 0x00);
    EXPECT_EQ(gbus_read8(bus, 0x200010), 0xC0);

    gbus_write8(bus, 0xA130F1, 0x01);
    EXPECT_EQ(bus->sram_enabled, 1);
    gbus_write16(bus, 0x200010, 0xABCD);
    EXPECT_EQ(bus->sram[0x10], 0xAB);
    EXPECT_EQ(bus->sram[0x11], 0xCD);
    gbus_write8(bus, 0x200012, 0xEE);
    EXPECT_EQ(gbus_read16(bus, 0x200010), 0xABCD);
    EXPECT_EQ(gbus_read8(bus, 0x200012), 0xEE);
    gbus_write16(bus, 0x2000FF, 0x1234);  // the last byte's partner wraps to the window's start
    EXPECT_EQ(bus->sram[0xFF], 0x12);
    EXPECT_EQ(bus->sram[0x00], 0x34);
    EXPECT_EQ(gbus_read16(bus, 0x2000FF), 0x1234);

    bus->z80_bank = 0x200000 / 0x8000;
    EXPECT_EQ(gbus_z80_read(bus, 0x8012), 0xEE);

    gbus_write16(bus, 0xA130F0, 0x0000);
    EXPECT_EQ(gbus_read8(bus, 0x200010), 0xC0);
}

}  // namespace
