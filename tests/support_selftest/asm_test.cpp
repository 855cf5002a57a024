#include <gtest/gtest.h>

#include <cstdlib>

#include "asm.h"

TEST(TestAssembler, M68kProgramAtOrigin) {
    auto bytes = testasm::m68k(R"(
        moveq #1,d0
        bra.s 1f
        nop
1:      rts
    )", 0x200);
    ASSERT_EQ(bytes.size(), 8u);
    EXPECT_EQ(bytes[0], 0x70);  // moveq #1,d0
    EXPECT_EQ(bytes[1], 0x01);
    EXPECT_EQ(bytes[2], 0x60);  // bra.s over the nop
    EXPECT_EQ(bytes[3], 0x02);
    EXPECT_EQ(bytes[6], 0x4E);  // rts
    EXPECT_EQ(bytes[7], 0x75);
}

TEST(TestAssembler, M68kProgramAtAWordAlignedOrigin) {
    // Code for an address that is not a multiple of 4 starts there, with no
    // filler before it, and its absolute references name that address.
    auto bytes = testasm::m68k("here:   lea (here).l,a0\n        rts\n", 0x1FDC66);
    ASSERT_EQ(bytes.size(), 8u);
    EXPECT_EQ(bytes[0], 0x41);  // lea abs.l,a0
    EXPECT_EQ(bytes[1], 0xF9);
    EXPECT_EQ(bytes[2], 0x00);
    EXPECT_EQ(bytes[3], 0x1F);
    EXPECT_EQ(bytes[4], 0xDC);
    EXPECT_EQ(bytes[5], 0x66);
    EXPECT_EQ(bytes[6], 0x4E);  // rts
    EXPECT_EQ(bytes[7], 0x75);
}

TEST(TestAssembler, Z80Program) {
    auto bytes = testasm::z80("ld a,0x42\nhalt\n");
    ASSERT_EQ(bytes.size(), 3u);
    EXPECT_EQ(bytes[0], 0x3E);
    EXPECT_EQ(bytes[1], 0x42);
    EXPECT_EQ(bytes[2], 0x76);
}

// Every test program runs headless; a lost variable would open real devices.
TEST(TestHarness, SdlDummyDriversAreSet) {
    const char* video = std::getenv("SDL_VIDEODRIVER");
    const char* audio = std::getenv("SDL_AUDIODRIVER");
    ASSERT_NE(video, nullptr);
    ASSERT_NE(audio, nullptr);
    EXPECT_STREQ(video, "dummy");
    EXPECT_STREQ(audio, "dummy");
}

// A program's own variables arrive whole, however many it names.
TEST(TestHarness, ProgramEnvironmentListIsSet) {
    const char* a = std::getenv("BRMK_SELFTEST_A");
    const char* b = std::getenv("BRMK_SELFTEST_B");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(a, "1");
    EXPECT_STREQ(b, "two words");
}
