// The cycle tables against the processor's real execution times in the
// single-instruction vectors, for every form whose time does not depend on
// operand values, and against the figures the runtime's templates rely on.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "m68k_ops.h"
#include "m68k_timing.h"
#include "m68k_vector_file.h"
#include "m68k_vector_mem.h"

namespace {

// Forms whose real time depends on operand values; the tables charge one
// fixed figure for them.
bool operand_dependent(const M68KInstr& ins) {
    switch (ins.mnemonic) {
        case MN_MULU: case MN_MULS: case MN_DIVU: case MN_DIVS: return true;
        case MN_BCHG: case MN_BCLR: case MN_BSET:
            // Dynamic bit number on a data register: 2 less below bit 16.
            return (ins.words[0] & 0x0100) && (ins.src_ea >> 3) == 0;
        default: return false;
    }
}

M68kPath path_of(const M68KInstr& ins, const M68kVectorCase& c) {
    const int cc = (ins.words[0] >> 8) & 15;
    switch (ins.mnemonic) {
        case MN_Bcc:
            return ((c.final.pc - 4) & 0xFFFFFF) == (ins.target_addr & 0xFFFFFF) ? M68K_PATH_TAKEN : M68K_PATH_NOT_TAKEN;
        case MN_Scc: return m68k_cond(cc, c.initial.sr) ? M68K_PATH_TAKEN : M68K_PATH_NOT_TAKEN;
        case MN_DBcc:
            if (m68k_cond(cc, c.initial.sr)) return M68K_PATH_NOT_TAKEN;
            return (c.initial.d[ins.reg] & 0xFFFF) == 0 ? M68K_PATH_EXPIRED : M68K_PATH_TAKEN;
        default: return M68K_PATH_ANY;
    }
}

TEST(M68kTiming, AgreesWithProcessorVectors) {
    const std::string dir = std::string(BRMK_TESTDATA_DIR) + "/m68000";
    int checked = 0;
    std::map<std::string, int> bad;  // form description -> count
    std::ostringstream first;
    std::string err;
    const int files = m68k_vector_for_each_decoded(dir, [&](const M68kVectorCase& c, const M68KInstr& ins) {
        if (operand_dependent(ins)) return;
        int count = 0;
        if (ins.src_ea >= 0 && ins.src_ea < 8 && !ins.mem_shift) count = static_cast<int>(c.initial.d[ins.src_ea] & 63);
        const M68kForm f = m68k_form_of(ins, path_of(ins, c), count);
        const int want = c.cycles;
        const int got = m68k_form_cycles(f);
        ++checked;
        if (got != want) {
            std::ostringstream key;
            key << c.name.substr(4, c.name.rfind(' ') - 4) << " table " << got << " real " << want;
            if (bad[key.str()]++ == 0 && bad.size() <= 400) first << "  " << key.str() << "\n";
        }
    }, &err);
    ASSERT_GE(files, 0) << err;
    if (files == 0) GTEST_SKIP() << "no 68000 vectors in " << dir;
    EXPECT_GT(checked, 10000);
    EXPECT_TRUE(bad.empty()) << bad.size() << " forms disagree (of " << checked << " cases):\n" << first.str();
}

// The figures that the call, return and jump templates and the game code
// rely on.
TEST(M68kTiming, FiguresTheTemplatesRelyOn) {
    struct Row { M68kForm f; int cycles; const char* what; };
    const Row rows[] = {
        {{MN_BRA, M68K_SIZE_B, -1, -1, 0, M68K_PATH_ANY}, 10, "BRA"},
        {{MN_BSR, M68K_SIZE_W, -1, -1, 0, M68K_PATH_ANY}, 18, "BSR.W"},
        {{MN_JSR, M68K_SIZE_NONE, M68K_EA_PCDI, -1, 0, M68K_PATH_ANY}, 18, "JSR d16(PC)"},
        {{MN_JSR, M68K_SIZE_NONE, 0x10, -1, 0, M68K_PATH_ANY}, 16, "JSR (An)"},
        {{MN_JSR, M68K_SIZE_NONE, 0x30, -1, 0, M68K_PATH_ANY}, 22, "JSR d8(An,Xn)"},
        {{MN_JSR, M68K_SIZE_NONE, M68K_EA_ABSL, -1, 0, M68K_PATH_ANY}, 20, "JSR abs.l"},
        {{MN_JMP, M68K_SIZE_NONE, M68K_EA_PCIX, -1, 0, M68K_PATH_ANY}, 14, "JMP d8(PC,Xn)"},
        {{MN_RTS, M68K_SIZE_NONE, -1, -1, 0, M68K_PATH_ANY}, 16, "RTS"},
        {{MN_RTE, M68K_SIZE_NONE, -1, -1, 0, M68K_PATH_ANY}, 20, "RTE"},
        {{MN_MOVE, M68K_SIZE_L, 0x08, 0x00, 0, M68K_PATH_ANY}, 4, "MOVE.L An,Dn"},
        {{MN_MOVEA, M68K_SIZE_L, 0x08, 0x09, 0, M68K_PATH_ANY}, 4, "MOVEA.L An,An"},
        {{MN_LEA, M68K_SIZE_L, M68K_EA_ABSL, -1, 0, M68K_PATH_ANY}, 12, "LEA abs.l"},
        {{MN_LEA, M68K_SIZE_L, 0x28, -1, 0, M68K_PATH_ANY}, 8, "LEA d16(An)"},
        {{MN_MOVEM, M68K_SIZE_L, -1, 0x27, 13, M68K_PATH_ANY}, 112, "MOVEM.L 13 regs,-(SP)"},
        {{MN_MOVEM, M68K_SIZE_L, 0x1F, -1, 13, M68K_PATH_ANY}, 116, "MOVEM.L (SP)+,13 regs"},
        {{MN_MOVEM, M68K_SIZE_L, -1, 0x27, 15, M68K_PATH_ANY}, 128, "MOVEM.L 15 regs,-(SP)"},
        {{MN_MOVEM, M68K_SIZE_L, 0x1F, -1, 15, M68K_PATH_ANY}, 132, "MOVEM.L (SP)+,15 regs"},
        {{MN_LSR, M68K_SIZE_L, 1, 2, 4, M68K_PATH_ANY}, 16, "LSR.L Dx,Dy with a count of 4"},
    };
    for (const auto& r : rows) EXPECT_EQ(m68k_form_cycles(r.f), r.cycles) << r.what;
    // The whole computation is available when a routine is compiled.
    static_assert(m68k_form_cycles({MN_JSR, M68K_SIZE_NONE, M68K_EA_ABSL, -1, 0, M68K_PATH_ANY}) == 20);
    static_assert(m68k_ea_time(0x20, true) == 10);
}

}  // namespace
