// The table reader on the index arithmetic of one small program: every
// operation it follows on the index's path (loads, copies, masks, sums,
// shifts, sign extension, negation, clears) and the conditional branches on
// that path, each case a routine whose table entries say what the reader
// made of the values. Every case indexes the same table of sixteen BRA.W
// stubs at $003000 (a data word ends it), from a base the case picks, so the
// slots reached show the values the index may take.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "asm_program.h"
#include "elf_image.h"
#include "jump_table.h"
#include "recomp_build.h"
#include "routine_emit.h"

namespace {

using namespace recompbuild;

constexpr uint32_t kTable = 0x3000;
constexpr uint32_t kFirstCase = 0x1000;
constexpr uint32_t kCaseRoom = 0x80;

struct Case {
    const char* what;
    std::string index;  // the instructions that compute D0 (they may branch to .out, or to .go before the jump)
    std::string base;   // where the table's base lies, as an offset from $003000
    std::vector<int> slots;  // the slots reached, in order
};

std::string hex(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%X", v);
    return buf;
}

const std::string kWord = "        move.w (0x7F00).w,d0\n";  // any value

TEST(JumpTableReader, EveryOperationOnTheIndexAndEveryBranchOnItsPathIsFollowed) {
    const std::vector<Case> cases = {
        {"MOVEQ", "        moveq #8,d0\n", "", {2}},
        {"MOVE.W of an immediate", "        move.w #12,d0\n", "", {3}},
        {"MOVE.B of an immediate keeps the high byte", "        move.w #0x0104,d0\n        move.b #8,d0\n", "-0x100", {2}},
        {"MOVE.W from another register", "        moveq #8,d1\n        move.w d1,d0\n", "", {2}},
        {"MOVE.B from another register: any low byte under the high byte",
         "        moveq #8,d1\n        moveq #0,d0\n        move.b d1,d0\n", "",
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {"CLR.B keeps the high byte", "        move.w #0x0108,d0\n        clr.b d0\n", "-0x100", {0}},
        {"ANDI", kWord + "        andi.w #0x000C,d0\n", "", {0, 1, 2, 3}},
        {"ORI", kWord + "        andi.w #4,d0\n        ori.w #0x000C,d0\n", "", {3}},
        {"EORI", kWord + "        andi.w #4,d0\n        eori.w #0x000C,d0\n", "", {2, 3}},
        {"ADDI and SUBQ", kWord + "        andi.w #4,d0\n        addi.w #0x10,d0\n        subq.w #4,d0\n", "", {3, 4}},
        {"ADDQ and SUBI", kWord + "        andi.w #4,d0\n        addq.w #8,d0\n        subi.w #4,d0\n", "", {1, 2}},
        {"ADD.W doubles", kWord + "        andi.w #3,d0\n        add.w d0,d0\n        add.w d0,d0\n", "", {0, 1, 2, 3}},
        {"LSL", kWord + "        andi.w #3,d0\n        lsl.w #3,d0\n", "", {0, 2, 4, 6}},
        {"ASL", kWord + "        andi.w #3,d0\n        asl.w #2,d0\n", "", {0, 1, 2, 3}},
        {"LSR", kWord + "        andi.w #0x0030,d0\n        lsr.w #2,d0\n", "", {0, 1, 2, 3}},
        {"ASR keeps the sign (the negative values are left out)",
         kWord + "        andi.w #0xC000,d0\n        asr.w #8,d0\n        asr.w #4,d0\n", "", {0, 1}},
        {"LSR.L brings bits down from the high word", kWord + "        andi.w #0x0030,d0\n        lsr.l #2,d0\n", "",
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {"EXT.W extends the byte's sign",
         "        moveq #0,d0\n        move.b (0x7F00).w,d0\n        andi.w #0x000C,d0\n        ori.w #0x00F0,d0\n"
         "        ext.w d0\n",
         "+16", {0, 1, 2, 3}},
        {"EXT.L leaves the low word",
         "        moveq #0,d0\n        move.b (0x7F00).w,d0\n        andi.w #4,d0\n        ori.w #0x0080,d0\n        ext.l d0\n",
         "-0x80", {0, 1}},
        {"NEG", kWord + "        andi.w #8,d0\n        ori.w #4,d0\n        neg.w d0\n", "+16", {1, 3}},
        {"NOT", kWord + "        andi.w #8,d0\n        ori.w #3,d0\n        not.w d0\n", "+16", {1, 3}},
        {"CMPI then BHI, not taken", kWord + "        andi.w #0x003C,d0\n        cmpi.w #8,d0\n        bhi.s .out\n", "",
         {0, 1, 2}},
        {"CMPI then BLS, taken", kWord + "        andi.w #0x003C,d0\n        cmpi.w #8,d0\n        bls.s .go\n        rts\n.go:\n",
         "", {0, 1, 2}},
        {"CMPI then BLT compares signed",
         "        move.b (0x7F00).w,d0\n        ext.w d0\n        andi.w #0xFFFC,d0\n        cmpi.w #-16,d0\n        blt.s .out\n",
         "+16", {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {"BEQ after a logic operation", kWord + "        andi.w #0x000C,d0\n        beq.s .out\n", "", {1, 2, 3}},
        {"BMI after TST", kWord + "        andi.w #0x803C,d0\n        tst.w d0\n        bmi.s .out\n", "",
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {"an arithmetic operation leaves the carry to the branch unknown",
         kWord + "        andi.w #0x003C,d0\n        subq.w #8,d0\n        bcc.s .out\n", "",
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
        {"a MOVE to memory sets the flags of the value moved",
         kWord + "        andi.w #0x003C,d0\n        tst.w d1\n        move.w d0,(0x7F02).w\n        beq.s .out\n", "",
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {"a write that leaves the flags alone parts them from the register",
         kWord + "        andi.w #0x000C,d0\n        exg d0,d1\n        beq.s .out\n", "",
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {"a call ends the path", kWord + "        andi.w #4,d0\n        bsr.w func_003800\n", "",
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
    };
    // The table: slot k a stub to a routine of its own at $003800 + 2k.
    std::string text = "        CODE " + hex(kTable) + "\n";
    for (int k = 0; k < 16; ++k) {
        char line[96];
        std::snprintf(line, sizeof line, "func_%06X:\n        bra.w func_%06X\n", kTable + 4 * k, 0x3800 + 2 * k);
        text += line;
    }
    text += "        DATA " + hex(kTable + 64) + "\n        .word 0x1234\n        CODE 0x3800\n";
    for (int k = 0; k < 16; ++k) {
        char line[64];
        std::snprintf(line, sizeof line, "func_%06X:\n        rts\n", 0x3800 + 2 * k);
        text += line;
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        const uint32_t at = kFirstCase + static_cast<uint32_t>(i) * kCaseRoom;
        char head[64];
        std::snprintf(head, sizeof head, "        CODE 0x%X\nfunc_%06X:\n", at, at);
        text += head + cases[i].index + "        lea func_003000" + cases[i].base + "(pc),a1\n        jmp 0(a1,d0.w)\n.out:   rts\n";
    }
    // Some cases leave tables the build refuses: only the program matters.
    const Built b = build({{"a.s", text}});
    ElfFile elf;
    std::string error;
    ASSERT_TRUE(elf_read(b.dir + "/t.elf", elf, error)) << error << "\n" << b.errors;
    AsmProgram program;
    std::vector<std::string> errors;
    ASSERT_TRUE(asm_program_load(elf, 0x10000, {}, program, errors)) << errors.front();
    const std::map<uint32_t, std::vector<uint32_t>> extents = routine_extents(program);
    for (size_t i = 0; i < cases.size(); ++i) {
        const uint32_t at = kFirstCase + static_cast<uint32_t>(i) * kCaseRoom;
        const std::vector<uint32_t>& instrs = extents.at(at);
        size_t jump = 0;
        while (jump < instrs.size() && program.instrs.at(instrs[jump]).ins.mnemonic != MN_JMP) ++jump;
        ASSERT_LT(jump, instrs.size()) << cases[i].what;
        const JumpTable t = jump_table_read(program, extents, instrs, jump);
        std::vector<int> slots;
        for (uint32_t e : t.entries) slots.push_back(static_cast<int>((e - kTable) / 4));
        EXPECT_TRUE(t.read) << cases[i].what << ": " << t.why;
        EXPECT_EQ(slots, cases[i].slots) << cases[i].what;
    }
    std::filesystem::remove_all(b.dir);
}

}  // namespace
