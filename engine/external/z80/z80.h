// Z80 instruction-set core: a generic CPU core that sees its machine only
// through four callbacks. The state record below is stored byte for byte in
// the console's machine image, so its layout is a file format (80 bytes,
// multi-byte fields little-endian).
#pragma once

#include <cstddef>
#include <cstdint>

struct Z80Core;

using Z80ReadByte = uint8_t (*)(void* userdata, uint16_t address);
using Z80WriteByte = void (*)(void* userdata, uint16_t address, uint8_t value);
using Z80PortIn = uint8_t (*)(Z80Core* core, uint8_t port);
using Z80PortOut = void (*)(Z80Core* core, uint8_t port, uint8_t value);

struct Z80Core {
    // Host pointers first; a saved image carries them but they mean nothing
    // after a load and are re-planted by the owner.
    Z80ReadByte read_byte;
    Z80WriteByte write_byte;
    Z80PortIn port_in;
    Z80PortOut port_out;
    void* userdata;

    uint64_t cyc;  // T-states run

    uint16_t pc, sp, ix, iy;
    uint16_t mem_ptr;  // the internal MEMPTR (WZ) register

    uint8_t a, b, c, d, e, h, l;
    uint8_t a_, b_, c_, d_, e_, h_, l_, f_;
    uint8_t i, r;

    // F register as individual bits (sign, zero, the undocumented bits 5 and
    // 3, half carry, parity/overflow, subtract, carry).
    uint8_t sf : 1, zf : 1, yf : 1, hf : 1, xf : 1, pf : 1, nf : 1, cf : 1;

    uint8_t iff_delay;       // instructions left before EI takes effect
    uint8_t interrupt_mode;  // 0, 1 or 2
    uint8_t int_data;        // byte the interrupting device puts on the bus

    // q_latch remembers whether the previous instruction wrote F: SCF and CCF
    // take their undocumented bits 5 and 3 from A alone after such an
    // instruction, and from A OR F otherwise.
    uint8_t iff1 : 1, iff2 : 1, halted : 1, int_pending : 1, nmi_pending : 1, q_latch : 1, state_unused : 2;
};

static_assert(sizeof(Z80Core) == 80);
static_assert(offsetof(Z80Core, userdata) == 32);
static_assert(offsetof(Z80Core, cyc) == 40);
static_assert(offsetof(Z80Core, pc) == 48);
static_assert(offsetof(Z80Core, mem_ptr) == 56);
static_assert(offsetof(Z80Core, a) == 58);
static_assert(offsetof(Z80Core, l) == 64);
static_assert(offsetof(Z80Core, a_) == 65);
static_assert(offsetof(Z80Core, f_) == 72);
static_assert(offsetof(Z80Core, i) == 73);
static_assert(offsetof(Z80Core, r) == 74);
static_assert(offsetof(Z80Core, iff_delay) == 76);
static_assert(offsetof(Z80Core, interrupt_mode) == 77);
static_assert(offsetof(Z80Core, int_data) == 78);

// Offsets of the two bit-field bytes, which offsetof cannot name.
inline constexpr size_t kZ80FlagByteOffset = 75;
inline constexpr size_t kZ80StateByteOffset = 79;

// Resets the record: PC 0, SP $FFFF, A $FF, every flag bit set, every other
// register 0, interrupt mode 0, interrupts disabled, nothing pending, cyc 0.
// The callbacks and userdata are cleared too; the owner plants them after.
void z80_init(Z80Core* z);

// Executes one instruction (a halted core executes a no-operation), adds its
// T-states to cyc, then accepts a pending NMI, or a pending maskable request
// when IFF1 is set.
void z80_step(Z80Core* z);

// Memory the core may read and write itself, by 256-byte page of the Z80's
// address space: a page's pointer addresses the page's 256 bytes, and a null
// pointer sends the page's accesses to the callbacks. Reads of a page given
// here must have no side effect. Kept outside the state record: it holds
// host pointers that a saved image could not carry.
struct Z80Memory {
    const uint8_t* read[256];
    uint8_t* write[256];
};

// Executes instructions as z80_step does until cyc reaches `until`, reading
// and writing the pages of `mem` directly. A core spinning on a jump to
// itself (JR $ or JP to its own address, in a directly read page) or halted,
// with no interrupt it would accept, runs the rest of its spin at once with
// the same T-states, refresh count and registers as stepping would give.
// Returns the value cyc had when the last instruction began (cyc itself if
// none ran).
uint64_t z80_run(Z80Core* z, const Z80Memory* mem, uint64_t until);

// The flag bits as the Z80's F register (bit 7 S, 6 Z, 5 and 3 the
// undocumented copies, 4 H, 2 P/V, 1 N, 0 C), for tools and tests.
uint8_t z80_get_f(const Z80Core* z);
void z80_set_f(Z80Core* z, uint8_t f);
