// Z80 core: reset, interrupt acceptance, single steps and the threaded run.
// The unprefixed and DD/FD-prefixed instructions live in z80_main.h and
// z80_main.cpp, the CB and ED groups in z80_cb.cpp and z80_ed.cpp.
#include <cstring>

#include "z80_main.h"

namespace z80core {
namespace {

// The 256 opcodes as a list, for the labels and the jump table of the
// threaded run: X is applied to each opcode written as a two-digit hex
// literal.
#define Z80_OPCODE_ROW(X, h)                                                                                 \
    X(h##0) X(h##1) X(h##2) X(h##3) X(h##4) X(h##5) X(h##6) X(h##7) X(h##8) X(h##9) X(h##A) X(h##B) X(h##C) \
    X(h##D) X(h##E) X(h##F)
#define Z80_OPCODES(X)                                                                                       \
    Z80_OPCODE_ROW(X, 0x0) Z80_OPCODE_ROW(X, 0x1) Z80_OPCODE_ROW(X, 0x2) Z80_OPCODE_ROW(X, 0x3)             \
    Z80_OPCODE_ROW(X, 0x4) Z80_OPCODE_ROW(X, 0x5) Z80_OPCODE_ROW(X, 0x6) Z80_OPCODE_ROW(X, 0x7)             \
    Z80_OPCODE_ROW(X, 0x8) Z80_OPCODE_ROW(X, 0x9) Z80_OPCODE_ROW(X, 0xA) Z80_OPCODE_ROW(X, 0xB)             \
    Z80_OPCODE_ROW(X, 0xC) Z80_OPCODE_ROW(X, 0xD) Z80_OPCODE_ROW(X, 0xE) Z80_OPCODE_ROW(X, 0xF)

// The opcode of a single step, its handler inlined so that the step's
// context stays in registers (exec_op's table passes it through memory).
#define Z80_CASE(n) \
    case n: exec_one<n>(c); break;
[[gnu::always_inline]] inline void exec_step_op(Ctx& c, uint8_t op) {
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

// A run's relative count has reached its end.
[[gnu::always_inline]] inline bool stopped(const Ctx& c) { return static_cast<int64_t>(c.cyc) >= 0; }

// The record brought up to date at the end of a run.
[[gnu::always_inline]] inline void finish(Ctx& c) {
    Z80Core* z = c.z;
    z->pc = c.pc;
    z->cyc = c.base + c.cyc;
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
    // The count runs from cyc - until up to 0: the run stops once it is no
    // longer negative.
    Ctx c{z, mem, until, z->cyc - until, 0, 0, z->pc, kTab.rev[flag_byte(z)], uint8_t(z->q_latch), 0, 0,
          uint8_t(state_byte(z) & kStateWatched)};
    const uint64_t first = z->cyc;
#define Z80_LABEL(n) &&op_##n,
    static const void* const kOps[256] = {Z80_OPCODES(Z80_LABEL)};
#undef Z80_LABEL
// The start of a step: the stop at `until` and the per-step state. EI's
// delay lasts until the next step begins; only EI sets it (plain or behind
// an index prefix, or as the opcode of a mode-0 interrupt), so only the
// steps after those, and after the rare paths, clear it.
#define Z80_BEGIN(clear_delay)            \
    do {                                  \
        if (stopped(c)) goto done;        \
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
    if (!stopped(c)) {
        if (const uint32_t pass = spin_pass(c)) {
            const uint64_t n = (0 - c.cyc + pass - 1) / pass;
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
    return z->cyc == first ? first : z->cyc - c.t;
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
        exec_step_op(c, fetch_op(c));
    }
    if (c.attn & (kStateIntPending | kStateNmiPending)) take_interrupt(c);
    c.cyc += c.t;
}

}  // namespace
}  // namespace z80core

void z80_step(Z80Core* z) {
    Ctx c{z, &kNoDirectMemory, 0, z->cyc, 0, 0, z->pc, kTab.rev[flag_byte(z)], uint8_t(z->q_latch), 0, 0,
          uint8_t(state_byte(z) & kStateWatched)};
    step(c);
    finish(c);
}

uint64_t z80_run(Z80Core* z, const Z80Memory* mem, uint64_t until) { return run_threaded(z, mem, until); }
