// Operands of translated 68000 instructions: sizes, the addressing modes as
// types (so that an instruction's cycle cost follows from the types of its
// operands when the routine is compiled) and their access through g_cpu and
// the memory entry points.
#pragma once

#include <cstddef>
#include <cstdint>

#include "genesis_runtime.h"
#include "m68k_ops.h"
#include "m68k_operand_rules.h"
#include "m68k_timing.h"

namespace kit {

// Operand sizes, numbered as the shared operation semantics number them.
enum Size : int { B = M68K_OPSZ_B, W = M68K_OPSZ_W, L = M68K_OPSZ_L };

// Operand kinds: the one enumeration of the operand table (Ea::None: a form
// without that operand).
using Ea = M68kEa;

template <Size S>
constexpr uint32_t mask = m68k_sz_mask(S);

// (An)+ and -(An) step by the operand size, except that a byte access
// through A7 keeps the stack pointer even.
template <Size S>
constexpr uint32_t step(int r) {
    return S == B ? (r == 7 ? 2u : 1u) : S == W ? 2u : 4u;
}

// ---------------------------------------------------------------------------
// What no 68000 can do does not compile. Every instruction names its row of
// the operand table (m68k_operand_rules.h) with its size and the kinds of
// its operands (`accept<"add", S, Src::mode, Dst::mode>()`); a form that
// breaks one of the row's rules instantiates `refused` with the rule's
// sentence, which the compiler quotes in its message (GCC writes it as text
// in the instantiation line; Clang 14 only as character codes, though the
// form is refused all the same).
//
// A value the processor cannot encode (a quick value, a shift count, a trap
// number, a register range) is checked by a consteval constructor or
// operator against the table's ranges; when the check fails it calls one of
// these functions, which are not constexpr, so the compiler's message names
// the rule that was broken.
namespace reject {
void addq_subq_value_outside_1_to_8();
void moveq_value_outside_minus_128_to_127();
void shift_count_outside_1_to_8();
void trap_number_outside_0_to_15();
void register_range_written_backwards();
void register_range_must_join_two_single_registers();
}  // namespace reject

template <std::size_t N>
struct RuleText {
    char text[N];
};

template <auto Why>
struct refused {
    static_assert(Why.text[0] == '\0', "no 68000 executes this form: the rule it breaks is quoted above");
};

namespace detail {
template <std::size_t N>
constexpr RuleText<N> rule_text(const char* s) {
    RuleText<N> t{};
    for (std::size_t i = 0; i + 1 < N; ++i) t.text[i] = s[i];
    return t;
}
constexpr std::size_t text_length(const char* s) {
    std::size_t n = 0;
    while (s[n]) ++n;
    return n;
}
}  // namespace detail

// The mnemonic of the kit call Fn with Arity operands.
template <M68kKitName Fn, int Arity>
constexpr M68KMnemonic form_mnemonic() {
    constexpr int row = m68k_kit_form_index(Fn.view(), Arity);
    static_assert(row >= 0, "the operand table has no row for this kit call");
    return kM68kKitForms[row].mn;
}

// The kit call Fn with size S (M68K_SIZE_NONE for a call without one) and
// operands of the kinds M...; refused at compile time as the table says.
template <M68kKitName Fn, int S, Ea... M>
constexpr void accept() {
    constexpr int row = m68k_kit_form_index(Fn.view(), sizeof...(M));
    static_assert(row >= 0, "the operand table has no row for this kit call");
    constexpr Ea kinds[] = {M..., Ea::None};
    constexpr M68kRefusal r = m68k_kit_form_refusal(kM68kKitForms[row], S, kinds, nullptr);
    if constexpr (r.kind != M68kRefusal::None) {
        constexpr const char* why = m68k_refusal_text(kM68kKitForms[row], r);
        (void)refused<detail::rule_text<detail::text_length(why) + 1>(why)>{};
    }
}

// ---------------------------------------------------------------------------
// Registers.
struct RegList {
    uint16_t bits;  // bit 0 = D0 ... bit 7 = D7, bit 8 = A0 ... bit 15 = A7
    // How the list was written, for the ranges that join it: its first and
    // last register in source order (numbered as the bits), whether the list
    // is one register alone, and whether its first or last register already
    // bounds a range.
    int8_t first = -1;
    int8_t last = -1;
    bool single = false;
    bool first_in_range = false;
    bool last_in_range = false;
    constexpr int count() const {
        int n = 0;
        for (uint16_t b = bits; b; b &= static_cast<uint16_t>(b - 1)) ++n;
        return n;
    }
};

struct Dn {
    int r;
    static constexpr Ea mode = Ea::Dn;
    constexpr operator RegList() const {
        return {static_cast<uint16_t>(1u << r), static_cast<int8_t>(r), static_cast<int8_t>(r), true};
    }
};
struct An {
    int r;
    static constexpr Ea mode = Ea::An;
    constexpr operator RegList() const {
        return {static_cast<uint16_t>(1u << (8 + r)), static_cast<int8_t>(8 + r), static_cast<int8_t>(8 + r), true};
    }
};

inline constexpr Dn d0{0}, d1{1}, d2{2}, d3{3}, d4{4}, d5{5}, d6{6}, d7{7};
inline constexpr An a0{0}, a1{1}, a2{2}, a3{3}, a4{4}, a5{5}, a6{6}, a7{7}, sp{7};

// Register lists in Motorola syntax: d0-d7/a0-a6, d4/d0-d2/a6. Items are
// single registers and ascending ranges (in the order D0-D7, A0-A7) joined by
// `/` in any order. C++ binds `/` before `-`, so `d4/d0-d2/a6` reaches the
// range operator as (d4/d0) - (d2/a6): the range runs from the last register
// written on its left to the first written on its right. A range written
// backwards (d7-d0) or chained (d0-d3-d5) does not compile.
consteval RegList operator/(RegList x, RegList y) {
    return {static_cast<uint16_t>(x.bits | y.bits), x.first, y.last, false, x.first_in_range, y.last_in_range};
}
consteval RegList operator-(RegList x, RegList y) {
    if (x.last_in_range || y.first_in_range) reject::register_range_must_join_two_single_registers();
    if (x.last > y.first) reject::register_range_written_backwards();
    uint16_t bits = static_cast<uint16_t>(x.bits | y.bits);
    for (int i = x.last; i <= y.first; ++i) bits = static_cast<uint16_t>(bits | (1u << i));
    return {bits, x.first, y.last, false, x.single || x.first_in_range, y.single || y.last_in_range};
}
static_assert((d0 - d7 / a0 - a6).bits == 0x7FFF);
static_assert((d2 / d4 - d6 / a1).bits == 0x0274);
static_assert((d0 - a6).bits == 0x7FFF);
static_assert((d4 / d0 - d2 / a6).bits == 0x4017);
static_assert((a6 / d0 - d2 / d4).bits == 0x4017);
static_assert((d0 - d2 / d4 - d6).bits == 0x0077);

// An index register of d8(An,Xn) and d8(PC,Xn): a data or address register
// used as a sign-extended word or as a long.
struct Xn {
    int r;       // 0-7 data, 8-15 address
    bool is_long;
};
constexpr Xn xw(Dn d) { return {d.r, false}; }
constexpr Xn xw(An a) { return {8 + a.r, false}; }
constexpr Xn xl(Dn d) { return {d.r, true}; }
constexpr Xn xl(An a) { return {8 + a.r, true}; }

inline uint32_t index_value(Xn x) {
    uint32_t v = x.r < 8 ? g_cpu.D[x.r] : g_cpu.A[x.r - 8];
    return x.is_long ? v : m68k_sext16(v);
}

// ---------------------------------------------------------------------------
// Memory addressing modes.
struct Ind {
    int r;
    static constexpr Ea mode = Ea::Ind;
};
struct PostInc {
    int r;
    static constexpr Ea mode = Ea::PostInc;
};
struct PreDec {
    int r;
    static constexpr Ea mode = Ea::PreDec;
};
struct Disp {
    int16_t d;
    int r;
    static constexpr Ea mode = Ea::Disp;
};
struct Index {
    int8_t d;
    int r;
    Xn x;
    static constexpr Ea mode = Ea::Index;
};
struct AbsW {
    uint32_t addr;  // the sign-extended address the word stands for
    static constexpr Ea mode = Ea::AbsW;
};
struct AbsL {
    uint32_t addr;
    static constexpr Ea mode = Ea::AbsL;
};
// PC-relative operands carry the address they designate, worked out when
// the routine was written (base + displacement).
struct PcDisp {
    uint32_t addr;
    static constexpr Ea mode = Ea::PcDisp;
};
struct PcIndex {
    uint32_t base;  // the extension word's address + d8
    Xn x;
    static constexpr Ea mode = Ea::PcIndex;
};
struct Imm {
    uint32_t v;
    static constexpr Ea mode = Ea::Imm;
};

constexpr Ind ind(An a) { return {a.r}; }
constexpr PostInc postinc(An a) { return {a.r}; }
constexpr PreDec predec(An a) { return {a.r}; }
constexpr Disp disp(int16_t d, An a) { return {d, a.r}; }
constexpr Index idx(int8_t d, An a, Xn x) { return {d, a.r, x}; }
// An absolute short address must be one a sign-extended word can name.
consteval AbsW absw(uint32_t addr) {
    uint32_t a = addr & 0xFFFFFF;
    if (a > 0x7FFF && a < 0xFF8000) throw "absolute short address out of range";
    return {m68k_sext16(a)};
}
consteval AbsW absw_raw(uint16_t word) { return {m68k_sext16(word)}; }
constexpr AbsL absl(uint32_t addr) { return {addr}; }
constexpr PcDisp pcd(uint32_t addr) { return {addr}; }
constexpr PcIndex pcx(uint32_t base, Xn x) { return {base, x}; }
constexpr Imm imm(uint32_t v) { return {v}; }

// Values an instruction encodes in a few bits, written as in the source
// (`addq<W>(1, d0)`, `moveq(-1, d0)`, `asl<W>(imm(2), d0)`, `trap(imm(5), pc)`)
// and checked when the routine is compiled.
struct Quick {  // ADDQ and SUBQ: 1-8
    uint32_t v;
    consteval Quick(int q) : v(static_cast<uint32_t>(q)) {
        if (!kM68kQuickValue.holds(q)) reject::addq_subq_value_outside_1_to_8();
    }
};
struct QuickByte {  // MOVEQ: a signed byte
    uint8_t v;
    consteval QuickByte(int q) : v(static_cast<uint8_t>(q)) {
        if (!kM68kMoveqValue.holds(q)) reject::moveq_value_outside_minus_128_to_127();
    }
};
struct ShiftCount {  // an immediate shift or rotate count: 1-8
    uint32_t v;
    consteval ShiftCount(Imm i) : v(i.v) {
        if (!kM68kShiftCount.holds(i.v)) reject::shift_count_outside_1_to_8();
    }
};
struct TrapNumber {  // TRAP #n: 0-15
    uint32_t v;
    consteval TrapNumber(Imm i) : v(i.v) {
        if (!kM68kTrapNumber.holds(i.v)) reject::trap_number_outside_0_to_15();
    }
};

// ---------------------------------------------------------------------------
// Sized memory access through the entry points.
template <Size S>
inline uint32_t mem_read(uint32_t addr) {
    if constexpr (S == B) return m68k_read8(addr);
    else if constexpr (S == W) return m68k_read16(addr);
    else return m68k_read32(addr);
}
template <Size S>
inline void mem_write(uint32_t addr, uint32_t v) {
    if constexpr (S == B) m68k_write8(addr, v & 0xFF);
    else if constexpr (S == W) m68k_write16(addr, v & 0xFFFF);
    else m68k_write32(addr, v);
}

// The effective address of a memory operand; (An)+ and -(An) change An here,
// so an instruction computes each operand's address once.
template <Size S>
inline uint32_t address(Ind o) { return g_cpu.A[o.r]; }
template <Size S>
inline uint32_t address(PostInc o) {
    uint32_t a = g_cpu.A[o.r];
    g_cpu.A[o.r] = a + step<S>(o.r);
    return a;
}
template <Size S>
inline uint32_t address(PreDec o) {
    g_cpu.A[o.r] -= step<S>(o.r);
    return g_cpu.A[o.r];
}
template <Size S>
inline uint32_t address(Disp o) { return g_cpu.A[o.r] + m68k_sext16(static_cast<uint16_t>(o.d)); }
template <Size S>
inline uint32_t address(Index o) {
    return g_cpu.A[o.r] + m68k_sext8(static_cast<uint8_t>(o.d)) + index_value(o.x);
}
template <Size S>
inline uint32_t address(AbsW o) { return o.addr; }
template <Size S>
inline uint32_t address(AbsL o) { return o.addr; }
template <Size S>
inline uint32_t address(PcDisp o) { return o.addr; }
template <Size S>
inline uint32_t address(PcIndex o) { return o.base + index_value(o.x); }

// A resolved operand: a register or a memory address, read and written as
// often as an instruction needs without repeating the address side effects.
struct Loc {
    enum Kind : uint8_t { DREG, AREG, MEM, IMM } kind;
    uint32_t v;  // register number, address or immediate value
};

template <Size S>
inline Loc resolve(Dn o) { return {Loc::DREG, static_cast<uint32_t>(o.r)}; }
template <Size S>
inline Loc resolve(An o) { return {Loc::AREG, static_cast<uint32_t>(o.r)}; }
template <Size S>
inline Loc resolve(Imm o) { return {Loc::IMM, o.v & mask<S>}; }
template <Size S, class O>
inline Loc resolve(O o) { return {Loc::MEM, address<S>(o)}; }

template <Size S>
inline uint32_t load(Loc l) {
    switch (l.kind) {
        case Loc::DREG: return g_cpu.D[l.v] & mask<S>;
        case Loc::AREG: return g_cpu.A[l.v] & mask<S>;
        case Loc::MEM: return mem_read<S>(l.v);
        default: return l.v;
    }
}
// Stores the low bits of `v`; a data register keeps its bits above the size.
// Address registers are written whole by their own instructions, never here.
template <Size S>
inline void store(Loc l, uint32_t v) {
    if (l.kind == Loc::DREG) {
        g_cpu.D[l.v] = (g_cpu.D[l.v] & ~mask<S>) | (v & mask<S>);
    } else if (l.kind == Loc::MEM) {
        mem_write<S>(l.v, v);
    }
}

template <Size S, class O>
inline uint32_t read(O o) { return load<S>(resolve<S>(o)); }

}  // namespace kit
