// Cycle figures of translated instruction forms, worked out when a routine is
// compiled from its operands' addressing modes by the MC68000 timing tables.
#pragma once

#include <cstdint>

#include "recomp_kit_operands.h"

namespace kit::cycles {

// Effective-address calculation time (byte/word, long).
constexpr uint32_t ea(Ea m, Size s) {
    const bool l = s == L;
    switch (m) {
        case Ea::Dn:
        case Ea::An: return 0;
        case Ea::Ind:
        case Ea::PostInc: return l ? 8 : 4;
        case Ea::PreDec: return l ? 10 : 6;
        case Ea::Disp:
        case Ea::AbsW:
        case Ea::PcDisp: return l ? 12 : 8;
        case Ea::Index:
        case Ea::PcIndex: return l ? 14 : 10;
        case Ea::AbsL: return l ? 16 : 12;
        case Ea::Imm: return l ? 8 : 4;
    }
    return 0;
}

// MOVE: the destination is written without the extra cycles of a -(An) read.
constexpr uint32_t move(Size s, Ea src, Ea dst) {
    uint32_t d = dst == Ea::PreDec ? ea(Ea::Ind, s) : ea(dst, s);
    return 4 + ea(src, s) + d;
}

// ADD, SUB, AND, OR to a data register; CMP; to memory.
constexpr uint32_t alu_to_reg(Size s, Ea src) {
    if (s != L) return 4 + ea(src, s);
    bool reg_or_imm = src == Ea::Dn || src == Ea::An || src == Ea::Imm;
    return 6 + ea(src, s) + (reg_or_imm ? 2 : 0);
}
constexpr uint32_t cmp(Size s, Ea src) { return (s == L ? 6 : 4) + ea(src, s); }
constexpr uint32_t alu_to_mem(Size s, Ea dst) { return (s == L ? 12 : 8) + ea(dst, s); }
constexpr uint32_t eor(Size s, Ea dst) {
    return dst == Ea::Dn ? (s == L ? 8 : 4) : alu_to_mem(s, dst);
}

// ADDA, SUBA, CMPA.
constexpr uint32_t adda(Size s, Ea src) {
    if (s != L) return 8 + ea(src, s);
    bool reg_or_imm = src == Ea::Dn || src == Ea::An || src == Ea::Imm;
    return 6 + ea(src, s) + (reg_or_imm ? 2 : 0);
}
constexpr uint32_t cmpa(Size s, Ea src) { return 6 + ea(src, s); }

// ADDI, SUBI, ANDI, ORI, EORI, CMPI.
enum class ImmOp { ADDI, SUBI, ANDI, ORI, EORI, CMPI };
constexpr uint32_t immediate(ImmOp op, Size s, Ea dst) {
    if (dst == Ea::Dn) {
        if (s != L) return 8;
        return op == ImmOp::CMPI || op == ImmOp::ANDI ? 14 : 16;
    }
    if (op == ImmOp::CMPI) return (s == L ? 12 : 8) + ea(dst, s);
    return (s == L ? 20 : 12) + ea(dst, s);
}

// ADDQ, SUBQ.
constexpr uint32_t quick(Size s, Ea dst) {
    if (dst == Ea::Dn) return s == L ? 8 : 4;
    if (dst == Ea::An) return 8;
    return (s == L ? 12 : 8) + ea(dst, s);
}

// CLR, NEG, NEGX, NOT; TST.
constexpr uint32_t single(Size s, Ea dst) {
    if (dst == Ea::Dn) return s == L ? 6 : 4;
    return (s == L ? 12 : 8) + ea(dst, s);
}
constexpr uint32_t tst(Size s, Ea src) { return 4 + ea(src, s); }

// ADDX, SUBX (register and predecrement forms).
constexpr uint32_t addx(Size s, Ea m) {
    if (m == Ea::Dn) return s == L ? 8 : 4;
    return s == L ? 30 : 18;
}
constexpr uint32_t cmpm(Size s) { return s == L ? 20 : 12; }
constexpr uint32_t bcd(Ea m) { return m == Ea::Dn ? 6 : 18; }
constexpr uint32_t nbcd(Ea dst) { return dst == Ea::Dn ? 6 : 8 + ea(dst, B); }

// Shifts and rotates: an immediate count n, a register count (charged one
// fixed figure whatever the count), or a memory word by one bit.
constexpr uint32_t shift_imm(Size s, uint32_t n) { return (s == L ? 8 : 6) + 2 * n; }
constexpr uint32_t shift_reg(Size s) { return s == L ? 16 : 14; }
constexpr uint32_t shift_mem(Ea dst) { return 8 + ea(dst, W); }

// Bit operations: a register bit number or an immediate one, on a data
// register (long) or memory (byte).
enum class BitOp { BTST, BCHG, BCLR, BSET };
constexpr uint32_t bit(BitOp op, bool imm_bit, Ea dst) {
    if (dst == Ea::Dn) {
        uint32_t base = op == BitOp::BTST ? 6 : op == BitOp::BCLR ? 10 : 8;
        return base + (imm_bit ? 4 : 0);
    }
    uint32_t base = op == BitOp::BTST ? 4 : 8;
    return base + (imm_bit ? 4 : 0) + ea(dst, B);
}

// Multiply and divide: one fixed figure whatever the operands.
constexpr uint32_t mulu(Ea src) { return 70 + ea(src, W); }
constexpr uint32_t muls(Ea src) { return 70 + ea(src, W); }
constexpr uint32_t divu(Ea src) { return 140 + ea(src, W); }
constexpr uint32_t divs(Ea src) { return 158 + ea(src, W); }

// Scc: a data register is 6 when the condition holds, 4 when not.
constexpr uint32_t scc_reg(bool cond) { return cond ? 6 : 4; }
constexpr uint32_t scc_mem(Ea dst) { return 8 + ea(dst, B); }
constexpr uint32_t tas(Ea dst) { return dst == Ea::Dn ? 4 : 14 + ea(dst, B); }

// Control-address forms.
constexpr uint32_t lea(Ea src) {
    switch (src) {
        case Ea::Ind: return 4;
        case Ea::Disp:
        case Ea::AbsW:
        case Ea::PcDisp: return 8;
        case Ea::Index:
        case Ea::PcIndex:
        case Ea::AbsL: return 12;
        default: return 0;
    }
}
constexpr uint32_t pea(Ea src) { return lea(src) + 8; }
constexpr uint32_t jmp(Ea dst) {
    switch (dst) {
        case Ea::Ind: return 8;
        case Ea::Disp:
        case Ea::AbsW:
        case Ea::PcDisp: return 10;
        case Ea::AbsL: return 12;
        case Ea::Index:
        case Ea::PcIndex: return 14;
        default: return 0;
    }
}
constexpr uint32_t jsr(Ea dst) { return jmp(dst) + 8; }

// MOVEM with n registers.
constexpr uint32_t movem_to_mem(Size s, Ea dst, int n) {
    uint32_t per = s == L ? 8 : 4;
    uint32_t base = dst == Ea::PreDec || dst == Ea::Ind ? 8 : 4 + ea(dst, W);
    return base + per * static_cast<uint32_t>(n);
}
constexpr uint32_t movem_to_reg(Size s, Ea src, int n) {
    uint32_t per = s == L ? 8 : 4;
    uint32_t base = src == Ea::PostInc || src == Ea::Ind ? 12 : 8 + ea(src, W);
    return base + per * static_cast<uint32_t>(n);
}

// MOVE to and from the status register and the CCR; the immediate forms.
constexpr uint32_t move_to_sr(Ea src) { return 12 + ea(src, W); }
constexpr uint32_t move_from_sr(Ea dst) { return dst == Ea::Dn ? 6 : 8 + ea(dst, W); }
constexpr uint32_t sr_immediate() { return 20; }

// Branches.
constexpr uint32_t bcc_taken = 10;
constexpr uint32_t bcc_s_not_taken = 8;
constexpr uint32_t bcc_w_not_taken = 12;
constexpr uint32_t bra = 10;
constexpr uint32_t bsr = 18;
constexpr uint32_t dbcc_true = 12;
constexpr uint32_t dbcc_taken = 10;
constexpr uint32_t dbcc_expired = 14;
constexpr uint32_t rts = 16;
constexpr uint32_t rte = 20;
constexpr uint32_t rtr = 20;

// Register-only forms.
constexpr uint32_t moveq = 4;
constexpr uint32_t exg = 6;
constexpr uint32_t ext = 4;
constexpr uint32_t swap = 4;
constexpr uint32_t nop = 4;
constexpr uint32_t move_usp = 4;
constexpr uint32_t link = 16;
constexpr uint32_t unlk = 12;

}  // namespace kit::cycles
