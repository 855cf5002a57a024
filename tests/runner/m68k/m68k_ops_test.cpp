// The operation semantics on their own: a table of edge cases, then every
// vector case whose operands are all data registers or immediates, computed
// with the value functions alone and compared with the processor's result.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "m68k_decoder.h"
#include "m68k_ops.h"
#include "m68k_vector_file.h"
#include "m68k_vector_mem.h"

namespace {

// Being constexpr matters: an expression such as X | N | C has type int, and the braced tables
// below narrow it to uint16_t, which the language allows only for constants that fit.
constexpr uint16_t X = M68K_SR_X, N = M68K_SR_N, Z = M68K_SR_Z, V = M68K_SR_V, C = M68K_SR_C;

// One row holds a result already computed and what it should be. The value is compared over all 32
// bits, so a row also fixes the bits above the operand size: asr.w must give 0x0000FFFF, while
// ext.w must keep the upper word and give 0x1234FF80.
struct EdgeCase {
    const char* what;
    M68kResult got;
    uint32_t value;
    uint16_t sr;
};

TEST(M68kOps, EdgeCases) {
    // Size codes are 0 for byte, 1 for word and 2 for long. Two-operand calls take source before
    // destination, so sub(2, 1, 0, 0) is 0 - 1; shifts take the value, then the count; the
    // incoming SR comes last. Division packs the remainder above the quotient: -7 / 2 leaves -1
    // and -3, hence 0xFFFFFFFD. A byte ROXR turns nine bits, eight of data plus X, so a count of 9
    // restores the value and X and copies X to C.
    const EdgeCase cases[] = {
        // NEGX.B of 0 with X set: $FF, X C N set, and Z cleared because the
        // result is not zero (ADDX/SUBX/NEGX rule and the processor).
        {"negx.b 0 with X", m68k_op_negx(0, 0, X | Z), 0xFF, X | N | C},
        {"negx.b 0 without X keeps Z", m68k_op_negx(0, 0, Z), 0x00, Z},
        {"negx.b 0 without X keeps Z clear", m68k_op_negx(0, 0, 0), 0x00, 0},
        {"lsl.w #1 of $8001", m68k_op_lsl(1, 0x8001, 1, 0), 0x0002, X | C},
        {"roxl count 0 copies X to C", m68k_op_roxl(1, 0x1234, 0, X), 0x1234, X | C},
        {"roxl count 0 without X clears C", m68k_op_roxl(1, 0x1234, 0, C), 0x1234, 0},
        {"asl.b #1 overflow", m68k_op_asl(0, 0x40, 1, 0), 0x80, N | V},
        {"asl.l by 40 of 1", m68k_op_asl(2, 1, 40, 0), 0, Z | V},
        {"asr.w by 20 of $8000", m68k_op_asr(1, 0x8000, 20, 0), 0xFFFF, X | N | C},
        {"lsr.l by 32", m68k_op_lsr(2, 0x80000000u, 32, 0), 0, X | Z | C},
        {"ror.b by 8 keeps the value, C = msb", m68k_op_ror(0, 0x81, 8, X), 0x81, X | N | C},
        {"roxr.b by 9 is a whole turn", m68k_op_roxr(0, 0x5A, 9, X), 0x5A, X | C},
        {"add.w carry and zero", m68k_op_add(1, 0x0001, 0xFFFF, 0), 0, X | Z | C},
        {"add.b signed overflow", m68k_op_add(0, 0x01, 0x7F, 0), 0x80, N | V},
        {"sub.l borrow", m68k_op_sub(2, 1, 0, 0), 0xFFFFFFFFu, X | N | C},
        {"addx.w keeps Z on zero", m68k_op_addx(1, 0xFFFF, 0x0000, X | Z), 0, X | Z | C},
        {"divu overflow leaves the register", m68k_op_divu(1, 0x00010000u, Z | C), 0x00010000u, N | V},
        {"divs -7 / 2", m68k_op_divs(2, static_cast<uint32_t>(-7), 0), 0xFFFFFFFDu, N},
        {"divs $80000000 / -1 overflows", m68k_op_divs(0xFFFF, 0x80000000u, 0), 0x80000000u, N | V},
        {"muls -1 * 2", m68k_op_muls(0xFFFF, 2, 0), 0xFFFFFFFEu, N},
        {"abcd 99 + 1", m68k_op_abcd(0x01, 0x99, Z), 0x00, X | Z | C},
        {"sbcd 0 - 1", m68k_op_sbcd(0x01, 0x00, Z), 0x99, X | N | C},
        {"nbcd 0 with X", m68k_op_nbcd(0x00, X), 0x99, X | N | C},
        {"ext.w of $80", m68k_op_ext(1, 0x12340080u, 0), 0x1234FF80u, N},
        {"ext.l of $8000", m68k_op_ext(2, 0x00008000u, 0), 0xFFFF8000u, N},
        {"swap", m68k_op_swap(0x12345678u, 0), 0x56781234u, 0},
        {"tas of $00", m68k_op_tas(0x00, N), 0x80, Z},
        {"bset #33 on a long is bit 1", m68k_op_bset(2, 0, 33, 0), 2, Z},
        {"bclr #9 on a byte is bit 1", m68k_op_bclr(0, 0xFF, 9, Z), 0xFD, 0},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a failure, and the label tells
    // which row it was.
    for (const auto& c : cases) {
        EXPECT_EQ(c.got.value, c.value) << c.what;
        EXPECT_EQ(c.got.sr, c.sr) << c.what;
    }
    // A compare yields only flags. 0 - 1 borrows, setting N and C, while X is merely carried over
    // from the SR passed in.
    EXPECT_EQ(m68k_op_cmp(1, 1, 0, X), X | N | C);
    // Word sources for address registers are sign-extended first: $FFFF becomes $FFFFFFFF and
    // compares equal here, and $8000 in the next check becomes $FFFF8000, which added to $10000
    // wraps to $8000.
    EXPECT_EQ(m68k_op_cmpa(1, 0xFFFF, 0xFFFFFFFFu, 0), Z);
    EXPECT_EQ(m68k_op_adda(1, 0x8000, 0x10000), 0x8000u);
    // SR bits that the processor does not implement read back as zero, so $FFFF becomes $A71F. The
    // CCR forms below may change only the low five bits and must keep the upper byte.
    EXPECT_EQ(m68k_sr_write(0xFFFF), 0xA71F);
    EXPECT_EQ(m68k_op_andi_ccr(0x00, 0x2715), 0x2700);
    EXPECT_EQ(m68k_op_ori_sr(0x0700, 0x2000), 0x2700);
    EXPECT_EQ(m68k_ccr_write(0x2700, 0xFF), 0x271F);
    // Each condition on the flag set that decides it.
    const struct { int cc; uint16_t sr; bool holds; } conds[] = {
        {0, 0, true}, {1, 0, false}, {2, 0, true}, {2, Z, false}, {3, C, true}, {4, C, false},
        {5, C, true}, {6, Z, false}, {7, Z, true}, {8, V, false}, {9, V, true}, {10, N, false},
        {11, N, true}, {12, N | V, true}, {13, N, true}, {14, 0, true}, {14, N, false}, {15, Z, true},
    };
    // All sixteen condition codes appear. Those that combine flags depend on the relation between
    // them: 12 holds with N and V both set because they are equal, and 13 holds with N alone
    // because they differ.
    for (const auto& c : conds) EXPECT_EQ(m68k_cond(c.cc, c.sr), c.holds) << "condition " << c.cc;
    // Evaluated at compile time, so this also demands that m68k_op_add stay usable in constant
    // expressions. $FF + $01 in a byte leaves 0 with a carry out, giving X, Z and C.
    static_assert(m68k_op_add(0, 0xFF, 0x01, 0).sr == (X | Z | C));
}

// Computes a register-only instruction with the value functions; false when
// the instruction has a memory or address-register operand.
bool run_register_form(const M68KInstr& ins, uint32_t d[8], uint16_t& sr) {
    // Every path that returns false does so before d or sr is touched; on true both hold the state
    // after the instruction.
    const uint16_t op = ins.words[0];
    const int sz = ins.size;
    const int ea = ins.src_ea;
    // Values 0 to 7 name a data register directly. A negative value means there is no such
    // operand, which the shift case uses to recognise an immediate count.
    const bool ea_dn = ea >= 0 && ea < 8;
    const int rx = ins.reg;
    // Merges a result into the low part of a register, since byte and word operations leave the
    // upper bits alone: writing $FF as a byte into $12345678 gives $123456FF.
    auto put = [&](int r, uint32_t v, int s) {
        const uint32_t m = m68k_sz_mask(s);
        d[r] = (d[r] & ~m) | (v & m);
    };
    M68kResult r{};
    switch (ins.mnemonic) {
        // Written without put because the result replaces all 32 bits.
        case MN_MOVEQ: r = m68k_op_moveq(ins.imm32, sr); d[rx] = r.value; sr = r.sr; return true;
        case MN_MOVE:
            if (!ea_dn || ins.dst_ea >= 8) return false;
            r = m68k_op_move(sz, d[ea], sr); put(ins.dst_ea, r.value, sz); sr = r.sr; return true;
        case MN_ADD: case MN_SUB: case MN_AND: case MN_OR: {
            // Opcode bit 8 set selects the direction that writes to the effective address instead
            // of to Dn.
            if (!ea_dn || (op & 0x0100)) return false;
            auto fn = ins.mnemonic == MN_ADD ? m68k_op_add : ins.mnemonic == MN_SUB ? m68k_op_sub
                    : ins.mnemonic == MN_AND ? m68k_op_and : m68k_op_or;
            r = fn(sz, d[ea], d[rx], sr); put(rx, r.value, sz); sr = r.sr; return true;
        }
        // EOR runs the other way from the group above: the register field is the source and the
        // effective address receives the result.
        case MN_EOR: if (!ea_dn) return false; r = m68k_op_eor(sz, d[rx], d[ea], sr); put(ea, r.value, sz); sr = r.sr; return true;
        case MN_CMP: if (!ea_dn) return false; sr = m68k_op_cmp(sz, d[ea], d[rx], sr); return true;
        case MN_ADDX: case MN_SUBX: case MN_ABCD: case MN_SBCD: {
            if (ins.predec_mem_form) return false;
            // The source register of these forms is taken straight from the low three opcode bits,
            // not from src_ea. The current sr goes in because X takes part in the sum and a zero
            // result keeps the old Z.
            const int ry = op & 7;
            if (ins.mnemonic == MN_ADDX) r = m68k_op_addx(sz, d[ry], d[rx], sr);
            else if (ins.mnemonic == MN_SUBX) r = m68k_op_subx(sz, d[ry], d[rx], sr);
            else if (ins.mnemonic == MN_ABCD) r = m68k_op_abcd(d[ry], d[rx], sr);
            else r = m68k_op_sbcd(d[ry], d[rx], sr);
            put(rx, r.value, ins.size); sr = r.sr; return true;
        }
        case MN_ADDI: case MN_SUBI: case MN_ANDI: case MN_ORI: case MN_EORI: case MN_ADDQ: case MN_SUBQ: {
            if (!ea_dn) return false;
            auto fn = (ins.mnemonic == MN_ADDI || ins.mnemonic == MN_ADDQ) ? m68k_op_add
                    : (ins.mnemonic == MN_SUBI || ins.mnemonic == MN_SUBQ) ? m68k_op_sub
                    : ins.mnemonic == MN_ANDI ? m68k_op_and : ins.mnemonic == MN_ORI ? m68k_op_or : m68k_op_eor;
            // The immediate is the source and the register the destination, so the subtractions
            // compute d[ea] - imm32.
            r = fn(sz, ins.imm32, d[ea], sr); put(ea, r.value, sz); sr = r.sr; return true;
        }
        case MN_CMPI: if (!ea_dn) return false; sr = m68k_op_cmp(sz, ins.imm32, d[ea], sr); return true;
        case MN_NEG: case MN_NEGX: case MN_NOT: case MN_CLR: case MN_TST: {
            if (!ea_dn) return false;
            if (ins.mnemonic == MN_TST) { sr = m68k_op_tst(sz, d[ea], sr); return true; }
            r = ins.mnemonic == MN_NEG ? m68k_op_neg(sz, d[ea], sr) : ins.mnemonic == MN_NEGX ? m68k_op_negx(sz, d[ea], sr)
              : ins.mnemonic == MN_NOT ? m68k_op_not(sz, d[ea], sr) : m68k_op_clr(sz, sr);
            put(ea, r.value, sz); sr = r.sr; return true;
        }
        case MN_NBCD: if (!ea_dn) return false; r = m68k_op_nbcd(d[ea], sr); put(ea, r.value, 0); sr = r.sr; return true;
        case MN_TAS: if (!ea_dn) return false; r = m68k_op_tas(d[ea], sr); put(ea, r.value, 0); sr = r.sr; return true;
        // The condition number sits in opcode bits 8 to 11: $57C0 gives 7, which holds when Z is
        // set. Only the low byte is written and sr stays as it was.
        case MN_Scc: if (!ea_dn) return false; put(ea, m68k_op_scc((op >> 8) & 15, sr), 0); return true;
        // m68k_op_ext returns the complete register, upper word included, even for the word form,
        // so no merge is needed.
        case MN_EXT: r = m68k_op_ext(sz, d[rx], sr); d[rx] = r.value; sr = r.sr; return true;
        case MN_SWAP: r = m68k_op_swap(d[rx], sr); d[rx] = r.value; sr = r.sr; return true;
        case MN_ASL: case MN_ASR: case MN_LSL: case MN_LSR: case MN_ROL: case MN_ROR: case MN_ROXL: case MN_ROXR: {
            if (ins.mem_shift) return false;
            // A count held in a register is taken modulo 64, not modulo the operand size: 65
            // shifts by 1, but 40 stays 40 and shifts a long right out.
            const uint32_t count = ea < 0 ? ins.imm32 : (d[ea] & 63);
            using Fn = M68kResult (*)(int, uint32_t, uint32_t, uint16_t);
            static const std::map<M68KMnemonic, Fn> fns = {
                {MN_ASL, m68k_op_asl}, {MN_ASR, m68k_op_asr}, {MN_LSL, m68k_op_lsl}, {MN_LSR, m68k_op_lsr},
                {MN_ROL, m68k_op_rol}, {MN_ROR, m68k_op_ror}, {MN_ROXL, m68k_op_roxl}, {MN_ROXR, m68k_op_roxr}};
            // The map is const, so lookup goes through at(), which throws if a mnemonic is added
            // to the case labels without an entry.
            r = fns.at(ins.mnemonic)(sz, d[rx], count, sr); put(rx, r.value, sz); sr = r.sr; return true;
        }
        case MN_BTST: case MN_BCHG: case MN_BCLR: case MN_BSET: {
            if (!ea_dn) return false;
            // Opcode bit 8 tells a bit number in a register from an immediate one. It is passed on
            // unreduced, as the value functions wrap it to the operand width; a register target is
            // always a long, hence size 2 below.
            const uint32_t bit = (op & 0x0100) ? d[rx] : ins.imm32;
            if (ins.mnemonic == MN_BTST) { sr = m68k_op_btst(2, d[ea], bit, sr); return true; }
            r = ins.mnemonic == MN_BCHG ? m68k_op_bchg(2, d[ea], bit, sr) : ins.mnemonic == MN_BCLR ? m68k_op_bclr(2, d[ea], bit, sr)
              : m68k_op_bset(2, d[ea], bit, sr);
            d[ea] = r.value; sr = r.sr; return true;
        }
        case MN_CHK: {
            if (!ea_dn) return false;
            const M68kChk c = m68k_op_chk(d[ea], d[rx], sr);
            // A trap is recorded as a failure, yet the case continues so that its registers and
            // flags are compared too.
            EXPECT_FALSE(c.trap) << "CHK trapped where the processor went on";
            sr = c.sr;
            return true;
        }
        case MN_MULU: case MN_MULS: case MN_DIVU: case MN_DIVS: {
            if (!ea_dn) return false;
            r = ins.mnemonic == MN_MULU ? m68k_op_mulu(d[ea], d[rx], sr) : ins.mnemonic == MN_MULS ? m68k_op_muls(d[ea], d[rx], sr)
              : ins.mnemonic == MN_DIVU ? m68k_op_divu(d[ea], d[rx], sr) : m68k_op_divs(d[ea], d[rx], sr);
            // The whole register is replaced, by a 32-bit product or by remainder and quotient. On
            // divide overflow the function hands back the old value, so this store changes
            // nothing.
            d[rx] = r.value; sr = r.sr; return true;
        }
        default: return false;
    }
}

// The decimal instructions' V flag is cleared by design (the processor leaves
// it as a by-product of its correction); compared without it.
uint16_t compared_sr_bits(const M68KInstr& ins) {
    // The mask is applied to both sides of the comparison; other instructions must match in all
    // sixteen SR bits.
    switch (ins.mnemonic) {
        case MN_ABCD: case MN_SBCD: case MN_NBCD: return static_cast<uint16_t>(0xFFFF & ~M68K_SR_V);
        default: return 0xFFFF;
    }
}

TEST(M68kOps, RegisterFormsAgreeWithProcessorVectors) {
    const std::string dir = std::string(BRMK_TESTDATA_DIR) + "/m68000";
    int checked = 0;
    std::map<std::string, int> bad;
    std::ostringstream first;
    std::string err;
    const int files = m68k_vector_for_each_decoded(dir, [&](const M68kVectorCase& c, const M68KInstr& ins) {
        uint32_t d[8];
        // The registers are copied because run_register_form works in place and the vector case is
        // const.
        for (int i = 0; i < 8; ++i) d[i] = c.initial.d[i];
        uint16_t sr = c.initial.sr;
        // This leaves only the callback, so the walk goes on with the next case and the skipped
        // one is not counted.
        if (!run_register_form(ins, d, sr)) return;
        ++checked;
        std::ostringstream diff;
        // All eight registers are compared, which also catches a write to the wrong one.
        for (int i = 0; i < 8; ++i)
            if (d[i] != c.final.d[i]) diff << " D" << i << " got " << std::hex << d[i] << " want " << c.final.d[i] << std::dec;
        const uint16_t mask = compared_sr_bits(ins);
        if ((sr & mask) != (c.final.sr & mask)) diff << " SR got " << std::hex << sr << " want " << c.final.sr << std::dec;
        if (!diff.str().empty()) {
            // Groups failures by the word starting at index 4 of the name: if the next space is at
            // 9, five characters are taken.
            const std::string key = c.name.substr(4, c.name.find(' ', 4) - 4);
            // Every failure is counted, but only the first three per key are printed, so one
            // broken instruction cannot flood the report.
            if (bad[key]++ < 3) first << "  " << c.name << ":" << diff.str() << "\n";
        }
    }, &err);
    // The order counts: a negative result is an error, and zero files must skip before the check
    // on checked, which would otherwise fail.
    ASSERT_GE(files, 0) << err;
    if (files == 0) GTEST_SKIP() << "no 68000 vectors in " << dir;
    // Keeps the test from passing emptily if decoding or run_register_form began to turn most
    // cases away.
    EXPECT_GT(checked, 3000);
    EXPECT_TRUE(bad.empty()) << "of " << checked << " register-form cases:\n" << first.str();
}

}  // namespace
