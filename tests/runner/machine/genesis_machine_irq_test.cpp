// The frame loop with the runtime's game fiber running: a test body stands
// in for the 68000 program and the adapter's interrupt hooks for its
// handlers, so the lines on which the interrupts arrive, the H-interrupt
// enable read after the chunk, the latched V-interrupt and the DMA stall are
// seen end to end.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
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

TEST_F(MachineIrqTest, HInterruptEnableIsReadAsTheLineBegins) {
    // With an interval of 0 every active line is due. The interrupt comes in
    // the blank before its line, ahead of the line's chunk: the game enables
    // it during line 0's chunk, so line 1 is the first to get one; it
    // switches it off during line 100's chunk, after line 100's came, so
    // line 101 is the first to get none.
    game({{0, 0x14}, {1, 0x44}, {10, 0}}, [] {
        if (g_machine.vdp.scanline == 100) m68k_write16(0xC00004, 0x8004);
    });
    frame();
    ASSERT_EQ(s_hint_lines.size(), 100u);
    EXPECT_EQ(s_hint_lines.front(), 1);
    EXPECT_EQ(s_hint_lines.back(), 100);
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

// The 68000 time each line gives the game, counted in single cycles with
// every instruction checking the budget: the line of the V-interrupt, split
// at the VDP's point, gives as much as any other, and so do the lines on
// either side of the boundary between two passes (after line 223).
std::map<int, int> s_line_cycles;

TEST_F(MachineIrqTest, EveryLineAroundTheBlankGivesTheGameItsWholeAllowance) {
    glue_harness::set_body([] {
        vdp_reg(1, 0x64);
        vdp_reg(12, 0x81);
        g_cpu.SR = 0x2000;
        g_cycle_accumulator = kBudgetCheckAccumulator + 1;
        glue_account_rearm();
        for (;;) {
            s_line_cycles[g_machine.vdp.scanline] += 1;
            m68k_account(1);
        }
    });
    frame();
    s_line_cycles.clear();
    frame();
    frame();
    // 488 cycles a line at the speed ratio of 5/4.
    for (int line : {222, 223, 224, 225, 261, 0, 1}) EXPECT_EQ(s_line_cycles[line], 2 * 610) << "line " << line;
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

// The H-interrupt the counter gives line N comes in the blank before row N is
// shown: what its handler changes shows from row N on.
TEST_F(MachineIrqTest, WhatAnHInterruptOfLineNChangesShowsFromRowN) {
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

// A V-interrupt handler that answers pad 1 at once (the backdrop red while
// B is held, else blue): a press set before a pass is read by the
// V-interrupt that opens the pass, so the pass's own picture shows it, and
// a release the same way. The first pass after power-on runs the first
// frame from the top, then its blank and the second frame's picture.
TEST_F(MachineIrqTest, APressSetBeforeAPassShowsInThatPassesPicture) {
    game({{1, 0x64}, {7, 0x00}, {12, 0x81}});
    testadapter::spec.call_vblank = [] {
        m68k_write8(0xA10009, 0x40);  // TH an output, high: the pad gives Up ... B, C
        m68k_write8(0xA10003, 0x40);
        set_backdrop((m68k_read8(0xA10003) & 0x10) ? 0x0E00 : 0x000E);
    };
    constexpr uint32_t kRed = 0xFFFF0000u;
    constexpr uint32_t kBlue = 0xFF0000FFu;
    const struct {
        uint16_t pad;
        uint32_t shown;
    } passes[] = {{0, kBlue}, {GPAD_B, kRed}, {GPAD_B, kRed}, {0, kBlue}, {GPAD_B, kRed}};
    std::vector<Row> rows(224);
    int pass = 0;
    for (const auto& p : passes) {
        machine_set_pad(0, p.pad);
        glue_reset_frame_sync();
        glue_sched_frame_begin();
        machine_run_frame_ex(keep_row, &rows, nullptr);
        glue_service_vblank();
        glue_end_of_wall_frame();
        for (int line : {0, 111, 223}) EXPECT_EQ(rows[line].first, p.shown) << "pass " << pass << " row " << line;
        ++pass;
    }
    EXPECT_EQ(machine_pass_cycles(), 262 * 3420u);
}

// The screen of the transfer cases: plane A covered with tile $400, whose
// pattern is colour 1 (red); the transfer's source in work RAM, `bytes`
// long, ends with the tile's new pattern in colour 2 (green).
constexpr uint16_t kTile = 0x400;  // pattern at $8000
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;

void tile_screen(uint32_t bytes) {
    GVDP& v = g_machine.vdp;
    for (int cell = 0; cell < 32 * 32; ++cell) {
        v.vram[0xC000 + cell * 2] = static_cast<uint8_t>(kTile >> 8);
        v.vram[0xC000 + cell * 2 + 1] = static_cast<uint8_t>(kTile);
    }
    for (int b = 0; b < 32; ++b) v.vram[kTile * 32 + b] = 0x11;
    gvdp_vram_changed();
    for (uint16_t index : {0, 1, 2}) {
        gbus_write16(&g_machine.bus, 0xC00004, static_cast<uint16_t>(0xC000 | index * 2));
        gbus_write16(&g_machine.bus, 0xC00004, 0x0000);
        gbus_write16(&g_machine.bus, 0xC00000, index == 0 ? 0x0000 : index == 1 ? 0x000E : 0x00E0);
    }
    std::memset(g_ram, 0, bytes);
    std::memset(g_ram + bytes - 32, 0x22, 32);
}

// The game's side of the screen: display, V-interrupt and DMA on, 320
// pixels, plane A at $C000, every instruction checking the budget.
void open_tile_screen() {
    g_cpu.SR = 0x2000;
    g_cycle_accumulator = kBudgetCheckAccumulator + 1;
    glue_account_rearm();
    for (uint16_t reg : {0x8174, 0x8230, 0x8407, 0x8C81, 0x8F02}) m68k_write16(0xC00004, reg);
}

// A 68000-to-VRAM transfer of `words` words from $FF0000 + `offset` to
// where the source's last word lands on the tile's last.
void send_to_tile(uint32_t offset, uint32_t words, uint32_t bytes) {
    const uint32_t source = (0xFF0000 + offset) >> 1;
    const uint16_t to = static_cast<uint16_t>(kTile * 32 + 32 - bytes + offset);
    for (uint32_t reg : {0x9300 | (words & 0xFF), 0x9400 | (words >> 8 & 0xFF), 0x9500 | (source & 0xFF),
                         0x9600 | (source >> 8 & 0xFF), 0x9700 | (source >> 16 & 0x7F)})
        m68k_write16(0xC00004, reg);
    m68k_write16(0xC00004, static_cast<uint16_t>(0x4000 | (to & 0x3FFF)));
    m68k_write16(0xC00004, static_cast<uint16_t>(0x0080 | to >> 14));
}

void run_pass(std::vector<Row>* rows) {
    glue_reset_frame_sync();
    glue_sched_frame_begin();
    machine_run_frame_ex(keep_row, rows, nullptr);
    glue_service_vblank();
    glue_end_of_wall_frame();
}

// A DMA queue flush longer than the blank, sent by the game as soon as the
// V-interrupt's handler has run: eight transfers of 500 words to VRAM, the
// last 16 words of the last one the tile's new pattern. The VDP moves one
// transfer after another in its access slots, a byte a slot: the blank's
// free slots take 7,585 of the 8,000 bytes and the rest come at the
// display's 18 a line, so the new pattern reaches the beam some twenty
// lines into the picture, although the 68000, whose stalls the speed ratio
// shortens, has sent the last transfer before the blank's end. The top rows
// show the old pattern, the rows below the new one, and the next picture
// the new one throughout; the memories hold each transfer whole from its
// start, as the 68000 sees them.
bool s_flush_due;
bool s_flush_sent;
constexpr uint32_t kFlushEntries = 8;
constexpr uint32_t kFlushWords = 500;

TEST_F(MachineIrqTest, TheLastEntriesOfAFlushLongerThanTheBlankReachTheTopRowsAFrameLate) {
    tile_screen(kFlushEntries * kFlushWords * 2);
    s_flush_due = false;
    s_flush_sent = false;
    testadapter::spec.call_vblank = [] {
        if (!s_flush_sent) s_flush_due = true;
        s_flush_sent = true;
    };
    glue_harness::set_body([] {
        open_tile_screen();
        for (;;) {
            if (s_flush_due) {
                s_flush_due = false;
                for (uint32_t e = 0; e < kFlushEntries; ++e)
                    send_to_tile(e * kFlushWords * 2, kFlushWords, kFlushEntries * kFlushWords * 2);
            }
            glue_yield_for_interrupt_poll();
        }
    });
    std::vector<Row> rows(224);
    for (int pass = 0; pass < 2; ++pass) {
        run_pass(&rows);
        EXPECT_EQ(g_machine.vdp.vram[kTile * 32 + 31], 0x22) << "pass " << pass;
        for (int line = 0; line < 224; ++line) {
            if (pass == 0 && line >= 8 && line < 32) continue;  // where the new pattern arrives
            const uint32_t expected = pass == 0 && line < 8 ? kRed : kGreen;
            EXPECT_EQ(rows[line].first, expected) << "pass " << pass << " row " << line;
        }
    }
}

// A transfer of 6,000 words started with the display on at line 200 has
// more than the blank's free slots still to move when the pass ends after
// line 223. The pass's end lets all of it arrive, so a state saved there
// shows in its next picture what the run that goes on shows: the whole
// transfer.
int s_send_at_line;

TEST_F(MachineIrqTest, APictureAfterAStateLoadedAtAPassesEndIsTheOneTheRunShows) {
    constexpr uint32_t kWords = 6000;
    tile_screen(kWords * 2);
    s_send_at_line = -1;
    glue_harness::set_body([] {
        open_tile_screen();
        for (;;) {
            if (g_machine.vdp.scanline == s_send_at_line) {
                s_send_at_line = -1;
                send_to_tile(0, kWords, kWords * 2);
            }
            glue_yield_for_interrupt_poll();
        }
    });
    std::vector<Row> rows(224);
    run_pass(&rows);
    s_send_at_line = 200;
    run_pass(&rows);
    EXPECT_EQ(rows[0].first, kRed);
    std::vector<uint8_t> blob(machine_rb_save(nullptr, 0));
    ASSERT_EQ(machine_rb_save(blob.data(), blob.size()), blob.size());

    std::vector<Row> going_on(224);
    run_pass(&going_on);
    ASSERT_EQ(machine_rb_load(blob.data(), blob.size()), 1);
    std::vector<Row> loaded(224);
    run_pass(&loaded);
    for (int line = 0; line < 224; ++line) {
        EXPECT_EQ(going_on[line].first, kGreen) << "row " << line;
        EXPECT_EQ(loaded[line].first, going_on[line].first) << "row " << line;
    }
}

// ---------------------------------------------------------------------------
// A small cartridge, interpreted, that scrolls plane A by 8 pixels once a
// frame: from the 68000 during line 100 (it polls the V counter), or from its
// H-interrupt handler, on line 99 (register 10 = 99); its V-interrupt handler
// sets the scroll back to 0 for the next picture. Plane A's columns are
// alternately white and clear over a black backdrop, so a row's first pixel
// is white unscrolled and black scrolled. The VDP draws each line from what
// it holds as the line begins while the 68000 runs beside it: a write during
// line 100 shows from row 101, while the H-interrupt of line 99, which comes
// in the blank before that row, shows from row 99.
const std::string kScrollingCart = std::string(glue_harness::kCartVectors) + R"(
reset:
    move.w  #0x2700,sr
    lea     0xC00004,a1
    lea     0xC00000,a0
    lea     regs(pc),a2
    moveq   #(regs_end-regs)/2-1,d0
1:  move.w  (a2)+,(a1)
    dbra    d0,1b
    move.l  #0xC0000000,(a1)       | colour 0 black, colour 1 white
    move.w  #0x0000,(a0)
    move.w  #0x0EEE,(a0)
    move.l  #0x40200000,(a1)       | tile 1: colour 1
    moveq   #7,d0
2:  move.l  #0x11111111,(a0)
    dbra    d0,2b
    move.l  #0x40000003,(a1)       | plane A: tiles 1, 0, 1, 0, ...
    move.w  #1023,d0
3:  move.w  #1,(a0)
    move.w  #0,(a0)
    dbra    d0,3b
    .if HINT
    move.w  #0x8014,(a1)           | the H-interrupt on
    st      (0xFF0001).l
    .endif
    move.w  #0x2000,sr
main:
    clr.b   (0xFF0000).l
4:  tst.b   (0xFF0000).l
    beq.s   4b
    tst.b   (0xFF0001).l
    bne.s   main                   | the H-interrupt scrolls
5:  move.w  (0xC00008).l,d0        | the V counter
    lsr.w   #8,d0
    cmpi.w  #100,d0
    bne.s   5b
    move.l  #0x7C000002,(0xC00004).l
    move.w  #8,(0xC00000).l
    bra.s   main
vblank:
    move.l  #0x7C000002,(0xC00004).l  | horizontal scroll table, $BC00
    move.w  #0,(0xC00000).l
    st      (0xFF0000).l
    rte
hblank:
    move.l  #0x7C000002,(0xC00004).l
    move.w  #8,(0xC00000).l
ignore:
    rte
regs:
    .word 0x8004, 0x8164, 0x8230, 0x8407, 0x8700, 0x8A63, 0x8B00, 0x8C81
    .word 0x8D2F, 0x8F02, 0x9001
regs_end:
)";

class MachineCartTest : public ::testing::Test {
protected:
    void TearDown() override {
        glue_shutdown();
        testadapter::reset();
    }
};

TEST_F(MachineCartTest, AScrollWrittenDuringALineShowsFromTheNextRowAndByAnHInterruptFromItsOwn) {
    struct Case {
        const char* what;
        bool hint;
        int first_scrolled;
    };
    const Case cases[] = {{"written during line 100", false, 101}, {"written by line 99's H-interrupt", true, 99}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> image =
            glue_harness::boot_cart(std::string("    .equ HINT, ") + (c.hint ? "1" : "0") + "\n" + kScrollingCart);
        std::vector<Row> rows(224);
        for (int pass = 0; pass < 3; ++pass) run_pass(&rows);
        for (int line = 0; line < 224; ++line)
            EXPECT_EQ(rows[line].first, line < c.first_scrolled ? 0xFFFFFFFFu : 0xFF000000u) << "row " << line;
        glue_shutdown();
    }
}

}  // namespace
