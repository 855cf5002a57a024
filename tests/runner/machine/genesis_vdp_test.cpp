// The VDP's programming interface: the control-port protocol, the memories
// and their read-back, the three DMA kinds with the 68000 stall, status, HV
// counter, line counters and the event log.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "genesis_vdp.h"

namespace {

class VdpTest : public ::testing::Test {
protected:
    void SetUp() override {
        v = std::make_unique<GVDP>();
        gvdp_init(v.get());
        gvdp_consume_68k_stall(v.get());
    }
    void reg(int index, uint8_t value) { gvdp_write_control(v.get(), static_cast<uint16_t>(0x8000 | index << 8 | value)); }
    void command(uint16_t first, uint16_t second) {
        gvdp_write_control(v.get(), first);
        gvdp_write_control(v.get(), second);
    }
    // The two command words for an access code (CD5-CD0) at an address.
    void access(uint8_t code, uint16_t address) {
        command(static_cast<uint16_t>((code & 3) << 14 | (address & 0x3FFF)),
                static_cast<uint16_t>((code & 0x3C) << 2 | address >> 14));
    }
    const GVdpEvent& last_event() { return g_gvdp_events[(g_gvdp_event_seq - 1) & (kGvdpEventCount - 1)]; }
    std::unique_ptr<GVDP> v;
};

TEST_F(VdpTest, InitialState) {
    EXPECT_EQ(v->reg[15], 2);
    EXPECT_EQ(gvdp_screen_width(v.get()), 256);
    EXPECT_EQ(gvdp_screen_height(v.get()), 224);
    EXPECT_EQ(gvdp_output_height(v.get()), 224);
    EXPECT_EQ(gvdp_interlace_double(v.get()), 0);
    EXPECT_STREQ(gvdp_plane_implementation(), "SCALAR");
}

TEST_F(VdpTest, CommandWordsSelectTargetAndAddress) {
    struct Case {
        uint16_t first, second;
        uint8_t code;
        uint16_t address;
    };
    const Case cases[] = {
        {0x4000, 0x0000, CODE_VRAM_WRITE, 0x0000},  {0xC000, 0x0000, CODE_CRAM_WRITE, 0x0000},
        {0x4000, 0x0010, CODE_VSRAM_WRITE, 0x0000}, {0x0000, 0x0020, CODE_CRAM_READ, 0x0000},
        {0x7FFE, 0x0003, CODE_VRAM_WRITE, 0xFFFE},  {0x0000, 0x0010, CODE_VSRAM_READ, 0x0000},
        {0x4000, 0x0080, 0x21, 0x0000},  // DMA requested (disabled here)
        {0x4000, 0x8123, 0x09, 0xC000},  // a register-like second word is still the second word
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.first << " " << c.second);
        command(c.first, c.second);
        EXPECT_EQ(v->code, c.code);
        EXPECT_EQ(v->address, c.address);
        EXPECT_EQ(v->control_pending, 0);
    }
}

TEST_F(VdpTest, RegisterWritesAndTheirLog) {
    access(CODE_VRAM_WRITE, 0x1234);
    uint32_t seq = g_gvdp_event_seq;
    reg(7, 0x2A);
    EXPECT_EQ(v->reg[7], 0x2A);
    EXPECT_EQ(v->code, 0);  // a register write clears the code
    EXPECT_EQ(v->address, 0x1234);
    EXPECT_EQ(g_gvdp_event_seq, seq + 1);
    EXPECT_EQ(last_event().seq, seq);
    EXPECT_EQ(last_event().kind, GVDP_EVT_REG);
    EXPECT_EQ(last_event().code, 7);
    EXPECT_EQ(last_event().value, 0x2A);

    uint8_t before[24];
    std::copy(v->reg, v->reg + 24, before);
    gvdp_write_control(v.get(), 0x9F55);  // index 31 stores nothing, still logged
    EXPECT_TRUE(std::equal(before, before + 24, v->reg));
    EXPECT_EQ(last_event().code, 31);

    // The first command word is not logged; the second is.
    seq = g_gvdp_event_seq;
    gvdp_write_control(v.get(), 0x4000);
    EXPECT_EQ(g_gvdp_event_seq, seq);
    gvdp_write_control(v.get(), 0x0000);
    EXPECT_EQ(last_event().kind, GVDP_EVT_CMD);
    EXPECT_EQ(last_event().inc, 2);
}

TEST_F(VdpTest, DataPortStoresAndReadsBack) {
    access(CODE_VRAM_WRITE, 0x1000);
    gvdp_write_data(v.get(), 0xABCD);
    gvdp_write_data(v.get(), 0x1234);
    EXPECT_EQ(v->vram[0x1000], 0xAB);
    EXPECT_EQ(v->vram[0x1001], 0xCD);
    EXPECT_EQ(v->vram[0x1003], 0x34);
    access(CODE_VRAM_WRITE, 0x2001);  // odd address: bytes swapped
    gvdp_write_data(v.get(), 0xABCD);
    EXPECT_EQ(v->vram[0x2000], 0xCD);
    EXPECT_EQ(v->vram[0x2001], 0xAB);
    access(CODE_VRAM_READ, 0x3000);  // a write with a read code still stores into VRAM
    gvdp_write_data(v.get(), 0x5566);
    EXPECT_EQ(v->vram[0x3000], 0x55);

    access(CODE_CRAM_WRITE, 0x0082);  // index wraps at 64
    gvdp_write_data(v.get(), 0xFFFF);
    EXPECT_EQ(v->cram[1], 0x0EEE);
    access(CODE_VSRAM_WRITE, 0x004E);
    gvdp_write_data(v.get(), 0xFFFF);
    gvdp_write_data(v.get(), 0xFFFF);  // $50: above VSRAM, nothing stored
    EXPECT_EQ(v->vsram[39], 0x03FF);

    access(CODE_VRAM_READ, 0x1000);
    EXPECT_EQ(gvdp_peek_data(v.get()), 0xABCD);
    EXPECT_EQ(v->address, 0x1000);
    EXPECT_EQ(gvdp_read_data(v.get()), 0xABCD);
    EXPECT_EQ(gvdp_read_data(v.get()), 0x1234);
    access(CODE_CRAM_READ, 0x0002);
    EXPECT_EQ(gvdp_read_data(v.get()), 0x0EEE);
    access(CODE_VSRAM_READ, 0x004E);
    EXPECT_EQ(gvdp_read_data(v.get()), 0x03FF);
    EXPECT_EQ(gvdp_read_data(v.get()), 0x0000);  // $50 reads 0
}

struct ColourLog {
    std::vector<std::pair<int, uint16_t>> calls;
};

void record_colour(void* user, int index, uint16_t colour) {
    static_cast<ColourLog*>(user)->calls.push_back({index, colour});
}

TEST_F(VdpTest, CramStoresReportTheStoredColour) {
    ColourLog log;
    v->colour_updated = record_colour;
    v->colour_updated_user = &log;
    access(CODE_CRAM_WRITE, 0x0010);
    gvdp_write_data(v.get(), 0xF0F1);
    ASSERT_EQ(log.calls.size(), 1u);
    EXPECT_EQ(log.calls[0].first, 8);
    EXPECT_EQ(log.calls[0].second, 0x00E0);
}

TEST_F(VdpTest, FillExample) {
    reg(1, 0x10);
    reg(15, 1);
    reg(19, 4);
    reg(20, 0);
    reg(23, 0x80);
    v->vram[0x1004] = 0x77;
    gvdp_vram_changed();
    access(CODE_VRAM_WRITE | 0x20, 0x1000);
    EXPECT_EQ(v->dma_fill_pending, 1);
    EXPECT_EQ(last_event().kind, GVDP_EVT_DMA_FILL_ARM);
    gvdp_write_data(v.get(), 0xAB12);
    const std::pair<uint16_t, uint8_t> expected[] = {
        {0x1000, 0xAB}, {0x1001, 0x12}, {0x1002, 0xAB}, {0x1003, 0xAB}, {0x1004, 0x77}, {0x1005, 0xAB},
    };
    for (auto [address, byte] : expected) EXPECT_EQ(v->vram[address], byte) << std::hex << address;
    EXPECT_EQ(v->address, 0x1005);
    EXPECT_EQ(v->dma_fill_pending, 0);
    EXPECT_EQ(gvdp_consume_68k_stall(v.get()), 0u);
    EXPECT_EQ(last_event().kind, GVDP_EVT_DATA);
    EXPECT_EQ(last_event().reason, 3);
}

// A fill stores into the memory its command's code selects. The word that
// triggers it is stored first, at the armed address; then each of the n steps
// goes on by the auto-increment: VRAM takes the word's high byte at the
// step's address with its low bit flipped, CRAM and VSRAM take the whole word
// by the data port's rules (CRAM wraps at 64 colours, VSRAM takes nothing
// above $4F). Every memory byte not listed must keep its value.
TEST_F(VdpTest, FillsTheMemoryItsCodeSelects) {
    enum Memory { VRAM, CRAM, VSRAM };
    struct Store {
        Memory memory;
        uint16_t index;  // byte address in VRAM, entry in CRAM and VSRAM
        uint16_t value;
    };
    struct Case {
        const char* what;
        uint8_t code;
        uint8_t increment;
        uint16_t length;
        uint16_t address;
        uint16_t word;
        std::vector<Store> stores;
        uint16_t address_after;
        std::vector<int> colours_reported;
    };
    std::vector<Store> whole_vsram;
    for (uint16_t i = 0; i < 40; ++i) whole_vsram.push_back({VSRAM, i, 0x0000});
    const Case cases[] = {
        {"VRAM armed at an odd address, as the game's clears arm it", CODE_VRAM_WRITE, 1, 4, 0xC001, 0x1234,
         {{VRAM, 0xC000, 0x34}, {VRAM, 0xC001, 0x12}, {VRAM, 0xC002, 0x12}, {VRAM, 0xC003, 0x12},
          {VRAM, 0xC004, 0x12}, {VRAM, 0xC005, 0x12}},
         0xC006, {}},
        {"VRAM with a read code", CODE_VSRAM_READ, 2, 2, 0x2000, 0x5566,
         {{VRAM, 0x2000, 0x55}, {VRAM, 0x2001, 0x66}, {VRAM, 0x2003, 0x55}, {VRAM, 0x2005, 0x55}}, 0x2006, {}},
        {"all of VSRAM by 80 bytes from address 0 with 0", CODE_VSRAM_WRITE, 1, 78, 0x0001, 0x0000, whole_vsram,
         0x0050, {}},
        {"VSRAM words 0 and 1 by 4 bytes from address 0", CODE_VSRAM_WRITE, 1, 2, 0x0001, 0x0000,
         {{VSRAM, 0, 0x0000}, {VSRAM, 1, 0x0000}}, 0x0004, {}},
        {"VSRAM by words, masked to 10 bits", CODE_VSRAM_WRITE, 2, 3, 0x0004, 0xABCD,
         {{VSRAM, 2, 0x03CD}, {VSRAM, 3, 0x03CD}, {VSRAM, 4, 0x03CD}, {VSRAM, 5, 0x03CD}}, 0x000C, {}},
        {"VSRAM stores nothing above $4F", CODE_VSRAM_WRITE, 2, 4, 0x004C, 0x0123,
         {{VSRAM, 38, 0x0123}, {VSRAM, 39, 0x0123}}, 0x0056, {}},
        {"CRAM wraps at 64 colours", CODE_CRAM_WRITE, 2, 3, 0x007C, 0x0FFF,
         {{CRAM, 62, 0x0EEE}, {CRAM, 63, 0x0EEE}, {CRAM, 0, 0x0EEE}, {CRAM, 1, 0x0EEE}}, 0x0084, {62, 63, 0, 1}},
        {"CRAM with increment 1 stores each colour twice", CODE_CRAM_WRITE, 1, 4, 0x0001, 0x0246,
         {{CRAM, 0, 0x0246}, {CRAM, 1, 0x0246}, {CRAM, 2, 0x0246}}, 0x0006, {0, 1, 1, 2, 2}},
    };
    ColourLog log;
    v->colour_updated = record_colour;
    v->colour_updated_user = &log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every memory starts with a pattern the fill must leave where it does not reach.
        for (size_t i = 0; i < sizeof v->vram; ++i) v->vram[i] = static_cast<uint8_t>(i * 7 + 3);
        for (uint16_t i = 0; i < 64; ++i) v->cram[i] = static_cast<uint16_t>(i * 0x0222 & 0x0EEE);
        for (uint16_t i = 0; i < 40; ++i) v->vsram[i] = 0x0155;
        gvdp_vram_changed();
        GVDP want = *v;
        for (const Store& s : c.stores) {
            if (s.memory == VRAM) want.vram[s.index] = static_cast<uint8_t>(s.value);
            if (s.memory == CRAM) want.cram[s.index] = s.value;
            if (s.memory == VSRAM) want.vsram[s.index] = s.value;
        }
        log.calls.clear();
        reg(1, 0x10);
        reg(15, c.increment);
        reg(19, static_cast<uint8_t>(c.length));
        reg(20, static_cast<uint8_t>(c.length >> 8));
        reg(23, 0x80);
        access(static_cast<uint8_t>(c.code | 0x20), c.address);
        ASSERT_EQ(v->dma_fill_pending, 1);
        gvdp_write_data(v.get(), c.word);
        EXPECT_EQ(v->dma_fill_pending, 0);
        EXPECT_EQ(v->address, c.address_after);
        EXPECT_EQ(gvdp_consume_68k_stall(v.get()), 0u);
        EXPECT_TRUE(std::equal(want.vram, want.vram + sizeof want.vram, v->vram));
        EXPECT_TRUE(std::equal(want.cram, want.cram + 64, v->cram));
        EXPECT_TRUE(std::equal(want.vsram, want.vsram + 40, v->vsram));
        std::vector<int> reported;
        for (auto [index, colour] : log.calls) {
            reported.push_back(index);
            EXPECT_EQ(colour, v->cram[index]);
        }
        EXPECT_EQ(reported, c.colours_reported);
    }
}

// A copy moves bytes, not words: each step takes the byte at the source, by
// its own byte address with no swap, and stores it at the destination; the
// source then advances by 1 and the destination by the auto-increment, both
// wrapping at the end of VRAM. The steps run in order, so a destination
// ahead of the source copies bytes the copy itself has just written. Every
// VRAM byte not listed must keep its value.
TEST_F(VdpTest, CopyAdvancesTheSourceByOneAndTheDestinationByTheIncrement) {
    struct Store {
        uint16_t address;
        uint16_t from;  // the address whose byte, as it was before the copy, lands there
    };
    struct Case {
        const char* what;
        uint8_t increment;
        uint16_t length;
        uint16_t source, address;
        std::vector<Store> stores;
        uint16_t address_after;
    };
    const Case cases[] = {
        {"increment 1, a plain block", 1, 3, 0x2000, 0x3000, {{0x3000, 0x2000}, {0x3001, 0x2001}, {0x3002, 0x2002}},
         0x3003},
        {"increment 2 from even addresses: every other destination byte", 2, 4, 0x2000, 0x3000,
         {{0x3000, 0x2000}, {0x3002, 0x2001}, {0x3004, 0x2002}, {0x3006, 0x2003}}, 0x3008},
        {"increment 2 from odd addresses", 2, 3, 0x2001, 0x3001,
         {{0x3001, 0x2001}, {0x3003, 0x2002}, {0x3005, 0x2003}}, 0x3007},
        {"increment 0: every byte to one address, the last one stays", 0, 3, 0x2000, 0x3000, {{0x3000, 0x2002}},
         0x3000},
        {"increment 3, the destination wrapping at 64 KiB", 3, 3, 0x1000, 0xFFFC,
         {{0xFFFC, 0x1000}, {0xFFFF, 0x1001}, {0x0002, 0x1002}}, 0x0005},
        {"the source wrapping at 64 KiB", 2, 3, 0xFFFE, 0x4000, {{0x4000, 0xFFFE}, {0x4002, 0xFFFF}, {0x4004, 0x0000}},
         0x4006},
        {"a destination one byte ahead repeats the first byte", 1, 3, 0x2000, 0x2001,
         {{0x2001, 0x2000}, {0x2002, 0x2000}, {0x2003, 0x2000}}, 0x2004},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (size_t i = 0; i < sizeof v->vram; ++i) v->vram[i] = static_cast<uint8_t>(i * 7 + 3);
        gvdp_vram_changed();
        GVDP want = *v;
        for (const Store& s : c.stores) want.vram[s.address] = v->vram[s.from];
        reg(1, 0x10);
        reg(15, c.increment);
        reg(19, static_cast<uint8_t>(c.length));
        reg(20, static_cast<uint8_t>(c.length >> 8));
        reg(21, static_cast<uint8_t>(c.source));
        reg(22, static_cast<uint8_t>(c.source >> 8));
        reg(23, 0xC0);
        access(CODE_VRAM_WRITE | 0x20, c.address);
        for (size_t i = 0; i < sizeof v->vram; ++i) ASSERT_EQ(v->vram[i], want.vram[i]) << std::hex << i;
        EXPECT_EQ(v->address, c.address_after);
        EXPECT_EQ(last_event().kind, GVDP_EVT_DMA_COPY);
        EXPECT_EQ(last_event().addr, c.address);
        EXPECT_EQ(last_event().src, c.source);
        EXPECT_EQ(last_event().inc, c.increment);
        EXPECT_EQ(last_event().len, c.length);
        EXPECT_EQ(gvdp_consume_68k_stall(v.get()), 0u);
    }
}

// A 68000 source that answers each word with its own address / 2 and keeps
// the addresses it was asked for.
struct Source {
    std::vector<uint32_t> reads;
};

uint16_t source_read(void* user, uint32_t address) {
    static_cast<Source*>(user)->reads.push_back(address);
    return static_cast<uint16_t>(address >> 1);
}

class DmaTest : public VdpTest {
protected:
    void SetUp() override {
        VdpTest::SetUp();
        v->bus_read = source_read;
        v->bus_read_user = &source;
    }
    void transfer(uint32_t source_address, uint16_t length, uint8_t code, uint16_t address) {
        uint32_t words = source_address >> 1;
        reg(19, static_cast<uint8_t>(length));
        reg(20, static_cast<uint8_t>(length >> 8));
        reg(21, static_cast<uint8_t>(words));
        reg(22, static_cast<uint8_t>(words >> 8));
        reg(23, static_cast<uint8_t>((words >> 16) & 0x7F));
        access(static_cast<uint8_t>(code | 0x20), address);
    }
    Source source;
};

// The stall of a transfer: its words to VRAM take a slot a byte, to CRAM
// and VSRAM a slot a word; 18 slots a line in the 320-pixel display (16 in
// the 256-pixel one), 205 (166) in the vertical blank or with the display
// off. A transfer that runs into the blank, or out of it at the frame's last
// line, moves the rest at the other rate, counted from the start of the
// line of the write.
TEST_F(DmaTest, StallFigures) {
    struct Case {
        const char* name;
        uint8_t reg1;   // display enable in bit 6
        uint8_t reg12;  // 320-pixel mode in bit 0
        uint16_t line;
        uint8_t in_vblank;
        uint8_t code;
        uint16_t length;
        uint32_t stall;
    };
    const Case cases[] = {
        {"VRAM in the display", 0x50, 0x81, 100, 0, CODE_VRAM_WRITE, 16, 32 * 488 / 18},
        {"CRAM in the display", 0x50, 0x81, 100, 0, CODE_CRAM_WRITE, 16, 16 * 488 / 18},
        {"VSRAM in the display", 0x50, 0x81, 100, 0, CODE_VSRAM_WRITE, 16, 16 * 488 / 18},
        {"VRAM in the blank", 0x50, 0x81, 230, 1, CODE_VRAM_WRITE, 16, 32 * 488 / 205},
        {"CRAM in the blank", 0x50, 0x81, 230, 1, CODE_CRAM_WRITE, 16, 16 * 488 / 205},
        {"display disabled", 0x10, 0x81, 100, 0, CODE_VRAM_WRITE, 16, 32 * 488 / 205},
        {"256 pixels", 0x50, 0x00, 100, 0, CODE_VRAM_WRITE, 16, 32 * 488 / 16},
        {"256 pixels, blank", 0x50, 0x00, 230, 1, CODE_CRAM_WRITE, 166, 488},
        {"a handler's blank in the display", 0x50, 0x81, 100, 1, CODE_VRAM_WRITE, 16, 32 * 488 / 205},
        {"into the blank", 0x50, 0x81, 220, 0, CODE_VRAM_WRITE, 100, 4 * 488 + 128 * 488 / 205},
        {"out of the blank", 0x50, 0x81, 259, 1, CODE_CRAM_WRITE, 500, 2 * 488 + 90 * 488 / 18},
        {"the last line and a whole display", 0x50, 0x81, 261, 0, CODE_CRAM_WRITE, 225 * 18 + 5,
         225 * 488 + 5 * 488 / 205},
        {"length 0 moves 65,536 words", 0x10, 0x81, 100, 0, CODE_VRAM_WRITE, 0, 131072u * 488 / 205},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reg(1, c.reg1);
        reg(12, c.reg12);
        v->scanline = c.line;
        v->in_vblank = c.in_vblank;
        source.reads.clear();
        transfer(0x20000, c.length, c.code, 0);
        EXPECT_EQ(gvdp_consume_68k_stall(v.get()), c.stall);
        EXPECT_EQ(gvdp_consume_68k_stall(v.get()), 0u);
        EXPECT_EQ(source.reads.size(), c.length ? c.length : 65536u);
        EXPECT_EQ(v->dma_active, 0);
    }
}

// What the beam sees of a transfer: its words arrive in the VDP's access
// slots, a byte a slot to VRAM and a word a slot to CRAM and VSRAM, 18
// slots a line in the 320-pixel display (16 in the 256-pixel one) and 205
// in the blank, one transfer after another; the rows of a line, drawn as
// it begins, show the words that have arrived by then (by the end of the
// line before). The frame's last line, on which the display's fetches begin
// again, moves them at the display's rate. The memories hold every word
// from the transfer's start.
TEST_F(DmaTest, WordsReachTheBeamAtTheSlotRates) {
    struct Transfer {
        uint8_t code;
        uint16_t address;
        uint16_t length;
    };
    struct Case {
        const char* name;
        uint8_t reg1;  // display enable in bit 6, DMA in bit 4
        uint8_t reg12;
        int line;  // the line the transfers are started in
        std::vector<Transfer> transfers;
        // In the rows of each line from `first` on: words shown per transfer
        // (-1: what the beam cannot see).
        std::vector<std::vector<int>> shown;
        int first = -1;  // -1: the line after `line`
    };
    const Case cases[] = {
        {"VRAM in the display", 0x50, 0x81, 100, {{CODE_VRAM_WRITE, 0x1000, 16}}, {{9}, {16}}},
        {"CRAM in the display", 0x50, 0x81, 100, {{CODE_CRAM_WRITE, 0x0000, 40}}, {{18}, {36}, {40}}},
        {"VSRAM in the display", 0x50, 0x81, 100, {{CODE_VSRAM_WRITE, 0x0000, 30}}, {{18}, {30}}},
        {"VRAM in the 256-pixel display", 0x50, 0x00, 100, {{CODE_VRAM_WRITE, 0x1000, 16}}, {{8}, {16}}},
        {"into the blank", 0x50, 0x81, 222, {{CODE_VRAM_WRITE, 0x1000, 300}}, {{9}, {18}, {120}, {223}, {300}}},
        {"out of the blank at the frame's last line", 0x50, 0x81, 260, {{CODE_VRAM_WRITE, 0x1000, 150}},
         {{111}, {120}, {129}}, 0},
        {"one transfer after another", 0x50, 0x81, 100,
         {{CODE_VRAM_WRITE, 0x1000, 16}, {CODE_VRAM_WRITE, 0x2000, 16}},
         {{9, 0}, {16, 2}, {16, 11}, {16, 16}}},
        // With the display off a row is the backdrop alone: only colours show.
        {"colours behind 400 bytes with the display off", 0x10, 0x81, 100,
         {{CODE_VRAM_WRITE, 0x1000, 200}, {CODE_CRAM_WRITE, 0x0000, 40}},
         {{-1, 0}, {-1, 10}, {-1, 40}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gvdp_init(v.get());
        v->bus_read = source_read;
        v->bus_read_user = &source;
        reg(1, c.reg1);
        reg(12, c.reg12);
        reg(15, 2);
        gvdp_begin_scanline(v.get(), c.line);
        for (const Transfer& t : c.transfers) transfer(0x000100, t.length, t.code, t.address);
        auto shown = [&](const Transfer& t) {
            int n = 0;
            for (int i = 0; i < t.length; ++i) {
                const int at = t.address + 2 * i;
                if (t.code == CODE_VRAM_WRITE ? (v->vram[at] | v->vram[at + 1]) != 0
                    : t.code == CODE_CRAM_WRITE ? v->cram[at >> 1] != 0
                                                : v->vsram[at >> 1] != 0)
                    n += 1;
            }
            return n;
        };
        int line = c.line;
        const int first = c.first < 0 ? (c.line + 1) % kGvdpLinesPerFrame : c.first;
        do {
            line = (line + 1) % kGvdpLinesPerFrame;
            gvdp_begin_scanline(v.get(), line);
        } while (line != first);
        for (size_t k = 0; k < c.shown.size(); ++k) {
            if (k > 0) gvdp_begin_scanline(v.get(), line = (line + 1) % kGvdpLinesPerFrame);
            gvdp_dma_hold_back(v.get());
            std::vector<int> seen;
            for (size_t i = 0; i < c.transfers.size(); ++i)
                seen.push_back(c.shown[k][i] < 0 ? -1 : shown(c.transfers[i]));
            gvdp_dma_release(v.get());
            EXPECT_EQ(seen, c.shown[k]) << "in the rows of line " << line;
            for (const Transfer& t : c.transfers) EXPECT_EQ(shown(t), t.length) << "the memories, after the rows";
        }
    }
    gvdp_dma_settle(v.get());
}

// A transfer cut short by the end of a pass or by a load, whose words all
// arrive at once then (gvdp_dma_settle), leaves the VDP's slots free: the
// next transfer moves its words from the start of its own line.
TEST_F(DmaTest, AfterATransferLetArriveAtOnceTheNextStartsAtItsOwnLine) {
    reg(1, 0x50);
    reg(12, 0x81);
    reg(15, 2);
    gvdp_begin_scanline(v.get(), 200);
    transfer(0x000100, 6000, CODE_VRAM_WRITE, 0x4000);  // through the blank and far into the next display
    gvdp_dma_settle(v.get());
    for (int line = 0; line <= 100; ++line) gvdp_begin_scanline(v.get(), line);
    transfer(0x000100, 16, CODE_VRAM_WRITE, 0x1000);
    gvdp_begin_scanline(v.get(), 101);
    gvdp_dma_hold_back(v.get());
    int shown = 0;
    for (int at = 0x1000; at < 0x1020; at += 2) shown += (v->vram[at] | v->vram[at + 1]) != 0;
    gvdp_dma_release(v.get());
    EXPECT_EQ(shown, 9) << "words in the rows of the line after the transfer's";
    gvdp_dma_settle(v.get());
}

TEST_F(DmaTest, SourceWrapsInsideIts128KWindow) {
    reg(1, 0x10);
    transfer(0x01FFFE, 2, CODE_VRAM_WRITE, 0x0100);
    EXPECT_EQ(source.reads, (std::vector<uint32_t>{0x01FFFE, 0x000000}));
    source.reads.clear();
    transfer(0xFFFFFE, 2, CODE_VRAM_WRITE, 0x0100);
    EXPECT_EQ(source.reads, (std::vector<uint32_t>{0xFFFFFE, 0xFE0000}));
    EXPECT_EQ(last_event().kind, GVDP_EVT_DMA_68K);
    EXPECT_EQ(last_event().src, 0xFFFFFEu);
    EXPECT_EQ(last_event().len, 2);
}

TEST_F(DmaTest, WordsGoToTheSelectedTarget) {
    reg(1, 0x10);
    transfer(0x000100, 2, CODE_VRAM_WRITE, 0x0400);
    EXPECT_EQ(v->vram[0x0400], 0x00);
    EXPECT_EQ(v->vram[0x0401], 0x80);
    EXPECT_EQ(v->vram[0x0403], 0x81);
    EXPECT_EQ(v->address, 0x0404);
    transfer(0x000100, 2, CODE_CRAM_WRITE, 0x0004);
    EXPECT_EQ(v->cram[2], 0x0080);
    EXPECT_EQ(v->cram[3], 0x0080);  // $81 masked with $0EEE
    transfer(0x000100, 1, CODE_VSRAM_WRITE, 0x0002);
    EXPECT_EQ(v->vsram[1], 0x0080);
}

TEST_F(DmaTest, DisabledOrSourcelessTransfersOnlyLog) {
    transfer(0x000100, 4, CODE_VRAM_WRITE, 0x0400);  // register 1 bit 4 clear
    EXPECT_EQ(last_event().kind, GVDP_EVT_DMA_SKIP);
    EXPECT_EQ(last_event().reason, 1);
    EXPECT_EQ(last_event().src, 0x100u);
    EXPECT_EQ(v->code & 0x20, 0x20);
    EXPECT_TRUE(source.reads.empty());

    reg(1, 0x10);
    v->bus_read = nullptr;
    transfer(0x000100, 4, CODE_VRAM_WRITE, 0x0400);
    EXPECT_EQ(last_event().kind, GVDP_EVT_DMA_68K);
    EXPECT_EQ(last_event().reason, 2);
    EXPECT_EQ(gvdp_consume_68k_stall(v.get()), 0u);
    EXPECT_EQ(v->address, 0x0400);
}

TEST_F(VdpTest, StatusReadsAlternateTheHBlankBitAndClearTheVIntFlag) {
    v->vint_pending = 1;
    v->in_vblank = 1;
    EXPECT_EQ(gvdp_peek_status(v.get()), 0x3688);
    EXPECT_EQ(gvdp_read_control(v.get()), 0x3688);  // V-int flag set, H-blank clear
    EXPECT_EQ(gvdp_read_control(v.get()), 0x360C);  // flag cleared, H-blank set
    EXPECT_EQ(gvdp_read_control(v.get()), 0x3608);
    v->sprite_overflow = 1;
    v->sprite_collision = 1;
    EXPECT_EQ(gvdp_read_control(v.get()), 0x3668 | 0x04);
    gvdp_write_control(v.get(), 0x4000);
    gvdp_read_control(v.get());  // a status read ends a half-written command
    EXPECT_EQ(v->control_pending, 0);
}

// The V counter of the 224-line display runs $00-$EA, jumps back to $E5 at
// line 235 and reads $FF on the frame's last line; the 240-line display
// counts the lines plainly. The low byte is $80 outside the H-blank.
TEST_F(VdpTest, HvCounter) {
    struct Case {
        uint8_t reg1;
        uint16_t line;
        uint8_t in_hblank;
        uint16_t value;
    };
    const Case cases[] = {
        {0x00, 0, 0, 0x0080},   {0x00, 0, 1, 0x0000},   {0x00, 100, 0, 0x6480}, {0x00, 224, 0, 0xE080},
        {0x00, 234, 0, 0xEA80}, {0x00, 235, 0, 0xE580}, {0x00, 255, 1, 0xF900}, {0x00, 260, 0, 0xFE80},
        {0x00, 261, 0, 0xFF80}, {0x08, 235, 0, 0xEB80}, {0x08, 255, 1, 0xFF00}, {0x08, 256, 0, 0x0080},
        {0x08, 261, 0, 0x0580},
    };
    for (const Case& c : cases) {
        reg(1, c.reg1);
        v->scanline = c.line;
        v->in_hblank = c.in_hblank;
        EXPECT_EQ(gvdp_read_hv_counter(v.get()), c.value) << c.line << " " << int(c.in_hblank) << " reg1 " << int(c.reg1);
        EXPECT_EQ(gvdp_v_counter(v.get()), c.value >> 8) << c.line;
    }
}

std::vector<int> hint_lines(GVDP* v, int frames) {
    std::vector<int> lines;
    for (int f = 0; f < frames; ++f) {
        for (int line = 0; line < 262; ++line) {
            if (gvdp_begin_scanline(v, line) & 1) lines.push_back(line);
        }
    }
    return lines;
}

TEST_F(VdpTest, HInterruptLines) {
    reg(0, 0x10);
    struct Case {
        uint8_t interval;
        std::vector<int> first_lines;
    };
    const Case cases[] = {
        {0, {0, 1, 2, 3}},
        {1, {1, 3, 5, 7}},
        {10, {10, 21, 32, 43}},  // N, 2N+1, 3N+2, ...
        {223, {223}},
    };
    for (const Case& c : cases) {
        reg(10, c.interval);
        hint_lines(v.get(), 1);  // settle the counter through one blanking period
        std::vector<int> lines = hint_lines(v.get(), 1);
        ASSERT_GE(lines.size(), c.first_lines.size());
        EXPECT_EQ(std::vector<int>(lines.begin(), lines.begin() + c.first_lines.size()), c.first_lines)
            << int(c.interval);
        for (int line : lines) EXPECT_LT(line, 224);
    }
    reg(10, 0);
    EXPECT_EQ(hint_lines(v.get(), 1).size(), 1u);  // the counter loaded with 223 runs out first
    EXPECT_EQ(hint_lines(v.get(), 1).size(), 224u);
    reg(0, 0x00);  // disabled: the counter runs but reports nothing
    EXPECT_TRUE(hint_lines(v.get(), 1).empty());
}

// The first line below the display holds the V-interrupt: the VDP raises
// it there (its status flag set whether or not it reaches the processors),
// 788 master clocks in with 320 pixels, 770 with 256. The blank flag is set
// on that line and cleared as the frame's last line begins.
TEST_F(VdpTest, VerticalBlankAndVInterrupt) {
    struct Case {
        uint8_t reg1;
        uint8_t reg12;
        int vint_line;
        bool reported;
        uint32_t point;
    };
    const Case cases[] = {
        {0x20, 0x81, 224, true, 788}, {0x28, 0x81, 240, true, 788}, {0x00, 0x81, 224, false, 788},
        {0x20, 0x00, 224, true, 770},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "reg1 " << int(c.reg1) << " reg12 " << int(c.reg12));
        reg(1, c.reg1);
        reg(12, c.reg12);
        EXPECT_EQ(gvdp_vint_point(v.get()), c.point);
        for (int line = 0; line < 262; ++line) {
            v->vint_pending = 0;
            int flags = gvdp_begin_scanline(v.get(), line);
            EXPECT_EQ(v->scanline, line);
            EXPECT_EQ((flags & 2) != 0, line == c.vint_line) << line;
            EXPECT_EQ(v->vint_pending, 0) << line << ": the flag waits for the point";
            EXPECT_EQ(v->in_vblank, line >= c.vint_line && line < 261 ? 1 : 0) << line;
            if (flags & 2) {
                EXPECT_EQ(gvdp_raise_vint(v.get()), c.reported ? 1 : 0);
                EXPECT_EQ(v->vint_pending, 1);
            }
        }
    }
    // A blank flag left set at the end of a frame (a state saved under the
    // rule that cleared it at line 0) is the line's own from the next line on.
    v->in_vblank = 1;
    gvdp_begin_scanline(v.get(), 0);
    EXPECT_EQ(v->in_vblank, 0);
}

TEST_F(VdpTest, GeometryQueries) {
    reg(12, 0x07);
    reg(1, 0x48);
    reg(0, 0x10);
    EXPECT_EQ(gvdp_screen_width(v.get()), 320);
    EXPECT_EQ(gvdp_screen_height(v.get()), 240);
    EXPECT_EQ(gvdp_interlace_double(v.get()), 1);
    EXPECT_EQ(gvdp_output_height(v.get()), 480);
    EXPECT_EQ(gvdp_display_enabled(v.get()), 1);
    EXPECT_EQ(gvdp_hint_enabled(v.get()), 1);
    reg(12, 0x02);  // only one of the two interlace bits
    EXPECT_EQ(gvdp_interlace_double(v.get()), 0);
}

TEST_F(VdpTest, EventRingKeepsTheNewestSixteenThousand) {
    uint32_t seq = g_gvdp_event_seq;
    for (uint32_t i = 0; i < kGvdpEventCount + 5; ++i) reg(7, static_cast<uint8_t>(i));
    EXPECT_EQ(g_gvdp_event_seq, seq + kGvdpEventCount + 5);
    uint32_t newest = g_gvdp_event_seq - 1;
    EXPECT_EQ(g_gvdp_events[newest & (kGvdpEventCount - 1)].seq, newest);
    EXPECT_EQ(g_gvdp_events[(newest + 1) & (kGvdpEventCount - 1)].seq, newest + 1 - kGvdpEventCount);
}

TEST_F(VdpTest, ResetClearsPortStateAndKeepsMemories) {
    v->vram[5] = 9;
    gvdp_vram_changed();
    v->reg[15] = 0;
    access(CODE_VRAM_WRITE, 0x1234);
    v->in_vblank = 1;
    gvdp_reset(v.get());
    EXPECT_EQ(v->address, 0);
    EXPECT_EQ(v->code, 0);
    EXPECT_EQ(v->in_vblank, 0);
    EXPECT_EQ(v->reg[15], 2);
    EXPECT_EQ(v->vram[5], 9);
}

}  // namespace
