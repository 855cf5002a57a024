// Z80 core: the ED group: port I/O through C, 16-bit arithmetic with carry,
// 16-bit loads, NEG, RETN/RETI, interrupt modes, I and R, RRD/RLD and the
// block instructions. Undefined ED opcodes are 8 T-state no-operations.
#include "z80_internal.h"

namespace z80core {
namespace {

inline uint16_t rp_sp(const Z80Core* z, int p) {
    switch (p) {
        case 0: return get_bc(z);
        case 1: return get_de(z);
        case 2: return get_hl(z);
        default: return z->sp;
    }
}
inline void set_rp_sp(Z80Core* z, int p, uint16_t v) {
    switch (p) {
        case 0: set_bc(z, v); break;
        case 1: set_de(z, v); break;
        case 2: set_hl(z, v); break;
        default: z->sp = v; break;
    }
}

void adc16(Ctx& c, uint16_t v) {
    Z80Core* z = c.z;
    uint16_t hl = get_hl(z);
    unsigned r = unsigned(hl) + v + (c.f & CF);
    uint16_t r16 = uint16_t(r);
    set_flags(c, uint8_t(((r16 >> 8) & (SF | YF | XF)) | (r16 ? 0 : ZF) | (((hl ^ v ^ r) >> 8) & HF) |
                         (((hl ^ ~v) & (hl ^ r16) & 0x8000) >> 13) | (r >> 16)));
    z->mem_ptr = uint16_t(hl + 1);
    set_hl(z, r16);
}

void sbc16(Ctx& c, uint16_t v) {
    Z80Core* z = c.z;
    uint16_t hl = get_hl(z);
    unsigned r = unsigned(hl) - v - (c.f & CF);
    uint16_t r16 = uint16_t(r);
    set_flags(c, uint8_t(((r16 >> 8) & (SF | YF | XF)) | (r16 ? 0 : ZF) | (((hl ^ v ^ r) >> 8) & HF) |
                         (((hl ^ v) & (hl ^ r16) & 0x8000) >> 13) | NF | ((r >> 16) & CF)));
    z->mem_ptr = uint16_t(hl + 1);
    set_hl(z, r16);
}

// While a block instruction repeats, PC is wound back onto it and bits 5
// and 3 of F show bits 13 and 11 of that PC; MEMPTR = PC + 1.
inline uint8_t block_repeat(Ctx& c, uint8_t f) {
    Z80Core* z = c.z;
    c.pc = uint16_t(c.pc - 2);
    z->mem_ptr = uint16_t(c.pc + 1);
    c.t += 5;
    return uint8_t((f & ~(YF | XF)) | ((c.pc >> 8) & (YF | XF)));
}

// LDI/LDD/LDIR/LDDR. Bits 5 and 3 are bits 1 and 3 of the byte copied plus A.
void block_ld(Ctx& c, int dir, bool repeat) {
    Z80Core* z = c.z;
    uint16_t hl = get_hl(z), de = get_de(z), bc = uint16_t(get_bc(z) - 1);
    uint8_t v = rd(c, hl);
    wr(c, de, v);
    set_hl(z, uint16_t(hl + dir));
    set_de(z, uint16_t(de + dir));
    set_bc(z, bc);
    uint8_t n = uint8_t(v + z->a);
    uint8_t f = uint8_t((c.f & (SF | ZF | CF)) | (n & XF) | ((n << 4) & YF) | (bc ? PF : 0));
    c.t += 16;
    if (repeat && bc) f = block_repeat(c, f);
    set_flags(c, f);
}

// CPI/CPD/CPIR/CPDR. Bits 5 and 3 are bits 1 and 3 of A - (HL) - H.
void block_cp(Ctx& c, int dir, bool repeat) {
    Z80Core* z = c.z;
    uint16_t hl = get_hl(z), bc = uint16_t(get_bc(z) - 1);
    uint8_t v = rd(c, hl);
    uint8_t r = uint8_t(z->a - v);
    uint8_t h = (z->a ^ v ^ r) & HF;
    uint8_t n = uint8_t(r - (h ? 1 : 0));
    set_hl(z, uint16_t(hl + dir));
    set_bc(z, bc);
    z->mem_ptr = uint16_t(z->mem_ptr + dir);
    uint8_t f = uint8_t((c.f & CF) | NF | (kTab.sz53[r] & (SF | ZF)) | h | (bc ? PF : 0) | (n & XF) | ((n << 4) & YF));
    c.t += 16;
    if (repeat && bc && r) f = block_repeat(c, f);
    set_flags(c, f);
}

// Flags of INI/IND/OUTI/OUTD: S, Z, 5 and 3 from the decremented B, N from
// bit 7 of the byte moved, H and C from the carry of byte + k (k the
// adjusted C for input, the new L for output), P/V the parity of the low
// three bits of that sum XOR B. A repeating instruction also folds the B
// count that the interrupted cycle would have used into P/V and H.
uint8_t block_io_flags(Ctx& c, uint8_t v, unsigned k, bool repeating) {
    Z80Core* z = c.z;
    uint8_t b = z->b;
    unsigned sum = v + k;
    uint8_t f = uint8_t(kTab.sz53[b] | ((v >> 6) & NF) | (sum > 0xFF ? (HF | CF) : 0) | kTab.parity[(sum & 7) ^ b]);
    if (!repeating) return f;
    f = block_repeat(c, f);
    if (f & CF) {
        f &= uint8_t(~HF);
        if (v & 0x80) {
            f ^= kTab.parity[(b - 1) & 7] ^ PF;
            if ((b & 0x0F) == 0x00) f |= HF;
        } else {
            f ^= kTab.parity[(b + 1) & 7] ^ PF;
            if ((b & 0x0F) == 0x0F) f |= HF;
        }
    } else {
        f ^= kTab.parity[b & 7] ^ PF;
    }
    return f;
}

// INI/IND/INIR/INDR: the port address is formed with B before the decrement.
void block_in(Ctx& c, int dir, bool repeat) {
    Z80Core* z = c.z;
    uint16_t hl = get_hl(z);
    uint8_t v = port_in(c, z->c);
    z->mem_ptr = uint16_t(get_bc(z) + dir);
    wr(c, hl, v);
    z->b--;
    set_hl(z, uint16_t(hl + dir));
    c.t += 16;
    set_flags(c, block_io_flags(c, v, uint8_t(z->c + dir), repeat && z->b));
}

// OUTI/OUTD/OTIR/OTDR: B is decremented before the port address is formed.
void block_out(Ctx& c, int dir, bool repeat) {
    Z80Core* z = c.z;
    uint16_t hl = get_hl(z);
    uint8_t v = rd(c, hl);
    z->b--;
    port_out(c, z->c, v);
    z->mem_ptr = uint16_t(get_bc(z) + dir);
    set_hl(z, uint16_t(hl + dir));
    c.t += 16;
    set_flags(c, block_io_flags(c, v, z->l, repeat && z->b));
}

}  // namespace

void exec_ed(Ctx& c) {
    Z80Core* z = c.z;
    uint8_t op = fetch_op(c);
    if (op >= 0xA0) {
        if (op >= 0xC0 || (op & 0x04)) {  // only A0-A3, A8-AB, B0-B3, B8-BB exist
            c.t += 8;
            return;
        }
        int dir = (op & 0x08) ? -1 : 1;
        bool repeat = (op & 0x10) != 0;
        switch (op & 3) {
            case 0: block_ld(c, dir, repeat); break;
            case 1: block_cp(c, dir, repeat); break;
            case 2: block_in(c, dir, repeat); break;
            default: block_out(c, dir, repeat); break;
        }
        return;
    }
    if (op < 0x40 || op >= 0x80) {
        c.t += 8;
        return;
    }
    int y = (op >> 3) & 7;
    int p = y >> 1;
    switch (op & 7) {
        case 0: {  // IN r,(C); IN (C) (y = 6) sets the flags only
            uint8_t v = port_in(c, z->c);
            z->mem_ptr = uint16_t(get_bc(z) + 1);
            if (y != 6) reg8<0>(z, y) = v;
            set_flags(c, uint8_t((c.f & CF) | kTab.sz53p[v]));
            c.t += 12;
            break;
        }
        case 1:  // OUT (C),r; OUT (C),0 for y = 6
            port_out(c, z->c, y == 6 ? 0 : reg8<0>(z, y));
            z->mem_ptr = uint16_t(get_bc(z) + 1);
            c.t += 12;
            break;
        case 2:
            if (y & 1) adc16(c, rp_sp(z, p));
            else sbc16(c, rp_sp(z, p));
            c.t += 15;
            break;
        case 3: {
            uint16_t a = imm16(c);
            if (y & 1) {
                uint8_t lo = rd(c, a);
                uint8_t hi = rd(c, uint16_t(a + 1));
                set_rp_sp(z, p, uint16_t(lo | hi << 8));
            } else {
                uint16_t v = rp_sp(z, p);
                wr(c, a, uint8_t(v));
                wr(c, uint16_t(a + 1), uint8_t(v >> 8));
            }
            z->mem_ptr = uint16_t(a + 1);
            c.t += 20;
            break;
        }
        case 4: {  // NEG and its duplicates
            uint8_t v = z->a;
            z->a = 0;
            alu(c, 2, v);
            c.t += 8;
            break;
        }
        case 5:  // RETN, RETI and duplicates: all restore IFF1 from IFF2
            z->iff1 = z->iff2;
            c.pc = z->mem_ptr = pop16(c);
            c.t += 14;
            break;
        case 6: {  // IM 0, IM 1, IM 2 (the undefined settings 0/1 act as 0)
            static constexpr uint8_t mode[8] = {0, 0, 1, 2, 0, 0, 1, 2};
            z->interrupt_mode = mode[y];
            c.t += 8;
            break;
        }
        default:
            switch (y) {
                case 0: z->i = z->a, c.t += 9; break;  // LD I,A
                case 1: settle_r(c), z->r = z->a, c.t += 9; break;  // LD R,A
                case 2: case 3: {                                   // LD A,I / LD A,R: P/V shows IFF2
                    settle_r(c);
                    z->a = y == 2 ? z->i : z->r;
                    set_flags(c, uint8_t((c.f & CF) | kTab.sz53[z->a] | (z->iff2 ? PF : 0)));
                    c.t += 9;
                    break;
                }
                case 4: case 5: {  // RRD / RLD
                    uint16_t hl = get_hl(z);
                    uint8_t v = rd(c, hl);
                    uint8_t a = z->a;
                    if (y == 4) {
                        wr(c, hl, uint8_t(a << 4 | v >> 4));
                        z->a = uint8_t((a & 0xF0) | (v & 0x0F));
                    } else {
                        wr(c, hl, uint8_t(v << 4 | (a & 0x0F)));
                        z->a = uint8_t((a & 0xF0) | (v >> 4));
                    }
                    set_flags(c, uint8_t((c.f & CF) | kTab.sz53p[z->a]));
                    z->mem_ptr = uint16_t(hl + 1);
                    c.t += 18;
                    break;
                }
                default: c.t += 8; break;  // ED 77, ED 7F
            }
            break;
    }
}

}  // namespace z80core
