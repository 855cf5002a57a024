// The machine as a whole: set-up, the palette, the frame loop's interrupt and
// row order, and the state-file and rollback sections with their checks.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "genesis_machine.h"
#include "genesis_runtime.h"

// Drives the global g_machine through its bus and run calls and checks what comes back: register
// and palette state, the rows and time stamps of a pass, and the bytes of saved states. The
// fixture sets the machine up again before each of its tests, and small helpers turn register and
// colour writes into port words. The row callbacks log into a struct handed over as the user
// pointer, so the order of calls can be compared. The state tests fill the machine with marks,
// save it, wipe it and load it, then compare raw copies; refused loads must leave the machine as
// it was.
extern uint64_t g_snd_frame;
extern uint32_t g_snd_line;

namespace {

// The copy is of the raw object, host pointers and any padding included, so two equal copies mean
// that callbacks and links match as well as the emulated state.
std::vector<uint8_t> machine_bytes() {
    std::vector<uint8_t> bytes(sizeof g_machine);
    std::memcpy(bytes.data(), &g_machine, sizeof g_machine);
    return bytes;
}

// The call with a null buffer returns the size needed, and the second call fills the buffer. The
// check is an EXPECT because an ASSERT cannot be used in a function that returns a value.
std::vector<uint8_t> rb_blob() {
    std::vector<uint8_t> blob(machine_rb_save(nullptr, 0));
    EXPECT_EQ(machine_rb_save(blob.data(), blob.size()), kMachineRbSize);
    return blob;
}

class MachineTest : public ::testing::Test {
protected:
    void SetUp() override {
        machine_init();
        g_snd_frame = 0;
        g_snd_line = 0;
    }
    // Builds the control word that sets a VDP register: index 12 with value 0x81 gives 0x8C81.
    void vdp_reg(int index, uint8_t value) {
        gbus_write16(&g_machine.bus, 0xC00004, static_cast<uint16_t>(0x8000 | index << 8 | value));
    }
    // Colours take two bytes each, so index 5 is CRAM address 10 and the first command word is
    // 0xC00A. The second word completes the command before the colour goes to the data port.
    void cram(int index, uint16_t colour) {
        gbus_write16(&g_machine.bus, 0xC00004, static_cast<uint16_t>(0xC000 | (index * 2)));
        gbus_write16(&g_machine.bus, 0xC00004, 0x0000);
        gbus_write16(&g_machine.bus, 0xC00000, colour);
    }
    // Puts recognisable values into every part of the machine.
    void scribble() {
        // The step of 7 shares no factor with 256, so the marks run through every byte value and
        // do not repeat at each 256-byte block.
        for (int i = 0; i < 65536; i += 7) g_machine.vdp.vram[i] = static_cast<uint8_t>(i);
        // The bytes above went straight into the array and not through the data port, so the
        // change has to be announced by hand.
        gvdp_vram_changed();
        // Entry 5 is the one that the load tests look up again in the palette, to see that it was
        // rebuilt.
        cram(5, 0x0642);
        vdp_reg(1, 0x64);
        g_machine.bus.z80_ram[0x1000] = 0x3C;
        // A value that fits in nine bits; 0x200, the first that does not, is among the images a
        // load must refuse.
        g_machine.bus.z80_bank = 0x123;
        g_machine.bus.pad[0] = GPAD_A;
        g_machine.z80.pc = 0x0456;
        g_machine.z80.a = 0x77;
        g_machine.z80_cycle_debt = 5;
        g_machine.master_cycle = 123456;
    }
};

TEST_F(MachineTest, InitLeavesTheZ80HeldAndPlantsTheCallbacks) {
    EXPECT_EQ(g_machine.bus.vdp, &g_machine.vdp);
    EXPECT_EQ(g_machine.bus.version, 0x80);
    EXPECT_EQ(g_machine.bus.z80_reset_off, 0);
    // Register 15 is the step added to the address after a data port access; 2 moves on by one
    // word.
    EXPECT_EQ(g_machine.vdp.reg[15], 2);
    EXPECT_NE(g_machine.vdp.bus_read, nullptr);
    EXPECT_NE(g_machine.vdp.colour_updated, nullptr);
    EXPECT_EQ(g_machine.vdp.bus_read_user, nullptr);
    const Z80Core& z = g_machine.z80;
    EXPECT_NE(z.read_byte, nullptr);
    EXPECT_NE(z.write_byte, nullptr);
    EXPECT_NE(z.port_in, nullptr);
    EXPECT_NE(z.port_out, nullptr);
    EXPECT_EQ(z.userdata, &g_machine.bus);
    EXPECT_EQ(z.pc, 0);
    // 0xFF is what the Z80 finds on its data bus when it takes an interrupt; in mode 0 that byte
    // is the instruction RST 38h.
    EXPECT_EQ(z.int_data, 0xFF);
    EXPECT_EQ(z.interrupt_mode, 0);
    EXPECT_EQ(z.iff1 | z.iff2 | z.halted | z.int_pending | z.nmi_pending, 0);
    // The palette holds 64 normal, 64 shadow and 64 highlight colours, so 192 is the first entry
    // after them, and it is opaque black.
    EXPECT_EQ(machine_palette()[192], 0xFF000000u);
}

TEST_F(MachineTest, CramWritesReachThePaletteAtThreeBrightnesses) {
    struct Case {
        uint16_t colour;
        uint32_t normal, shadow, highlight;
    };
    // A colour word holds blue, green and red in its three low nibbles, each level doubled: 0x0642
    // has red 2/2 = 1. Shadow halves the brightness scale, so shadowed level 2 equals normal level
    // 1 (0x31), and highlight starts where shadow ends, at 0x82.
    const Case cases[] = {
        {0x0000, 0xFF000000, 0xFF000000, 0xFF828282},
        {0x0EEE, 0xFFFFFFFF, 0xFF828282, 0xFFFFFFFF},
        {0x0642, 0xFF315777, 0xFF1B3147, 0xFF929DAE},  // red 1, green 2, blue 3
        {0x0E00, 0xFF0000FF, 0xFF000082, 0xFF8282FF},
    };
    int index = 0;
    for (const Case& c : cases) {
        cram(index, c.colour);
        EXPECT_EQ(machine_palette()[index], c.normal) << std::hex << c.colour;
        EXPECT_EQ(machine_palette()[index + 64], c.shadow) << std::hex << c.colour;
        EXPECT_EQ(machine_palette()[index + 128], c.highlight) << std::hex << c.colour;
        // Steps of 21 give entries 0, 21, 42 and 63: one in each line of 16 colours, with the
        // first and last entries of the table among them.
        index += 21;
    }
}

TEST_F(MachineTest, PadsAreSetPerPortOnly) {
    // Bit 6 of the port is the TH line. The level written here must still be remembered after the
    // pad calls below.
    gbus_write8(&g_machine.bus, 0xA10003, 0x40);
    machine_set_pad(0, GPAD_START);
    machine_set_pad(2, GPAD_A);  // no such port
    // The type 7 is expected to read back as 1 and not as the raw number.
    machine_set_pad_type(1, 7);
    EXPECT_EQ(g_machine.bus.pad[0], GPAD_START);
    EXPECT_EQ(g_machine.bus.pad[1], 0);
    EXPECT_EQ(g_machine.bus.pad_th_prev[0], 0x40);
    EXPECT_EQ(g_machine.bus.pad_type[1], 1);
}

// ---------------------------------------------------------------------------
// Frame loop.

struct Rows {
    std::vector<int> rows;
    std::vector<int> widths;
};

// Rows are appended as they arrive, so a missing, repeated or misplaced row shows up when the list
// is compared.
void collect_row(void* user, int line, const uint32_t*, int width) {
    static_cast<Rows*>(user)->rows.push_back(line);
    static_cast<Rows*>(user)->widths.push_back(width);
}

// Gives 0 to n - 1, the row numbers of one whole picture from the top down.
std::vector<int> iota_rows(int n) {
    std::vector<int> rows(n);
    for (int i = 0; i < n; ++i) rows[i] = i;
    return rows;
}

// A pass runs from the blank's first line (224) to the next picture's last
// line (223): 262 lines, except the first after power-on, which begins at the
// top of the first frame (486 lines). Each pass's sound stamps count from its
// start, and its console time begins where the last pass ended.
TEST_F(MachineTest, APassAdvancesTheTimeBase) {
    EXPECT_EQ(g_machine.vdp.scanline, 261);  // the frame before the first
    machine_run_frame_ex(nullptr, nullptr, nullptr);
    EXPECT_EQ(g_snd_frame, 1u);
    EXPECT_EQ(g_snd_line, 223u);
    // 486 lines are one whole frame of 262 and the 224 lines of the next picture.
    EXPECT_EQ(machine_pass_cycles(), 486 * kMasterCyclesPerLine);
    EXPECT_EQ(machine_pass_origin(), 0u);
    EXPECT_EQ(g_machine.master_cycle, 486 * kMasterCyclesPerLine);
    EXPECT_EQ(g_machine.vdp.scanline, 223);
    EXPECT_EQ(g_machine.vdp.in_vblank, 0);
    EXPECT_EQ(g_machine.vdp.vint_pending, 1);
    // The stamp is the start of the pass's last line, counted from the start of the pass: 485
    // lines come before it here, and 261 in a pass of ordinary length.
    EXPECT_EQ(machine_z80_stamp(), 485 * kMasterCyclesPerLine);
    for (uint64_t pass = 2; pass <= 3; ++pass) {
        // master_cycle runs on across passes, so its value is kept here to check both where the
        // next pass begins and how far it advances.
        const uint32_t ended = g_machine.master_cycle;
        machine_run_frame(nullptr, nullptr);
        EXPECT_EQ(g_snd_frame, pass);
        EXPECT_EQ(machine_pass_cycles(), kMasterCyclesPerFrame);
        EXPECT_EQ(machine_pass_origin(), ended);
        EXPECT_EQ(g_machine.master_cycle, ended + kMasterCyclesPerFrame);
        EXPECT_EQ(g_machine.vdp.scanline, 223);
        EXPECT_EQ(machine_z80_stamp(), 261 * kMasterCyclesPerLine);
    }
}

TEST_F(MachineTest, VInterruptReachesTheZ80OnlyWhenEnabled) {
    struct Case {
        uint8_t reg1;
        uint8_t z80_request;
    };
    // Bit 0x20 enables the V-interrupt. The last case adds the display bit 0x40, to show that the
    // Z80's request does not depend on it.
    const Case cases[] = {{0x00, 0}, {0x20, 1}, {0x60, 1}};
    for (const Case& c : cases) {
        // The Z80 is held in reset and cannot take a request, so one left by an earlier case would
        // spoil the next without a new start.
        machine_init();
        vdp_reg(1, c.reg1);
        machine_run_frame_ex(nullptr, nullptr, nullptr);
        EXPECT_EQ(g_machine.z80.int_pending, c.z80_request) << int(c.reg1);
        EXPECT_EQ(g_machine.vdp.vint_pending, 1) << int(c.reg1);  // the status flag rises anyway
        EXPECT_EQ(g_machine.z80.pc, 0);  // held in reset: it never ran
    }
}

TEST_F(MachineTest, VisibleRowsGoToTheSink) {
    struct Case {
        uint8_t reg1, reg12;
        int rows;
    };
    // In register 1, bit 0x08 chooses 240 lines over 224; in register 12, the bits 0x06 choose the
    // interlace that doubles the rows, so 224 lines give 448.
    const Case cases[] = {
        {0x40, 0x81, 224},
        {0x48, 0x81, 240},
        {0x48, 0x87, 480},  // double-resolution interlace: two rows a line
        {0x40, 0x06, 448},
    };
    for (const Case& c : cases) {
        // Setting the machine up again also brings back the long first pass, whose two pictures
        // each case expects.
        machine_init();
        vdp_reg(1, c.reg1);
        vdp_reg(12, c.reg12);
        // The first pass draws the first frame's picture, then the next one.
        Rows first;
        machine_run_frame_ex(collect_row, &first, nullptr);
        std::vector<int> twice = iota_rows(c.rows);
        twice.insert(twice.end(), twice.begin(), twice.end());
        EXPECT_EQ(first.rows, twice) << int(c.reg1) << " " << int(c.reg12);
        Rows got;
        machine_run_frame_ex(collect_row, &got, nullptr);
        EXPECT_EQ(got.rows, iota_rows(c.rows)) << int(c.reg1) << " " << int(c.reg12);
    }
}

// The producer and the sink share one user pointer.
struct ProducerLog {
    // Handed to the machine by producer_enabled; 0 sends the rows to the sink instead.
    int enabled = 1;
    std::vector<int> produced;
    std::vector<int> sunk;
    // Counts the rows whose two fetches agreed and whose context named the right VDP and line.
    int fetched_ok = 0;
};

int producer_enabled(void* user) { return static_cast<ProducerLog*>(user)->enabled; }

void producer_render(void* user, GVDP* vdp, int row, int, GenesisNativeRow fetch, NativeRowContext* ctx) {
    auto* log = static_cast<ProducerLog*>(user);
    log->produced.push_back(row);
    // The first fetch fills the context's row and the second must return the same pointer. The
    // context is examined after both, since its ready flag tells that the pixels are there.
    const uint32_t* first = fetch(ctx);
    const uint32_t* again = fetch(ctx);  // rendered once, then the same pixels
    if (first == again && ctx->ready && ctx->vdp == vdp && ctx->line == row) log->fetched_ok += 1;
}

void producer_sink(void* user, int line, const uint32_t*, int) { static_cast<ProducerLog*>(user)->sunk.push_back(line); }

TEST_F(MachineTest, AnEnabledProducerTakesTheRows) {
    vdp_reg(1, 0x40);
    vdp_reg(12, 0x81);
    // Run without callbacks so that the passes logged below draw one picture each, not two.
    machine_run_frame_ex(nullptr, nullptr, nullptr);  // the first pass, from the top
    const GenesisScanlineProducer producer = {producer_enabled, producer_render};
    ProducerLog on;
    machine_run_frame_ex(producer_sink, &on, &producer);
    EXPECT_EQ(on.produced, iota_rows(224));
    EXPECT_EQ(on.fetched_ok, 224);
    // Rows that the producer takes are not passed on to the sink as well.
    EXPECT_TRUE(on.sunk.empty());

    ProducerLog off;
    off.enabled = 0;
    machine_run_frame_ex(producer_sink, &off, &producer);
    EXPECT_TRUE(off.produced.empty());
    EXPECT_EQ(off.sunk, iota_rows(224));

    ProducerLog no_sink;  // without a sink only sprite evaluation runs
    // The log still has enabled at 1, so it is the missing sink alone that keeps the producer from
    // being called.
    machine_run_frame_ex(nullptr, &no_sink, &producer);
    EXPECT_TRUE(no_sink.produced.empty());
}

// ---------------------------------------------------------------------------
// Sections.

TEST_F(MachineTest, RollbackSaveTwiceGivesTheSameBytesWhateverTheHostAddresses) {
    scribble();
    std::vector<uint8_t> first = rb_blob();
    GVDP* live_vdp = g_machine.bus.vdp;
    // A made-up address that must not be followed: the save may only leave it out of the image.
    // The real link goes back before anything else uses the bus.
    g_machine.bus.vdp = reinterpret_cast<GVDP*>(uintptr_t{0x1234});
    g_machine.vdp.bus_read_user = &first;
    std::vector<uint8_t> second = rb_blob();
    g_machine.bus.vdp = live_vdp;
    g_machine.vdp.bus_read_user = nullptr;
    EXPECT_EQ(first, second);
    // Pins the size of the image, so a change to the layout of the saved structures is noticed
    // here.
    EXPECT_EQ(first.size(), 90600u);
    // One byte too few must give 0 and not a partly written image.
    std::vector<uint8_t> small(kMachineRbSize - 1);
    EXPECT_EQ(machine_rb_save(small.data(), small.size()), 0u);
}

TEST_F(MachineTest, RollbackRoundTripRestoresEverything) {
    scribble();
    g_snd_frame = 77;
    g_snd_line = 12;
    std::vector<uint8_t> blob = rb_blob();
    // The blob is the image to load, and this raw copy is what the machine must equal afterwards,
    // pointers included.
    std::vector<uint8_t> saved = machine_bytes();

    machine_init();
    g_snd_frame = 0;
    g_snd_line = 0;
    // With the link cut, the load has to set it again itself; it cannot lean on what machine_init
    // left behind.
    g_machine.bus.vdp = nullptr;
    ASSERT_EQ(machine_rb_load(blob.data(), blob.size()), 1);
    EXPECT_EQ(machine_bytes(), saved);
    EXPECT_EQ(g_snd_frame, 77u);
    EXPECT_EQ(g_snd_line, 12u);
    EXPECT_EQ(g_machine.bus.vdp, &g_machine.vdp);
    EXPECT_EQ(g_machine.z80.userdata, &g_machine.bus);
    EXPECT_EQ(machine_palette()[5], 0xFF315777u);  // rebuilt from CRAM
    EXPECT_EQ(rb_blob(), blob);
}

TEST_F(MachineTest, RollbackPendingStallTravelsInTheTail) {
    std::vector<uint8_t> blob = rb_blob();
    uint32_t stall = 433;
    // The tail follows the machine image directly, and the stall is the four bytes at offset 12 in
    // it. The offset is written out here, so it must follow a change in the tail's order.
    std::memcpy(blob.data() + sizeof(GenesisMachine) + 12, &stall, sizeof stall);
    ASSERT_EQ(machine_rb_load(blob.data(), blob.size()), 1);
    EXPECT_EQ(gvdp_rb_pending_stall(), 433u);
    EXPECT_EQ(rb_blob(), blob);
    // The stall is kept outside g_machine, so it is cleared by hand and not left for later tests.
    gvdp_rb_set_pending_stall(0);
}

// A fill armed with a VSRAM command waits in the image for its data word:
// after a round trip the word still fills VSRAM, as it does without one.
TEST_F(MachineTest, RollbackCarriesAnArmedFillToItsTarget) {
    auto arm = [this] {
        for (int i = 0; i < 40; i++) g_machine.vdp.vsram[i] = 0x0155;
        vdp_reg(1, 0x74);  // DMA enabled
        // With a step of 1 and a length of 2, the data word lands at address 1, in entry 0, and
        // the fill goes on to addresses 2 and 3, in entry 1. Entry 2 begins at address 4 and keeps
        // 0x0155.
        vdp_reg(15, 1);
        vdp_reg(19, 2);
        vdp_reg(20, 0);
        vdp_reg(23, 0x80);
        gbus_write16(&g_machine.bus, 0xC00004, 0x4001);  // VSRAM address 1, fill
        gbus_write16(&g_machine.bus, 0xC00004, 0x0090);
    };
    // This data word is what sets the waiting fill off. The entries are returned as a copy, so the
    // result outlives the next machine_init.
    auto trigger = [] {
        gbus_write16(&g_machine.bus, 0xC00000, 0x0000);
        return std::vector<uint16_t>(g_machine.vdp.vsram, g_machine.vdp.vsram + 40);
    };
    // The run without a save gives the reference that the run through the blob must match.
    arm();
    const std::vector<uint16_t> direct = trigger();
    EXPECT_EQ(direct[0], 0);
    EXPECT_EQ(direct[1], 0);
    EXPECT_EQ(direct[2], 0x0155);

    machine_init();
    arm();
    ASSERT_EQ(g_machine.vdp.dma_fill_pending, 1);
    std::vector<uint8_t> blob = rb_blob();
    // Wipes the armed fill, so that what the trigger finds can only have come from the blob.
    machine_init();
    ASSERT_EQ(machine_rb_load(blob.data(), blob.size()), 1);
    EXPECT_EQ(trigger(), direct);
    EXPECT_EQ(g_machine.vdp.dma_fill_pending, 0);
}

// A transfer started in the display reaches the beam over the following
// lines, but the memories hold it whole from its start: a state taken then
// holds every word, and once a state is loaded the rows show the loaded
// memories as they are, with nothing of the earlier transfer held back.
TEST_F(MachineTest, AStateHoldsATransferWholeWhileItsWordsAreOnTheirWay) {
    vdp_reg(1, 0x54);  // display and DMA on
    vdp_reg(12, 0x81);
    vdp_reg(15, 2);
    // Puts the VDP inside the picture, where few access slots are free. In the blank the transfer
    // could be through before the next line.
    gvdp_begin_scanline(&g_machine.vdp, 100);
    std::memset(g_ram, 0x5A, 64);
    // Source registers hold half the address: 0x7F, 0x80 and 0x00 make 0x7F8000, which is $FF0000
    // in work RAM. The 32 words are 64 bytes, so the last one lands at 0x1000 + 63 = 0x103F.
    for (uint16_t word : {0x9320, 0x9400, 0x9500, 0x9680, 0x977F, 0x5000, 0x0080})  // 32 words to $1000
        gbus_write16(&g_machine.bus, 0xC00004, word);
    const uint8_t* last = &g_machine.vdp.vram[0x103F];
    gvdp_begin_scanline(&g_machine.vdp, 101);
    // Between this call and the release, VRAM shows what the beam sees. One display line moves
    // about 18 of the 64 bytes, so the last is still missing; the release puts the whole transfer
    // back and has to come before the save.
    gvdp_dma_hold_back(&g_machine.vdp);
    EXPECT_EQ(*last, 0x00) << "the last word has not reached the beam";
    gvdp_dma_release(&g_machine.vdp);
    EXPECT_EQ(*last, 0x5A);

    std::vector<uint8_t> blob = rb_blob();
    // The image begins with GenesisMachine, and the sum reaches the VRAM byte because vram stands
    // at the start of the vdp member.
    EXPECT_EQ(blob[offsetof(GenesisMachine, vdp) + 0x103F], 0x5A);
    ASSERT_EQ(machine_rb_load(blob.data(), blob.size()), 1);
    gvdp_dma_hold_back(&g_machine.vdp);
    EXPECT_EQ(*last, 0x5A) << "a loaded state's memories, as they are";
    gvdp_dma_release(&g_machine.vdp);
    EXPECT_EQ(rb_blob(), blob);
}

TEST_F(MachineTest, RollbackLoadOfTheWrongLengthChangesNothing) {
    scribble();
    std::vector<uint8_t> blob = rb_blob();
    // The machine is cleared while the blob holds the marks, so even a partial copy by a refused
    // load would change the bytes compared below.
    machine_init();
    std::vector<uint8_t> before = machine_bytes();
    std::vector<uint8_t> longer(blob);
    longer.push_back(0);
    EXPECT_EQ(machine_rb_load(blob.data(), blob.size() - 1), 0);
    EXPECT_EQ(machine_rb_load(longer.data(), longer.size()), 0);
    EXPECT_EQ(machine_rb_load(nullptr, blob.size()), 0);
    EXPECT_EQ(machine_bytes(), before);
}

// Images with fields out of the range the machine can use.
struct BadImage {
    const char* what;
    // Damages an otherwise good image in place.
    std::function<void(GenesisMachine&)> spoil;
};

// Shared by the rollback and the state-file tests, so that both ways of loading must refuse the
// same images.
const BadImage kBadImages[] = {
    {"SRAM size 0", [](GenesisMachine& m) { m.bus.sram_present = 1, m.bus.sram_size = 0; }},
    {"SRAM larger than its buffer",
     [](GenesisMachine& m) {
         // The end address counts as part of the window: 0x200000 to 0x204000 is 0x4001 bytes.
         // Size and window agree, which leaves the buffer's limit of 0x4000 as the reason to
         // refuse.
         m.bus.sram_present = 1, m.bus.sram_base = 0x200000, m.bus.sram_end = 0x204000, m.bus.sram_size = 0x4001;
     }},
    {"SRAM end below base",
     [](GenesisMachine& m) {
         m.bus.sram_present = 1, m.bus.sram_base = 0x200000, m.bus.sram_end = 0x1FFFFF, m.bus.sram_size = 1;
     }},
    {"SRAM size disagrees with the window",
     [](GenesisMachine& m) {
         // The window spans 0x4000 bytes while the size says 16.
         m.bus.sram_present = 1, m.bus.sram_base = 0x200000, m.bus.sram_end = 0x203FFF, m.bus.sram_size = 16;
     }},
    {"bank of ten bits", [](GenesisMachine& m) { m.bus.z80_bank = 0x200; }},
    {"VDP code above CD5", [](GenesisMachine& m) { m.vdp.code = 0x40; }},
    {"VDP line past the frame", [](GenesisMachine& m) { m.vdp.scanline = 262; }},
    {"VDP flag of 2", [](GenesisMachine& m) { m.vdp.in_hblank = 2; }},
    {"VDP pending command of 2", [](GenesisMachine& m) { m.vdp.control_pending = 2; }},
    {"VDP line counter above register 10's range", [](GenesisMachine& m) { m.vdp.hint_counter = 0x100; }},
};

TEST_F(MachineTest, RollbackLoadRefusesOutOfRangeImages) {
    scribble();
    std::vector<uint8_t> good = rb_blob();
    for (const BadImage& bad : kBadImages) {
        SCOPED_TRACE(bad.what);
        std::vector<uint8_t> blob(good);
        auto* image = reinterpret_cast<GenesisMachine*>(blob.data());
        bad.spoil(*image);
        machine_init();
        std::vector<uint8_t> before = machine_bytes();
        EXPECT_EQ(machine_rb_load(blob.data(), blob.size()), 0);
        EXPECT_EQ(machine_bytes(), before);
    }
    // A valid window is accepted.
    std::vector<uint8_t> blob(good);
    auto* image = reinterpret_cast<GenesisMachine*>(blob.data());
    // 0x200000 to 0x203FFF is exactly 0x4000 bytes, the largest size that fits. Without this case,
    // a load that refused every image with SRAM would pass the test.
    image->bus.sram_present = 1, image->bus.sram_base = 0x200000, image->bus.sram_end = 0x203FFF;
    image->bus.sram_size = 0x4000;
    EXPECT_EQ(machine_rb_load(blob.data(), blob.size()), 1);
}

// Reads from the start whatever the position was, and leaves the file at its end. The character is
// kept as an int so that a byte of 0xFF is not taken for EOF.
std::vector<uint8_t> file_bytes(FILE* f) {
    std::vector<uint8_t> bytes;
    std::rewind(f);
    int c;
    while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
    return bytes;
}

// The file is rewound so that a load starts at its first byte. The caller closes it, and as a
// temporary file it is then deleted.
FILE* file_with(const std::vector<uint8_t>& bytes) {
    FILE* f = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::rewind(f);
    return f;
}

TEST_F(MachineTest, StateFileRoundTripReplantsHostPointers) {
    scribble();
    g_snd_frame = 9;
    FILE* f = std::tmpfile();
    ASSERT_EQ(machine_save_state(f), 1);
    std::vector<uint8_t> bytes = file_bytes(f);
    std::fclose(f);
    ASSERT_EQ(bytes.size(), kMachineStateSize);
    f = std::tmpfile();
    ASSERT_EQ(machine_save_state(f), 1);
    EXPECT_EQ(file_bytes(f), bytes);  // saving twice gives the same bytes
    std::fclose(f);
    std::vector<uint8_t> saved = machine_bytes();

    // Pointers stored in the file mean nothing: spoil them all.
    auto* image = reinterpret_cast<GenesisMachine*>(bytes.data());
    // Covers four pointers from bus_read on, and five from read_byte on below, so it relies on
    // those members standing next to each other in their structures.
    std::memset(&image->vdp.bus_read, 0xA5, 4 * sizeof(void*));
    std::memset(&image->bus.vdp, 0xA5, sizeof(void*));
    std::memset(&image->z80.read_byte, 0xA5, 5 * sizeof(void*));

    machine_init();
    g_snd_frame = 0;
    f = file_with(bytes);
    ASSERT_EQ(machine_load_state(f), 1);
    std::fclose(f);
    // Equal raw bytes mean that the real addresses replaced the 0xA5 patterns.
    EXPECT_EQ(machine_bytes(), saved);
    EXPECT_EQ(g_snd_frame, 9u);
    EXPECT_EQ(machine_palette()[5 + 64], 0xFF1B3147u);
}

TEST_F(MachineTest, StateFileLoadRefusesShortAndInvalidImages) {
    scribble();
    FILE* f = std::tmpfile();
    ASSERT_EQ(machine_save_state(f), 1);
    std::vector<uint8_t> good = file_bytes(f);
    std::fclose(f);

    std::vector<std::vector<uint8_t>> refused;
    // The machine image is complete here and only the count after it is short, so the load must
    // have read everything before it changes the machine.
    refused.emplace_back(good.begin(), good.end() - 1);                     // frame count cut short
    refused.emplace_back(good.begin(), good.begin() + sizeof(GenesisMachine) - 1);  // image cut short
    for (const BadImage& bad : kBadImages) {
        refused.push_back(good);
        bad.spoil(*reinterpret_cast<GenesisMachine*>(refused.back().data()));
    }
    // In a failure message, 0 and 1 are the files cut short, and from 2 on the entries of
    // kBadImages follow in order.
    for (size_t i = 0; i < refused.size(); ++i) {
        machine_init();
        // The file was saved with a count of 0, so a 3 that survives shows that the count was not
        // loaded either.
        g_snd_frame = 3;
        std::vector<uint8_t> before = machine_bytes();
        f = file_with(refused[i]);
        EXPECT_EQ(machine_load_state(f), 0) << i;
        std::fclose(f);
        EXPECT_EQ(machine_bytes(), before) << i;
        EXPECT_EQ(g_snd_frame, 3u) << i;
    }
}

TEST(MachineDumps, LeftOutDumpsSayHowToGetThem) {
    struct Case {
        void (*dump)(const char*);
        const char* line;
    };
    // These texts hold for a build without GEN_DEV_TRACE, where each dump only prints how to get
    // it.
    const Case cases[] = {
        {snd_trace_dump, "[SND] trace not compiled in (build with GEN_DEV_TRACE=ON)\n"},
        {z80_ram_dump, "[SND] z80 dump not compiled in (build with GEN_DEV_TRACE=ON)\n"},
        {chip_trace_dump, "[CHIP] trace not compiled in (build with GEN_DEV_TRACE=ON)\n"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        c.dump("never_written.bin");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
    }
    // The dumps must not create the file that they were given, not even an empty one.
    EXPECT_EQ(std::fopen("never_written.bin", "rb"), nullptr);
}

}  // namespace
