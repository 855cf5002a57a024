// Shared pieces of the Z80 core's instruction executors: the per-step
// context, flag tables, memory and register access, and the arithmetic that
// more than one opcode group uses. Internal to the core.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "z80.h"

namespace z80core {

static_assert(std::endian::native == std::endian::little,
              "the IXH/IXL byte views and the register offset tables assume a little-endian host");

// F register bits.
enum : uint8_t { CF = 0x01, NF = 0x02, PF = 0x04, XF = 0x08, HF = 0x10, YF = 0x20, ZF = 0x40, SF = 0x80 };

struct Tables {
    uint8_t sz53[256];   // S, Z and the two undocumented bits of a result
    uint8_t sz53p[256];  // the same plus P/V as even parity
    uint8_t parity[256]; // PF when the byte has even parity
    uint8_t rev[256];    // bit order reversed: F <-> the record's flag byte
};

constexpr Tables make_tables() {
    Tables t{};
    for (int v = 0; v < 256; ++v) {
        uint8_t f = uint8_t(v & (SF | YF | XF));
        if (v == 0) f |= ZF;
        t.sz53[v] = f;
        t.parity[v] = (std::popcount(unsigned(v)) & 1) ? 0 : PF;
        t.sz53p[v] = uint8_t(f | t.parity[v]);
        uint8_t r = 0;
        for (int b = 0; b < 8; ++b)
            if (v & (1 << b)) r = uint8_t(r | (0x80 >> b));
        t.rev[v] = r;
    }
    return t;
}

inline constexpr Tables kTab = make_tables();

// The state of a run of instructions: the PC, F, the Q latch and the
// refresh count are held here while instructions execute, and go back into
// the record when the run ends (and PC and cyc before every callback, which
// may ask for them). `base + cyc` is the count at the start of the
// instruction in progress, `t` its T-states so far. A run keeps `cyc`
// relative to the count where it stops, so that its end is a sign test.
struct Ctx {
    Z80Core* z;
    const Z80Memory* mem;  // pages read and written directly
    uint64_t base;
    uint64_t cyc;
    uint32_t t;
    uint32_t r_add;  // opcode fetches not yet counted in R
    uint16_t pc;
    uint8_t f;       // the F register
    uint8_t q;       // 1 once the current instruction has written F
    uint8_t q_prev;  // the same of the previous instruction (the record's q_latch)
    uint8_t spin;    // the instruction may have been one pass of a spin (JR $, JP to itself, a halted fetch)
    uint8_t attn;    // the record's halted and pending-interrupt bits, as of the last change
};

// The bits of the record's state byte that the step loop watches: set only
// by HALT, by the machine between runs or in a callback, cleared by
// accepting an interrupt.
constexpr uint8_t kStateHalted = 0x04;
constexpr uint8_t kStateIntPending = 0x08;
constexpr uint8_t kStateNmiPending = 0x10;
constexpr uint8_t kStateWatched = kStateHalted | kStateIntPending | kStateNmiPending;

inline uint8_t state_byte(const Z80Core* z) {
    uint8_t b;
    std::memcpy(&b, reinterpret_cast<const uint8_t*>(z) + kZ80StateByteOffset, 1);
    return b;
}

[[gnu::always_inline]] inline void set_flags(Ctx& c, uint8_t f) {
    c.f = f;
    c.q = 1;
}

inline uint8_t flag_byte(const Z80Core* z) {
    uint8_t b;
    std::memcpy(&b, reinterpret_cast<const uint8_t*>(z) + kZ80FlagByteOffset, 1);
    return b;
}

inline void store_flag_byte(Z80Core* z, uint8_t b) {
    std::memcpy(reinterpret_cast<uint8_t*>(z) + kZ80FlagByteOffset, &b, 1);
}

// The refresh counter advances its low seven bits on every opcode fetch (M1
// cycle), prefixes included; bit 7 only changes through LD R,A. Counts
// commute, so they are gathered in the context and added when R is wanted.
[[gnu::always_inline]] inline void settle_r(Ctx& c) {
    Z80Core* z = c.z;
    z->r = uint8_t((z->r & 0x80) | ((z->r + c.r_add) & 0x7F));
    c.r_add = 0;
}

// The PC and cycle count of the instruction in progress, for a callback.
[[gnu::always_inline]] inline void sync(Ctx& c) {
    c.z->pc = c.pc;
    c.z->cyc = c.base + c.cyc;
}

// Memory and instruction stream. A callback may change anything in the
// record, the watched state bits included.
[[gnu::always_inline]] inline uint8_t rd(Ctx& c, uint16_t a) {
    if (const uint8_t* page = c.mem->read[a >> 8]) return page[a & 0xFF];
    sync(c);
    const uint8_t v = c.z->read_byte(c.z->userdata, a);
    c.attn = state_byte(c.z) & kStateWatched;
    return v;
}
[[gnu::always_inline]] inline void wr(Ctx& c, uint16_t a, uint8_t v) {
    if (uint8_t* page = c.mem->write[a >> 8]) {
        page[a & 0xFF] = v;
        return;
    }
    sync(c);
    c.z->write_byte(c.z->userdata, a, v);
    c.attn = state_byte(c.z) & kStateWatched;
}
[[gnu::always_inline]] inline uint8_t port_in(Ctx& c, uint8_t port) {
    sync(c);
    const uint8_t v = c.z->port_in(c.z, port);
    c.attn = state_byte(c.z) & kStateWatched;
    return v;
}
[[gnu::always_inline]] inline void port_out(Ctx& c, uint8_t port, uint8_t v) {
    sync(c);
    c.z->port_out(c.z, port, v);
    c.attn = state_byte(c.z) & kStateWatched;
}

[[gnu::always_inline]] inline uint8_t fetch_op(Ctx& c) {
    ++c.r_add;
    return rd(c, c.pc++);
}
[[gnu::always_inline]] inline uint8_t imm8(Ctx& c) { return rd(c, c.pc++); }
[[gnu::always_inline]] inline uint16_t imm16(Ctx& c) {
    const uint16_t a = c.pc;
    if ((a & 0xFF) != 0xFF) {  // both bytes in one page
        if (const uint8_t* page = c.mem->read[a >> 8]) {
            c.pc = uint16_t(a + 2);
            return uint16_t(page[a & 0xFF] | page[(a & 0xFF) + 1] << 8);
        }
    }
    uint8_t lo = imm8(c);
    uint8_t hi = imm8(c);
    return uint16_t(lo | hi << 8);
}
[[gnu::always_inline]] inline void push16(Ctx& c, uint16_t v) {
    wr(c, --c.z->sp, uint8_t(v >> 8));
    wr(c, --c.z->sp, uint8_t(v));
}
[[gnu::always_inline]] inline uint16_t pop16(Ctx& c) {
    uint8_t lo = rd(c, c.z->sp++);
    uint8_t hi = rd(c, c.z->sp++);
    return uint16_t(lo | hi << 8);
}

// Register pairs.
inline uint16_t get_bc(const Z80Core* z) { return uint16_t(z->b << 8 | z->c); }
inline uint16_t get_de(const Z80Core* z) { return uint16_t(z->d << 8 | z->e); }
inline uint16_t get_hl(const Z80Core* z) { return uint16_t(z->h << 8 | z->l); }
inline void set_bc(Z80Core* z, uint16_t v) { z->b = uint8_t(v >> 8), z->c = uint8_t(v); }
inline void set_de(Z80Core* z, uint16_t v) { z->d = uint8_t(v >> 8), z->e = uint8_t(v); }
inline void set_hl(Z80Core* z, uint16_t v) { z->h = uint8_t(v >> 8), z->l = uint8_t(v); }

// The 8-bit register named by an opcode's 3-bit field (6, the memory
// operand, is never asked for). M selects what H and L stand for: 0 plain
// H/L, 1 the halves of IX, 2 the halves of IY.
template <int M>
[[gnu::always_inline]] inline uint8_t& reg8(Z80Core* z, int r) {
    constexpr size_t hi = M == 0 ? offsetof(Z80Core, h) : M == 1 ? offsetof(Z80Core, ix) + 1 : offsetof(Z80Core, iy) + 1;
    constexpr size_t lo = M == 0 ? offsetof(Z80Core, l) : M == 1 ? offsetof(Z80Core, ix) : offsetof(Z80Core, iy);
    static constexpr uint8_t off[8] = {offsetof(Z80Core, b), offsetof(Z80Core, c), offsetof(Z80Core, d),
                                       offsetof(Z80Core, e), hi,  lo, offsetof(Z80Core, a), offsetof(Z80Core, a)};
    return reinterpret_cast<uint8_t*>(z)[off[r]];
}

// 8-bit arithmetic and logic. Bits 5 and 3 copy the result, except for CP,
// where they copy the operand.
[[gnu::always_inline]] inline void alu_add(Ctx& c, uint8_t v, unsigned carry) {
    uint8_t a = c.z->a;
    unsigned r = a + v + carry;
    uint8_t r8 = uint8_t(r);
    set_flags(c, uint8_t(kTab.sz53[r8] | ((a ^ v ^ r8) & HF) | (((a ^ ~v) & (a ^ r8) & 0x80) >> 5) | (r >> 8)));
    c.z->a = r8;
}

[[gnu::always_inline]] inline uint8_t alu_sub_flags(Ctx& c, uint8_t v, unsigned carry) {
    uint8_t a = c.z->a;
    unsigned r = a - v - carry;
    uint8_t r8 = uint8_t(r);
    set_flags(c, uint8_t((kTab.sz53[r8] & (SF | ZF)) | ((a ^ v ^ r8) & HF) | (((a ^ v) & (a ^ r8) & 0x80) >> 5) | NF |
                         ((r >> 8) & CF)));
    return r8;
}

[[gnu::always_inline]] inline void alu(Ctx& c, int op, uint8_t v) {
    Z80Core* z = c.z;
    switch (op) {
        case 0: alu_add(c, v, 0); break;
        case 1: alu_add(c, v, c.f & CF); break;
        case 2: z->a = alu_sub_flags(c, v, 0), c.f |= z->a & (YF | XF); break;
        case 3: z->a = alu_sub_flags(c, v, c.f & CF), c.f |= z->a & (YF | XF); break;
        case 4: z->a &= v, set_flags(c, kTab.sz53p[z->a] | HF); break;
        case 5: z->a ^= v, set_flags(c, kTab.sz53p[z->a]); break;
        case 6: z->a |= v, set_flags(c, kTab.sz53p[z->a]); break;
        default: alu_sub_flags(c, v, 0), c.f |= v & (YF | XF); break;
    }
}

[[gnu::always_inline]] inline uint8_t inc8(Ctx& c, uint8_t v) {
    uint8_t r = uint8_t(v + 1);
    set_flags(c, uint8_t((c.f & CF) | kTab.sz53[r] | ((r & 0x0F) == 0 ? HF : 0) | (r == 0x80 ? PF : 0)));
    return r;
}

[[gnu::always_inline]] inline uint8_t dec8(Ctx& c, uint8_t v) {
    uint8_t r = uint8_t(v - 1);
    set_flags(c, uint8_t((c.f & CF) | kTab.sz53[r] | NF | ((v & 0x0F) == 0 ? HF : 0) | (r == 0x7F ? PF : 0)));
    return r;
}

// ADD HL,rr (and IX/IY): S, Z and P/V are kept; H and C come from bits 11
// and 15; bits 5 and 3 copy the high byte of the sum. MEMPTR = HL + 1.
[[gnu::always_inline]] inline uint16_t add16(Ctx& c, uint16_t x, uint16_t y) {
    unsigned r = unsigned(x) + y;
    set_flags(c, uint8_t((c.f & (SF | ZF | PF)) | ((r >> 8) & (YF | XF)) | (((x ^ y ^ r) >> 8) & HF) | (r >> 16)));
    c.z->mem_ptr = uint16_t(x + 1);
    return uint16_t(r);
}

// Condition codes NZ, Z, NC, C, PO, PE, P, M.
inline bool cond(uint8_t f, int cc) {
    static constexpr uint8_t mask[4] = {ZF, CF, PF, SF};
    bool set = (f & mask[cc >> 1]) != 0;
    return (cc & 1) ? set : !set;
}

// Executors of the prefixed groups, each entered after its prefix bytes'
// opcode fetches. They add their own T-states (the prefix fetches included).
void exec_cb(Ctx& c);
void exec_index_cb(Ctx& c, uint16_t base);
void exec_ed(Ctx& c);

}  // namespace z80core
