// Force-interpret mode (GENESIS_FORCE_INTERP and GENESIS_COSIM_WAITVBL_PC
// are read once, so this program sets them before any test runs): the
// interpreter floor drives the game from the reset vector, the routine at
// the wait address is replaced by the runtime's vertical-blank wait, and
// interrupts reach their handlers through the game's RAM jump slots, as on
// the translated path.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "asm.h"
#include "glue_harness.h"

namespace {

const bool g_env_set = [] {
    setenv("GENESIS_FORCE_INTERP", "1", 1);
    setenv("GENESIS_COSIM_WAITVBL_PC", "300", 1);
    return true;
}();

std::vector<uint8_t> program(const char* main_loop = R"(
        move.w  #0x2300,%sr
loop:   addq.l  #1,%d0
        bra.s   loop
    )") {
    std::vector<uint8_t> rom(0x800, 0);
    auto put32 = [&](uint32_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) rom[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
    };
    put32(0x00, 0x00FFFE00);  // initial stack pointer
    put32(0x04, 0x000200);    // reset entry
    put32(0x70, 0xFFFD0A);    // level 4: the game's H-blank jump slot
    put32(0x78, 0xFFFD10);    // level 6: the game's V-blank jump slot
    auto code = testasm::m68k(main_loop, 0x200);
    std::copy(code.begin(), code.end(), rom.begin() + 0x200);
    auto vbl = testasm::m68k(R"(
        addq.w  #1,0xFFF000
        rte
    )", 0x400);
    std::copy(vbl.begin(), vbl.end(), rom.begin() + 0x400);
    auto hbl = testasm::m68k(R"(
        addq.w  #1,0xFFF002
        rte
    )", 0x480);
    std::copy(hbl.begin(), hbl.end(), rom.begin() + 0x480);
    // The game's wait routine would spin forever; it is never interpreted.
    auto wait = testasm::m68k("self: bra.s self\n", 0x300);
    std::copy(wait.begin(), wait.end(), rom.begin() + 0x300);
    return rom;
}

TEST(ForceInterp, HandlersRunThroughTheRamJumpSlots) {
    ASSERT_TRUE(g_env_set);
    ASSERT_EQ(genesis_force_interp(), 1);
    glue_harness::start(program());
    // The game's jump slots: JMP $000400 and JSR-form JMP $000480.
    const uint8_t vslot[] = {0x4E, 0xF9, 0x00, 0x00, 0x04, 0x00};
    const uint8_t hslot[] = {0x4E, 0xB9, 0x00, 0x00, 0x04, 0x80};
    std::copy(vslot, vslot + 6, g_ram + 0xFD10);
    std::copy(hslot, hslot + 6, g_ram + 0xFD0A);
    g_cycle_accumulator = 300000;  // every instruction checks the budget
    testing::internal::CaptureStdout();
    glue_run_game_chunk(488);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[FORCE_INTERP] driving from reset PC $000200\n"), std::string::npos) << out;
    EXPECT_EQ(g_cpu.SR & 0x0700, 0x0300);
    uint32_t d0 = g_cpu.D[0];
    EXPECT_GT(d0, 0u);

    glue_own_interrupt(6, &g_machine.vdp);
    glue_own_interrupt(4, &g_machine.vdp);
    EXPECT_EQ(glue_peek16(0xFFF000), 1);
    EXPECT_EQ(glue_peek16(0xFFF002), 1);
    EXPECT_EQ(g_cpu.D[0], d0);  // the interrupted program's registers are back
    glue_run_game_chunk(488);
    EXPECT_GT(g_cpu.D[0], d0);  // and it carries on
    glue_harness::stop();
}

TEST(ForceInterp, WaitAddressRunsTheVBlankWaitInItsPlace) {
    glue_harness::start(program(R"(
loop:   jsr     0x300
        addq.l  #1,%d1
        bra.s   loop
    )"));
    const uint8_t vslot[] = {0x4E, 0xF9, 0x00, 0x00, 0x04, 0x00};
    std::copy(vslot, vslot + 6, g_ram + 0xFD10);
    testing::internal::CaptureStdout();
    glue_run_game_chunk(488);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(glue_yield_site(), GLUE_YIELD_VBLANK);
    EXPECT_EQ(s_game_yielded_vblank, 1);
    EXPECT_EQ(g_cpu.SR, 0x2300);
    EXPECT_EQ(g_cpu.D[1], 0u);
    glue_run_game_chunk(488);  // still waiting: nothing runs
    EXPECT_EQ(g_cpu.D[1], 0u);

    glue_own_interrupt(6, &g_machine.vdp);  // delivered now, and the wait ends
    EXPECT_EQ(glue_peek16(0xFFF000), 1);
    EXPECT_EQ(s_game_yielded_vblank, 0);
    glue_run_game_chunk(488);  // returns from the wait, counts, waits again
    EXPECT_EQ(g_cpu.D[1], 1u);
    EXPECT_EQ(g_cpu.A[7], 0x00FFFDFCu);  // the JSR's return address is on the stack again
    EXPECT_EQ(s_game_yielded_vblank, 1);
    glue_harness::stop();
}

}  // namespace
