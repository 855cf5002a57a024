// Z80 core: the CB group (rotates and shifts, BIT, RES, SET), plain and in
// its DD CB / FD CB indexed form.
#include "z80_internal.h"

namespace z80core {
namespace {

// RLC RRC RL RR SLA SRA SLL SRL. SLL (undocumented) shifts a 1 in.
uint8_t rotate(Ctx& c, int kind, uint8_t v) {
    uint8_t r, carry;
    switch (kind) {
        case 0: carry = v >> 7, r = uint8_t(v << 1 | carry); break;
        case 1: carry = v & 1, r = uint8_t(v >> 1 | carry << 7); break;
        case 2: carry = v >> 7, r = uint8_t(v << 1 | (c.f & CF)); break;
        case 3: carry = v & 1, r = uint8_t(v >> 1 | (c.f & CF) << 7); break;
        case 4: carry = v >> 7, r = uint8_t(v << 1); break;
        case 5: carry = v & 1, r = uint8_t(v >> 1 | (v & 0x80)); break;
        case 6: carry = v >> 7, r = uint8_t(v << 1 | 1); break;
        default: carry = v & 1, r = uint8_t(v >> 1); break;
    }
    set_flags(c, uint8_t(kTab.sz53p[r] | carry));
    return r;
}

// BIT n: Z and P/V report a clear bit, S is set only for a set bit 7, H is
// set, C kept. Bits 5 and 3 come from `xy`: the register for BIT n,r, the
// high byte of MEMPTR for BIT n,(HL), of the indexed address for (IX+d).
void bit_test(Ctx& c, int n, uint8_t v, uint8_t xy) {
    uint8_t m = uint8_t(v & (1 << n));
    set_flags(c, uint8_t((c.f & CF) | HF | (xy & (YF | XF)) | (m ? (m & SF) : (ZF | PF))));
}

// One CB operation on a value; returns the value to store back (ignored for
// BIT, group 1).
uint8_t cb_operate(Ctx& c, uint8_t op, uint8_t v, uint8_t xy) {
    int n = (op >> 3) & 7;
    switch (op >> 6) {
        case 0: return rotate(c, n, v);
        case 1: bit_test(c, n, v, xy); return v;
        case 2: return uint8_t(v & ~(1 << n));
        default: return uint8_t(v | (1 << n));
    }
}

}  // namespace

// CB xx: 8 T-states on a register; on (HL) 12 for BIT, 15 otherwise.
void exec_cb(Ctx& c) {
    Z80Core* z = c.z;
    uint8_t op = fetch_op(c);
    int r = op & 7;
    if (r == 6) {
        uint16_t a = get_hl(z);
        uint8_t v = rd(c, a);
        uint8_t res = cb_operate(c, op, v, uint8_t(z->mem_ptr >> 8));
        if ((op >> 6) == 1) {
            c.t += 12;
        } else {
            wr(c, a, res);
            c.t += 15;
        }
    } else {
        uint8_t& reg = reg8<0>(z, r);
        uint8_t res = cb_operate(c, op, reg, reg);
        if ((op >> 6) != 1) reg = res;
        c.t += 8;
    }
}

// DD CB d xx / FD CB d xx, entered after the CB fetch: the displacement and
// the operation byte are plain reads (no refresh count). Everything works on
// (IX+d); an operation other than BIT also copies its result into the
// register of its low three bits (plain H and L, 6 meaning none). 20
// T-states for BIT, 23 otherwise, the index prefix included.
void exec_index_cb(Ctx& c, uint16_t base) {
    Z80Core* z = c.z;
    int8_t d = int8_t(imm8(c));
    uint8_t op = imm8(c);
    uint16_t a = uint16_t(base + d);
    z->mem_ptr = a;
    uint8_t v = rd(c, a);
    uint8_t res = cb_operate(c, op, v, uint8_t(a >> 8));
    if ((op >> 6) == 1) {
        c.t += 16;
        return;
    }
    wr(c, a, res);
    if ((op & 7) != 6) reg8<0>(z, op & 7) = res;
    c.t += 19;
}

}  // namespace z80core
