// The operand table decides for every consumer alike. An instruction word
// whose operands no 68000 accepts (the decoder names its mnemonic whatever
// its addressing modes) is refused by the recompiler, and the kit call the
// recompiler would have written for it is refused by the kit-call executor,
// both with the sentence of the table's rule, which is also the kit's own
// compile-time message (tests/runner/m68k/kit_reject). A form at the edge of the
// same rule is translated and runs.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kit_call_exec.h"
#include "floor_harness.h"
#include "kit_harness.h"
#include "kit_translate.h"
#include "m68k_decoder.h"

namespace {

KitOperand reg(M68kEa kind, int r) {
    KitOperand o;
    o.kind = kind;
    o.reg = r;
    return o;
}
KitOperand value(M68kEa kind, uint32_t v) {
    KitOperand o;
    o.kind = kind;
    o.value = v;
    return o;
}

struct Refused {
    const char* text;             // the instruction
    std::vector<uint16_t> words;  // its encoding
    KitCall call;                 // what the recompiler would write for it
    const char* why;              // the rule's sentence
};

const std::vector<Refused>& refused_cases() {
    static const std::vector<Refused> cases = {
        {"clr.w a0", {0x4248}, {"clr", M68K_SIZE_W, "", {reg(M68kEa::An, 0)}, false},
         "CLR: the destination must be Dn or alterable memory"},
        {"move.w d0,#$1234", {0x39C0, 0x1234}, {"move", M68K_SIZE_W, "", {reg(M68kEa::Dn, 0), value(M68kEa::Imm, 0x1234)}, false},
         "MOVE: the destination must be Dn or alterable memory (not #imm or PC-relative)"},
        {"cmp.b a0,d0", {0xB008}, {"cmp", M68K_SIZE_B, "", {reg(M68kEa::An, 0), reg(M68kEa::Dn, 0)}, false},
         "CMP: a byte cannot be read from an address register"},
        {"and.w a0,d0", {0xC048}, {"and_", M68K_SIZE_W, "", {reg(M68kEa::An, 0), reg(M68kEa::Dn, 0)}, false},
         "AND: the source cannot be an address register"},
        {"btst #1,#3", {0x083C, 0x0001, 0x0003}, {"btst", -1, "", {value(M68kEa::Imm, 1), value(M68kEa::Imm, 3)}, false},
         "BTST: a static bit number cannot test an immediate"},
        {"movem.l d0-d3,(a0)+", {0x48D8, 0x000F}, {"movem", M68K_SIZE_L, "", {value(M68kEa::List, 0x000F), reg(M68kEa::PostInc, 0)}, false},
         "MOVEM: registers go to -(An) or alterable control memory (not (An)+, a register, #imm or PC-relative)"},
    };
    return cases;
}

M68KInstr decode(const std::vector<uint16_t>& words) {
    std::vector<uint8_t> bytes;
    for (uint16_t w : words) {
        bytes.push_back(static_cast<uint8_t>(w >> 8));
        bytes.push_back(static_cast<uint8_t>(w));
    }
    GenesisRom rom;
    std::memset(&rom, 0, sizeof rom);
    rom.rom_data = bytes.data();
    rom.rom_size = static_cast<uint32_t>(bytes.size());
    M68KInstr ins{};
    EXPECT_EQ(m68k_decode_68000(&rom, 0, &ins), 1);
    return ins;
}

TEST(KitForms, RecompilerAndExecutorRefuseWithTheRulesSentence) {
    for (const Refused& c : refused_cases()) {
        KitCall call;
        std::string why;
        EXPECT_FALSE(kit_translate_data(decode(c.words), call, why)) << c.text;
        EXPECT_EQ(why, c.why) << c.text;
        harness_reset();
        const KitCallRun run = kit_call_execute(c.call, 0x001000);
        EXPECT_FALSE(run.ran) << c.text;
        EXPECT_EQ(run.why, c.why) << c.text;
    }
}

// The same rules one operand kind away: translated, and the call runs.
TEST(KitForms, TheFormsBesideTheRefusedOnesAreTranslatedAndRun) {
    const std::vector<std::vector<uint16_t>> accepted = {
        {0x4240},                  // clr.w d0
        {0x31C0, 0x1234},          // move.w d0,($1234).w
        {0xB048},                  // cmp.w a0,d0
        {0xC041},                  // and.w d1,d0
        {0x083A, 0x0001, 0x0003},  // btst #1,$000007(pc)
        {0x48E0, 0xF000},          // movem.l d0-d3,-(a0)
    };
    for (const auto& words : accepted) {
        const M68KInstr ins = decode(words);
        KitCall call;
        std::string why;
        ASSERT_TRUE(kit_translate_data(ins, call, why)) << kit_disassemble(ins) << ": " << why;
        harness_reset();
        g_cpu.A[0] = 0xFF8000;
        const KitCallRun run = kit_call_execute(call, ins.addr);
        EXPECT_TRUE(run.ran) << kit_render(call, ins.addr) << ": " << run.why;
    }
}

}  // namespace
