// Data instructions of translated routines. Each one evaluates its operands
// in the 68000's order, computes its result and condition codes with the
// shared operation semantics (m68k_ops.h, the same functions the interpreter
// floor uses), stores the result, and then does the per-instruction
// bookkeeping with the cycle figure of its form.
#pragma once

#include <cstdint>

#include "recomp_kit_operands.h"
#include "recomp_kit_timing.h"

namespace kit {

// The whole word is replaced, system byte included. That is why the operation functions are given
// the old SR and hand back a complete new one.
inline void set_sr(uint16_t sr) { g_cpu.SR = sr; }

// ---------------------------------------------------------------------------
// Moves.
template <Size S, class Src, class Dst>
inline void move(Src src, Dst dst) {
    static_assert(Dst::mode != Ea::An, "MOVE to an address register is MOVEA");
    // An immediate or PC-relative operand can only be a source, so a wrongly translated MOVE fails
    // to compile.
    static_assert(Dst::mode != Ea::Imm && Dst::mode != Ea::PcDisp && Dst::mode != Ea::PcIndex,
                  "not a writable destination");
    constexpr uint32_t n = cycles::move(S, Src::mode, Dst::mode);
    // The source is read before the destination is resolved, so a step of its address register is
    // already in effect: with A0 = $1000, MOVE.W (A0)+,-(A0) reads and writes $1000.
    uint32_t v = read<S>(src);
    M68kResult r = m68k_op_move(S, v, g_cpu.SR);
    store<S>(resolve<S>(dst), r.value);
    set_sr(r.sr);
    // The bookkeeping comes last because it may call glue_check_vblank, where the game can yield;
    // registers, memory and SR must show the finished instruction by then.
    m68k_account(n);
}

// MOVEA: a word source is sign-extended; the whole register changes and no
// flag does.
template <Size S, class Src>
inline void movea(Src src, An an) {
    static_assert(S != B, "MOVEA has no byte form");
    constexpr uint32_t n = cycles::move(S, Src::mode, Ea::An);
    uint32_t v = read<S>(src);
    // The assignment follows the read, so in MOVEA.L (A0)+,A0 the loaded value replaces the
    // incremented address. A word $8000 becomes $FFFF8000.
    g_cpu.A[an.r] = S == W ? m68k_sext16(v) : v;
    m68k_account(n);
}

inline void moveq(int8_t v, Dn dn) {
    // The cast passes -1 as $FF, the byte in the opcode; the result replaces all 32 bits of Dn.
    M68kResult r = m68k_op_moveq(static_cast<uint8_t>(v), g_cpu.SR);
    g_cpu.D[dn.r] = r.value;
    set_sr(r.sr);
    m68k_account(cycles::moveq);
}

template <class Src>
inline void lea(Src src, An an) {
    constexpr uint32_t n = cycles::lea(Src::mode);
    // A cycle figure of 0 marks a mode that LEA does not have, so the timing function doubles as
    // the check of the mode.
    static_assert(n != 0, "LEA needs a control addressing mode");
    g_cpu.A[an.r] = address<L>(src);
    m68k_account(n);
}

template <class Src>
inline void pea(Src src) {
    constexpr uint32_t n = cycles::pea(Src::mode);
    // The address is worked out before A7 moves: with A7 = $FFFE00, PEA 4(A7) stores $FFFE04 at
    // $FFFDFC.
    uint32_t a = address<L>(src);
    g_cpu.A[7] -= 4;
    m68k_write32(g_cpu.A[7], a);
    m68k_account(n);
}

// CLR reads its operand before it writes 0, as the processor does.
template <Size S, class Dst>
inline void clr(Dst dst) {
    constexpr uint32_t n = cycles::single(S, Dst::mode);
    // The operand is resolved once and the location used for both the read and the write;
    // resolving it twice would step (An)+ or -(An) twice.
    Loc l = resolve<S>(dst);
    (void)load<S>(l);
    M68kResult r = m68k_op_clr(S, g_cpu.SR);
    store<S>(l, r.value);
    set_sr(r.sr);
    m68k_account(n);
}

template <Size S, class Src>
inline void tst(Src src) {
    constexpr uint32_t n = cycles::tst(S, Src::mode);
    set_sr(m68k_op_tst(S, read<S>(src), g_cpu.SR));
    m68k_account(n);
}

// ---------------------------------------------------------------------------
// Arithmetic and logic with a register or memory destination.
namespace detail {

using BinOp = M68kResult (*)(int, uint32_t, uint32_t, uint16_t);
using UnOp = M68kResult (*)(int, uint32_t, uint16_t);

// The common path of two-operand instructions that store a result. The source is read first, then
// the destination is resolved once for its load and store. `op` takes source before destination,
// which matters for SUB: it computes destination minus source. The caller supplies the cycles,
// since ADD and ADDI share an operation but not a timing.
template <Size S, class Src, class Dst>
inline void binary(BinOp op, Src src, Dst dst, uint32_t n) {
    uint32_t s = read<S>(src);
    Loc l = resolve<S>(dst);
    M68kResult r = op(S, s, load<S>(l), g_cpu.SR);
    store<S>(l, r.value);
    set_sr(r.sr);
    m68k_account(n);
}

template <Size S, class Dst>
inline void unary(UnOp op, Dst dst, uint32_t n) {
    Loc l = resolve<S>(dst);
    // SR is an input as well as an output: NEGX also subtracts the X flag.
    M68kResult r = op(S, load<S>(l), g_cpu.SR);
    store<S>(l, r.value);
    set_sr(r.sr);
    m68k_account(n);
}

// ADD, SUB, AND, OR: <ea>,Dn or Dn,<ea>.
template <Size S, class Src, class Dst>
constexpr uint32_t alu_cycles() {
    // The destination picks the form at compile time: ADD D0,D1 is timed by its source mode, ADD
    // D0,(A1) by its destination mode.
    if constexpr (Dst::mode == Ea::Dn) return cycles::alu_to_reg(S, Src::mode);
    else return cycles::alu_to_mem(S, Dst::mode);
}

}  // namespace detail

template <Size S, class Src, class Dst>
inline void add(Src src, Dst dst) {
    detail::binary<S>(m68k_op_add, src, dst, detail::alu_cycles<S, Src, Dst>());
}
template <Size S, class Src, class Dst>
inline void sub(Src src, Dst dst) {
    detail::binary<S>(m68k_op_sub, src, dst, detail::alu_cycles<S, Src, Dst>());
}
template <Size S, class Src, class Dst>
inline void and_(Src src, Dst dst) {
    detail::binary<S>(m68k_op_and, src, dst, detail::alu_cycles<S, Src, Dst>());
}
template <Size S, class Src, class Dst>
inline void or_(Src src, Dst dst) {
    detail::binary<S>(m68k_op_or, src, dst, detail::alu_cycles<S, Src, Dst>());
}
template <Size S, class Dst>
inline void eor(Dn src, Dst dst) {
    // EOR takes its register operand only as the source, hence the fixed Dn type and a timing
    // function of its own.
    detail::binary<S>(m68k_op_eor, src, dst, cycles::eor(S, Dst::mode));
}

template <Size S, class Src>
inline void cmp(Src src, Dn dn) {
    constexpr uint32_t n = cycles::cmp(S, Src::mode);
    uint32_t s = read<S>(src);
    // Only SR changes; the difference itself is dropped.
    set_sr(m68k_op_cmp(S, s, g_cpu.D[dn.r], g_cpu.SR));
    m68k_account(n);
}

template <Size S, class Src>
inline void adda(Src src, An an) {
    static_assert(S != B, "ADDA has no byte form");
    constexpr uint32_t n = cycles::adda(S, Src::mode);
    // All 32 bits of An are replaced even for a word source, and SR is left alone.
    g_cpu.A[an.r] = m68k_op_adda(S, read<S>(src), g_cpu.A[an.r]);
    m68k_account(n);
}
template <Size S, class Src>
inline void suba(Src src, An an) {
    static_assert(S != B, "SUBA has no byte form");
    // SUBA uses ADDA's cycle figures, so a change to cycles::adda alters both.
    constexpr uint32_t n = cycles::adda(S, Src::mode);
    g_cpu.A[an.r] = m68k_op_suba(S, read<S>(src), g_cpu.A[an.r]);
    m68k_account(n);
}
template <Size S, class Src>
inline void cmpa(Src src, An an) {
    static_assert(S != B, "CMPA has no byte form");
    constexpr uint32_t n = cycles::cmpa(S, Src::mode);
    // An is passed whole, not cut to S, because CMPA.W compares all 32 bits against the
    // sign-extended source.
    set_sr(m68k_op_cmpa(S, read<S>(src), g_cpu.A[an.r], g_cpu.SR));
    m68k_account(n);
}

// Immediate forms.
template <Size S, class Dst>
inline void addi(Imm src, Dst dst) {
    // The immediate forms reuse the operation of the plain instruction; what differs is the cycle
    // figure, chosen by ImmOp.
    detail::binary<S>(m68k_op_add, src, dst, cycles::immediate(cycles::ImmOp::ADDI, S, Dst::mode));
}
template <Size S, class Dst>
inline void subi(Imm src, Dst dst) {
    detail::binary<S>(m68k_op_sub, src, dst, cycles::immediate(cycles::ImmOp::SUBI, S, Dst::mode));
}
template <Size S, class Dst>
inline void andi(Imm src, Dst dst) {
    detail::binary<S>(m68k_op_and, src, dst, cycles::immediate(cycles::ImmOp::ANDI, S, Dst::mode));
}
template <Size S, class Dst>
inline void ori(Imm src, Dst dst) {
    detail::binary<S>(m68k_op_or, src, dst, cycles::immediate(cycles::ImmOp::ORI, S, Dst::mode));
}
template <Size S, class Dst>
inline void eori(Imm src, Dst dst) {
    detail::binary<S>(m68k_op_eor, src, dst, cycles::immediate(cycles::ImmOp::EORI, S, Dst::mode));
}
template <Size S, class Dst>
inline void cmpi(Imm src, Dst dst) {
    constexpr uint32_t n = cycles::immediate(cycles::ImmOp::CMPI, S, Dst::mode);
    uint32_t d = read<S>(dst);
    // The immediate is used here without going through read, so it is cut to the operand size by
    // hand: $FFFFFFFF becomes $FF for a byte.
    set_sr(m68k_op_cmp(S, src.v & mask<S>, d, g_cpu.SR));
    m68k_account(n);
}

// ADDQ and SUBQ (1-8); on an address register the whole register changes and
// no flag does.
template <Size S, class Dst>
inline void addq(uint32_t q, Dst dst) {
    constexpr uint32_t n = cycles::quick(S, Dst::mode);
    if constexpr (Dst::mode == Ea::An) {
        // The size does not limit the change: ADDQ.W #1 on $0000FFFF gives $00010000.
        g_cpu.A[dst.r] += q;
        m68k_account(n);
    } else {
        // Wrapping q as an immediate operand lets the other destinations take the ordinary path,
        // flags included.
        detail::binary<S>(m68k_op_add, imm(q), dst, n);
    }
}
template <Size S, class Dst>
inline void subq(uint32_t q, Dst dst) {
    constexpr uint32_t n = cycles::quick(S, Dst::mode);
    if constexpr (Dst::mode == Ea::An) {
        g_cpu.A[dst.r] -= q;
        m68k_account(n);
    } else {
        detail::binary<S>(m68k_op_sub, imm(q), dst, n);
    }
}

template <Size S, class Dst>
inline void neg(Dst dst) { detail::unary<S>(m68k_op_neg, dst, cycles::single(S, Dst::mode)); }
template <Size S, class Dst>
inline void negx(Dst dst) { detail::unary<S>(m68k_op_negx, dst, cycles::single(S, Dst::mode)); }
template <Size S, class Dst>
inline void not_(Dst dst) { detail::unary<S>(m68k_op_not, dst, cycles::single(S, Dst::mode)); }

// ADDX and SUBX: Dy,Dx or -(Ay),-(Ax).
template <Size S, class Op>
inline void addx(Op src, Op dst) {
    // One type for both operands rules out mixing the register and memory forms. SR brings in X,
    // so long additions can be chained.
    detail::binary<S>(m68k_op_addx, src, dst, cycles::addx(S, Op::mode));
}
template <Size S, class Op>
inline void subx(Op src, Op dst) {
    // SUBX is timed with the ADDX figures.
    detail::binary<S>(m68k_op_subx, src, dst, cycles::addx(S, Op::mode));
}
template <Size S>
inline void cmpm(PostInc src, PostInc dst) {
    // Two separate statements fix the order of the reads. With A0 = $1000, CMPM.W (A0)+,(A0)+
    // compares the words at $1000 and $1002 and leaves A0 at $1004.
    uint32_t s = read<S>(src);
    uint32_t d = read<S>(dst);
    set_sr(m68k_op_cmp(S, s, d, g_cpu.SR));
    m68k_account(cycles::cmpm(S));
}

// Decimal arithmetic on bytes.
template <class Op>
inline void abcd(Op src, Op dst) {
    uint32_t s = read<B>(src);
    Loc l = resolve<B>(dst);
    // X from SR is added in, so numbers longer than two digits go byte by byte: with X clear, $99
    // + $01 gives $00 with X set, and the next byte picks that up.
    M68kResult r = m68k_op_abcd(s, load<B>(l), g_cpu.SR);
    store<B>(l, r.value);
    set_sr(r.sr);
    m68k_account(cycles::bcd(Op::mode));
}
template <class Op>
inline void sbcd(Op src, Op dst) {
    uint32_t s = read<B>(src);
    Loc l = resolve<B>(dst);
    M68kResult r = m68k_op_sbcd(s, load<B>(l), g_cpu.SR);
    store<B>(l, r.value);
    set_sr(r.sr);
    m68k_account(cycles::bcd(Op::mode));
}
template <class Dst>
inline void nbcd(Dst dst) {
    Loc l = resolve<B>(dst);
    // Decimal 0 minus the operand minus X: with X clear, $01 becomes $99.
    M68kResult r = m68k_op_nbcd(load<B>(l), g_cpu.SR);
    store<B>(l, r.value);
    set_sr(r.sr);
    m68k_account(cycles::nbcd(Dst::mode));
}

// ---------------------------------------------------------------------------
// Multiply and divide. A zero divisor raises the zero-divide trap (vector 5)
// with the instruction's address in PC; the host never divides by zero.
template <class Src>
inline void mulu(Src src, Dn dn) {
    // Two words multiply into the whole of Dn; even $FFFF * $FFFF = $FFFE0001 fits.
    M68kResult r = m68k_op_mulu(read<W>(src), g_cpu.D[dn.r], g_cpu.SR);
    g_cpu.D[dn.r] = r.value;
    set_sr(r.sr);
    m68k_account(cycles::mulu(Src::mode));
}
template <class Src>
inline void muls(Src src, Dn dn) {
    // The same steps with signed words: $FFFF * 2 gives $FFFFFFFE.
    M68kResult r = m68k_op_muls(read<W>(src), g_cpu.D[dn.r], g_cpu.SR);
    g_cpu.D[dn.r] = r.value;
    set_sr(r.sr);
    m68k_account(cycles::muls(Src::mode));
}

// PC has to be set before the trap, because m68k_trap_vector aborts the process and does not
// return.
[[noreturn]] inline void zero_divide(uint32_t pc) {
    g_cpu.PC = pc;
    m68k_trap_vector(5);
}

template <class Src>
inline void divu(Src src, Dn dn, uint32_t pc) {
    uint32_t s = read<W>(src);
    // Only the low word divides, so only it is tested. On this path Dn, SR and the cycle counters
    // keep their values, though reading the source may already have stepped its address register.
    if ((s & 0xFFFF) == 0) zero_divide(pc);
    M68kResult r = m68k_op_divu(s, g_cpu.D[dn.r], g_cpu.SR);
    // Dn receives both results, the quotient in the low word and the remainder in the high word:
    // 100 / 7 gives $0002000E.
    g_cpu.D[dn.r] = r.value;
    set_sr(r.sr);
    m68k_account(cycles::divu(Src::mode));
}
template <class Src>
inline void divs(Src src, Dn dn, uint32_t pc) {
    uint32_t s = read<W>(src);
    if ((s & 0xFFFF) == 0) zero_divide(pc);
    M68kResult r = m68k_op_divs(s, g_cpu.D[dn.r], g_cpu.SR);
    // The remainder has the sign of the dividend: 7 / -2 gives quotient -3 and remainder 1, stored
    // as $0001FFFD.
    g_cpu.D[dn.r] = r.value;
    set_sr(r.sr);
    m68k_account(cycles::divs(Src::mode));
}

// ---------------------------------------------------------------------------
// Shifts and rotates: `#n,Dy` (1-8), `Dx,Dy` (count modulo 64) or a memory
// word by one bit.
namespace detail {

using ShiftOp = M68kResult (*)(int, uint32_t, uint32_t, uint16_t);

template <Size S>
inline void shift_reg(ShiftOp op, uint32_t count, Dn dst, uint32_t n) {
    M68kResult r = op(S, g_cpu.D[dst.r] & mask<S>, count, g_cpu.SR);
    // Bits above the operand size are kept: LSL.B #1 on $12345681 gives $12345602. The result is
    // ORed in, so it must have no bits beyond the size.
    g_cpu.D[dst.r] = (g_cpu.D[dst.r] & ~mask<S>) | r.value;
    set_sr(r.sr);
    m68k_account(n);
}

template <class Dst>
inline void shift_mem(ShiftOp op, Dst dst) {
    Loc l = resolve<W>(dst);
    M68kResult r = op(W, load<W>(l), 1, g_cpu.SR);
    store<W>(l, r.value);
    set_sr(r.sr);
    m68k_account(cycles::shift_mem(Dst::mode));
}

template <Size S>
inline void shift(ShiftOp op, Imm count, Dn dst) {
    // The count is used as it stands, so an opcode count field of 0 has to arrive here as 8.
    shift_reg<S>(op, count.v, dst, cycles::shift_imm(S, count.v));
}
template <Size S>
inline void shift(ShiftOp op, Dn count, Dn dst) {
    // A count of 64 becomes 0 and 65 becomes 1. It is passed by value, so LSL.L D0,D0 shifts by
    // the old D0.
    shift_reg<S>(op, g_cpu.D[count.r] & 63, dst, cycles::shift_reg(S));
}

}  // namespace detail

// The number of arguments tells the two forms apart: two operands shift a register and need S
// spelled out, one operand shifts a memory word. Cnt being Imm or Dn then picks the overload of
// detail::shift. The other seven shifts and rotates are built the same way.
template <Size S, class Cnt>
inline void asl(Cnt count, Dn dst) { detail::shift<S>(m68k_op_asl, count, dst); }
template <class Dst>
inline void asl(Dst dst) { detail::shift_mem(m68k_op_asl, dst); }
template <Size S, class Cnt>
inline void asr(Cnt count, Dn dst) { detail::shift<S>(m68k_op_asr, count, dst); }
template <class Dst>
inline void asr(Dst dst) { detail::shift_mem(m68k_op_asr, dst); }
template <Size S, class Cnt>
inline void lsl(Cnt count, Dn dst) { detail::shift<S>(m68k_op_lsl, count, dst); }
template <class Dst>
inline void lsl(Dst dst) { detail::shift_mem(m68k_op_lsl, dst); }
template <Size S, class Cnt>
inline void lsr(Cnt count, Dn dst) { detail::shift<S>(m68k_op_lsr, count, dst); }
template <class Dst>
inline void lsr(Dst dst) { detail::shift_mem(m68k_op_lsr, dst); }
template <Size S, class Cnt>
inline void rol(Cnt count, Dn dst) { detail::shift<S>(m68k_op_rol, count, dst); }
template <class Dst>
inline void rol(Dst dst) { detail::shift_mem(m68k_op_rol, dst); }
template <Size S, class Cnt>
inline void ror(Cnt count, Dn dst) { detail::shift<S>(m68k_op_ror, count, dst); }
template <class Dst>
inline void ror(Dst dst) { detail::shift_mem(m68k_op_ror, dst); }
// The rotate runs through X, which comes in and goes out with SR, so a byte turns through 9 bits
// rather than 8.
template <Size S, class Cnt>
inline void roxl(Cnt count, Dn dst) { detail::shift<S>(m68k_op_roxl, count, dst); }
template <class Dst>
inline void roxl(Dst dst) { detail::shift_mem(m68k_op_roxl, dst); }
template <Size S, class Cnt>
inline void roxr(Cnt count, Dn dst) { detail::shift<S>(m68k_op_roxr, count, dst); }
template <class Dst>
inline void roxr(Dst dst) { detail::shift_mem(m68k_op_roxr, dst); }

// ---------------------------------------------------------------------------
// Bit operations: the bit number from a data register or an immediate; a data
// register operand is a long, a memory operand a byte.
namespace detail {

using BitChange = M68kResult (*)(int, uint32_t, uint32_t, uint16_t);

// The number is handed on unreduced. The 68000 takes it modulo 32 for a long and modulo 8 for a
// byte; that is left to the operation, which also receives the size.
inline uint32_t bit_number(Dn d) { return g_cpu.D[d.r]; }
inline uint32_t bit_number(Imm i) { return i.v; }

template <class Bit, class Dst>
inline void bit_change(BitChange op, cycles::BitOp which, Bit bit, Dst dst) {
    constexpr Size S = Dst::mode == Ea::Dn ? L : B;
    // Fetched before the destination changes, so BCHG D0,D0 takes its bit number from the old D0.
    uint32_t b = bit_number(bit);
    Loc l = resolve<S>(dst);
    M68kResult r = op(S, load<S>(l), b, g_cpu.SR);
    store<S>(l, r.value);
    set_sr(r.sr);
    m68k_account(cycles::bit(which, Bit::mode == Ea::Imm, Dst::mode));
}

}  // namespace detail

template <class Bit, class Dst>
inline void btst(Bit bit, Dst dst) {
    constexpr Size S = Dst::mode == Ea::Dn ? L : B;
    uint32_t b = detail::bit_number(bit);
    // Nothing is stored, so a plain read is enough and the operand need not be writable.
    set_sr(m68k_op_btst(S, read<S>(dst), b, g_cpu.SR));
    m68k_account(cycles::bit(cycles::BitOp::BTST, Bit::mode == Ea::Imm, Dst::mode));
}
template <class Bit, class Dst>
inline void bchg(Bit bit, Dst dst) { detail::bit_change(m68k_op_bchg, cycles::BitOp::BCHG, bit, dst); }
template <class Bit, class Dst>
inline void bclr(Bit bit, Dst dst) { detail::bit_change(m68k_op_bclr, cycles::BitOp::BCLR, bit, dst); }
template <class Bit, class Dst>
inline void bset(Bit bit, Dst dst) { detail::bit_change(m68k_op_bset, cycles::BitOp::BSET, bit, dst); }

// ---------------------------------------------------------------------------
// Register-only instructions.
template <Size S>
inline void ext(Dn dn) {
    static_assert(S != B, "EXT has no byte form");
    // The operation gets and returns the whole register, so the word form must preserve the upper
    // half: EXT.W on $12340080 gives $1234FF80.
    M68kResult r = m68k_op_ext(S, g_cpu.D[dn.r], g_cpu.SR);
    g_cpu.D[dn.r] = r.value;
    set_sr(r.sr);
    m68k_account(cycles::ext);
}
inline void swap(Dn dn) {
    // $12345678 becomes $56781234; the flags describe the full 32-bit result.
    M68kResult r = m68k_op_swap(g_cpu.D[dn.r], g_cpu.SR);
    g_cpu.D[dn.r] = r.value;
    set_sr(r.sr);
    m68k_account(cycles::swap);
}

// Returning references lets exg assign to any mix of data and address registers.
inline uint32_t& reg(Dn d) { return g_cpu.D[d.r]; }
inline uint32_t& reg(An a) { return g_cpu.A[a.r]; }

template <class R1, class R2>
inline void exg(R1 x, R2 y) {
    // All 32 bits change places and SR is untouched; naming one register twice leaves it as it
    // was.
    uint32_t t = reg(x);
    reg(x) = reg(y);
    reg(y) = t;
    m68k_account(cycles::exg);
}

// Still an instruction to the counters, so it can be the one that reaches the vblank threshold.
inline void nop() { m68k_account(cycles::nop); }

// TAS: test a byte and set its bit 7.
template <class Dst>
inline void tas(Dst dst) {
    Loc l = resolve<B>(dst);
    // The flags describe the byte as it was before bit 7 is set: $00 gives Z set and $80 stored.
    M68kResult r = m68k_op_tas(load<B>(l), g_cpu.SR);
    store<B>(l, r.value);
    set_sr(r.sr);
    m68k_account(cycles::tas(Dst::mode));
}

// Scc: $FF when the condition holds, else $00 (the processor reads the byte
// first); no flag changes. The condition numbers are the opcode's.
enum Cond : int { T = 0, F, HI, LS, CC, CS, NE, EQ, VC, VS, PL, MI, GE, LT, GT, LE };

template <Cond C, class Dst>
inline void s(Dst dst) {
    // Needed for the timing: the register form's cycles depend on whether the condition holds. The
    // stored byte comes from m68k_op_scc.
    bool c = m68k_cond(C, g_cpu.SR);
    Loc l = resolve<B>(dst);
    if constexpr (Dst::mode != Ea::Dn) (void)load<B>(l);
    store<B>(l, m68k_op_scc(C, g_cpu.SR));
    if constexpr (Dst::mode == Ea::Dn) m68k_account(cycles::scc_reg(c));
    else m68k_account(cycles::scc_mem(Dst::mode));
}

// ---------------------------------------------------------------------------
// MOVEM. Registers go to memory in ascending order D0-D7, A0-A7; with -(An)
// from A7 down to D0, An written once at the end. Words loaded from memory
// are sign-extended into the whole register; with (An)+ An is left at the
// final address.
template <Size S, class Dst>
inline void movem(RegList list, Dst dst) {
    const uint32_t n = cycles::movem_to_mem(S, Dst::mode, list.count());
    constexpr uint32_t size = S == L ? 4 : 2;
    if constexpr (Dst::mode == Ea::PreDec) {
        // A local copy runs down while An keeps its old value, so An in the list is stored
        // unchanged: with A0 = $1000, MOVEM.L D0/A0,-(A0) puts $1000 at $0FFC and D0 at $0FF8,
        // then sets A0 to $0FF8.
        uint32_t a = g_cpu.A[dst.r];
        for (int i = 15; i >= 0; --i) {
            // Bit 0 is D0 and bit 15 is A7 for every mode. The opcode's mask is reversed for
            // -(An), so it must be turned round before it gets here.
            if (!(list.bits & (1u << i))) continue;
            a -= size;
            uint32_t v = i < 8 ? g_cpu.D[i] : g_cpu.A[i - 8];
            mem_write<S>(a, v);
        }
        g_cpu.A[dst.r] = a;
    } else {
        // The start address is fixed before the first write, and no base register is changed.
        uint32_t a = address<S>(dst);
        for (int i = 0; i < 16; ++i) {
            if (!(list.bits & (1u << i))) continue;
            mem_write<S>(a, i < 8 ? g_cpu.D[i] : g_cpu.A[i - 8]);
            a += size;
        }
    }
    m68k_account(n);
}

template <Size S, class Src>
inline void movem(Src src, RegList list) {
    const uint32_t n = cycles::movem_to_reg(S, Src::mode, list.count());
    constexpr uint32_t size = S == L ? 4 : 2;
    // For (An)+ the start is An itself, which is not stepped until the loop is done.
    uint32_t a = Src::mode == Ea::PostInc ? g_cpu.A[src.r] : address<S>(src);
    for (int i = 0; i < 16; ++i) {
        if (!(list.bits & (1u << i))) continue;
        uint32_t v = mem_read<S>(a);
        if constexpr (S == W) v = m68k_sext16(v);
        if (i < 8) g_cpu.D[i] = v;
        else g_cpu.A[i - 8] = v;
        a += size;
    }
    // Written after the loop, so the final address replaces a value loaded into An itself: MOVEM.L
    // (A0)+,D0/A0 from $1000 leaves A0 = $1008.
    if constexpr (Src::mode == Ea::PostInc) g_cpu.A[src.r] = a;
    m68k_account(n);
}

// ---------------------------------------------------------------------------
// The status register, the CCR and the user stack pointer.
template <class Src>
inline void move_to_sr(Src src) {
    set_sr(m68k_sr_write(read<W>(src)));
    m68k_account(cycles::move_to_sr(Src::mode));
}
template <class Src>
inline void move_to_ccr(Src src) {
    // The old SR goes in because its system byte must survive; the upper byte of the source word
    // is ignored. SR $2700 with source $001F gives $271F.
    set_sr(m68k_ccr_write(g_cpu.SR, read<W>(src)));
    m68k_account(cycles::move_to_sr(Src::mode));
}
template <class Dst>
inline void move_from_sr(Dst dst) {
    Loc l = resolve<W>(dst);
    // As with CLR, a memory destination is read before it is written; a register has no such
    // access.
    if constexpr (Dst::mode != Ea::Dn) (void)load<W>(l);
    store<W>(l, g_cpu.SR);
    m68k_account(cycles::move_from_sr(Dst::mode));
}
inline void ori_sr(Imm i) {
    // The six immediate forms on SR and CCR share one cycle figure. Those on SR reach the system
    // byte too: ORI #$0700,SR raises the interrupt mask to 7.
    set_sr(m68k_op_ori_sr(i.v, g_cpu.SR));
    m68k_account(cycles::sr_immediate());
}
inline void andi_sr(Imm i) {
    set_sr(m68k_op_andi_sr(i.v, g_cpu.SR));
    m68k_account(cycles::sr_immediate());
}
inline void eori_sr(Imm i) {
    set_sr(m68k_op_eori_sr(i.v, g_cpu.SR));
    m68k_account(cycles::sr_immediate());
}
inline void ori_ccr(Imm i) {
    set_sr(m68k_op_ori_ccr(i.v, g_cpu.SR));
    m68k_account(cycles::sr_immediate());
}
inline void andi_ccr(Imm i) {
    // Just the condition codes are affected: ANDI #$FE,CCR clears C and keeps the interrupt mask.
    set_sr(m68k_op_andi_ccr(i.v, g_cpu.SR));
    m68k_account(cycles::sr_immediate());
}
inline void eori_ccr(Imm i) {
    set_sr(m68k_op_eori_ccr(i.v, g_cpu.SR));
    m68k_account(cycles::sr_immediate());
}

// MOVE An,USP and MOVE USP,An.
inline void move_to_usp(An an) {
    // USP is a field of its own in g_cpu, so neither this move nor the reverse one touches A7 or
    // the flags.
    g_cpu.USP = g_cpu.A[an.r];
    m68k_account(cycles::move_usp);
}
inline void move_from_usp(An an) {
    g_cpu.A[an.r] = g_cpu.USP;
    m68k_account(cycles::move_usp);
}

// LINK and UNLK.
inline void link(An an, int16_t d) {
    // With A7 = $FFFE00 and d = -8, the old An is stored at $FFFDFC, An becomes $FFFDFC and A7
    // ends at $FFFDF4, leaving 8 bytes for locals.
    g_cpu.A[7] -= 4;
    m68k_write32(g_cpu.A[7], g_cpu.A[an.r]);
    g_cpu.A[an.r] = g_cpu.A[7];
    // The sign-extended displacement is added modulo 2^32, so a negative d lowers A7.
    g_cpu.A[7] += m68k_sext16(static_cast<uint16_t>(d));
    m68k_account(cycles::link);
}
inline void unlk(An an) {
    // Taking A7 from An first drops whatever still lies below the frame; the saved An is then
    // popped. After the LINK example, A7 returns to $FFFE00.
    g_cpu.A[7] = g_cpu.A[an.r];
    g_cpu.A[an.r] = m68k_read32(g_cpu.A[7]);
    g_cpu.A[7] += 4;
    m68k_account(cycles::unlk);
}

}  // namespace kit
