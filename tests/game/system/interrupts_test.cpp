// The interrupt handlers and frame waits on the real scheduler and machine:
// the game fiber runs a test body that calls the routines, the machine's
// frame loop delivers the vertical interrupt through the RAM jump slot to
// func_0B5FF0, and the waits are measured in handler runs.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "brmk_layout.h"
#include "brmk_routines.h"
#include "genesis_bus.h"
#include "genesis_machine.h"
#include "glue_harness.h"
#include "recomp_kit.h"

namespace {

using namespace brmk;

uint16_t peek16(uint32_t addr) { return glue_peek16(addr); }
uint8_t peek8(uint32_t addr) { return glue_peek8(addr); }

// A cartridge image with an initial stack pointer of 0, a bare RTS at the
// sound tick, which the handler calls and which belongs to another service
// (a miss there may run in the floor), and an identity direction table for
// the joypad read, so that the pads' buttons reach joypad_buttons as held.
std::vector<uint8_t> test_rom() {
    std::vector<uint8_t> rom(0x200000, 0);
    rom[0x1FDC20] = 0x4E;
    rom[0x1FDC21] = 0x75;
    for (uint32_t i = 0; i < 16; ++i) rom[pad_direction_remap + i] = static_cast<uint8_t>(i);
    return rom;
}

// Calls a routine the way a translated JSR abs.l at $000F00 does.
void call(uint32_t entry) { (void)kit::jsr(kit::absl(entry), 0x000F00, 0x000F06); }

// The VDP's vertical counter (the high byte of the HV counter).
uint8_t vcounter() { return static_cast<uint8_t>(m68k_read8(vdp_hv_counter)); }

class InterruptsAndWaits : public ::testing::Test {
protected:
    void SetUp() override {
        glue_harness::start(test_rom());
        machine_init();
        testadapter::spec.call_vblank = [] { recomp_call_addr(ram_vblank_vector); };
        testadapter::spec.call_hblank = [] { recomp_call_addr(ram_hblank_vector); };
        // Display and vertical interrupt on.
        gbus_write16(&g_machine.bus, vdp_ctrl_port, 0x8164);
        // The game's start-up: both RAM jump slots and the armed flag.
        install(ram_vblank_vector, 0x0B5FF0);
        install(ram_hblank_vector, 0x0B600E);
        glue_poke8(vblank_armed_flag, 0xFF);
        // Both pads' TH lines are outputs.
        gbus_write8(&g_machine.bus, io_ctrl_port_1, 0x40);
        gbus_write8(&g_machine.bus, io_ctrl_port_2, 0x40);
    }
    void TearDown() override { glue_harness::stop(); }
    // A fresh start for the next case of a table.
    void restart() {
        TearDown();
        SetUp();
    }

    static void install(uint32_t slot, uint32_t target) {
        glue_poke16(slot, 0x4EF9);
        glue_poke32(slot + 2, target);
    }

    // Pad 1's held buttons (the pad mask's low byte has the game's own bit
    // order); the handler's joypad read turns them into joypad_buttons.
    static void hold(uint8_t buttons) { g_machine.bus.pad[0] = buttons; }

    // The body runs on the game fiber with interrupts enabled (mask 3).
    void body(std::function<void()> fn) {
        glue_harness::set_body([fn] {
            g_cpu.SR = 0x2300;
            fn();
        });
    }

    // One frame tick as the host runs it.
    static void frame() {
        glue_reset_frame_sync();
        glue_sched_frame_begin();
        machine_run_frame(nullptr, nullptr);
        glue_service_vblank();
        glue_end_of_wall_frame();
    }
    // Runs frames until the body returned (at most `limit`); the frames run.
    static int frames_until_done(int limit = 20) {
        int n = 0;
        while (!glue_harness::body_done() && n < limit) {
            frame();
            ++n;
        }
        return n;
    }
};

TEST_F(InterruptsAndWaits, WaitNFramesWaitsD7PlusOneBlanks) {
    struct Case { uint16_t d7; int blanks; };
    bool first = true;
    for (const Case c : {Case{0, 1}, Case{2, 3}}) {
        if (!first) restart();
        first = false;
        uint16_t before = 0, after = 0;
        uint32_t d7 = 0;
        body([&] {
            g_cpu.D[7] = 0x12340000u | c.d7;
            before = peek16(frame_counter);
            call(0x0B6230);
            after = peek16(frame_counter);
            d7 = g_cpu.D[7];
        });
        frames_until_done();
        ASSERT_TRUE(glue_harness::body_done());
        EXPECT_EQ(after - before, c.blanks) << "D7.w = " << c.d7;
        EXPECT_EQ(d7, 0x1234FFFFu);
    }
}

TEST_F(InterruptsAndWaits, LineLimitedWaitReturnsAtLine209AndDisarms) {
    uint8_t line_in = 0, line_out = 0, armed = 0xAA, done = 0xAA;
    uint16_t frames_in = 0, frames_out = 0;
    uint32_t d0 = 0, a0 = 0, a1 = 0;
    body([&] {
        call(0x0B61C0);  // to a vertical blank, leaving the done flag set
        for (uint8_t v = vcounter(); v < 100 || v >= 200; v = vcounter()) m68k_account(8);
        line_in = vcounter();
        frames_in = peek16(frame_counter);
        call(0x0B61D0);
        line_out = vcounter();
        frames_out = peek16(frame_counter);
        armed = peek8(vblank_armed_flag);
        done = peek8(vblank_done_flag);
        d0 = g_cpu.D[0];
        a0 = g_cpu.A[0];
        a1 = g_cpu.A[1];
    });
    frames_until_done();
    ASSERT_TRUE(glue_harness::body_done());
    EXPECT_GE(line_in, 100);
    EXPECT_LT(line_in, 200);
    EXPECT_EQ(line_out, 209);
    EXPECT_EQ(frames_out, frames_in) << "returned without seeing the blank";
    EXPECT_EQ(armed, 0);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(d0 & 0xFFFF, 209u);
    EXPECT_EQ(a0, vdp_hv_counter);
    EXPECT_EQ(a1, vdp_ctrl_port);
    // The next handler copies the cleared armed flag into the done flag.
    frame();
    EXPECT_EQ(peek8(vblank_done_flag), 0);
}

TEST_F(InterruptsAndWaits, LineLimitedWaitDuringTheBlankReturnsAtOnce) {
    uint16_t frames_in = 0, frames_out = 0;
    uint32_t d1 = 0;
    uint8_t done = 0xAA;
    body([&] {
        call(0x0B61C0);  // returns right after the handler, in the blank
        frames_in = peek16(frame_counter);
        call(0x0B61D0);
        frames_out = peek16(frame_counter);
        done = peek8(vblank_done_flag);
        d1 = g_cpu.D[1];
    });
    frames_until_done();
    ASSERT_TRUE(glue_harness::body_done());
    EXPECT_EQ(frames_out, frames_in);
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(d1 & 0x0008) << "D1.w holds the status word with the blank bit";
}

TEST_F(InterruptsAndWaits, LevelWaitAcceptsALeftOverFlagElseWaitsForTheNextBlank) {
    uint16_t f0 = 0, f1 = 0, f2 = 0;
    uint8_t done1 = 0xAA, done2 = 0xAA;
    body([&] {
        call(0x0B61C0);  // the done flag is left set
        f0 = peek16(frame_counter);
        call(0x0B620E);  // accepts it at once
        f1 = peek16(frame_counter);
        done1 = peek8(vblank_done_flag);
        call(0x0B620E);  // now waits for the next handler
        f2 = peek16(frame_counter);
        done2 = peek8(vblank_done_flag);
    });
    frames_until_done();
    ASSERT_TRUE(glue_harness::body_done());
    EXPECT_EQ(f1, f0);
    EXPECT_EQ(done1, 0);
    EXPECT_EQ(f2, f0 + 1);
    EXPECT_EQ(done2, 0);
}

TEST_F(InterruptsAndWaits, WaitOrButtonAlwaysWaitsOneBlank) {
    struct Case { uint8_t buttons; uint16_t d7; int blanks; uint16_t d7_after; };
    const Case cases[] = {
        {0x80, 5, 1, 5},       // Start held: one blank, no decrement
        {0x0F, 2, 3, 0xFFFF},  // only bits below the mask: all frames pass
        {0x00, 0, 1, 0xFFFF},
    };
    bool first = true;
    for (const Case& c : cases) {
        if (!first) restart();
        first = false;
        hold(c.buttons);
        uint16_t before = 0, after = 0;
        uint32_t d0 = 0, d7 = 0;
        body([&] {
            g_cpu.D[0] = 0xCAFEBABE;
            g_cpu.D[7] = c.d7;
            before = peek16(frame_counter);
            call(0x0B6238);
            after = peek16(frame_counter);
            d0 = g_cpu.D[0];
            d7 = g_cpu.D[7];
        });
        frames_until_done();
        ASSERT_TRUE(glue_harness::body_done());
        EXPECT_EQ(after - before, c.blanks) << int(c.buttons);
        EXPECT_EQ(d7 & 0xFFFF, c.d7_after) << int(c.buttons);
        EXPECT_EQ(d0, 0xCAFEBABEu);
    }
}

TEST_F(InterruptsAndWaits, WaitForReleaseReturnsOnceTheButtonsAreUp) {
    glue_poke8(joypad_buttons, 0x40);  // as the last blank's read left it
    hold(0x40);
    uint32_t d0 = 0;
    body([&] {
        g_cpu.D[0] = 0x11223344;
        call(0x0B67AC);
        d0 = g_cpu.D[0];
    });
    frame();
    frame();
    EXPECT_FALSE(glue_harness::body_done());
    hold(0x0F);  // A released; only low bits left
    frame();
    EXPECT_TRUE(glue_harness::body_done());
    EXPECT_EQ(d0, 0x11223344u);
}

TEST_F(InterruptsAndWaits, FrameCounterCountsHandlerRunsAndWraps) {
    glue_poke16(frame_counter, 0xFFFD);
    body([] {});  // the fiber then idles at interrupt polls
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(peek16(frame_counter), uint16_t(0xFFFD + 10));
    // With nothing armed the handler copies 0 into the done flag.
    glue_poke8(vblank_armed_flag, 0);
    glue_poke8(vblank_done_flag, 0xFF);
    frame();
    EXPECT_EQ(peek8(vblank_done_flag), 0);
}

std::set<uint16_t> g_backdrop_words;
uint16_t g_backdrop_high;

TEST_F(InterruptsAndWaits, ErrorHaltPaintsTheBackdropWhileTheHandlerRuns) {
    g_backdrop_words.clear();
    g_mem_write_trace_fn = [](uint32_t addr, uint8_t value, uint32_t) {
        if (addr == vdp_data_port) g_backdrop_high = value;
        if (addr == vdp_data_port + 1) g_backdrop_words.insert(uint16_t(g_backdrop_high << 8 | value));
    };
    body([] { call(0x0B6D20); });
    const uint16_t f0 = peek16(frame_counter);
    for (int i = 0; i < 3; ++i) frame();
    g_mem_write_trace_fn = nullptr;
    EXPECT_FALSE(glue_harness::body_done());
    EXPECT_EQ(peek16(frame_counter), f0 + 3) << "the vertical-blank handler keeps running";
    EXPECT_GT(g_backdrop_words.size(), 100u) << "the HV counter keeps changing what colour 0 gets";
    EXPECT_EQ(g_machine.vdp.reg[15], 0);
    EXPECT_EQ(g_cpu.A[6], vdp_data_port);
}

// Routines run directly on the scheduler context, as a tool would.
class DirectRoutines : public InterruptsAndWaits {};

TEST_F(DirectRoutines, RasterRoutineScrollsPlaneAByTheNextTableWord) {
    glue_poke16(raster_line, 5);
    glue_poke32(y_accel, raster_table);
    glue_poke16(raster_table, 0x0020);
    g_cpu.A[6] = vdp_data_port;
    g_cpu.A[0] = 0x12345678;
    g_cpu.D[0] = 0xABCD1234;
    g_cpu.USP = 0x00FF0000;
    // An exception frame for its RTE: SR, then the interrupted PC.
    g_cpu.A[7] = 0xFFFF80 - 6;
    glue_poke16(g_cpu.A[7], 0x2000);
    glue_poke32(g_cpu.A[7] + 2, 0x000400);
    g_rte_pending_ptr = &s_rte_dummy;
    const uint32_t c0 = g_audio_cycle_counter;
    recomp_call_addr(0x0AE182);
    g_rte_pending_ptr = &s_rte_real;
    EXPECT_EQ(g_machine.vdp.vsram[0], 0x001A);
    EXPECT_EQ(peek16(raster_line), 6);
    EXPECT_EQ(glue_peek32(y_accel), raster_table + 2);
    EXPECT_EQ(g_cpu.A[0], 0x12345678u);
    EXPECT_EQ(g_cpu.D[0], 0xABCD1234u);
    EXPECT_EQ(g_cpu.A[7], 0xFFFF80u);
    EXPECT_EQ(g_cpu.PC, 0x000400u);
    EXPECT_EQ(g_cpu.SR, 0x2000);
    // move usp 4, move.w d0,-(sp) 8, move.l #,d16(a6) 24, addq.w abs.w 16,
    // movea.l abs.w 16, move.w (a0)+ 8, sub.w abs.w 12, move.w d0,(a6) 8,
    // move.l a0,abs.w 16, move.w (sp)+ 8, move usp 4, rte 20.
    EXPECT_EQ(g_audio_cycle_counter - c0, 144u);
}

TEST_F(DirectRoutines, SpriteTileOffsetFromItsConfiguration) {
    struct Case { uint16_t config; uint16_t offset; };
    for (const Case c : {Case{0x0100, 0x0040}, Case{0x0000, 0x0000}, Case{0x00FD, 0x0040}}) {
        glue_poke16(sprite_tile_config, c.config);
        g_cpu.D[0] = 0xFFFF0000;
        call(0x0AE234);
        EXPECT_EQ(peek16(sprite_tile_offset), c.offset) << c.config;
        EXPECT_EQ(g_cpu.D[0], 0xFFFF0000u | c.offset);
    }
}

TEST_F(DirectRoutines, InterruptAndReturnStubsAreDistinctRoutines) {
    const uint32_t stubs[] = {0x0B600E, 0x0B6010, 0x0C5B50, 0x0C5B52, 0x0C5B54};
    std::set<RecompFuncPtr> seen;
    for (uint32_t a : stubs) {
        RecompFuncPtr fn = recomp_lookup(a);
        ASSERT_NE(fn, nullptr) << std::hex << a;
        seen.insert(fn);
    }
    EXPECT_EQ(seen.size(), 5u);
    const uint32_t c0 = g_audio_cycle_counter;
    call(0x0C5B52);
    EXPECT_EQ(g_audio_cycle_counter - c0, 20u + 16);
    EXPECT_EQ(g_cpu.A[7], 0u);
}

TEST_F(DirectRoutines, GameTableKnowsTheHookSites) {
    for (uint32_t a : {0x0A1704u, 0x0A1714u, 0x0AE14Cu, 0x0B6D88u, 0x0B6DE4u, 0x0B6FA2u, 0x0B6FB8u, 0x0BD424u})
        EXPECT_EQ(game_instruction_hook_site(a), 1) << std::hex << a;
    for (uint32_t a : {0u, 0x0A1706u, 0x0BD426u, 0xFFFFFFu}) EXPECT_EQ(game_instruction_hook_site(a), 0) << std::hex << a;
    EXPECT_EQ(game_dispatch_table_addr(game_dispatch_table_size()), 0u);
}

}  // namespace
