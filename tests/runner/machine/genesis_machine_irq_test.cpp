// The frame loop with the runtime's game fiber running: a test body stands
// in for the 68000 program and the adapter's interrupt hooks for its
// handlers, so the lines on which the interrupts arrive, the H-interrupt
// enable read after the chunk, the latched V-interrupt and the DMA stall are
// seen end to end.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "genesis_machine.h"
#include "genesis_runtime.h"
#include "glue_harness.h"

namespace {

std::vector<int> s_hint_lines;
std::vector<int> s_vint_lines;
std::vector<int> s_vint_in_vblank;

void record_hint() { s_hint_lines.push_back(g_machine.vdp.scanline); }

void record_vint() {
    s_vint_lines.push_back(g_machine.vdp.scanline);
    s_vint_in_vblank.push_back(g_machine.vdp.in_vblank);
}

class MachineIrqTest : public ::testing::Test {
protected:
    void SetUp() override {
        glue_harness::start();
        machine_init();
        testadapter::spec.call_hblank = record_hint;
        testadapter::spec.call_vblank = record_vint;
        s_hint_lines.clear();
        s_vint_lines.clear();
        s_vint_in_vblank.clear();
    }
    void TearDown() override { glue_harness::stop(); }
    static void vdp_reg(int index, uint8_t value) {
        m68k_write16(0xC00004, static_cast<uint32_t>(0x8000 | index << 8 | value));
    }
    void frame() {
        glue_reset_frame_sync();
        glue_sched_frame_begin();
        machine_run_frame_ex(nullptr, nullptr, nullptr);
        glue_service_vblank();
        glue_end_of_wall_frame();
    }
};

// The game body: interrupts open, the given registers written, then one
// interrupt poll per line, running `each_line` before each.
void game(std::vector<std::pair<int, uint8_t>> regs, void (*each_line)() = nullptr) {
    glue_harness::set_body([regs, each_line] {
        g_cpu.SR = 0x2000;
        for (auto [index, value] : regs) m68k_write16(0xC00004, static_cast<uint32_t>(0x8000 | index << 8 | value));
        for (;;) {
            if (each_line) each_line();
            glue_yield_for_interrupt_poll();
        }
    });
}

TEST_F(MachineIrqTest, HInterruptsFallOnLinesNAnd2NPlus1) {
    game({{0, 0x14}, {1, 0x44}, {10, 10}});
    frame();
    s_hint_lines.clear();
    frame();
    std::vector<int> expected;
    for (int line = 10; line < 224; line += 11) expected.push_back(line);
    EXPECT_EQ(s_hint_lines, expected);
    EXPECT_TRUE(s_vint_lines.empty());  // V-interrupts disabled
}

TEST_F(MachineIrqTest, VInterruptOncePerFrameAtTheFirstBlankLine) {
    game({{1, 0x64}});
    frame();
    frame();
    EXPECT_EQ(s_vint_lines, (std::vector<int>{224, 224}));
    EXPECT_EQ(s_vint_in_vblank, (std::vector<int>{1, 1}));
    EXPECT_EQ(g_machine.z80.int_pending, 1);
}

TEST_F(MachineIrqTest, HInterruptEnableIsReadAfterTheLinesChunk) {
    // With an interval of 0 every active line is due (from line 1: the game
    // enables the interrupt during line 0's chunk); the game switches it off
    // during line 100's chunk, so line 100 already gets none.
    game({{0, 0x14}, {1, 0x44}, {10, 0}}, [] {
        if (g_machine.vdp.scanline == 100) m68k_write16(0xC00004, 0x8004);
    });
    frame();
    ASSERT_EQ(s_hint_lines.size(), 99u);
    EXPECT_EQ(s_hint_lines.front(), 1);
    EXPECT_EQ(s_hint_lines.back(), 99);
}

TEST_F(MachineIrqTest, AMaskedVInterruptWaitsForTheMaskToDrop) {
    glue_harness::set_body([] {
        g_cpu.SR = 0x2700;
        vdp_reg(1, 0x64);
        for (;;) {
            if (g_machine.vdp.scanline == 230) g_cpu.SR = 0x2500;
            glue_yield_for_interrupt_poll();
        }
    });
    frame();
    EXPECT_EQ(s_vint_lines, (std::vector<int>{230}));
}

// What the game reads of the beam at the start of the lines around the
// blank (the V counter, and the blank and V-interrupt flags of the status
// word), and where the V-interrupt's handler runs: in line 224, once the
// game has run as much of that line as comes before the VDP's point (788
// master clocks with 320 pixels, 770 with 256: 112 and 110 of the line's
// 488 cycles, 140 and 137 at the speed ratio's 5/4). The status word read
// after the handler holds the V-interrupt flag that the point set.
struct BeamSeen {
    uint8_t v_counter;
    bool blank;
    bool vint_flag;
};

std::map<int, BeamSeen> s_beam;
uint32_t s_line_start_cycles;
int s_handler_line;
int32_t s_handler_cycles_in;
int s_flag_after_handler;

void beam_game() {
    g_cpu.SR = 0x2000;
    g_cycle_accumulator = kBudgetCheckAccumulator + 1;  // every instruction checks the budget
    glue_account_rearm();
    int last = -1;
    for (;;) {
        const int line = g_machine.vdp.scanline;
        if (line != last) {
            last = line;
            s_line_start_cycles = g_audio_cycle_counter;
            const uint8_t v_counter = static_cast<uint8_t>(m68k_read16(0xC00008) >> 8);
            const uint16_t status = m68k_read16(0xC00004);
            s_beam[line] = {v_counter, (status & 0x08) != 0, (status & 0x80) != 0};
        }
        if (s_handler_line >= 0 && s_flag_after_handler < 0) s_flag_after_handler = (m68k_read16(0xC00004) & 0x80) != 0;
        m68k_account(1);
    }
}

TEST_F(MachineIrqTest, TheBeamAroundTheBlankAsTheGameReadsIt) {
    struct Line {
        int line;
        BeamSeen seen;
    };
    const Line lines[] = {
        {223, {0xDF, false, false}}, {224, {0xE0, true, false}}, {234, {0xEA, true, false}},
        {235, {0xE5, true, false}},  {260, {0xFE, true, false}}, {261, {0xFF, false, false}},
        {0, {0x00, false, false}},
    };
    struct Mode {
        uint8_t reg12;
        int32_t cycles_in;
    };
    for (const Mode mode : {Mode{0x81, 140}, Mode{0x00, 137}}) {
        SCOPED_TRACE(testing::Message() << "register 12 = $" << std::hex << int(mode.reg12));
        glue_harness::stop();
        SetUp();
        s_handler_line = -1;
        s_flag_after_handler = -1;
        static uint8_t s_reg12;
        s_reg12 = mode.reg12;
        glue_harness::set_body([] {
            vdp_reg(1, 0x64);
            vdp_reg(12, s_reg12);
            beam_game();
        });
        testadapter::spec.call_vblank = [] {
            s_handler_line = g_machine.vdp.scanline;
            s_handler_cycles_in = static_cast<int32_t>(g_audio_cycle_counter - s_line_start_cycles);
        };
        frame();
        s_beam.clear();
        s_handler_line = -1;
        s_flag_after_handler = -1;
        frame();
        for (const Line& l : lines) {
            SCOPED_TRACE(l.line);
            ASSERT_TRUE(s_beam.count(l.line));
            const BeamSeen& seen = s_beam[l.line];
            EXPECT_EQ(seen.v_counter, l.seen.v_counter);
            EXPECT_EQ(seen.blank, l.seen.blank);
            EXPECT_EQ(seen.vint_flag, l.seen.vint_flag);
        }
        EXPECT_EQ(s_handler_line, 224);
        EXPECT_EQ(s_handler_cycles_in, mode.cycles_in) << "the game's cycles of line 224 before the handler";
        EXPECT_EQ(s_flag_after_handler, 1);
    }
}

// Backdrop colour 0 set through the ports, as a handler would.
void set_backdrop(uint16_t colour) {
    m68k_write16(0xC00004, 0xC000);
    m68k_write16(0xC00004, 0x0000);
    m68k_write16(0xC00000, colour);
}

struct Row {
    uint32_t first;
    int width;
};

void keep_row(void* user, int line, const uint32_t* argb, int width) {
    auto* rows = static_cast<std::vector<Row>*>(user);
    if (line >= 0 && line < static_cast<int>(rows->size())) (*rows)[line] = {width > 0 ? argb[0] : 0, width};
}

TEST_F(MachineIrqTest, WhatAnInterruptChangesDuringLineNShowsOnRowN) {
    game({{0, 0x14}, {1, 0x64}, {7, 0x00}, {10, 99}, {12, 0x81}});
    testadapter::spec.call_hblank = [] { set_backdrop(g_machine.vdp.scanline == 99 ? 0x000E : 0x00E0); };
    testadapter::spec.call_vblank = [] { set_backdrop(0x0000); };
    std::vector<Row> rows(224);
    for (int f = 0; f < 2; ++f) {
        glue_reset_frame_sync();
        glue_sched_frame_begin();
        machine_run_frame_ex(keep_row, &rows, nullptr);
        glue_service_vblank();
        glue_end_of_wall_frame();
    }
    for (int line = 0; line < 224; ++line) {
        uint32_t expected = line < 99 ? 0xFF000000u : line < 199 ? 0xFFFF0000u : 0xFF00FF00u;
        EXPECT_EQ(rows[line].first, expected) << line;
        EXPECT_EQ(rows[line].width, 320) << line;
    }
}

TEST_F(MachineIrqTest, DmaStallIsChargedToThe68000) {
    struct Case {
        uint8_t reg1;
        uint32_t stall;
    };
    // 16 words to VRAM, a byte a slot: display on in active display; display off.
    const Case cases[] = {{0x54, 32 * 488 / 18}, {0x14, 32 * 488 / 205}};
    for (const Case& c : cases) {
        machine_init();
        gbus_write16(&g_machine.bus, 0xC00004, static_cast<uint16_t>(0x8100 | c.reg1));
        gbus_write16(&g_machine.bus, 0xC00004, 0x8C81);  // 320 pixels
        gbus_write16(&g_machine.bus, 0xC00004, 0x9310);  // 16 words
        gbus_write16(&g_machine.bus, 0xC00004, 0x9400);
        gbus_write16(&g_machine.bus, 0xC00004, 0x9500);  // from $FF0000
        gbus_write16(&g_machine.bus, 0xC00004, 0x9680);
        gbus_write16(&g_machine.bus, 0xC00004, 0x977F);
        gbus_write16(&g_machine.bus, 0xC00004, 0x4000);
        g_audio_cycle_counter = 1000;
        gbus_write16(&g_machine.bus, 0xC00004, 0x0080);  // VRAM write with DMA
        EXPECT_EQ(g_audio_cycle_counter, 1000 + c.stall) << int(c.reg1);
    }
}

}  // namespace
