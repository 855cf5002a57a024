// The test cartridge's adapter on the real scheduler and machine: a small
// cartridge assembled here boots from its reset vector in the interpreter
// floor, counts frames in its main loop from its vertical-blank handler,
// resumes at its reset code after a restart, and takes the trainer's and
// the state-load hooks' pokes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "genesis_bus.h"
#include "genesis_machine.h"
#include "glue_harness.h"
#include "test_adapter.h"

namespace {

using namespace testadapter;

const std::string& kCart = glue_harness::kFrameCountingCart;

uint32_t frames_counted() { return glue_peek32(kCartFrameCounter); }

// Every test ends with the same teardown, booted or not. The machine shuts down first, while the
// cartridge's adapter is still installed, and only then is the adapter reset.
class TestCart : public ::testing::Test {
protected:
    void boot(const std::string& source) {
        image_ = glue_harness::boot_cart(source);
    }
    void TearDown() override {
        glue_shutdown();
        reset();
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) machine_run_frame(nullptr, nullptr);
    }
    std::vector<uint8_t> image_;
};

TEST_F(TestCart, AdapterNamesTheImageItWasGiven) {
    const GameSpec s = cart_spec(0x20000, 0x12345678);
    EXPECT_EQ(s.expected_rom_size, 0x20000u);
    EXPECT_EQ(s.expected_rom_crc32, 0x12345678u);
    EXPECT_STREQ(s.display_name, "Test Cartridge");
    EXPECT_STREQ(s.short_name, "TEST");
    EXPECT_EQ(s.main_cpu_speed_num, 5u);
    EXPECT_EQ(s.main_cpu_speed_den, 4u);
    // The count is asserted before the labels are indexed, and the entry just past it must be the
    // null terminator. The choice values follow the same pattern.
    ASSERT_EQ(s.trainer_item_count, 2);
    EXPECT_STREQ(s.trainer_labels[0], "FREEZE FRAME COUNTER");
    EXPECT_STREQ(s.trainer_labels[1], "SET MARKER");
    EXPECT_EQ(s.trainer_labels[2], nullptr);
    ASSERT_EQ(s.trainer_choice_count, 3);
    EXPECT_STREQ(s.trainer_choice_values[2], "TWO");
    EXPECT_EQ(s.trainer_choice_values[3], nullptr);
    EXPECT_EQ(cart_layout().game_mode_addr, 0xFFFF2799u);
    // Installing a spec must show through g_game_spec, and the reset must clear its hooks again.
    use_cart(1, 2);
    EXPECT_EQ(g_game_spec.expected_rom_crc32, 2u);
    reset();
    EXPECT_EQ(g_game_spec.call_entry_point, nullptr);
}

TEST_F(TestCart, BootsFromItsResetVectorAndCountsVerticalBlanks) {
    boot(kCart);
    frames(10);
    const uint32_t counted = frames_counted();
    // Start-up may cost up to two of the ten frames. Once the main loop runs, the count must rise
    // by exactly one per frame.
    EXPECT_GE(counted, 8u);
    EXPECT_LE(counted, 10u);
    frames(5);
    EXPECT_EQ(frames_counted(), counted + 5);
}

TEST_F(TestCart, PortableLoadResumesAtTheResetCodeWithItsRam) {
    boot(kCart);
    frames(4);
    const uint32_t counted = frames_counted();
    // Mask level 7 would hold off the level 6 vertical blank. The fixup's AND with 0xF8FF turns
    // 0x2700 into 0x2000, which clears the mask and keeps the supervisor bit.
    g_cpu.SR = 0x2700;  // a state saved while the interrupts were masked
    testing::internal::CaptureStdout();
    g_game_spec.portable_load_fixup();
    // The adapter's save_resume_pc ignores the mode byte and returns the reset vector, here
    // $000200.
    glue_restart_game_fiber(g_game_spec.save_resume_pc(glue_peek8(g_game_layout.game_mode_addr)));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[fiber] restarted game fiber at $000200\n");
    EXPECT_EQ(g_cpu.SR & 0x0700, 0);
    frames(5);
    EXPECT_GE(frames_counted(), counted + 3);
    g_game_spec.on_state_loaded();
    g_game_spec.on_state_loaded();
    EXPECT_EQ(glue_peek8(kCartLoadCount), 2);
}

TEST_F(TestCart, TrainerPokesTheCartridgesRam) {
    boot(kCart);
    frames(3);
    struct Case { uint32_t mask; int choice; uint32_t counter; uint8_t marker; };
    // Bit 0 zeroes the counter and bit 1 stores the choice. Choice 3 is past the last value, so
    // {2, 3} leaves the marker at 9, while {3, 1} changes both.
    const Case cases[] = {{0, 0, 1234, 9}, {1, 0, 0, 9}, {2, 2, 1234, 2}, {2, 3, 1234, 9}, {3, 1, 0, 1}};
    for (const Case& c : cases) {
        // Both cells are seeded again for each case, and no frame runs before the checks, so only
        // trainer_apply can change them.
        glue_poke32(kCartFrameCounter, 1234);
        glue_poke8(kCartMarker, 9);
        g_game_spec.trainer_apply(c.mask, c.choice);
        EXPECT_EQ(frames_counted(), c.counter) << c.mask;
        EXPECT_EQ(glue_peek8(kCartMarker), c.marker) << c.mask;
    }
}

TEST_F(TestCart, HaltInTheProgramIsReportedAndParksTheGame) {
    testing::internal::CaptureStderr();
    // Only the stack and reset vectors are filled in. The two-byte moveq at $200 puts the illegal
    // opcode at $202, the PC in the report.
    boot("    .long 0x00FFFE00\n    .long reset\n    .org 0x200\nreset:\n    moveq #1,d0\n    illegal\n");
    frames(1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[TESTCART] floor halted st=1 at PC=$000202 op=$4AFC\n"), std::string::npos) << err;
    // A halt other than the runaway guard makes cart_run return, so the entry point returns too
    // and the runtime reports it.
    EXPECT_NE(err.find("[GAME] TEST entry point returned unexpectedly!\n"), std::string::npos) << err;
}

}  // namespace
