#include <gtest/gtest.h>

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

TEST(TestAssembler, Z80Program) {
    auto bytes = testasm::z80("ld a,0x42\nhalt\n");
    ASSERT_EQ(bytes.size(), 3u);
    EXPECT_EQ(bytes[0], 0x3E);
    EXPECT_EQ(bytes[1], 0x42);
    EXPECT_EQ(bytes[2], 0x76);
}
