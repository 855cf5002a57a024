// Control flow of translated routines: conditions and branches, DBcc, the
// JSR/BSR template, outgoing jumps, jump tables, RTS, RTR, RTE, instruction
// hooks, the interrupt-poll yield of busy-wait loops, traps, STOP and RESET.
//
// A branch inside a routine is a C++ `goto` to a label named by address; the
// kit call charges the figure of the path taken and says which path that is.
// Calls return true when the routine must return at once (an unwind is in
// progress), so a call site reads `if (jsr(...)) return;`.
#pragma once

#include <cstdint>

#include "recomp_dispatch.h"
#include "recomp_kit_operands.h"
#include "recomp_kit_ops.h"
#include "recomp_kit_timing.h"

namespace kit {

// ---------------------------------------------------------------------------
// Conditional branches. Each returns whether the branch is taken, charging
// 10 when it is and 8 (short) or 12 (word) when it is not.
template <Cond C>
[[nodiscard]] inline bool b_s() {
    bool t = m68k_cond(C, g_cpu.SR);
    m68k_account(t ? cycles::bcc_taken : cycles::bcc_s_not_taken);
    return t;
}
template <Cond C>
[[nodiscard]] inline bool b_w() {
    bool t = m68k_cond(C, g_cpu.SR);
    m68k_account(t ? cycles::bcc_taken : cycles::bcc_w_not_taken);
    return t;
}

[[nodiscard]] inline bool bhi_s() { return b_s<HI>(); }
[[nodiscard]] inline bool bls_s() { return b_s<LS>(); }
[[nodiscard]] inline bool bcc_s() { return b_s<CC>(); }
[[nodiscard]] inline bool bcs_s() { return b_s<CS>(); }
[[nodiscard]] inline bool bne_s() { return b_s<NE>(); }
[[nodiscard]] inline bool beq_s() { return b_s<EQ>(); }
[[nodiscard]] inline bool bvc_s() { return b_s<VC>(); }
[[nodiscard]] inline bool bvs_s() { return b_s<VS>(); }
[[nodiscard]] inline bool bpl_s() { return b_s<PL>(); }
[[nodiscard]] inline bool bmi_s() { return b_s<MI>(); }
[[nodiscard]] inline bool bge_s() { return b_s<GE>(); }
[[nodiscard]] inline bool blt_s() { return b_s<LT>(); }
[[nodiscard]] inline bool bgt_s() { return b_s<GT>(); }
[[nodiscard]] inline bool ble_s() { return b_s<LE>(); }
[[nodiscard]] inline bool bhi_w() { return b_w<HI>(); }
[[nodiscard]] inline bool bls_w() { return b_w<LS>(); }
[[nodiscard]] inline bool bcc_w() { return b_w<CC>(); }
[[nodiscard]] inline bool bcs_w() { return b_w<CS>(); }
[[nodiscard]] inline bool bne_w() { return b_w<NE>(); }
[[nodiscard]] inline bool beq_w() { return b_w<EQ>(); }
[[nodiscard]] inline bool bvc_w() { return b_w<VC>(); }
[[nodiscard]] inline bool bvs_w() { return b_w<VS>(); }
[[nodiscard]] inline bool bpl_w() { return b_w<PL>(); }
[[nodiscard]] inline bool bmi_w() { return b_w<MI>(); }
[[nodiscard]] inline bool bge_w() { return b_w<GE>(); }
[[nodiscard]] inline bool blt_w() { return b_w<LT>(); }
[[nodiscard]] inline bool bgt_w() { return b_w<GT>(); }
[[nodiscard]] inline bool ble_w() { return b_w<LE>(); }

// BRA inside the routine: `bra(); goto L_xxxxxx;`.
inline void bra() { m68k_account(cycles::bra); }

// DBcc: when the condition holds, fall through (12); otherwise decrement the
// low word of Dn and branch (10) unless it became -1 (14). Returns whether
// the branch is taken.
template <Cond C>
[[nodiscard]] inline bool db(Dn dn) {
    if (m68k_cond(C, g_cpu.SR)) {
        m68k_account(cycles::dbcc_true);
        return false;
    }
    uint32_t w = (g_cpu.D[dn.r] - 1) & 0xFFFF;
    g_cpu.D[dn.r] = (g_cpu.D[dn.r] & 0xFFFF0000u) | w;
    if (w != 0xFFFF) {
        m68k_account(cycles::dbcc_taken);
        return true;
    }
    m68k_account(cycles::dbcc_expired);
    return false;
}
[[nodiscard]] inline bool dbf(Dn dn) { return db<F>(dn); }
[[nodiscard]] inline bool dbra(Dn dn) { return db<F>(dn); }

// The back edge of a busy-wait loop gives the rest of the scanline back to
// the scheduler (after the branch's own bookkeeping).
inline void irq_poll() { glue_yield_for_interrupt_poll(); }

// ---------------------------------------------------------------------------
// Calls. The JSR/BSR template: push the return address, call the target
// through the dispatcher with g_split_sp_popped cleared, then reconcile the
// 68000 stack with the native return and count the call's cycles. A target
// the translation knows by name is called directly; one known only by its
// address (computed, in work RAM, or without a routine) is looked up.
namespace detail {

struct CallSite {
    uint32_t pc;         // the JSR/BSR's own address
    uint32_t ret;        // the address of the next instruction
    uint32_t target;     // the 68000 target
    bool dynamic;        // a computed target (register-indirect, indexed)
    uint32_t cycles;
};

// GENESIS_STRICT_JSR_STACK makes a stack mismatch fatal (read once).
bool strict_jsr_stack();
[[noreturn]] void jsr_stack_mismatch(const CallSite& site, RecompFuncPtr fn, uint32_t pre, uint32_t slot);

[[nodiscard]] inline bool unwinding(uint32_t n) {
    if (*g_rte_pending_ptr == 0) return false;
    *g_rte_pending_ptr -= 1;
    m68k_account(n);
    return true;
}

[[nodiscard]] inline bool call(const CallSite& site, RecompFuncPtr fn) {
    const uint32_t pre = g_cpu.A[7];
    recomp_push_return(site.ret);
    const int saved_split = g_split_sp_popped;
    const uint32_t slot = g_cpu.A[7];
    g_split_sp_popped = 0;
    if (fn) recomp_call_func(fn, site.target);
    else recomp_call_addr(site.target);
    g_split_sp_popped = saved_split;
    if (unwinding(site.cycles)) return true;
    if (g_cpu.A[7] == slot) {
        g_cpu.A[7] = slot + 4;  // the callee returned the translated way
    } else if (g_cpu.A[7] != slot + 4) {
        if (strict_jsr_stack()) jsr_stack_mismatch(site, fn, pre, slot);
        g_cpu.A[7] += 4;  // drop the presumed return address where A7 stands
    }
    m68k_account(site.cycles);
    return false;
}

template <class Ea_>
constexpr bool static_target() {
    return Ea_::mode == Ea::AbsW || Ea_::mode == Ea::AbsL || Ea_::mode == Ea::PcDisp;
}

}  // namespace detail

// BSR to the routine `fn` at `target`, or to an address without a routine
// (dispatched by address: it may run in the floor).
[[nodiscard]] inline bool bsr_s(uint32_t target, RecompFuncPtr fn, uint32_t pc, uint32_t ret) {
    return detail::call({pc, ret, target, false, cycles::bsr}, fn);
}
[[nodiscard]] inline bool bsr_w(uint32_t target, RecompFuncPtr fn, uint32_t pc, uint32_t ret) {
    return detail::call({pc, ret, target, false, cycles::bsr}, fn);
}
[[nodiscard]] inline bool bsr_s(uint32_t target, uint32_t pc, uint32_t ret) {
    return detail::call({pc, ret, target, false, cycles::bsr}, nullptr);
}
[[nodiscard]] inline bool bsr_w(uint32_t target, uint32_t pc, uint32_t ret) {
    return detail::call({pc, ret, target, false, cycles::bsr}, nullptr);
}

// JSR to a known routine through a static operand (abs.W, abs.L, d16(PC)).
template <class Dst>
[[nodiscard]] inline bool jsr(Dst dst, RecompFuncPtr fn, uint32_t pc, uint32_t ret) {
    accept<"jsr", M68K_SIZE_NONE, Dst::mode>();
    static_assert(detail::static_target<Dst>(), "a routine known by name is reached by a static operand");
    constexpr uint32_t n = cycles::form(MN_JSR, L, Dst::mode, Ea::None);
    return detail::call({pc, ret, dst.addr, false, n}, fn);
}
// JSR by address: static operands name a fixed target, the others compute it.
template <class Dst>
[[nodiscard]] inline bool jsr(Dst dst, uint32_t pc, uint32_t ret) {
    accept<"jsr", M68K_SIZE_NONE, Dst::mode>();
    constexpr uint32_t n = cycles::form(MN_JSR, L, Dst::mode, Ea::None);
    return detail::call({pc, ret, address<L>(dst), !detail::static_target<Dst>(), n}, nullptr);
}

// ---------------------------------------------------------------------------
// Returns and jumps out of the routine.
//
// A routine either leaves a count it inherited in g_split_sp_popped (the
// plain forms below), or takes it into a count of its own on entry (Split)
// because it moves A7 across a return or an outgoing jump: its return then
// knows P, the stack bytes removed beyond its own return address.
struct Split {
    int inherited;
};
inline Split take_split() {
    Split s{g_split_sp_popped};
    g_split_sp_popped = 0;
    return s;
}

namespace detail {

// The return templates, charging `n` (RTS or RTR) once on the path taken.
// A routine that leaves the inherited count in the global: P is the global
// itself.
inline void ret(uint32_t n) {
    const int p = g_split_sp_popped;
    if (p > 3) {
        *g_rte_pending_ptr = p / 4;  // return into a level above the caller
        g_split_sp_popped = 0;
    } else if (p < -3) {
        // The routine pushed an address and returns to it: a jump.
        uint32_t t = m68k_read32(g_cpu.A[7]);
        g_cpu.A[7] += 4;
        g_split_sp_popped += 4;
        m68k_account(n);
        recomp_tail_call(t);
        return;
    }
    m68k_account(n);
}

// A routine that keeps its own count: Pops is the routine's own net pop of
// A7 at this return (negative when it pushed), `pc` the return's address.
template <int Pops>
inline void ret(Split own, uint32_t pc, uint32_t n) {
    const int p = Pops + own.inherited;
    if (p > 3) {
        uint32_t t = m68k_read32(g_cpu.A[7]);
        if (genesis_rts_continuation(pc, t & 0xFFFFFF)) {
            recomp_defer_skip(p / 4);
            g_cpu.A[7] += 4;
            m68k_account(n);
            recomp_tail_call(t);
            return;
        }
        *g_rte_pending_ptr = p / 4;
        m68k_account(n);
        return;
    }
    if (g_split_sp_popped > 3) {
        *g_rte_pending_ptr = g_split_sp_popped / 4;
        g_split_sp_popped = 0;
    }
    if (p < -3) {
        uint32_t t = m68k_read32(g_cpu.A[7]);
        g_cpu.A[7] += 4;
        g_split_sp_popped += p + 4;
        m68k_account(n);
        recomp_tail_call(t);
        return;
    }
    m68k_account(n);
}

// RTR's first step: the condition codes from the word at A7 (the rest of SR
// stays), and A7 past it.
inline void pop_ccr() {
    g_cpu.SR = m68k_ccr_write(g_cpu.SR, m68k_read16(g_cpu.A[7]));
    g_cpu.A[7] += 2;
}

}  // namespace detail

// RTS of a routine that leaves the inherited count in the global.
inline void rts() { detail::ret(cycles::rts); }

// RTS of a routine that keeps its own count: Pops is the routine's own net
// pop of A7 at this RTS (negative when it pushed), `pc` the RTS's address.
template <int Pops>
inline void rts(Split own, uint32_t pc) {
    detail::ret<Pops>(own, pc, cycles::rts);
}

// RTR: the condition codes from the stack, then the return exactly as RTS
// (the return address stays for the caller's JSR template), charged as RTR.
// For the counting form, Pops is the routine's net pop once RTR has taken its
// condition-code word.
inline void rtr() {
    detail::pop_ccr();
    detail::ret(cycles::rtr);
}
template <int Pops>
inline void rtr(Split own, uint32_t pc) {
    detail::pop_ccr();
    detail::ret<Pops>(own, pc, cycles::rtr);
}

// RTE: pop SR and PC, end the handler's (or the interrupted level's)
// dispatch through the unwind count.
inline void rte() {
    uint16_t sr = static_cast<uint16_t>(m68k_read16(g_cpu.A[7]));
    g_cpu.A[7] += 2;
    uint32_t pc = m68k_read32(g_cpu.A[7]);
    g_cpu.A[7] += 4;
    g_cpu.SR = m68k_sr_write(sr);
    g_cpu.PC = pc;
    m68k_sr_written();
    m68k_account(cycles::rte);
    *g_rte_pending_ptr = 1;
}

// A jump or branch to another routine's entry, after its own bookkeeping:
// `if (beq_s()) return tail(0x0B6000, func_0B6000);`, or to an address
// without a routine: `return tail(0x1FF000);`. A routine with its own count
// hands it on to the routine it jumps to.
inline void tail(uint32_t target) { recomp_tail_call(target); }
inline void tail(uint32_t target, RecompFuncPtr fn) { recomp_tail_call(target, fn); }
template <int Pops>
inline void tail(Split own, uint32_t target) {
    g_split_sp_popped += Pops + own.inherited;
    recomp_tail_call(target);
}
template <int Pops>
inline void tail(Split own, uint32_t target, RecompFuncPtr fn) {
    g_split_sp_popped += Pops + own.inherited;
    recomp_tail_call(target, fn);
}

// BRA to another routine's entry (or to an address without a routine).
inline void bra(uint32_t target) {
    m68k_account(cycles::bra);
    recomp_tail_call(target);
}
inline void bra(uint32_t target, RecompFuncPtr fn) {
    m68k_account(cycles::bra);
    recomp_tail_call(target, fn);
}

// JMP: to a static routine entry it is a tail call (to the routine `fn`
// when the translation knows it by name); to a computed target (a jump
// table, JMP d8(PC,Xn) and the like) it is a nested dispatch that returns
// when the target returns, after which the routine returns too.
template <class Dst>
inline void jmp(Dst dst, RecompFuncPtr fn) {
    static_assert(detail::static_target<Dst>(), "a routine known by name is reached by a static operand");
    constexpr uint32_t n = cycles::form(MN_JMP, L, Dst::mode, Ea::None);
    m68k_account(n);
    recomp_tail_call(address<L>(dst), fn);
}
template <int Pops, class Dst>
inline void jmp(Split own, Dst dst, RecompFuncPtr fn) {
    static_assert(detail::static_target<Dst>(), "a routine known by name is reached by a static operand");
    constexpr uint32_t n = cycles::form(MN_JMP, L, Dst::mode, Ea::None);
    m68k_account(n);
    g_split_sp_popped += Pops + own.inherited;
    recomp_tail_call(address<L>(dst), fn);
}
template <class Dst>
inline void jmp(Dst dst) {
    accept<"jmp", M68K_SIZE_NONE, Dst::mode>();
    constexpr uint32_t n = cycles::form(MN_JMP, L, Dst::mode, Ea::None);
    uint32_t t = address<L>(dst);
    m68k_account(n);
    if constexpr (detail::static_target<Dst>()) recomp_tail_call(t);
    else hybrid_jmp_interpret(t);
}
template <int Pops, class Dst>
inline void jmp(Split own, Dst dst) {
    accept<"jmp", M68K_SIZE_NONE, Dst::mode>();
    constexpr uint32_t n = cycles::form(MN_JMP, L, Dst::mode, Ea::None);
    uint32_t t = address<L>(dst);
    m68k_account(n);
    g_split_sp_popped += Pops + own.inherited;
    if constexpr (detail::static_target<Dst>()) recomp_tail_call(t);
    else hybrid_jmp_interpret(t);
}

// ---------------------------------------------------------------------------
// The adapter's instruction hook, before the instruction at `pc`: true means
// the hook did the routine's remaining work and the routine returns now.
[[nodiscard]] inline bool hook(uint32_t pc) { return genesis_game_instruction_hook(pc) != 0; }

// An opcode that is not a valid instruction (line-A, line-F, ILLEGAL).
[[noreturn]] inline void illegal(uint32_t pc, uint16_t op) { m68k_illegal_trap(pc, op); }

// ---------------------------------------------------------------------------
// Traps. The runtime builds no exception frame: it reports the vector and
// the trapping instruction's address (`pc`) and stops.

// TRAP #n (0-15): vector 32 + n.
[[noreturn]] inline void trap(TrapNumber n, uint32_t pc) {
    g_cpu.PC = pc;
    m68k_trap_vector(static_cast<uint8_t>(32 + n.v));
}

// TRAPV: vector 7 when V is set; otherwise nothing happens.
inline void trapv(uint32_t pc) {
    if (g_cpu.SR & M68K_SR_V) {
        g_cpu.PC = pc;
        m68k_trap_vector(7);
    }
    m68k_account(cycles::trapv);
}

// ---------------------------------------------------------------------------
// STOP #v: SR := v, then the processor waits for an interrupt. Translated
// code gives the rest of each scanline back to the scheduler until a handler
// has run. `pc` (the STOP's address) stays in PC meanwhile, so reports show
// where the game waits. Where no wait is possible (inside an interrupt
// handler, or with no game fiber to suspend) nothing could end it, so it
// ends at once.
inline void stop(Imm sr, uint32_t pc) {
    g_cpu.SR = m68k_sr_write(sr.v);
    g_cpu.PC = pc;
    m68k_sr_written();
    const uint64_t served = g_interrupts_served;
    m68k_account(cycles::stop);
    while (g_interrupts_served == served) {
        const uint64_t yields = g_game_fiber_yields;
        glue_yield_for_interrupt_poll();
        if (g_game_fiber_yields == yields) break;
    }
}

// RESET pulses the reset line of the devices on the bus; nothing in the
// console model answers it, so it only takes its time.
inline void reset() { m68k_account(cycles::reset); }

}  // namespace kit
