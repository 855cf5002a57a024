// Z80 core: reset, the step loop with interrupt acceptance, and the
// unprefixed and DD/FD-prefixed instructions. CB and ED groups live in
// z80_cb.cpp and z80_ed.cpp.
#include <cstring>
#include <utility>

#include "z80_internal.h"

namespace z80core {
namespace {

// HL, or IX/IY under a DD/FD prefix.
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
template <int M>
[[gnu::always_inline]] inline uint16_t rp(const Z80Core* z, int p) {
    switch (p) {
        case 0: return get_bc(z);
        case 1: return get_de(z);
        case 2: return hlx<M>(z);
        default: return z->sp;
    }
}
template <int M>
[[gnu::always_inline]] inline void set_rp(Z80Core* z, int p, uint16_t v) {
    switch (p) {
        case 0: set_bc(z, v); break;
        case 1: set_de(z, v); break;
        case 2: set_hlx<M>(z, v); break;
        default: z->sp = v; break;
    }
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

template <int M>
[[gnu::always_inline]] inline void exec_main(Ctx& c, uint8_t op) {
    Z80Core* z = c.z;
    if (op >= 0x40 && op < 0x80) {  // LD r,r' and HALT
        int dst = (op >> 3) & 7, src = op & 7;
        if (op == 0x76) {
            z->halted = 1;
            c.attn |= kStateHalted;
            c.t += 4;
        } else if (src == 6) {  // LD r,(HL): r is the plain register even under a prefix
            uint16_t a = mem_operand<M>(c);
            reg8<0>(z, dst) = rd(c, a);
            c.t += 7;
        } else if (dst == 6) {
            uint16_t a = mem_operand<M>(c);
            wr(c, a, reg8<0>(z, src));
            c.t += 7;
        } else {
            reg8<M>(z, dst) = reg8<M>(z, src);
            c.t += 4;
        }
        return;
    }
    if (op >= 0x80 && op < 0xC0) {  // ALU A,r
        int src = op & 7;
        uint8_t v;
        if (src == 6) {
            v = rd(c, mem_operand<M>(c));
            c.t += 7;
        } else {
            v = reg8<M>(z, src);
            c.t += 4;
        }
        alu(c, (op >> 3) & 7, v);
        return;
    }

    int y = (op >> 3) & 7;
    int p = y >> 1;
    switch (op) {
        case 0x00: c.t += 4; break;
        case 0x01: case 0x11: case 0x21: case 0x31: set_rp<M>(z, p, imm16(c)), c.t += 10; break;
        case 0x02: case 0x12: {  // LD (BC),A / LD (DE),A
            uint16_t a = p ? get_de(z) : get_bc(z);
            wr(c, a, z->a);
            z->mem_ptr = uint16_t(z->a << 8 | ((a + 1) & 0xFF));
            c.t += 7;
            break;
        }
        case 0x0A: case 0x1A: {  // LD A,(BC) / LD A,(DE)
            uint16_t a = p ? get_de(z) : get_bc(z);
            z->a = rd(c, a);
            z->mem_ptr = uint16_t(a + 1);
            c.t += 7;
            break;
        }
        case 0x22: {  // LD (nn),HL
            uint16_t a = imm16(c);
            uint16_t v = hlx<M>(z);
            wr(c, a, uint8_t(v));
            wr(c, uint16_t(a + 1), uint8_t(v >> 8));
            z->mem_ptr = uint16_t(a + 1);
            c.t += 16;
            break;
        }
        case 0x2A: {  // LD HL,(nn)
            uint16_t a = imm16(c);
            uint8_t lo = rd(c, a);
            uint8_t hi = rd(c, uint16_t(a + 1));
            set_hlx<M>(z, uint16_t(lo | hi << 8));
            z->mem_ptr = uint16_t(a + 1);
            c.t += 16;
            break;
        }
        case 0x32: {  // LD (nn),A
            uint16_t a = imm16(c);
            wr(c, a, z->a);
            z->mem_ptr = uint16_t(z->a << 8 | ((a + 1) & 0xFF));
            c.t += 13;
            break;
        }
        case 0x3A: {  // LD A,(nn)
            uint16_t a = imm16(c);
            z->a = rd(c, a);
            z->mem_ptr = uint16_t(a + 1);
            c.t += 13;
            break;
        }
        case 0x03: case 0x13: case 0x23: case 0x33: set_rp<M>(z, p, uint16_t(rp<M>(z, p) + 1)), c.t += 6; break;
        case 0x0B: case 0x1B: case 0x2B: case 0x3B: set_rp<M>(z, p, uint16_t(rp<M>(z, p) - 1)), c.t += 6; break;
        case 0x04: case 0x0C: case 0x14: case 0x1C: case 0x24: case 0x2C: case 0x3C: {
            uint8_t& r = reg8<M>(z, y);
            r = inc8(c, r);
            c.t += 4;
            break;
        }
        case 0x05: case 0x0D: case 0x15: case 0x1D: case 0x25: case 0x2D: case 0x3D: {
            uint8_t& r = reg8<M>(z, y);
            r = dec8(c, r);
            c.t += 4;
            break;
        }
        case 0x34: case 0x35: {  // INC (HL) / DEC (HL)
            uint16_t a = mem_operand<M>(c);
            uint8_t v = rd(c, a);
            wr(c, a, op == 0x34 ? inc8(c, v) : dec8(c, v));
            c.t += 11;
            break;
        }
        case 0x06: case 0x0E: case 0x16: case 0x1E: case 0x26: case 0x2E: case 0x3E:
            reg8<M>(z, y) = imm8(c), c.t += 7;
            break;
        case 0x36: {  // LD (HL),n: under a prefix the operand byte overlaps the address calculation
            uint16_t a = mem_operand<M>(c);
            wr(c, a, imm8(c));
            c.t += M == 0 ? 10 : 7;
            break;
        }
        case 0x07: {  // RLCA
            uint8_t a = uint8_t(z->a << 1 | z->a >> 7);
            set_flags(c, uint8_t((c.f & (SF | ZF | PF)) | (a & (YF | XF | CF))));
            z->a = a, c.t += 4;
            break;
        }
        case 0x0F: {  // RRCA
            uint8_t a = uint8_t(z->a >> 1 | z->a << 7);
            set_flags(c, uint8_t((c.f & (SF | ZF | PF)) | (a & (YF | XF)) | (z->a & CF)));
            z->a = a, c.t += 4;
            break;
        }
        case 0x17: {  // RLA
            uint8_t a = uint8_t(z->a << 1 | (c.f & CF));
            set_flags(c, uint8_t((c.f & (SF | ZF | PF)) | (a & (YF | XF)) | (z->a >> 7)));
            z->a = a, c.t += 4;
            break;
        }
        case 0x1F: {  // RRA
            uint8_t a = uint8_t(z->a >> 1 | (c.f & CF) << 7);
            set_flags(c, uint8_t((c.f & (SF | ZF | PF)) | (a & (YF | XF)) | (z->a & CF)));
            z->a = a, c.t += 4;
            break;
        }
        case 0x08: {  // EX AF,AF'
            std::swap(z->a, z->a_);
            const uint8_t f = c.f;
            c.f = z->f_, z->f_ = f, c.t += 4;
            break;
        }
        case 0x09: case 0x19: case 0x29: case 0x39:
            set_hlx<M>(z, add16(c, hlx<M>(z), rp<M>(z, p))), c.t += 11;
            break;
        case 0x10: {  // DJNZ
            int8_t d = int8_t(imm8(c));
            if (--z->b) {
                c.pc = uint16_t(c.pc + d), z->mem_ptr = c.pc, c.t += 13;
            } else {
                c.t += 8;
            }
            break;
        }
        case 0x18: {
            int8_t d = int8_t(imm8(c));
            c.pc = uint16_t(c.pc + d), z->mem_ptr = c.pc, c.t += 12;
            c.spin = d == -2;
            break;
        }
        case 0x20: case 0x28: case 0x30: case 0x38: {
            int8_t d = int8_t(imm8(c));
            if (cond(c.f, y - 4)) {
                c.pc = uint16_t(c.pc + d), z->mem_ptr = c.pc, c.t += 12;
            } else {
                c.t += 7;
            }
            break;
        }
        case 0x27: daa(c), c.t += 4; break;
        case 0x2F:  // CPL
            z->a = uint8_t(~z->a);
            set_flags(c, uint8_t((c.f & (SF | ZF | PF | CF)) | HF | NF | (z->a & (YF | XF))));
            c.t += 4;
            break;
        case 0x37: set_flags(c, uint8_t((c.f & (SF | ZF | PF)) | scf_ccf_xy(c) | CF)), c.t += 4; break;
        case 0x3F:
            set_flags(c, uint8_t((c.f & (SF | ZF | PF)) | scf_ccf_xy(c) | ((c.f & CF) ? HF : CF))), c.t += 4;
            break;

        case 0xC0: case 0xC8: case 0xD0: case 0xD8: case 0xE0: case 0xE8: case 0xF0: case 0xF8:
            if (cond(c.f, y)) {
                c.pc = pop16(c), z->mem_ptr = c.pc, c.t += 11;
            } else {
                c.t += 5;
            }
            break;
        case 0xC9: c.pc = pop16(c), z->mem_ptr = c.pc, c.t += 10; break;
        case 0xC1: case 0xD1: case 0xE1: set_rp<M>(z, p & 3, pop16(c)), c.t += 10; break;
        case 0xF1: {
            uint16_t v = pop16(c);
            z->a = uint8_t(v >> 8), c.f = uint8_t(v), c.t += 10;
            break;
        }
        case 0xC5: case 0xD5: case 0xE5: push16(c, rp<M>(z, p & 3)), c.t += 11; break;
        case 0xF5: push16(c, uint16_t(z->a << 8 | c.f)), c.t += 11; break;
        case 0xC2: case 0xCA: case 0xD2: case 0xDA: case 0xE2: case 0xEA: case 0xF2: case 0xFA: {
            uint16_t a = imm16(c);
            z->mem_ptr = a;
            if (cond(c.f, y)) c.pc = a;
            c.t += 10;
            break;
        }
        case 0xC3: {
            const uint16_t at = uint16_t(c.pc - 1);
            c.pc = z->mem_ptr = imm16(c), c.t += 10;
            c.spin = c.pc == at;
            break;
        }
        case 0xC4: case 0xCC: case 0xD4: case 0xDC: case 0xE4: case 0xEC: case 0xF4: case 0xFC: {
            uint16_t a = imm16(c);
            z->mem_ptr = a;
            if (cond(c.f, y)) {
                push16(c, c.pc), c.pc = a, c.t += 17;
            } else {
                c.t += 10;
            }
            break;
        }
        case 0xCD: {
            uint16_t a = imm16(c);
            push16(c, c.pc), c.pc = z->mem_ptr = a, c.t += 17;
            break;
        }
        case 0xC6: case 0xCE: case 0xD6: case 0xDE: case 0xE6: case 0xEE: case 0xF6: case 0xFE:
            alu(c, y, imm8(c)), c.t += 7;
            break;
        case 0xC7: case 0xCF: case 0xD7: case 0xDF: case 0xE7: case 0xEF: case 0xF7: case 0xFF:
            push16(c, c.pc), c.pc = z->mem_ptr = uint16_t(op & 0x38), c.t += 11;
            break;
        case 0xD3: {  // OUT (n),A
            uint8_t n = imm8(c);
            port_out(c, n, z->a);
            z->mem_ptr = uint16_t(z->a << 8 | ((n + 1) & 0xFF));
            c.t += 11;
            break;
        }
        case 0xDB: {  // IN A,(n)
            uint8_t n = imm8(c);
            z->mem_ptr = uint16_t((z->a << 8 | n) + 1);
            z->a = port_in(c, n);
            c.t += 11;
            break;
        }
        case 0xD9:  // EXX
            std::swap(z->b, z->b_), std::swap(z->c, z->c_), std::swap(z->d, z->d_);
            std::swap(z->e, z->e_), std::swap(z->h, z->h_), std::swap(z->l, z->l_);
            c.t += 4;
            break;
        case 0xE3: {  // EX (SP),HL
            uint16_t sp = z->sp;
            uint8_t lo = rd(c, sp);
            uint8_t hi = rd(c, uint16_t(sp + 1));
            uint16_t v = hlx<M>(z);
            wr(c, uint16_t(sp + 1), uint8_t(v >> 8));
            wr(c, sp, uint8_t(v));
            set_hlx<M>(z, uint16_t(lo | hi << 8));
            z->mem_ptr = uint16_t(lo | hi << 8);
            c.t += 19;
            break;
        }
        case 0xE9: c.pc = hlx<M>(z), c.t += 4; break;
        case 0xEB: std::swap(z->d, z->h), std::swap(z->e, z->l), c.t += 4; break;  // never IX/IY
        case 0xF3: z->iff1 = z->iff2 = 0, c.t += 4; break;
        case 0xF9: z->sp = hlx<M>(z), c.t += 6; break;
        case 0xFB: z->iff1 = z->iff2 = 1, z->iff_delay = 1, c.t += 4; break;
        case 0xCB:  // taken by exec_op and exec_index before reaching here
            c.t += 4;
            break;
        default:  // 0xDD, 0xED, 0xFD are taken by exec_op and exec_index before reaching here
            c.t += 4;
            break;
    }
}

// After a DD or FD prefix (4 T-states, one refresh count).
template <int M>
[[gnu::noinline]] void exec_index(Ctx& c) {
    c.t += 4;
    uint8_t op = fetch_op(c);
    switch (op) {
        case 0xDD: case 0xFD:
            // Only the last of a run of prefixes counts; the next one starts
            // the next step, so a long run never holds up one step.
            c.pc--;
            --c.r_add;
            break;
        case 0xED: exec_ed(c); break;  // the index prefix is lost
        case 0xCB: exec_index_cb(c, hlx<M>(c.z)); break;
        default: exec_main<M>(c, op); break;
    }
}

// Runs a group executor on a copy of the context, so that the caller's own
// stays in registers.
template <class F>
[[gnu::always_inline]] inline void apart(Ctx& c, F f) {
    Ctx t = c;
    f(t);
    c = t;
}

// One opcode, its decoding folded away: the prefixes go to their groups,
// everything else is exec_main with a constant opcode.
template <int N>
[[gnu::always_inline]] inline void exec_one(Ctx& c) {
    if constexpr (N == 0xCB) apart(c, [](Ctx& t) { exec_cb(t); });
    else if constexpr (N == 0xED) apart(c, [](Ctx& t) { exec_ed(t); });
    else if constexpr (N == 0xDD) apart(c, [](Ctx& t) { exec_index<1>(t); });
    else if constexpr (N == 0xFD) apart(c, [](Ctx& t) { exec_index<2>(t); });
    else exec_main<0>(c, uint8_t(N));
}

// The 256 opcodes as a list, for the case labels of exec_op and the jump
// table of the threaded run: X is applied to each opcode written as a
// two-digit hex literal.
#define Z80_OPCODE_ROW(X, h)                                                                                 \
    X(h##0) X(h##1) X(h##2) X(h##3) X(h##4) X(h##5) X(h##6) X(h##7) X(h##8) X(h##9) X(h##A) X(h##B) X(h##C) \
    X(h##D) X(h##E) X(h##F)
#define Z80_OPCODES(X)                                                                                       \
    Z80_OPCODE_ROW(X, 0x0) Z80_OPCODE_ROW(X, 0x1) Z80_OPCODE_ROW(X, 0x2) Z80_OPCODE_ROW(X, 0x3)             \
    Z80_OPCODE_ROW(X, 0x4) Z80_OPCODE_ROW(X, 0x5) Z80_OPCODE_ROW(X, 0x6) Z80_OPCODE_ROW(X, 0x7)             \
    Z80_OPCODE_ROW(X, 0x8) Z80_OPCODE_ROW(X, 0x9) Z80_OPCODE_ROW(X, 0xA) Z80_OPCODE_ROW(X, 0xB)             \
    Z80_OPCODE_ROW(X, 0xC) Z80_OPCODE_ROW(X, 0xD) Z80_OPCODE_ROW(X, 0xE) Z80_OPCODE_ROW(X, 0xF)

// Executes an instruction whose opcode byte has been fetched: one jump
// through a table of the 256 opcodes.
#define Z80_CASE(n) \
    case n: exec_one<n>(c); break;
[[gnu::always_inline]] inline void exec_op(Ctx& c, uint8_t op) {
    switch (op) { Z80_OPCODES(Z80_CASE) }
}
#undef Z80_CASE

[[gnu::noinline]] void accept_nmi(Ctx& c) {
    Z80Core* z = c.z;
    z->nmi_pending = 0;
    z->halted = 0;
    z->iff1 = 0;
    ++c.r_add;
    push16(c, c.pc);
    c.pc = z->mem_ptr = 0x0066;
    c.t += 11;
    c.q = 0;
}

// The acknowledge cycle takes two wait states more than an opcode fetch.
[[gnu::noinline]] void accept_int(Ctx& c) {
    Z80Core* z = c.z;
    z->int_pending = 0;
    z->halted = 0;
    z->iff1 = z->iff2 = 0;
    ++c.r_add;
    c.q = 0;
    switch (z->interrupt_mode) {
        case 0:  // the device's byte is the opcode; PC does not move for it
            c.t += 2;
            exec_op(c, z->int_data);
            break;
        case 1:
            push16(c, c.pc);
            c.pc = z->mem_ptr = 0x0038;
            c.t += 13;
            break;
        default: {
            push16(c, c.pc);
            uint16_t v = uint16_t(z->i << 8 | z->int_data);
            uint8_t lo = rd(c, v);
            uint8_t hi = rd(c, uint16_t(v + 1));
            c.pc = z->mem_ptr = uint16_t(lo | hi << 8);
            c.t += 19;
            break;
        }
    }
}

}  // namespace
}  // namespace z80core

using namespace z80core;

void z80_init(Z80Core* z) {
    std::memset(z, 0, sizeof *z);
    z->sp = 0xFFFF;
    z->a = 0xFF;
    store_flag_byte(z, 0xFF);
}

uint8_t z80_get_f(const Z80Core* z) { return kTab.rev[flag_byte(z)]; }

void z80_set_f(Z80Core* z, uint8_t f) { store_flag_byte(z, kTab.rev[f]); }

namespace z80core {
namespace {

constexpr Z80Memory kNoDirectMemory{};

// T-states of one pass of a spin that nothing inside the core can end: HALT,
// or JR $ / JP to its own address read from a direct page; 0 for anything
// else. Such a pass writes nothing and changes no flag.
uint32_t spin_pass(const Ctx& c) {
    const Z80Core* z = c.z;
    if (z->nmi_pending || (z->int_pending && z->iff1)) return 0;
    if (z->halted) return 4;
    const uint8_t* page = c.mem->read[c.pc >> 8];
    const unsigned at = c.pc & 0xFF;
    if (!page) return 0;
    if (at <= 0xFE && page[at] == 0x18 && page[at + 1] == 0xFE) return 12;
    if (at <= 0xFD && page[at] == 0xC3 && (page[at + 1] | page[at + 2] << 8) == c.pc) return 10;
    return 0;
}

// Takes a pending interrupt that may be accepted now; true when one was.
[[gnu::always_inline]] inline bool take_interrupt(Ctx& c) {
    Z80Core* z = c.z;
    bool taken = false;
    if (z->nmi_pending) {
        apart(c, [](Ctx& t) { accept_nmi(t); });
        taken = true;
    } else if (z->iff1 && !z->iff_delay) {
        apart(c, [](Ctx& t) { accept_int(t); });
        taken = true;
    }
    c.attn = state_byte(z) & kStateWatched;
    return taken;
}

// The opcodes whose code may flag a pass of a spin (JR and JP to
// themselves; the halted fetch flags it too).
constexpr bool may_spin(int op) { return op == 0x18 || op == 0xC3; }
// The opcodes that may set EI's delay: EI, plain or behind an index prefix.
constexpr bool may_delay(int op) { return op == 0xFB || op == 0xDD || op == 0xFD; }

// The record brought up to date at the end of a run.
[[gnu::always_inline]] inline void finish(Ctx& c) {
    Z80Core* z = c.z;
    z->pc = c.pc;
    z->cyc = c.cyc;
    settle_r(c);
    store_flag_byte(z, kTab.rev[c.f]);
    z->q_latch = c.q;
}

// Runs instructions until cyc reaches `until`, threaded: each opcode's code
// ends with the step's bookkeeping and jumps through the table for the next
// opcode itself. A halted core loops on its no-operation apart from that,
// and a spin's further passes are made at once. Returns the count at the
// start of the last instruction.
uint64_t run_threaded(Z80Core* z, const Z80Memory* mem, uint64_t until) {
    Ctx c{z, mem, z->cyc, 0, 0, z->pc, kTab.rev[flag_byte(z)], uint8_t(z->q_latch), 0, 0,
          uint8_t(state_byte(z) & kStateWatched)};
    const uint64_t first = c.cyc;
#define Z80_LABEL(n) &&op_##n,
    static const void* const kOps[256] = {Z80_OPCODES(Z80_LABEL)};
#undef Z80_LABEL
// The start of a step: the stop at `until` and the per-step state. EI's
// delay lasts until the next step begins; only EI sets it (plain or behind
// an index prefix, or as the opcode of a mode-0 interrupt), so only the
// steps after those, and after the rare paths, clear it.
#define Z80_BEGIN(clear_delay)            \
    do {                                  \
        if (c.cyc >= until) goto done;    \
        c.t = 0;                          \
        c.q_prev = c.q;                   \
        c.q = 0;                          \
        if (clear_delay) z->iff_delay = 0; \
    } while (0)
// The next step of a running core: the opcode fetch and the jump to its code.
#define Z80_NEXT(clear_delay)         \
    do {                              \
        Z80_BEGIN(clear_delay);       \
        goto* kOps[fetch_op(c)];      \
    } while (0)
// The end of a step: the T-states and a possible spin, or, when a watched
// state bit is set (an interrupt pending, the core halted), the same by the
// longer way.
#define Z80_END(spins, delays)                  \
    do {                                        \
        if (c.attn) goto watched;               \
        c.cyc += c.t;                           \
        if ((spins) && c.spin) goto spin;       \
        Z80_NEXT(delays);                       \
    } while (0)
#define Z80_OP(n) \
    op_##n : exec_one<n>(c); Z80_END(may_spin(n), may_delay(n));

    if (c.attn & kStateHalted) goto halted;
    Z80_NEXT(true);
    Z80_OPCODES(Z80_OP)
halted:  // HALT repeats a no-operation fetch until an interrupt
    Z80_BEGIN(true);
    ++c.r_add;
    c.t = 4;
    c.spin = 1;
watched:
    if ((c.attn & (kStateIntPending | kStateNmiPending)) && take_interrupt(c)) c.spin = 0;
    c.cyc += c.t;
    if (c.spin) goto spin;
    if (c.attn & kStateHalted) goto halted;
    Z80_NEXT(true);
spin:
    // An instruction that may be a pass of a spin (and took no interrupt):
    // its further passes are made at once, as many as stepping would make
    // to reach `until`, each a refresh count and `pass` T-states.
    c.spin = 0;
    if (c.cyc < until) {
        if (const uint32_t pass = spin_pass(c)) {
            const uint64_t n = (until - c.cyc + pass - 1) / pass;
            c.cyc += n * pass;
            c.t = pass;
            c.r_add += static_cast<uint32_t>(n & 0x7F);
            if (!z->halted) z->mem_ptr = c.pc;
            z->iff_delay = 0;
            c.q = 0;
            goto done;
        }
    }
    if (c.attn & kStateHalted) goto halted;
    Z80_NEXT(true);
#undef Z80_OP
#undef Z80_END
#undef Z80_NEXT
#undef Z80_BEGIN
done:
    finish(c);
    // The last instruction began its T-states before the count's end.
    return c.cyc == first ? first : c.cyc - c.t;
}

// One instruction, then the acceptance of a pending interrupt, as a step of
// the plain run.
[[gnu::always_inline]] inline void step(Ctx& c) {
    Z80Core* z = c.z;
    c.t = 0;
    c.q_prev = c.q;
    c.q = 0;
    z->iff_delay = 0;
    if (c.attn & kStateHalted) {
        ++c.r_add;
        c.t = 4;
    } else {
        exec_op(c, fetch_op(c));
    }
    if (c.attn & (kStateIntPending | kStateNmiPending)) take_interrupt(c);
    c.cyc += c.t;
}

}  // namespace
}  // namespace z80core

void z80_step(Z80Core* z) {
    Ctx c{z, &kNoDirectMemory, z->cyc, 0, 0, z->pc, kTab.rev[flag_byte(z)], uint8_t(z->q_latch), 0, 0,
          uint8_t(state_byte(z) & kStateWatched)};
    step(c);
    finish(c);
}

uint64_t z80_run(Z80Core* z, const Z80Memory* mem, uint64_t until) { return run_threaded(z, mem, until); }
