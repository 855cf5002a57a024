// Data instructions of translated routines. Each one evaluates its operands
// in the 68000's order, computes its result and condition codes with the
// shared operation semantics (m68k_ops.h, the same functions the interpreter
// floor uses), stores the result, and then does the per-instruction
// bookkeeping with the cycle figure of its form (recomp_kit_timing.h).
//
// Each instruction accepts exactly the operands the 68000 accepts for it and
// rejects every other form when the routine is compiled, with a message that
// starts with the mnemonic.
#pragma once

#include <cstdint>

#include "recomp_kit_operands.h"
#include "recomp_kit_timing.h"

namespace kit {

inline void set_sr(uint16_t sr) { g_cpu.SR = sr; }

// ---------------------------------------------------------------------------
// Moves.
template <Size S, class Src, class Dst>
inline void move(Src src, Dst dst) {
    accept<"move", S, Src::mode, Dst::mode>();
    constexpr uint32_t n = cycles::form(MN_MOVE, S, Src::mode, Dst::mode);
    const uint32_t v = read<S>(src);
    const M68kResult r = m68k_op_move(S, v, g_cpu.SR);
    store<S>(resolve<S>(dst), r.value);
    set_sr(r.sr);
    m68k_account(n);
}

// MOVEA: a word source is sign-extended; the whole register changes and no
// flag does.
template <Size S, class Src>
inline void movea(Src src, An an) {
    accept<"movea", S, Src::mode, Ea::An>();
    constexpr uint32_t n = cycles::form(MN_MOVEA, S, Src::mode, Ea::An);
    const uint32_t v = read<S>(src);
    g_cpu.A[an.r] = S == W ? m68k_sext16(v) : v;
    m68k_account(n);
}

// MOVEQ: a signed byte (-128 to 127), sign-extended into the whole register.
inline void moveq(QuickByte v, Dn dn) {
    const M68kResult r = m68k_op_moveq(v.v, g_cpu.SR);
    g_cpu.D[dn.r] = r.value;
    set_sr(r.sr);
    m68k_account(cycles::moveq);
}

template <class Src>
inline void lea(Src src, An an) {
    accept<"lea", M68K_SIZE_NONE, Src::mode, Ea::An>();
    constexpr uint32_t n = cycles::form(MN_LEA, L, Src::mode, Ea::An);
    g_cpu.A[an.r] = address<L>(src);
    m68k_account(n);
}

template <class Src>
inline void pea(Src src) {
    accept<"pea", M68K_SIZE_NONE, Src::mode>();
    constexpr uint32_t n = cycles::form(MN_PEA, L, Src::mode, Ea::None);
    const uint32_t a = address<L>(src);
    g_cpu.A[7] -= 4;
    m68k_write32(g_cpu.A[7], a);
    m68k_account(n);
}

// CLR reads its operand before it writes 0, as the processor does.
template <Size S, class Dst>
inline void clr(Dst dst) {
    accept<"clr", S, Dst::mode>();
    constexpr uint32_t n = cycles::form(MN_CLR, S, Ea::None, Dst::mode);
    const Loc l = resolve<S>(dst);
    (void)load<S>(l);
    const M68kResult r = m68k_op_clr(S, g_cpu.SR);
    store<S>(l, r.value);
    set_sr(r.sr);
    m68k_account(n);
}

// TST: on the 68000 only Dn and alterable memory (no An, #imm or PC-relative).
template <Size S, class Src>
inline void tst(Src src) {
    accept<"tst", S, Src::mode>();
    constexpr uint32_t n = cycles::form(MN_TST, S, Ea::None, Src::mode);
    set_sr(m68k_op_tst(S, read<S>(src), g_cpu.SR));
    m68k_account(n);
}

// ---------------------------------------------------------------------------
// Arithmetic and logic.
namespace detail {

using BinOp = M68kResult (*)(int, uint32_t, uint32_t, uint16_t);
using UnOp = M68kResult (*)(int, uint32_t, uint16_t);

// src op dst -> dst; the source is read first, then the destination is read
// and written at the one address it resolved to.
template <Size S, class Src, class Dst>
inline void binary(BinOp op, Src src, Dst dst, uint32_t n) {
    const uint32_t s = read<S>(src);
    const Loc l = resolve<S>(dst);
    const M68kResult r = op(S, s, load<S>(l), g_cpu.SR);
    store<S>(l, r.value);
    set_sr(r.sr);
    m68k_account(n);
}

template <Size S, class Dst>
inline void unary(UnOp op, Dst dst, uint32_t n) {
    const Loc l = resolve<S>(dst);
    const M68kResult r = op(S, load<S>(l), g_cpu.SR);
    store<S>(l, r.value);
    set_sr(r.sr);
    m68k_account(n);
}

}  // namespace detail

// ADD, SUB, AND, OR: <ea>,Dn or Dn,<ea> (alterable memory); EOR: Dn,<ea>.
// ADD and SUB read any source into Dn (a byte not from An); AND and OR only
// data sources.
template <Size S, class Src, class Dst>
inline void add(Src src, Dst dst) {
    accept<"add", S, Src::mode, Dst::mode>();
    detail::binary<S>(m68k_op_add, src, dst, cycles::form(MN_ADD, S, Src::mode, Dst::mode));
}
template <Size S, class Src, class Dst>
inline void sub(Src src, Dst dst) {
    accept<"sub", S, Src::mode, Dst::mode>();
    detail::binary<S>(m68k_op_sub, src, dst, cycles::form(MN_SUB, S, Src::mode, Dst::mode));
}
template <Size S, class Src, class Dst>
inline void and_(Src src, Dst dst) {
    accept<"and_", S, Src::mode, Dst::mode>();
    detail::binary<S>(m68k_op_and, src, dst, cycles::form(MN_AND, S, Src::mode, Dst::mode));
}
template <Size S, class Src, class Dst>
inline void or_(Src src, Dst dst) {
    accept<"or_", S, Src::mode, Dst::mode>();
    detail::binary<S>(m68k_op_or, src, dst, cycles::form(MN_OR, S, Src::mode, Dst::mode));
}
template <Size S, class Dst>
inline void eor(Dn src, Dst dst) {
    accept<"eor", S, Ea::Dn, Dst::mode>();
    detail::binary<S>(m68k_op_eor, src, dst, cycles::form(MN_EOR, S, Ea::Dn, Dst::mode));
}

template <Size S, class Src>
inline void cmp(Src src, Dn dn) {
    accept<"cmp", S, Src::mode, Ea::Dn>();
    constexpr uint32_t n = cycles::form(MN_CMP, S, Src::mode, Ea::Dn);
    const uint32_t s = read<S>(src);
    set_sr(m68k_op_cmp(S, s, g_cpu.D[dn.r], g_cpu.SR));
    m68k_account(n);
}

// ADDA, SUBA, CMPA: the whole address register; CMPA compares longs.
template <Size S, class Src>
inline void adda(Src src, An an) {
    accept<"adda", S, Src::mode, Ea::An>();
    constexpr uint32_t n = cycles::form(MN_ADDA, S, Src::mode, Ea::An);
    const uint32_t v = read<S>(src);  // (An)+ and -(An) change An first
    g_cpu.A[an.r] = m68k_op_adda(S, v, g_cpu.A[an.r]);
    m68k_account(n);
}
template <Size S, class Src>
inline void suba(Src src, An an) {
    accept<"suba", S, Src::mode, Ea::An>();
    constexpr uint32_t n = cycles::form(MN_SUBA, S, Src::mode, Ea::An);
    const uint32_t v = read<S>(src);  // (An)+ and -(An) change An first
    g_cpu.A[an.r] = m68k_op_suba(S, v, g_cpu.A[an.r]);
    m68k_account(n);
}
template <Size S, class Src>
inline void cmpa(Src src, An an) {
    accept<"cmpa", S, Src::mode, Ea::An>();
    constexpr uint32_t n = cycles::form(MN_CMPA, S, Src::mode, Ea::An);
    const uint32_t v = read<S>(src);  // (An)+ and -(An) change An first
    set_sr(m68k_op_cmpa(S, v, g_cpu.A[an.r], g_cpu.SR));
    m68k_account(n);
}

// Immediate forms.
template <Size S, class Dst>
inline void addi(Imm src, Dst dst) {
    accept<"addi", S, Ea::Imm, Dst::mode>();
    detail::binary<S>(m68k_op_add, src, dst, cycles::form(MN_ADDI, S, Ea::Imm, Dst::mode));
}
template <Size S, class Dst>
inline void subi(Imm src, Dst dst) {
    accept<"subi", S, Ea::Imm, Dst::mode>();
    detail::binary<S>(m68k_op_sub, src, dst, cycles::form(MN_SUBI, S, Ea::Imm, Dst::mode));
}
template <Size S, class Dst>
inline void andi(Imm src, Dst dst) {
    accept<"andi", S, Ea::Imm, Dst::mode>();
    detail::binary<S>(m68k_op_and, src, dst, cycles::form(MN_ANDI, S, Ea::Imm, Dst::mode));
}
template <Size S, class Dst>
inline void ori(Imm src, Dst dst) {
    accept<"ori", S, Ea::Imm, Dst::mode>();
    detail::binary<S>(m68k_op_or, src, dst, cycles::form(MN_ORI, S, Ea::Imm, Dst::mode));
}
template <Size S, class Dst>
inline void eori(Imm src, Dst dst) {
    accept<"eori", S, Ea::Imm, Dst::mode>();
    detail::binary<S>(m68k_op_eor, src, dst, cycles::form(MN_EORI, S, Ea::Imm, Dst::mode));
}
// CMPI: on the 68000 only Dn and alterable memory (PC-relative is later).
template <Size S, class Dst>
inline void cmpi(Imm src, Dst dst) {
    accept<"cmpi", S, Ea::Imm, Dst::mode>();
    constexpr uint32_t n = cycles::form(MN_CMPI, S, Ea::Imm, Dst::mode);
    const uint32_t d = read<S>(dst);
    set_sr(m68k_op_cmp(S, src.v & mask<S>, d, g_cpu.SR));
    m68k_account(n);
}

// ADDQ and SUBQ (1-8, `addq<W>(1, d0)`) on any alterable operand; on an
// address register (word or long) the whole register changes and no flag
// does.
template <Size S, class Dst>
inline void addq(Quick q, Dst dst) {
    accept<"addq", S, Ea::Num, Dst::mode>();
    constexpr uint32_t n = cycles::form(MN_ADDQ, S, Ea::Imm, Dst::mode);
    if constexpr (Dst::mode == Ea::An) {
        g_cpu.A[dst.r] += q.v;
        m68k_account(n);
    } else {
        detail::binary<S>(m68k_op_add, imm(q.v), dst, n);
    }
}
template <Size S, class Dst>
inline void subq(Quick q, Dst dst) {
    accept<"subq", S, Ea::Num, Dst::mode>();
    constexpr uint32_t n = cycles::form(MN_SUBQ, S, Ea::Imm, Dst::mode);
    if constexpr (Dst::mode == Ea::An) {
        g_cpu.A[dst.r] -= q.v;
        m68k_account(n);
    } else {
        detail::binary<S>(m68k_op_sub, imm(q.v), dst, n);
    }
}

template <Size S, class Dst>
inline void neg(Dst dst) {
    accept<"neg", S, Dst::mode>();
    detail::unary<S>(m68k_op_neg, dst, cycles::form(MN_NEG, S, Ea::None, Dst::mode));
}
template <Size S, class Dst>
inline void negx(Dst dst) {
    accept<"negx", S, Dst::mode>();
    detail::unary<S>(m68k_op_negx, dst, cycles::form(MN_NEGX, S, Ea::None, Dst::mode));
}
template <Size S, class Dst>
inline void not_(Dst dst) {
    accept<"not_", S, Dst::mode>();
    detail::unary<S>(m68k_op_not, dst, cycles::form(MN_NOT, S, Ea::None, Dst::mode));
}

// ADDX, SUBX, ABCD and SBCD take Dy,Dx or -(Ay),-(Ax); CMPM (Ay)+,(Ax)+.
template <Size S, class Src, class Dst>
inline void addx(Src src, Dst dst) {
    accept<"addx", S, Src::mode, Dst::mode>();
    detail::binary<S>(m68k_op_addx, src, dst, cycles::form(MN_ADDX, S, Src::mode, Dst::mode));
}
template <Size S, class Src, class Dst>
inline void subx(Src src, Dst dst) {
    accept<"subx", S, Src::mode, Dst::mode>();
    detail::binary<S>(m68k_op_subx, src, dst, cycles::form(MN_SUBX, S, Src::mode, Dst::mode));
}
template <Size S, class Src, class Dst>
inline void cmpm(Src src, Dst dst) {
    accept<"cmpm", S, Src::mode, Dst::mode>();
    constexpr uint32_t n = cycles::form(MN_CMPM, S, Ea::PostInc, Ea::PostInc);
    const uint32_t s = read<S>(src);
    const uint32_t d = read<S>(dst);
    set_sr(m68k_op_cmp(S, s, d, g_cpu.SR));
    m68k_account(n);
}

// Decimal arithmetic on bytes.
template <class Src, class Dst>
inline void abcd(Src src, Dst dst) {
    accept<"abcd", M68K_SIZE_NONE, Src::mode, Dst::mode>();
    detail::binary<B>([](int, uint32_t s, uint32_t d, uint16_t sr) { return m68k_op_abcd(s, d, sr); }, src, dst,
                      cycles::form(MN_ABCD, B, Src::mode, Dst::mode));
}
template <class Src, class Dst>
inline void sbcd(Src src, Dst dst) {
    accept<"sbcd", M68K_SIZE_NONE, Src::mode, Dst::mode>();
    detail::binary<B>([](int, uint32_t s, uint32_t d, uint16_t sr) { return m68k_op_sbcd(s, d, sr); }, src, dst,
                      cycles::form(MN_SBCD, B, Src::mode, Dst::mode));
}
template <class Dst>
inline void nbcd(Dst dst) {
    accept<"nbcd", M68K_SIZE_NONE, Dst::mode>();
    detail::unary<B>([](int, uint32_t d, uint16_t sr) { return m68k_op_nbcd(d, sr); }, dst,
                     cycles::form(MN_NBCD, B, Ea::None, Dst::mode));
}

// ---------------------------------------------------------------------------
// Multiply and divide, charged the tables' fixed figures. A zero divisor
// raises the zero-divide trap (vector 5) with the instruction's address in
// PC; the host never divides by zero.
template <class Src>
inline void mulu(Src src, Dn dn) {
    accept<"mulu", M68K_SIZE_NONE, Src::mode, Ea::Dn>();
    constexpr uint32_t n = cycles::form(MN_MULU, W, Src::mode, Ea::Dn);
    const M68kResult r = m68k_op_mulu(read<W>(src), g_cpu.D[dn.r], g_cpu.SR);
    g_cpu.D[dn.r] = r.value;
    set_sr(r.sr);
    m68k_account(n);
}
template <class Src>
inline void muls(Src src, Dn dn) {
    accept<"muls", M68K_SIZE_NONE, Src::mode, Ea::Dn>();
    constexpr uint32_t n = cycles::form(MN_MULS, W, Src::mode, Ea::Dn);
    const M68kResult r = m68k_op_muls(read<W>(src), g_cpu.D[dn.r], g_cpu.SR);
    g_cpu.D[dn.r] = r.value;
    set_sr(r.sr);
    m68k_account(n);
}

[[noreturn]] inline void zero_divide(uint32_t pc) {
    g_cpu.PC = pc;
    m68k_trap_vector(5);
}

template <class Src>
inline void divu(Src src, Dn dn, uint32_t pc) {
    accept<"divu", M68K_SIZE_NONE, Src::mode, Ea::Dn>();
    constexpr uint32_t n = cycles::form(MN_DIVU, W, Src::mode, Ea::Dn);
    const uint32_t s = read<W>(src);
    if ((s & 0xFFFF) == 0) zero_divide(pc);
    const M68kResult r = m68k_op_divu(s, g_cpu.D[dn.r], g_cpu.SR);
    g_cpu.D[dn.r] = r.value;
    set_sr(r.sr);
    m68k_account(n);
}
template <class Src>
inline void divs(Src src, Dn dn, uint32_t pc) {
    accept<"divs", M68K_SIZE_NONE, Src::mode, Ea::Dn>();
    constexpr uint32_t n = cycles::form(MN_DIVS, W, Src::mode, Ea::Dn);
    const uint32_t s = read<W>(src);
    if ((s & 0xFFFF) == 0) zero_divide(pc);
    const M68kResult r = m68k_op_divs(s, g_cpu.D[dn.r], g_cpu.SR);
    g_cpu.D[dn.r] = r.value;
    set_sr(r.sr);
    m68k_account(n);
}

// CHK.W <ea>,Dn: the low word of Dn must lie in 0..<ea> (signed); outside,
// the processor traps (vector 6) with the instruction's address in PC, after
// setting N by the word's sign. Inside, it goes on.
template <Size S, class Src>
inline void chk(Src src, Dn dn, uint32_t pc) {
    accept<"chk", S, Src::mode, Ea::Dn>();
    constexpr uint32_t n = cycles::form(MN_CHK, W, Src::mode, Ea::Dn);
    const M68kChk r = m68k_op_chk(read<W>(src), g_cpu.D[dn.r], g_cpu.SR);
    set_sr(r.sr);
    if (r.trap) {
        g_cpu.PC = pc;
        m68k_trap_vector(6);
    }
    m68k_account(n);
}

// ---------------------------------------------------------------------------
// Shifts and rotates: `#n,Dy` (1-8, `asl<W>(imm(2), d0)`), `Dx,Dy` (count
// modulo 64) or a memory word by one bit (`asl(ind(a0))`).
namespace detail {

using ShiftOp = M68kResult (*)(int, uint32_t, uint32_t, uint16_t);

// The figures of an immediate count of 0-8, from the tables.
template <M68KMnemonic Mn, Size S>
constexpr uint32_t kShiftImm[9] = {
    cycles::form(Mn, S, Ea::None, Ea::Dn, 0), cycles::form(Mn, S, Ea::None, Ea::Dn, 1),
    cycles::form(Mn, S, Ea::None, Ea::Dn, 2), cycles::form(Mn, S, Ea::None, Ea::Dn, 3),
    cycles::form(Mn, S, Ea::None, Ea::Dn, 4), cycles::form(Mn, S, Ea::None, Ea::Dn, 5),
    cycles::form(Mn, S, Ea::None, Ea::Dn, 6), cycles::form(Mn, S, Ea::None, Ea::Dn, 7),
    cycles::form(Mn, S, Ea::None, Ea::Dn, 8),
};

template <Size S>
inline void shift_reg(ShiftOp op, uint32_t count, Dn dst, uint32_t n) {
    const M68kResult r = op(S, g_cpu.D[dst.r] & mask<S>, count, g_cpu.SR);
    g_cpu.D[dst.r] = (g_cpu.D[dst.r] & ~mask<S>) | r.value;
    set_sr(r.sr);
    m68k_account(n);
}

template <M68kKitName Fn, Size S, class Dst>
inline void shift(ShiftOp op, ShiftCount count, Dst dst) {
    accept<Fn, S, Ea::Imm, Dst::mode>();
    shift_reg<S>(op, count.v, dst, kShiftImm<form_mnemonic<Fn, 2>(), S>[count.v]);
}
template <M68kKitName Fn, Size S, class Dst>
inline void shift(ShiftOp op, Dn count, Dst dst) {
    accept<Fn, S, Ea::Dn, Dst::mode>();
    constexpr M68KMnemonic Mn = form_mnemonic<Fn, 2>();
    constexpr uint32_t n = cycles::form(Mn, S, Ea::Dn, Ea::Dn, cycles::kRegisterShiftCount);
    shift_reg<S>(op, g_cpu.D[count.r] & 63, dst, n);
}
template <M68kKitName Fn, class Dst>
inline void shift_mem(ShiftOp op, Dst dst) {
    accept<Fn, M68K_SIZE_NONE, Dst::mode>();
    constexpr uint32_t n = cycles::form(form_mnemonic<Fn, 1>(), W, Ea::None, Dst::mode);
    const Loc l = resolve<W>(dst);
    const M68kResult r = op(W, load<W>(l), 1, g_cpu.SR);
    store<W>(l, r.value);
    set_sr(r.sr);
    m68k_account(n);
}

}  // namespace detail

template <Size S, class Dst>
inline void asl(ShiftCount count, Dst dst) { detail::shift<"asl", S>(m68k_op_asl, count, dst); }
template <Size S, class Dst>
inline void asl(Dn count, Dst dst) { detail::shift<"asl", S>(m68k_op_asl, count, dst); }
template <Size S, class Dst>
inline void asr(ShiftCount count, Dst dst) { detail::shift<"asr", S>(m68k_op_asr, count, dst); }
template <Size S, class Dst>
inline void asr(Dn count, Dst dst) { detail::shift<"asr", S>(m68k_op_asr, count, dst); }
template <Size S, class Dst>
inline void lsl(ShiftCount count, Dst dst) { detail::shift<"lsl", S>(m68k_op_lsl, count, dst); }
template <Size S, class Dst>
inline void lsl(Dn count, Dst dst) { detail::shift<"lsl", S>(m68k_op_lsl, count, dst); }
template <Size S, class Dst>
inline void lsr(ShiftCount count, Dst dst) { detail::shift<"lsr", S>(m68k_op_lsr, count, dst); }
template <Size S, class Dst>
inline void lsr(Dn count, Dst dst) { detail::shift<"lsr", S>(m68k_op_lsr, count, dst); }
template <Size S, class Dst>
inline void rol(ShiftCount count, Dst dst) { detail::shift<"rol", S>(m68k_op_rol, count, dst); }
template <Size S, class Dst>
inline void rol(Dn count, Dst dst) { detail::shift<"rol", S>(m68k_op_rol, count, dst); }
template <Size S, class Dst>
inline void ror(ShiftCount count, Dst dst) { detail::shift<"ror", S>(m68k_op_ror, count, dst); }
template <Size S, class Dst>
inline void ror(Dn count, Dst dst) { detail::shift<"ror", S>(m68k_op_ror, count, dst); }
template <Size S, class Dst>
inline void roxl(ShiftCount count, Dst dst) { detail::shift<"roxl", S>(m68k_op_roxl, count, dst); }
template <Size S, class Dst>
inline void roxl(Dn count, Dst dst) { detail::shift<"roxl", S>(m68k_op_roxl, count, dst); }
template <Size S, class Dst>
inline void roxr(ShiftCount count, Dst dst) { detail::shift<"roxr", S>(m68k_op_roxr, count, dst); }
template <Size S, class Dst>
inline void roxr(Dn count, Dst dst) { detail::shift<"roxr", S>(m68k_op_roxr, count, dst); }

template <class Dst>
inline void asl(Dst dst) { detail::shift_mem<"asl">(m68k_op_asl, dst); }
template <class Dst>
inline void asr(Dst dst) { detail::shift_mem<"asr">(m68k_op_asr, dst); }
template <class Dst>
inline void lsl(Dst dst) { detail::shift_mem<"lsl">(m68k_op_lsl, dst); }
template <class Dst>
inline void lsr(Dst dst) { detail::shift_mem<"lsr">(m68k_op_lsr, dst); }
template <class Dst>
inline void rol(Dst dst) { detail::shift_mem<"rol">(m68k_op_rol, dst); }
template <class Dst>
inline void ror(Dst dst) { detail::shift_mem<"ror">(m68k_op_ror, dst); }
template <class Dst>
inline void roxl(Dst dst) { detail::shift_mem<"roxl">(m68k_op_roxl, dst); }
template <class Dst>
inline void roxr(Dst dst) { detail::shift_mem<"roxr">(m68k_op_roxr, dst); }

// ---------------------------------------------------------------------------
// Bit operations: the bit number from a data register or an immediate; a
// data register operand is a long, a memory operand a byte.
namespace detail {

inline uint32_t bit_number(Dn d) { return g_cpu.D[d.r]; }
inline uint32_t bit_number(Imm i) { return i.v; }

// A static bit number on a data register is charged by whether it is below
// 16; everything else by the form alone.
template <M68KMnemonic Mn, class Bit, class Dst>
inline uint32_t bit_cycles(uint32_t bit) {
    constexpr Size S = Dst::mode == Ea::Dn ? L : B;
    constexpr uint32_t low = cycles::form(Mn, S, Bit::mode, Dst::mode, 0);
    constexpr uint32_t high = cycles::form(Mn, S, Bit::mode, Dst::mode, 16);
    return (bit & 31) < 16 ? low : high;
}

template <M68kKitName Fn, class Bit, class Dst>
inline void bit_change(M68kResult (*op)(int, uint32_t, uint32_t, uint16_t), Bit bit, Dst dst) {
    accept<Fn, M68K_SIZE_NONE, Bit::mode, Dst::mode>();
    constexpr Size S = Dst::mode == Ea::Dn ? L : B;
    const uint32_t b = bit_number(bit);
    const Loc l = resolve<S>(dst);
    const M68kResult r = op(S, load<S>(l), b, g_cpu.SR);
    store<S>(l, r.value);
    set_sr(r.sr);
    m68k_account(bit_cycles<form_mnemonic<Fn, 2>(), Bit, Dst>(b));
}

}  // namespace detail

// BTST reads any data operand, PC-relative included; a static bit number
// cannot test an immediate.
template <class Bit, class Dst>
inline void btst(Bit bit, Dst dst) {
    accept<"btst", M68K_SIZE_NONE, Bit::mode, Dst::mode>();
    constexpr Size S = Dst::mode == Ea::Dn ? L : B;
    const uint32_t b = detail::bit_number(bit);
    set_sr(m68k_op_btst(S, read<S>(dst), b, g_cpu.SR));
    m68k_account(detail::bit_cycles<MN_BTST, Bit, Dst>(b));
}
template <class Bit, class Dst>
inline void bchg(Bit bit, Dst dst) { detail::bit_change<"bchg">(m68k_op_bchg, bit, dst); }
template <class Bit, class Dst>
inline void bclr(Bit bit, Dst dst) { detail::bit_change<"bclr">(m68k_op_bclr, bit, dst); }
template <class Bit, class Dst>
inline void bset(Bit bit, Dst dst) { detail::bit_change<"bset">(m68k_op_bset, bit, dst); }

// ---------------------------------------------------------------------------
// Register-only instructions.
template <Size S>
inline void ext(Dn dn) {
    accept<"ext", S, Ea::Dn>();
    constexpr uint32_t n = cycles::form(MN_EXT, S, Ea::None, Ea::Dn);
    const M68kResult r = m68k_op_ext(S, g_cpu.D[dn.r], g_cpu.SR);
    g_cpu.D[dn.r] = r.value;
    set_sr(r.sr);
    m68k_account(n);
}
inline void swap(Dn dn) {
    const M68kResult r = m68k_op_swap(g_cpu.D[dn.r], g_cpu.SR);
    g_cpu.D[dn.r] = r.value;
    set_sr(r.sr);
    m68k_account(cycles::swap);
}

inline uint32_t& reg(Dn d) { return g_cpu.D[d.r]; }
inline uint32_t& reg(An a) { return g_cpu.A[a.r]; }

template <class R1, class R2>
inline void exg(R1 x, R2 y) {
    accept<"exg", M68K_SIZE_NONE, R1::mode, R2::mode>();
    const uint32_t t = reg(x);
    reg(x) = reg(y);
    reg(y) = t;
    m68k_account(cycles::exg);
}

inline void nop() { m68k_account(cycles::nop); }

// TAS: test a byte and set its bit 7.
template <class Dst>
inline void tas(Dst dst) {
    accept<"tas", M68K_SIZE_NONE, Dst::mode>();
    detail::unary<B>([](int, uint32_t d, uint16_t sr) { return m68k_op_tas(d, sr); }, dst,
                     cycles::form(MN_TAS, B, Ea::None, Dst::mode));
}

// Scc: $FF when the condition holds, else $00 (a memory byte is read first);
// no flag changes. The condition numbers are the opcode's.
enum Cond : int { T = 0, F, HI, LS, CC, CS, NE, EQ, VC, VS, PL, MI, GE, LT, GT, LE };

template <Cond C, class Dst>
inline void s(Dst dst) {
    accept<"s", M68K_SIZE_NONE, Dst::mode>();
    constexpr uint32_t n_true = cycles::form(MN_Scc, B, Ea::None, Dst::mode, 0, M68K_PATH_TAKEN);
    constexpr uint32_t n_false = cycles::form(MN_Scc, B, Ea::None, Dst::mode, 0, M68K_PATH_NOT_TAKEN);
    const bool c = m68k_cond(C, g_cpu.SR);
    const Loc l = resolve<B>(dst);
    if constexpr (Dst::mode != Ea::Dn) (void)load<B>(l);
    store<B>(l, m68k_op_scc(C, g_cpu.SR));
    m68k_account(c ? n_true : n_false);
}

// ---------------------------------------------------------------------------
// MOVEM. Registers go to memory in ascending order D0-D7, A0-A7; with -(An)
// from A7 down to D0, An written once at the end. Words loaded from memory
// are sign-extended into the whole register; with (An)+ An is left at the
// final address.
namespace detail {

// The tables charge a fixed part and a part per register.
inline uint32_t movem_cycles(uint32_t none, uint32_t one, int count) {
    return none + (one - none) * static_cast<uint32_t>(count);
}

}  // namespace detail

template <Size S, class Dst>
inline void movem(RegList list, Dst dst) {
    accept<"movem", S, Ea::List, Dst::mode>();
    constexpr uint32_t n0 = cycles::form(MN_MOVEM, S, Ea::None, Dst::mode, 0);
    constexpr uint32_t n1 = cycles::form(MN_MOVEM, S, Ea::None, Dst::mode, 1);
    constexpr uint32_t size = S == L ? 4 : 2;
    if constexpr (Dst::mode == Ea::PreDec) {
        uint32_t a = g_cpu.A[dst.r];
        for (int i = 15; i >= 0; --i) {
            if (!(list.bits & (1u << i))) continue;
            a -= size;
            mem_write<S>(a, i < 8 ? g_cpu.D[i] : g_cpu.A[i - 8]);
        }
        g_cpu.A[dst.r] = a;
    } else {
        uint32_t a = address<S>(dst);
        for (int i = 0; i < 16; ++i) {
            if (!(list.bits & (1u << i))) continue;
            mem_write<S>(a, i < 8 ? g_cpu.D[i] : g_cpu.A[i - 8]);
            a += size;
        }
    }
    m68k_account(detail::movem_cycles(n0, n1, list.count()));
}

template <Size S, class Src>
inline void movem(Src src, RegList list) {
    accept<"movem", S, Src::mode, Ea::List>();
    constexpr uint32_t n0 = cycles::form(MN_MOVEM, S, Src::mode, Ea::None, 0);
    constexpr uint32_t n1 = cycles::form(MN_MOVEM, S, Src::mode, Ea::None, 1);
    constexpr uint32_t size = S == L ? 4 : 2;
    uint32_t a;
    if constexpr (Src::mode == Ea::PostInc) a = g_cpu.A[src.r];
    else a = address<S>(src);
    for (int i = 0; i < 16; ++i) {
        if (!(list.bits & (1u << i))) continue;
        uint32_t v = mem_read<S>(a);
        if constexpr (S == W) v = m68k_sext16(v);
        if (i < 8) g_cpu.D[i] = v;
        else g_cpu.A[i - 8] = v;
        a += size;
    }
    if constexpr (Src::mode == Ea::PostInc) g_cpu.A[src.r] = a;
    m68k_account(detail::movem_cycles(n0, n1, list.count()));
}

// ---------------------------------------------------------------------------
// MOVEP: Dn to or from every other byte from d16(An), the most significant
// byte first; flags do not change. Peripherals on one half of the data bus
// are written and read this way.
template <Size S, class Src, class Dst>
inline void movep(Src src, Dst dst) {
    accept<"movep", S, Src::mode, Dst::mode>();
    constexpr uint32_t n = cycles::form(MN_MOVEP, S, Src::mode, Dst::mode);
    constexpr int bytes = S == L ? 4 : 2;
    if constexpr (Src::mode == Ea::Dn) {
        const uint32_t a = address<S>(dst);
        for (int i = 0; i < bytes; ++i)
            m68k_write8(a + 2u * static_cast<uint32_t>(i), m68k_movep_byte(S, g_cpu.D[src.r], i));
    } else {
        const uint32_t a = address<S>(src);
        uint32_t v = 0;
        for (int i = 0; i < bytes; ++i) v = v << 8 | m68k_read8(a + 2u * static_cast<uint32_t>(i));
        g_cpu.D[dst.r] = m68k_movep_load(S, g_cpu.D[dst.r], v);
    }
    m68k_account(n);
}

// ---------------------------------------------------------------------------
// The status register, the CCR and the user stack pointer.
template <class Src>
inline void move_to_sr(Src src) {
    accept<"move_to_sr", M68K_SIZE_NONE, Src::mode>();
    constexpr uint32_t n = cycles::form(MN_MOVE_SR, W, Src::mode, Ea::None);
    set_sr(m68k_sr_write(read<W>(src)));
    m68k_sr_written();
    m68k_account(n);
}
template <class Src>
inline void move_to_ccr(Src src) {
    accept<"move_to_ccr", M68K_SIZE_NONE, Src::mode>();
    constexpr uint32_t n = cycles::form(MN_MOVE_CCR, W, Src::mode, Ea::None);
    set_sr(m68k_ccr_write(g_cpu.SR, read<W>(src)));
    m68k_account(n);
}
// MOVE from SR reads a memory operand before it writes it.
template <class Dst>
inline void move_from_sr(Dst dst) {
    accept<"move_from_sr", M68K_SIZE_NONE, Dst::mode>();
    constexpr uint32_t n = cycles::form(MN_MOVE_SR, W, Ea::None, Dst::mode);
    const Loc l = resolve<W>(dst);
    if constexpr (Dst::mode != Ea::Dn) (void)load<W>(l);
    store<W>(l, g_cpu.SR);
    m68k_account(n);
}

inline void ori_sr(Imm i) {
    set_sr(m68k_op_ori_sr(i.v, g_cpu.SR));
    m68k_account(cycles::form(MN_ORI_TO_SR, W, Ea::Imm, Ea::None));
}
inline void andi_sr(Imm i) {
    set_sr(m68k_op_andi_sr(i.v, g_cpu.SR));
    m68k_sr_written();
    m68k_account(cycles::form(MN_ANDI_TO_SR, W, Ea::Imm, Ea::None));
}
inline void eori_sr(Imm i) {
    set_sr(m68k_op_eori_sr(i.v, g_cpu.SR));
    m68k_sr_written();
    m68k_account(cycles::form(MN_EORI_TO_SR, W, Ea::Imm, Ea::None));
}
inline void ori_ccr(Imm i) {
    set_sr(m68k_op_ori_ccr(i.v, g_cpu.SR));
    m68k_account(cycles::form(MN_ORI_TO_CCR, B, Ea::Imm, Ea::None));
}
inline void andi_ccr(Imm i) {
    set_sr(m68k_op_andi_ccr(i.v, g_cpu.SR));
    m68k_account(cycles::form(MN_ANDI_TO_CCR, B, Ea::Imm, Ea::None));
}
inline void eori_ccr(Imm i) {
    set_sr(m68k_op_eori_ccr(i.v, g_cpu.SR));
    m68k_account(cycles::form(MN_EORI_TO_CCR, B, Ea::Imm, Ea::None));
}

// MOVE An,USP and MOVE USP,An.
inline void move_to_usp(An an) {
    g_cpu.USP = g_cpu.A[an.r];
    m68k_account(cycles::move_usp);
}
inline void move_from_usp(An an) {
    g_cpu.A[an.r] = g_cpu.USP;
    m68k_account(cycles::move_usp);
}

// LINK and UNLK. LINK pushes An as it was (for A7, before the push);
// UNLK loads An last, so UNLK A7 leaves A7 at the long it loaded.
inline void link(An an, int16_t d) {
    const uint32_t v = g_cpu.A[an.r];
    g_cpu.A[7] -= 4;
    m68k_write32(g_cpu.A[7], v);
    g_cpu.A[an.r] = g_cpu.A[7];
    g_cpu.A[7] += m68k_sext16(static_cast<uint16_t>(d));
    m68k_account(cycles::link);
}
inline void unlk(An an) {
    const uint32_t frame = g_cpu.A[an.r];
    const uint32_t v = m68k_read32(frame);
    g_cpu.A[7] = frame + 4;
    g_cpu.A[an.r] = v;
    m68k_account(cycles::unlk);
}

}  // namespace kit
