// The 68000's operations as plain value functions: each takes its operands
// and the status register and gives back the result and the new status
// register. The interpreter floor and the translation kit both compute every
// result and every condition code here, so the two can never disagree.
//
// Sizes are numbered as the decoder numbers them: 0 byte, 1 word, 2 long.
// Operands are passed as 32-bit values; only the low bits of the size count,
// and results come back masked to the size unless a function says otherwise
// (EXT and SWAP give the whole register). Nothing here touches memory or
// g_cpu, so every function is constexpr and can be checked at compile time.
#pragma once

#include <cstdint>

// Condition-code bits of SR.
constexpr uint16_t M68K_SR_C = 0x0001;
constexpr uint16_t M68K_SR_V = 0x0002;
constexpr uint16_t M68K_SR_Z = 0x0004;
constexpr uint16_t M68K_SR_N = 0x0008;
constexpr uint16_t M68K_SR_X = 0x0010;
constexpr uint16_t M68K_CCR_BITS = 0x001F;
// The bits the 68000 implements: T, S, I2-I0 and the five condition codes.
// Every write of the whole SR keeps only these.
constexpr uint16_t M68K_SR_MASK = 0xA71F;

constexpr int M68K_OPSZ_B = 0;
constexpr int M68K_OPSZ_W = 1;
constexpr int M68K_OPSZ_L = 2;

// A result and the status register that goes with it.
struct M68kResult {
    uint32_t value;
    uint16_t sr;
};

constexpr uint32_t m68k_sz_mask(int sz) {
    return sz == M68K_OPSZ_B ? 0xFFu : sz == M68K_OPSZ_W ? 0xFFFFu : 0xFFFFFFFFu;
}
constexpr uint32_t m68k_sz_msb(int sz) {
    return sz == M68K_OPSZ_B ? 0x80u : sz == M68K_OPSZ_W ? 0x8000u : 0x80000000u;
}
constexpr int m68k_sz_bits(int sz) { return sz == M68K_OPSZ_B ? 8 : sz == M68K_OPSZ_W ? 16 : 32; }
constexpr int m68k_sz_bytes(int sz) { return sz == M68K_OPSZ_B ? 1 : sz == M68K_OPSZ_W ? 2 : 4; }

// Sign extension of a byte, a word, or a value of the given size, to 32 bits.
constexpr uint32_t m68k_sext8(uint32_t v) { return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(v & 0xFF))); }
constexpr uint32_t m68k_sext16(uint32_t v) { return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(v & 0xFFFF))); }
constexpr uint32_t m68k_sext(int sz, uint32_t v) {
    return sz == M68K_OPSZ_B ? m68k_sext8(v) : sz == M68K_OPSZ_W ? m68k_sext16(v) : v;
}

// Replaces the condition codes named in `which` by those in `bits`.
constexpr uint16_t m68k_ccr_set(uint16_t sr, uint16_t which, uint16_t bits) {
    return static_cast<uint16_t>((sr & ~which) | (bits & which));
}
// N and Z of a sized value, as most instructions set them.
constexpr uint16_t m68k_nz(int sz, uint32_t v) {
    uint16_t f = 0;
    if (v & m68k_sz_msb(sz)) f |= M68K_SR_N;
    if ((v & m68k_sz_mask(sz)) == 0) f |= M68K_SR_Z;
    return f;
}

// ---------------------------------------------------------------------------
// Moves and tests: N and Z from the value, V and C cleared, X kept.
// MOVE, MOVEQ, TST, the data movement of MOVEM-free moves and of CLR all
// set flags this way.
constexpr uint16_t m68k_op_tst(int sz, uint32_t v, uint16_t sr) {
    return m68k_ccr_set(sr, M68K_SR_N | M68K_SR_Z | M68K_SR_V | M68K_SR_C, m68k_nz(sz, v));
}
constexpr M68kResult m68k_op_move(int sz, uint32_t v, uint16_t sr) {
    return {v & m68k_sz_mask(sz), m68k_op_tst(sz, v, sr)};
}
constexpr M68kResult m68k_op_moveq(uint32_t imm8, uint16_t sr) {
    return m68k_op_move(M68K_OPSZ_L, m68k_sext8(imm8), sr);
}
constexpr M68kResult m68k_op_clr(int sz, uint16_t sr) { return m68k_op_move(sz, 0, sr); }

// ---------------------------------------------------------------------------
// Addition and subtraction. `dst` is the destination operand, `src` the
// source, in the 68000's order: SUB computes dst - src.
constexpr uint16_t m68k_add_flags(int sz, uint32_t src, uint32_t dst, uint32_t res) {
    const uint32_t msb = m68k_sz_msb(sz);
    uint16_t f = 0;
    if (((src & dst) | (~res & (src | dst))) & msb) f |= M68K_SR_C | M68K_SR_X;
    if (((src ^ res) & (dst ^ res)) & msb) f |= M68K_SR_V;
    return f;
}
constexpr uint16_t m68k_sub_flags(int sz, uint32_t src, uint32_t dst, uint32_t res) {
    const uint32_t msb = m68k_sz_msb(sz);
    uint16_t f = 0;
    if (((src & ~dst) | (res & ~dst) | (src & res)) & msb) f |= M68K_SR_C | M68K_SR_X;
    if (((src ^ dst) & (res ^ dst)) & msb) f |= M68K_SR_V;
    return f;
}

constexpr M68kResult m68k_op_add(int sz, uint32_t src, uint32_t dst, uint16_t sr) {
    const uint32_t res = (dst + src) & m68k_sz_mask(sz);
    const uint16_t f = static_cast<uint16_t>(m68k_add_flags(sz, src, dst, res) | m68k_nz(sz, res));
    return {res, m68k_ccr_set(sr, M68K_CCR_BITS, f)};
}
constexpr M68kResult m68k_op_sub(int sz, uint32_t src, uint32_t dst, uint16_t sr) {
    const uint32_t res = (dst - src) & m68k_sz_mask(sz);
    const uint16_t f = static_cast<uint16_t>(m68k_sub_flags(sz, src, dst, res) | m68k_nz(sz, res));
    return {res, m68k_ccr_set(sr, M68K_CCR_BITS, f)};
}
// CMP: the flags of SUB without X and without a result.
constexpr uint16_t m68k_op_cmp(int sz, uint32_t src, uint32_t dst, uint16_t sr) {
    const uint32_t res = (dst - src) & m68k_sz_mask(sz);
    const uint16_t f = static_cast<uint16_t>(m68k_sub_flags(sz, src, dst, res) | m68k_nz(sz, res));
    return m68k_ccr_set(sr, M68K_SR_N | M68K_SR_Z | M68K_SR_V | M68K_SR_C, f);
}
// CMPA compares longs; a word source is sign-extended first.
constexpr uint16_t m68k_op_cmpa(int sz, uint32_t src, uint32_t an, uint16_t sr) {
    return m68k_op_cmp(M68K_OPSZ_L, sz == M68K_OPSZ_W ? m68k_sext16(src) : src, an, sr);
}
// ADDA and SUBA change the whole address register and no flags.
constexpr uint32_t m68k_op_adda(int sz, uint32_t src, uint32_t an) {
    return an + (sz == M68K_OPSZ_W ? m68k_sext16(src) : src);
}
constexpr uint32_t m68k_op_suba(int sz, uint32_t src, uint32_t an) {
    return an - (sz == M68K_OPSZ_W ? m68k_sext16(src) : src);
}

// ADDX, SUBX and NEGX include X in the operation, take X and C from its carry
// or borrow, and clear Z on a non-zero result but leave it alone on zero, so
// that a chain of them over a multi-word value tests the whole value.
constexpr M68kResult m68k_op_addx(int sz, uint32_t src, uint32_t dst, uint16_t sr) {
    const uint32_t x = (sr & M68K_SR_X) ? 1u : 0u;
    const uint32_t mask = m68k_sz_mask(sz);
    const uint32_t res = (dst + src + x) & mask;
    uint16_t f = m68k_add_flags(sz, src & mask, dst & mask, res);
    if (res & m68k_sz_msb(sz)) f |= M68K_SR_N;
    uint16_t out = m68k_ccr_set(sr, M68K_SR_X | M68K_SR_N | M68K_SR_V | M68K_SR_C, f);
    if (res != 0) out &= static_cast<uint16_t>(~M68K_SR_Z);
    return {res, out};
}
constexpr M68kResult m68k_op_subx(int sz, uint32_t src, uint32_t dst, uint16_t sr) {
    const uint32_t x = (sr & M68K_SR_X) ? 1u : 0u;
    const uint32_t mask = m68k_sz_mask(sz);
    const uint32_t res = (dst - src - x) & mask;
    uint16_t f = m68k_sub_flags(sz, src & mask, dst & mask, res);
    if (res & m68k_sz_msb(sz)) f |= M68K_SR_N;
    uint16_t out = m68k_ccr_set(sr, M68K_SR_X | M68K_SR_N | M68K_SR_V | M68K_SR_C, f);
    if (res != 0) out &= static_cast<uint16_t>(~M68K_SR_Z);
    return {res, out};
}
constexpr M68kResult m68k_op_neg(int sz, uint32_t dst, uint16_t sr) { return m68k_op_sub(sz, dst, 0, sr); }
constexpr M68kResult m68k_op_negx(int sz, uint32_t dst, uint16_t sr) { return m68k_op_subx(sz, dst, 0, sr); }

// ADDQ and SUBQ on a data register or memory are ADD and SUB with the quick
// value; on an address register they are ADDA/SUBA of the whole register.

// ---------------------------------------------------------------------------
// Logic: N and Z from the result, V and C cleared, X kept.
constexpr M68kResult m68k_op_and(int sz, uint32_t src, uint32_t dst, uint16_t sr) {
    return m68k_op_move(sz, src & dst, sr);
}
constexpr M68kResult m68k_op_or(int sz, uint32_t src, uint32_t dst, uint16_t sr) {
    return m68k_op_move(sz, src | dst, sr);
}
constexpr M68kResult m68k_op_eor(int sz, uint32_t src, uint32_t dst, uint16_t sr) {
    return m68k_op_move(sz, src ^ dst, sr);
}
constexpr M68kResult m68k_op_not(int sz, uint32_t dst, uint16_t sr) { return m68k_op_move(sz, ~dst, sr); }

// TAS: N and Z from the byte as it was, V and C cleared, bit 7 set.
constexpr M68kResult m68k_op_tas(uint32_t v, uint16_t sr) {
    return {(v | 0x80u) & 0xFFu, m68k_op_tst(M68K_OPSZ_B, v, sr)};
}

// EXT.W sign-extends the low byte into the low word (the high word stays),
// EXT.L the low word into the long. The whole register comes back.
constexpr M68kResult m68k_op_ext(int sz, uint32_t dn, uint16_t sr) {
    if (sz == M68K_OPSZ_W) {
        const uint32_t w = m68k_sext8(dn) & 0xFFFFu;
        return {(dn & 0xFFFF0000u) | w, m68k_op_tst(M68K_OPSZ_W, w, sr)};
    }
    const uint32_t l = m68k_sext16(dn);
    return {l, m68k_op_tst(M68K_OPSZ_L, l, sr)};
}
// SWAP exchanges the register's halves; flags from the whole long.
constexpr M68kResult m68k_op_swap(uint32_t dn, uint16_t sr) {
    const uint32_t r = (dn << 16) | (dn >> 16);
    return {r, m68k_op_tst(M68K_OPSZ_L, r, sr)};
}

// ---------------------------------------------------------------------------
// Multiplication, 16 x 16 to 32 bits. N and Z from the long, V and C cleared.
constexpr M68kResult m68k_op_mulu(uint32_t src, uint32_t dn, uint16_t sr) {
    const uint32_t r = (src & 0xFFFFu) * (dn & 0xFFFFu);
    return {r, m68k_op_tst(M68K_OPSZ_L, r, sr)};
}
constexpr M68kResult m68k_op_muls(uint32_t src, uint32_t dn, uint16_t sr) {
    const int32_t r = static_cast<int32_t>(static_cast<int16_t>(src & 0xFFFF)) *
                      static_cast<int32_t>(static_cast<int16_t>(dn & 0xFFFF));
    return {static_cast<uint32_t>(r), m68k_op_tst(M68K_OPSZ_L, static_cast<uint32_t>(r), sr)};
}

// Division of the long in Dn by a word: quotient in the low word, remainder
// (with the dividend's sign for DIVS) in the high word. When the quotient does
// not fit in 16 bits the register keeps its value, V and N are set and Z and
// C cleared. A zero divisor is the caller's affair (the processor traps); here
// it changes nothing.
constexpr M68kResult m68k_op_divu(uint32_t src, uint32_t dn, uint16_t sr) {
    const uint32_t d = src & 0xFFFFu;
    if (d == 0) return {dn, sr};
    const uint32_t q = dn / d;
    const uint32_t r = dn % d;
    if (q > 0xFFFFu)
        return {dn, m68k_ccr_set(sr, M68K_SR_N | M68K_SR_Z | M68K_SR_V | M68K_SR_C, M68K_SR_N | M68K_SR_V)};
    return {(r << 16) | q, m68k_op_tst(M68K_OPSZ_W, q, sr)};
}
constexpr M68kResult m68k_op_divs(uint32_t src, uint32_t dn, uint16_t sr) {
    const int64_t d = static_cast<int16_t>(src & 0xFFFF);
    if (d == 0) return {dn, sr};
    const int64_t n = static_cast<int32_t>(dn);
    const int64_t q = n / d;  // truncates toward zero, as the 68000 does
    const int64_t r = n % d;  // takes the dividend's sign
    if (q > 32767 || q < -32768)
        return {dn, m68k_ccr_set(sr, M68K_SR_N | M68K_SR_Z | M68K_SR_V | M68K_SR_C, M68K_SR_N | M68K_SR_V)};
    const uint32_t qw = static_cast<uint32_t>(q) & 0xFFFFu;
    return {((static_cast<uint32_t>(r) & 0xFFFFu) << 16) | qw, m68k_op_tst(M68K_OPSZ_W, qw, sr)};
}

// CHK.W: the register's low word is checked against 0 and the bound, both as
// signed words; outside them the processor traps (vector 6). N is set when
// the word is negative and cleared otherwise, on either path; Z is set when
// the word is 0; V and C are cleared; X is kept.
struct M68kChk {
    bool trap;
    uint16_t sr;
};
constexpr M68kChk m68k_op_chk(uint32_t bound, uint32_t dn, uint16_t sr) {
    const int32_t v = static_cast<int16_t>(dn & 0xFFFF);
    const int32_t b = static_cast<int16_t>(bound & 0xFFFF);
    uint16_t f = 0;
    if (v < 0) f |= M68K_SR_N;
    if (v == 0) f |= M68K_SR_Z;
    return {v < 0 || v > b, m68k_ccr_set(sr, M68K_SR_N | M68K_SR_Z | M68K_SR_V | M68K_SR_C, f)};
}

// MOVEP moves a data register's word or long to or from every other byte of
// memory, the most significant byte first (the bytes a peripheral on one half
// of the data bus sees). Flags do not change.
// The i-th byte written (0 = the first, at the operand's address).
constexpr uint32_t m68k_movep_byte(int sz, uint32_t dn, int i) {
    return (dn >> (8 * (m68k_sz_bytes(sz) - 1 - i))) & 0xFFu;
}
// The register after a load of `bytes`, the bytes read with the first one
// most significant; a word load keeps the register's upper word.
constexpr uint32_t m68k_movep_load(int sz, uint32_t dn, uint32_t bytes) {
    return sz == M68K_OPSZ_W ? (dn & 0xFFFF0000u) | (bytes & 0xFFFFu) : bytes;
}

// ---------------------------------------------------------------------------
// Shifts and rotates of a sized value by `count` bits (a register count is
// already taken modulo 64 by the caller; immediate counts are 1-8; memory
// forms shift a word by one). A count of 0 clears C (ROXL/ROXR: C = X) and
// leaves X alone; otherwise the last bit shifted out goes to C and, for all
// but ROL/ROR, to X. N and Z from the result; V cleared except by ASL, which
// sets it when the sign bit changed at any time during the shift.
constexpr uint16_t m68k_shift_flags(int sz, uint32_t res, bool c, bool v, bool set_x, uint16_t sr) {
    uint16_t f = m68k_nz(sz, res);
    if (c) f |= M68K_SR_C;
    if (v) f |= M68K_SR_V;
    uint16_t which = M68K_SR_N | M68K_SR_Z | M68K_SR_V | M68K_SR_C;
    if (set_x) {
        which |= M68K_SR_X;
        if (c) f |= M68K_SR_X;
    }
    return m68k_ccr_set(sr, which, f);
}

constexpr M68kResult m68k_op_lsl(int sz, uint32_t v, uint32_t count, uint16_t sr) {
    const uint32_t bits = static_cast<uint32_t>(m68k_sz_bits(sz));
    const uint64_t val = v & m68k_sz_mask(sz);
    if (count == 0) return {static_cast<uint32_t>(val), m68k_shift_flags(sz, static_cast<uint32_t>(val), false, false, false, sr)};
    const uint64_t wide = count >= 64 ? 0 : val << count;
    const uint32_t res = static_cast<uint32_t>(wide) & m68k_sz_mask(sz);
    const bool c = count <= bits && ((val >> (bits - count)) & 1u);
    return {res, m68k_shift_flags(sz, res, c, false, true, sr)};
}
constexpr M68kResult m68k_op_asl(int sz, uint32_t v, uint32_t count, uint16_t sr) {
    const uint32_t bits = static_cast<uint32_t>(m68k_sz_bits(sz));
    const uint32_t val = v & m68k_sz_mask(sz);
    M68kResult r = m68k_op_lsl(sz, val, count, sr);
    if (count == 0) return r;
    // The sign bit takes in turn the top count + 1 bits of the value (all of
    // them, then zeros, when the count reaches the width): V when they differ.
    bool changed;
    if (count >= bits) {
        changed = val != 0;
    } else {
        const uint32_t top = static_cast<uint32_t>((static_cast<uint64_t>(val) >> (bits - count - 1)) & ((1ull << (count + 1)) - 1));
        changed = top != 0 && top != static_cast<uint32_t>((1ull << (count + 1)) - 1);
    }
    if (changed) r.sr |= M68K_SR_V;
    return r;
}
constexpr M68kResult m68k_op_lsr(int sz, uint32_t v, uint32_t count, uint16_t sr) {
    const uint32_t bits = static_cast<uint32_t>(m68k_sz_bits(sz));
    const uint32_t val = v & m68k_sz_mask(sz);
    if (count == 0) return {val, m68k_shift_flags(sz, val, false, false, false, sr)};
    const uint32_t res = count >= bits ? 0u : val >> count;
    const bool c = count <= bits && ((val >> (count - 1)) & 1u);
    return {res, m68k_shift_flags(sz, res, c, false, true, sr)};
}
constexpr M68kResult m68k_op_asr(int sz, uint32_t v, uint32_t count, uint16_t sr) {
    const uint32_t bits = static_cast<uint32_t>(m68k_sz_bits(sz));
    const uint32_t mask = m68k_sz_mask(sz);
    const uint32_t val = v & mask;
    if (count == 0) return {val, m68k_shift_flags(sz, val, false, false, false, sr)};
    const int32_t sval = static_cast<int32_t>(m68k_sext(sz, val));
    const uint32_t n = count >= bits ? bits - 1 : count;
    const uint32_t res = static_cast<uint32_t>(sval >> n) & mask;
    const bool c = count >= bits ? (sval < 0) : ((static_cast<uint32_t>(sval) >> (count - 1)) & 1u);
    return {res, m68k_shift_flags(sz, res, c, false, true, sr)};
}
constexpr M68kResult m68k_op_rol(int sz, uint32_t v, uint32_t count, uint16_t sr) {
    const uint32_t bits = static_cast<uint32_t>(m68k_sz_bits(sz));
    const uint32_t mask = m68k_sz_mask(sz);
    const uint32_t val = v & mask;
    if (count == 0) return {val, m68k_shift_flags(sz, val, false, false, false, sr)};
    const uint32_t n = count % bits;
    const uint32_t res = n == 0 ? val : ((val << n) | (val >> (bits - n))) & mask;
    return {res, m68k_shift_flags(sz, res, res & 1u, false, false, sr)};
}
constexpr M68kResult m68k_op_ror(int sz, uint32_t v, uint32_t count, uint16_t sr) {
    const uint32_t bits = static_cast<uint32_t>(m68k_sz_bits(sz));
    const uint32_t mask = m68k_sz_mask(sz);
    const uint32_t val = v & mask;
    if (count == 0) return {val, m68k_shift_flags(sz, val, false, false, false, sr)};
    const uint32_t n = count % bits;
    const uint32_t res = n == 0 ? val : ((val >> n) | (val << (bits - n))) & mask;
    return {res, m68k_shift_flags(sz, res, (res & m68k_sz_msb(sz)) != 0, false, false, sr)};
}
// ROXL and ROXR rotate the value and X together, a ring one bit wider than
// the operand; with a count of 0 (or a whole turn of the ring) C is a copy
// of X.
constexpr M68kResult m68k_op_roxl(int sz, uint32_t v, uint32_t count, uint16_t sr) {
    const uint32_t bits = static_cast<uint32_t>(m68k_sz_bits(sz));
    const uint64_t val = v & m68k_sz_mask(sz);
    const uint64_t x = (sr & M68K_SR_X) ? 1u : 0u;
    const uint32_t n = count % (bits + 1);
    const uint64_t ring = (x << bits) | val;
    const uint64_t ring_mask = (1ull << (bits + 1)) - 1;
    const uint64_t rot = n == 0 ? ring : ((ring << n) | (ring >> (bits + 1 - n))) & ring_mask;
    const uint32_t res = static_cast<uint32_t>(rot) & m68k_sz_mask(sz);
    const bool nx = (rot >> bits) & 1u;
    uint16_t f = m68k_nz(sz, res);
    if (nx) f |= M68K_SR_C | M68K_SR_X;
    return {res, m68k_ccr_set(sr, M68K_CCR_BITS, f)};
}
constexpr M68kResult m68k_op_roxr(int sz, uint32_t v, uint32_t count, uint16_t sr) {
    const uint32_t bits = static_cast<uint32_t>(m68k_sz_bits(sz));
    const uint64_t val = v & m68k_sz_mask(sz);
    const uint64_t x = (sr & M68K_SR_X) ? 1u : 0u;
    const uint32_t n = count % (bits + 1);
    const uint64_t ring = (x << bits) | val;
    const uint64_t ring_mask = (1ull << (bits + 1)) - 1;
    const uint64_t rot = n == 0 ? ring : ((ring >> n) | (ring << (bits + 1 - n))) & ring_mask;
    const uint32_t res = static_cast<uint32_t>(rot) & m68k_sz_mask(sz);
    const bool nx = (rot >> bits) & 1u;
    uint16_t f = m68k_nz(sz, res);
    if (nx) f |= M68K_SR_C | M68K_SR_X;
    return {res, m68k_ccr_set(sr, M68K_CCR_BITS, f)};
}

// ---------------------------------------------------------------------------
// Decimal arithmetic on packed BCD bytes, with the processor's correction
// rules (which also give its results for digits above 9): each digit whose
// binary sum carried, or is above 9 in the uncorrected sum, is corrected by 6.
// X = C is the decimal carry or borrow out of the byte; Z is cleared on a
// non-zero result and otherwise kept (so a chain tests a whole number); N is
// bit 7 of the result; V is cleared.
constexpr uint16_t m68k_bcd_flags(uint32_t res, bool carry, uint16_t sr) {
    uint16_t f = 0;
    if (carry) f |= M68K_SR_C | M68K_SR_X;
    if (res & 0x80) f |= M68K_SR_N;
    uint16_t out = m68k_ccr_set(sr, M68K_SR_X | M68K_SR_N | M68K_SR_V | M68K_SR_C, f);
    if (res != 0) out &= static_cast<uint16_t>(~M68K_SR_Z);
    return out;
}
constexpr M68kResult m68k_op_abcd(uint32_t src, uint32_t dst, uint16_t sr) {
    const uint32_t x = (sr & M68K_SR_X) ? 1u : 0u;
    const uint32_t s = src & 0xFF, d = dst & 0xFF;
    const uint32_t bin = s + d + x;
    const uint32_t binary_carries = ((s & d) | (~bin & (s | d))) & 0x88;
    const uint32_t decimal_carries = (((bin + 0x66) ^ bin) & 0x110) >> 1;
    const uint32_t carries = binary_carries | decimal_carries;
    const uint32_t res = (bin + carries - (carries >> 2)) & 0x1FF;
    const bool c = ((binary_carries | (bin & ~res)) & 0x80) != 0 || res > 0xFF;
    return {res & 0xFF, m68k_bcd_flags(res & 0xFF, c, sr)};
}
constexpr M68kResult m68k_op_sbcd(uint32_t src, uint32_t dst, uint16_t sr) {
    const uint32_t x = (sr & M68K_SR_X) ? 1u : 0u;
    const uint32_t s = src & 0xFF, d = dst & 0xFF;
    const uint32_t diff = (d - s - x) & 0x1FF;
    const uint32_t borrows = ((~d & s) | (diff & ~d) | (diff & s)) & 0x88;
    const uint32_t res = (diff - (borrows - (borrows >> 2))) & 0x1FF;
    const bool c = ((borrows | (~diff & res)) & 0x80) != 0;
    return {res & 0xFF, m68k_bcd_flags(res & 0xFF, c, sr)};
}
constexpr M68kResult m68k_op_nbcd(uint32_t dst, uint16_t sr) { return m68k_op_sbcd(dst, 0, sr); }

// ---------------------------------------------------------------------------
// Bit operations. A data register is a long (bit number modulo 32), a memory
// operand a byte (bit number modulo 8). Z is the inverse of the tested bit.
constexpr uint32_t m68k_bit_mask(int sz, uint32_t bitnum) {
    return 1u << (bitnum & (sz == M68K_OPSZ_L ? 31u : 7u));
}
constexpr uint16_t m68k_op_btst(int sz, uint32_t v, uint32_t bitnum, uint16_t sr) {
    return m68k_ccr_set(sr, M68K_SR_Z, (v & m68k_bit_mask(sz, bitnum)) ? 0 : M68K_SR_Z);
}
constexpr M68kResult m68k_op_bchg(int sz, uint32_t v, uint32_t bitnum, uint16_t sr) {
    return {v ^ m68k_bit_mask(sz, bitnum), m68k_op_btst(sz, v, bitnum, sr)};
}
constexpr M68kResult m68k_op_bclr(int sz, uint32_t v, uint32_t bitnum, uint16_t sr) {
    return {v & ~m68k_bit_mask(sz, bitnum), m68k_op_btst(sz, v, bitnum, sr)};
}
constexpr M68kResult m68k_op_bset(int sz, uint32_t v, uint32_t bitnum, uint16_t sr) {
    return {v | m68k_bit_mask(sz, bitnum), m68k_op_btst(sz, v, bitnum, sr)};
}

// ---------------------------------------------------------------------------
// The sixteen conditions of Bcc, DBcc and Scc, numbered as in the opcode:
// T, F, HI, LS, CC, CS, NE, EQ, VC, VS, PL, MI, GE, LT, GT, LE.
constexpr bool m68k_cond(int cc, uint16_t sr) {
    const bool c = sr & M68K_SR_C, v = sr & M68K_SR_V, z = sr & M68K_SR_Z, n = sr & M68K_SR_N;
    switch (cc & 15) {
        case 0: return true;
        case 1: return false;
        case 2: return !c && !z;
        case 3: return c || z;
        case 4: return !c;
        case 5: return c;
        case 6: return !z;
        case 7: return z;
        case 8: return !v;
        case 9: return v;
        case 10: return !n;
        case 11: return n;
        case 12: return n == v;
        case 13: return n != v;
        case 14: return !z && n == v;
        default: return z || n != v;
    }
}
// Scc: $FF when the condition holds, else $00; no flags change.
constexpr uint32_t m68k_op_scc(int cc, uint16_t sr) { return m68k_cond(cc, sr) ? 0xFFu : 0x00u; }

// ---------------------------------------------------------------------------
// The status register. Every write of the whole SR keeps only the bits the
// 68000 implements; writes of the CCR change only the five condition codes.
constexpr uint16_t m68k_sr_write(uint32_t v) { return static_cast<uint16_t>(v & M68K_SR_MASK); }
constexpr uint16_t m68k_ccr_write(uint16_t sr, uint32_t v) {
    return static_cast<uint16_t>((sr & ~M68K_CCR_BITS) | (v & M68K_CCR_BITS));
}
constexpr uint16_t m68k_op_ori_sr(uint32_t imm, uint16_t sr) { return m68k_sr_write(sr | imm); }
constexpr uint16_t m68k_op_andi_sr(uint32_t imm, uint16_t sr) { return m68k_sr_write(sr & imm); }
constexpr uint16_t m68k_op_eori_sr(uint32_t imm, uint16_t sr) { return m68k_sr_write(sr ^ imm); }
constexpr uint16_t m68k_op_ori_ccr(uint32_t imm, uint16_t sr) { return m68k_ccr_write(sr, sr | imm); }
// ANDI to CCR leaves the upper byte of SR as it is.
constexpr uint16_t m68k_op_andi_ccr(uint32_t imm, uint16_t sr) { return m68k_ccr_write(sr, sr & imm); }
constexpr uint16_t m68k_op_eori_ccr(uint32_t imm, uint16_t sr) { return m68k_ccr_write(sr, sr ^ imm); }
// MOVE from CCR and MOVE from SR read these words.
constexpr uint16_t m68k_ccr_read(uint16_t sr) { return static_cast<uint16_t>(sr & M68K_CCR_BITS); }
