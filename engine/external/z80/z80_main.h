// Z80 core: the unprefixed instructions and their DD/FD-prefixed forms, one
// handler per opcode. A handler is a template on its opcode, so that its
// decoding is done by the compiler and only that one instruction's code is
// generated: the threaded run inlines the 256 plain handlers into its own
// body, and z80_main.cpp keeps them, plain and indexed, as tables of small
// functions for single steps, mode-0 interrupts and the prefixed forms.
// Internal to the core.
#pragma once

#include <utility>

#include "z80_internal.h"

namespace z80core {

// HL, or IX/IY under a DD/FD prefix (M: 0 plain, 1 DD, 2 FD).
template <int M>
[[gnu::always_inline]] inline uint16_t hlx(const Z80Core* z) {
    if constexpr (M == 0) return get_hl(z);
    else if constexpr (M == 1) return z->ix;
    else return z->iy;
}
template <int M>
[[gnu::always_inline]] inline void set_hlx(Z80Core* z, uint16_t v) {
    if constexpr (M == 0) set_hl(z, v);
    else if constexpr (M == 1) z->ix = v;
    else z->iy = v;
}

// Register pair of bits 4-5 in the BC, DE, HL, SP set.
template <int M, int P>
[[gnu::always_inline]] inline uint16_t rp(const Z80Core* z) {
    if constexpr (P == 0) return get_bc(z);
    else if constexpr (P == 1) return get_de(z);
    else if constexpr (P == 2) return hlx<M>(z);
    else return z->sp;
}
template <int M, int P>
[[gnu::always_inline]] inline void set_rp(Z80Core* z, uint16_t v) {
    if constexpr (P == 0) set_bc(z, v);
    else if constexpr (P == 1) set_de(z, v);
    else if constexpr (P == 2) set_hlx<M>(z, v);
    else z->sp = v;
}

// The memory operand (HL), or (IX+d)/(IY+d) with its displacement fetched
// and the five internal T-states that form the address. MEMPTR holds the
// indexed address.
template <int M>
[[gnu::always_inline]] inline uint16_t mem_operand(Ctx& c) {
    if constexpr (M == 0) {
        return get_hl(c.z);
    } else {
        int8_t d = int8_t(imm8(c));
        uint16_t a = uint16_t(hlx<M>(c.z) + d);
        c.z->mem_ptr = a;
        c.t += 8;
        return a;
    }
}

// SCF and CCF copy bits 5 and 3 from A, ORed with F unless the previous
// instruction wrote F (the internal Q latch).
[[gnu::always_inline]] inline uint8_t scf_ccf_xy(const Ctx& c) {
    uint8_t q = c.q_prev ? c.f : 0;
    return uint8_t(((q ^ c.f) | c.z->a) & (YF | XF));
}

[[gnu::always_inline]] inline void daa(Ctx& c) {
    uint8_t a = c.z->a;
    uint8_t corr = 0;
    uint8_t carry = c.f & CF;
    if ((c.f & HF) || (a & 0x0F) > 9) corr = 0x06;
    if (carry || a > 0x99) corr |= 0x60, carry = CF;
    uint8_t r = (c.f & NF) ? uint8_t(a - corr) : uint8_t(a + corr);
    set_flags(c, uint8_t(kTab.sz53p[r] | ((a ^ r) & HF) | (c.f & NF) | carry));
    c.z->a = r;
}

// $00-$3F: immediate and 16-bit loads, loads of A through a pointer,
// INC/DEC, rotates of A, relative jumps and the operations on A and F.
// Y is the opcode's bits 3-5, P its bits 4-5.
template <int M, int N>
[[gnu::always_inline]] inline void exec_00_3f(Ctx& c) {
    Z80Core* z = c.z;
    constexpr int Y = (N >> 3) & 7, P = Y >> 1;
    if constexpr (N == 0x00) {  // NOP
        c.t += 4;
    } else if constexpr ((N & 0xCF) == 0x01) {  // LD rr,nn
        set_rp<M, P>(z, imm16(c)), c.t += 10;
    } else if constexpr (N == 0x02 || N == 0x12) {  // LD (BC),A / LD (DE),A
        uint16_t a = P ? get_de(z) : get_bc(z);
        wr(c, a, z->a);
        z->mem_ptr = uint16_t(z->a << 8 | ((a + 1) & 0xFF));
        c.t += 7;
    } else if constexpr (N == 0x0A || N == 0x1A) {  // LD A,(BC) / LD A,(DE)
        uint16_t a = P ? get_de(z) : get_bc(z);
        z->a = rd(c, a);
        z->mem_ptr = uint16_t(a + 1);
        c.t += 7;
    } else if constexpr (N == 0x22) {  // LD (nn),HL
        uint16_t a = imm16(c);
        uint16_t v = hlx<M>(z);
        wr(c, a, uint8_t(v));
        wr(c, uint16_t(a + 1), uint8_t(v >> 8));
        z->mem_ptr = uint16_t(a + 1);
        c.t += 16;
    } else if constexpr (N == 0x2A) {  // LD HL,(nn)
        uint16_t a = imm16(c);
        uint8_t lo = rd(c, a);
        uint8_t hi = rd(c, uint16_t(a + 1));
        set_hlx<M>(z, uint16_t(lo | hi << 8));
        z->mem_ptr = uint16_t(a + 1);
        c.t += 16;
    } else if constexpr (N == 0x32) {  // LD (nn),A
        uint16_t a = imm16(c);
        wr(c, a, z->a);
        z->mem_ptr = uint16_t(z->a << 8 | ((a + 1) & 0xFF));
        c.t += 13;
    } else if constexpr (N == 0x3A) {  // LD A,(nn)
        uint16_t a = imm16(c);
        z->a = rd(c, a);
        z->mem_ptr = uint16_t(a + 1);
        c.t += 13;
    } else if constexpr ((N & 0xCF) == 0x03) {  // INC rr
        set_rp<M, P>(z, uint16_t(rp<M, P>(z) + 1)), c.t += 6;
    } else if constexpr ((N & 0xCF) == 0x0B) {  // DEC rr
        set_rp<M, P>(z, uint16_t(rp<M, P>(z) - 1)), c.t += 6;
    } else if constexpr (N == 0x34 || N == 0x35) {  // INC (HL) / DEC (HL)
        uint16_t a = mem_operand<M>(c);
        uint8_t v = rd(c, a);
        wr(c, a, N == 0x34 ? inc8(c, v) : dec8(c, v));
        c.t += 11;
    } else if constexpr ((N & 0xC7) == 0x04) {  // INC r
        uint8_t& r = reg8<M>(z, Y);
        r = inc8(c, r);
        c.t += 4;
    } else if constexpr ((N & 0xC7) == 0x05) {  // DEC r
        uint8_t& r = reg8<M>(z, Y);
        r = dec8(c, r);
        c.t += 4;
    } else if constexpr (N == 0x36) {  // LD (HL),n: under a prefix the operand byte overlaps the address calculation
        uint16_t a = mem_operand<M>(c);
        wr(c, a, imm8(c));
        c.t += M == 0 ? 10 : 7;
    } else if constexpr ((N & 0xC7) == 0x06) {  // LD r,n
        reg8<M>(z, Y) = imm8(c), c.t += 7;
    } else if constexpr (N == 0x07) {  // RLCA
        uint8_t a = uint8_t(z->a << 1 | z->a >> 7);
        set_flags(c, uint8_t((c.f & (SF | ZF | PF)) | (a & (YF | XF | CF))));
        z->a = a, c.t += 4;
    } else if constexpr (N == 0x0F) {  // RRCA
        uint8_t a = uint8_t(z->a >> 1 | z->a << 7);
        set_flags(c, uint8_t((c.f & (SF | ZF | PF)) | (a & (YF | XF)) | (z->a & CF)));
        z->a = a, c.t += 4;
    } else if constexpr (N == 0x17) {  // RLA
        uint8_t a = uint8_t(z->a << 1 | (c.f & CF));
        set_flags(c, uint8_t((c.f & (SF | ZF | PF)) | (a & (YF | XF)) | (z->a >> 7)));
        z->a = a, c.t += 4;
    } else if constexpr (N == 0x1F) {  // RRA
        uint8_t a = uint8_t(z->a >> 1 | (c.f & CF) << 7);
        set_flags(c, uint8_t((c.f & (SF | ZF | PF)) | (a & (YF | XF)) | (z->a & CF)));
        z->a = a, c.t += 4;
    } else if constexpr (N == 0x08) {  // EX AF,AF'
        std::swap(z->a, z->a_);
        const uint8_t f = c.f;
        c.f = z->f_, z->f_ = f, c.t += 4;
    } else if constexpr ((N & 0xCF) == 0x09) {  // ADD HL,rr
        set_hlx<M>(z, add16(c, hlx<M>(z), rp<M, P>(z))), c.t += 11;
    } else if constexpr (N == 0x10) {  // DJNZ
        int8_t d = int8_t(imm8(c));
        if (--z->b) {
            c.pc = uint16_t(c.pc + d), z->mem_ptr = c.pc, c.t += 13;
        } else {
            c.t += 8;
        }
    } else if constexpr (N == 0x18) {  // JR: JR $ may be a spin
        int8_t d = int8_t(imm8(c));
        c.pc = uint16_t(c.pc + d), z->mem_ptr = c.pc, c.t += 12;
        c.spin = d == -2;
    } else if constexpr ((N & 0xE7) == 0x20) {  // JR cc
        int8_t d = int8_t(imm8(c));
        if (cond(c.f, Y - 4)) {
            c.pc = uint16_t(c.pc + d), z->mem_ptr = c.pc, c.t += 12;
        } else {
            c.t += 7;
        }
    } else if constexpr (N == 0x27) {  // DAA
        daa(c), c.t += 4;
    } else if constexpr (N == 0x2F) {  // CPL
        z->a = uint8_t(~z->a);
        set_flags(c, uint8_t((c.f & (SF | ZF | PF | CF)) | HF | NF | (z->a & (YF | XF))));
        c.t += 4;
    } else if constexpr (N == 0x37) {  // SCF
        set_flags(c, uint8_t((c.f & (SF | ZF | PF)) | scf_ccf_xy(c) | CF)), c.t += 4;
    } else {  // CCF
        static_assert(N == 0x3F);
        set_flags(c, uint8_t((c.f & (SF | ZF | PF)) | scf_ccf_xy(c) | ((c.f & CF) ? HF : CF))), c.t += 4;
    }
}

// $40-$7F: LD r,r' and HALT. The register loaded from or stored to (HL) is
// the plain one even under a prefix.
template <int M, int N>
[[gnu::always_inline]] inline void exec_ld_r_r(Ctx& c) {
    Z80Core* z = c.z;
    constexpr int Dst = (N >> 3) & 7, Src = N & 7;
    if constexpr (N == 0x76) {
        z->halted = 1;
        c.attn |= kStateHalted;
        c.t += 4;
    } else if constexpr (Src == 6) {
        uint16_t a = mem_operand<M>(c);
        reg8<0>(z, Dst) = rd(c, a);
        c.t += 7;
    } else if constexpr (Dst == 6) {
        uint16_t a = mem_operand<M>(c);
        wr(c, a, reg8<0>(z, Src));
        c.t += 7;
    } else {
        reg8<M>(z, Dst) = reg8<M>(z, Src);
        c.t += 4;
    }
}

// $80-$BF: the eight operations of A with a register or (HL).
template <int M, int N>
[[gnu::always_inline]] inline void exec_alu_r(Ctx& c) {
    constexpr int Src = N & 7;
    uint8_t v;
    if constexpr (Src == 6) {
        v = rd(c, mem_operand<M>(c));
        c.t += 7;
    } else {
        v = reg8<M>(c.z, Src);
        c.t += 4;
    }
    alu(c, (N >> 3) & 7, v);
}

// $C0-$FF: returns, POP and PUSH, jumps and calls, operations of A with an
// immediate, RST, port I/O, the exchanges, DI and EI. The prefixes CB, DD,
// ED and FD have their own executors. Y is the opcode's bits 3-5, P its
// bits 4-5.
template <int M, int N>
[[gnu::always_inline]] inline void exec_c0_ff(Ctx& c) {
    Z80Core* z = c.z;
    constexpr int Y = (N >> 3) & 7, P = Y >> 1;
    static_assert(N != 0xCB && N != 0xDD && N != 0xED && N != 0xFD);
    if constexpr ((N & 0xC7) == 0xC0) {  // RET cc
        if (cond(c.f, Y)) {
            c.pc = pop16(c), z->mem_ptr = c.pc, c.t += 11;
        } else {
            c.t += 5;
        }
    } else if constexpr (N == 0xC9) {  // RET
        c.pc = pop16(c), z->mem_ptr = c.pc, c.t += 10;
    } else if constexpr (N == 0xF1) {  // POP AF
        uint16_t v = pop16(c);
        z->a = uint8_t(v >> 8), c.f = uint8_t(v), c.t += 10;
    } else if constexpr ((N & 0xCF) == 0xC1) {  // POP rr
        set_rp<M, P>(z, pop16(c)), c.t += 10;
    } else if constexpr (N == 0xF5) {  // PUSH AF
        push16(c, uint16_t(z->a << 8 | c.f)), c.t += 11;
    } else if constexpr ((N & 0xCF) == 0xC5) {  // PUSH rr
        push16(c, rp<M, P>(z)), c.t += 11;
    } else if constexpr ((N & 0xC7) == 0xC2) {  // JP cc,nn
        uint16_t a = imm16(c);
        z->mem_ptr = a;
        if (cond(c.f, Y)) c.pc = a;
        c.t += 10;
    } else if constexpr (N == 0xC3) {  // JP nn: a jump to itself may be a spin
        const uint16_t at = uint16_t(c.pc - 1);
        c.pc = z->mem_ptr = imm16(c), c.t += 10;
        c.spin = c.pc == at;
    } else if constexpr ((N & 0xC7) == 0xC4) {  // CALL cc,nn
        uint16_t a = imm16(c);
        z->mem_ptr = a;
        if (cond(c.f, Y)) {
            push16(c, c.pc), c.pc = a, c.t += 17;
        } else {
            c.t += 10;
        }
    } else if constexpr (N == 0xCD) {  // CALL nn
        uint16_t a = imm16(c);
        push16(c, c.pc), c.pc = z->mem_ptr = a, c.t += 17;
    } else if constexpr ((N & 0xC7) == 0xC6) {  // ALU A,n
        alu(c, Y, imm8(c)), c.t += 7;
    } else if constexpr ((N & 0xC7) == 0xC7) {  // RST
        push16(c, c.pc), c.pc = z->mem_ptr = uint16_t(N & 0x38), c.t += 11;
    } else if constexpr (N == 0xD3) {  // OUT (n),A
        uint8_t n = imm8(c);
        port_out(c, n, z->a);
        z->mem_ptr = uint16_t(z->a << 8 | ((n + 1) & 0xFF));
        c.t += 11;
    } else if constexpr (N == 0xDB) {  // IN A,(n)
        uint8_t n = imm8(c);
        z->mem_ptr = uint16_t((z->a << 8 | n) + 1);
        z->a = port_in(c, n);
        c.t += 11;
    } else if constexpr (N == 0xD9) {  // EXX
        std::swap(z->b, z->b_), std::swap(z->c, z->c_), std::swap(z->d, z->d_);
        std::swap(z->e, z->e_), std::swap(z->h, z->h_), std::swap(z->l, z->l_);
        c.t += 4;
    } else if constexpr (N == 0xE3) {  // EX (SP),HL
        uint16_t sp = z->sp;
        uint8_t lo = rd(c, sp);
        uint8_t hi = rd(c, uint16_t(sp + 1));
        uint16_t v = hlx<M>(z);
        wr(c, uint16_t(sp + 1), uint8_t(v >> 8));
        wr(c, sp, uint8_t(v));
        set_hlx<M>(z, uint16_t(lo | hi << 8));
        z->mem_ptr = uint16_t(lo | hi << 8);
        c.t += 19;
    } else if constexpr (N == 0xE9) {  // JP (HL)
        c.pc = hlx<M>(z), c.t += 4;
    } else if constexpr (N == 0xEB) {  // EX DE,HL: never IX/IY
        std::swap(z->d, z->h), std::swap(z->e, z->l), c.t += 4;
    } else if constexpr (N == 0xF3) {  // DI
        z->iff1 = z->iff2 = 0, c.t += 4;
    } else if constexpr (N == 0xF9) {  // LD SP,HL
        z->sp = hlx<M>(z), c.t += 6;
    } else {  // EI
        static_assert(N == 0xFB);
        z->iff1 = z->iff2 = 1, z->iff_delay = 1, c.t += 4;
    }
}

// An opcode other than a prefix, plain (M 0) or behind DD (1) or FD (2).
template <int M, int N>
[[gnu::always_inline]] inline void exec_main(Ctx& c) {
    if constexpr (N < 0x40) exec_00_3f<M, N>(c);
    else if constexpr (N < 0x80) exec_ld_r_r<M, N>(c);
    else if constexpr (N < 0xC0) exec_alu_r<M, N>(c);
    else exec_c0_ff<M, N>(c);
}

// Executors of the DD and FD prefixes (z80_main.cpp), entered after the
// prefix's opcode fetch.
template <int M>
void exec_index(Ctx& c);
extern template void exec_index<1>(Ctx& c);
extern template void exec_index<2>(Ctx& c);

// Runs a group executor on a copy of the context, so that the caller's own
// stays in registers.
template <class F>
[[gnu::always_inline]] inline void apart(Ctx& c, F f) {
    Ctx t = c;
    f(t);
    c = t;
}

// One opcode whose byte has been fetched: the prefixes go to their groups,
// everything else is its handler.
template <int N>
[[gnu::always_inline]] inline void exec_one(Ctx& c) {
    if constexpr (N == 0xCB) apart(c, [](Ctx& t) { exec_cb(t); });
    else if constexpr (N == 0xED) apart(c, [](Ctx& t) { exec_ed(t); });
    else if constexpr (N == 0xDD) apart(c, [](Ctx& t) { exec_index<1>(t); });
    else if constexpr (N == 0xFD) apart(c, [](Ctx& t) { exec_index<2>(t); });
    else exec_main<0, N>(c);
}

// Executes an instruction whose opcode byte has been fetched, through a
// table of the 256 handlers (z80_main.cpp).
void exec_op(Ctx& c, uint8_t op);

}  // namespace z80core
