// The co-simulation state hash and its fault injection. Each sub-hash feeds
// its component's fields in a fixed order, integers least significant byte
// first whatever the host's byte order, so that the value depends on the
// machine's state alone.
#include "cosim_state.h"

#include <initializer_list>

#include "m68k/genesis_runtime.h"
#include "machine/event_queue.h"
#include "machine/genesis_machine.h"
#include "sound/sn76489.h"
#include "sound/ym2612.h"
#include "util/sound_hash.h"

// Sub-hashes here start from kCosimHashBasis but are fed by the sound hash helpers, so the build
// stops if the two bases ever differ.
static_assert(kCosimHashBasis == kSndHashBasis);

namespace {

// -1 means no RAM injection is armed; 0 can't serve for that, being the offset of the first
// work-RAM byte.
int s_inj_ram_off = -1;
uint8_t s_inj_ram_xor;
int s_inj_reg = -1;
uint32_t s_inj_reg_xor;

// Largest cartridge SRAM whose bytes the handshake sub-hash covers.
constexpr uint32_t kSramHashMax = 16384;

// Folds the low `bytes` bytes of `v` into `h`: 0x1234 with a width of 2 feeds 0x34, then 0x12. The
// widths are part of the hash, so changing one changes the result even for the same machine state.
uint64_t feed(uint64_t h, uint64_t v, unsigned bytes) { return snd_hash_le(h, v, bytes); }

uint64_t hash_cpu68k() {
    uint64_t h = kCosimHashBasis;
    for (uint32_t d : g_cpu.D) h = feed(h, d, 4);
    for (uint32_t a : g_cpu.A) h = feed(h, a, 4);
    h = feed(h, g_cpu.SR, 2);
    return feed(h, g_cpu.USP, 4);  // the PC is left out
}

uint64_t hash_timing() {
    uint64_t h = kCosimHashBasis;
    h = feed(h, g_audio_cycle_counter, 4);
    h = feed(h, g_68k_stamp_rebase, 4);
    h = feed(h, static_cast<uint32_t>(glue_cosim_vint_latched()), 4);
    h = feed(h, g_machine.master_cycle, 4);
    return feed(h, g_machine.z80_cycle_debt, 4);
}

uint64_t hash_z80() {
    const Z80Core& z = g_machine.z80;
    uint64_t h = kCosimHashBasis;
    h = feed(h, z.cyc, 8);
    for (uint16_t r : {z.pc, z.sp, z.ix, z.iy, z.mem_ptr}) h = feed(h, r, 2);
    // The main F register is missing from this list because its flags are held apart and packed
    // below; the alternate one, f_, is a whole byte.
    for (uint8_t r : {z.a, z.b, z.c, z.d, z.e, z.h, z.l, z.a_, z.b_, z.c_, z.d_, z.e_, z.h_, z.l_, z.f_, z.i, z.r}) {
        h = feed(h, r, 1);
    }
    // Rebuilds the flag byte from bit 7 (sf) down to bit 0 (cf): those two alone give 0x81. Each
    // flag must be 0 or 1, or it would spill into its neighbours' bits.
    const unsigned flags = (z.sf << 7) | (z.zf << 6) | (z.yf << 5) | (z.hf << 4) | (z.xf << 3) | (z.pf << 2) |
                           (z.nf << 1) | z.cf;
    h = feed(h, flags, 1);
    h = feed(h, z.iff_delay, 1);
    h = feed(h, z.interrupt_mode, 1);
    h = feed(h, z.int_data, 1);
    const unsigned state =
        (z.iff1 << 4) | (z.iff2 << 3) | (z.halted << 2) | (z.int_pending << 1) | z.nmi_pending;
    return feed(h, state, 1);
}

uint64_t hash_handshake() {
    const GenesisBus& b = g_machine.bus;
    uint64_t h = kCosimHashBasis;
    h = feed(h, b.z80_bank, 4);
    h = feed(h, static_cast<uint32_t>(b.bank_shift), 4);
    h = feed(h, b.z80_busreq, 1);
    h = feed(h, b.z80_reset_off, 1);
    h = feed(h, b.z80_reset_pending, 1);
    h = feed(h, b.pad[0], 2);
    h = feed(h, b.pad[1], 2);
    h = snd_hash_bytes(h, b.pad_type, sizeof b.pad_type);
    h = snd_hash_bytes(h, b.pad_th_count, sizeof b.pad_th_count);
    h = snd_hash_bytes(h, b.pad_th_prev, sizeof b.pad_th_prev);
    h = snd_hash_bytes(h, b.io_data, sizeof b.io_data);
    h = snd_hash_bytes(h, b.io_ctrl, sizeof b.io_ctrl);
    h = feed(h, b.version, 1);
    h = feed(h, b.sram_base, 4);
    h = feed(h, b.sram_end, 4);
    h = feed(h, b.sram_size, 4);
    h = feed(h, b.sram_present, 1);
    h = feed(h, b.sram_enabled, 1);
    // SRAM contents count only for sizes 1 to 16384. A 32768-byte SRAM still adds its window, size
    // and flags above, but a difference in its bytes alone leaves this sub-hash unchanged.
    if (b.sram_size >= 1 && b.sram_size <= kSramHashMax) h = snd_hash_bytes(h, b.sram, b.sram_size);
    return h;
}

uint64_t hash_vdp() {
    const GVDP& v = g_machine.vdp;
    uint64_t h = snd_hash_bytes(kCosimHashBasis, v.vram, sizeof v.vram);
    // Colour and scroll entries go through feed as 16-bit values, not as raw memory, which would
    // make the hash follow the host's byte order.
    for (uint16_t c : v.cram) h = feed(h, c, 2);
    for (uint16_t s : v.vsram) h = feed(h, s, 2);
    h = snd_hash_bytes(h, v.reg, sizeof v.reg);
    h = feed(h, v.control_pending, 1);
    h = feed(h, v.code, 1);
    h = feed(h, v.address, 2);
    for (uint8_t f : {v.address_hi, v.in_vblank, v.in_hblank, v.dma_active, v.sprite_overflow, v.sprite_collision,
                      v.vint_pending}) {
        h = feed(h, f, 1);
    }
    h = feed(h, v.hint_counter, 2);
    h = feed(h, v.scanline, 2);
    return feed(h, v.dma_fill_pending, 1);
}

}  // namespace

uint64_t cosim_state_hash(CosimSubHashes* sub) {
    CosimSubHashes s;
    s.cpu68k = hash_cpu68k();
    s.timing = hash_timing();
    s.ram = snd_hash_bytes(kCosimHashBasis, g_ram, kRamSize);
    s.z80 = hash_z80();
    s.z80ram = snd_hash_bytes(kCosimHashBasis, g_machine.bus.z80_ram, sizeof g_machine.bus.z80_ram);
    s.handshake = hash_handshake();
    s.vdp = hash_vdp();
    s.fm = ym2612_cosim_hash();
    s.psg = psg_cosim_hash();
    s.evq = audio_event_cosim_hash();
    uint64_t h = kCosimHashBasis;
    // The order of this list is part of the combined value. Ten parts of 8 bytes make 80 bytes
    // folded in, so a change in one sub-hash carries into the total.
    for (uint64_t part : {s.cpu68k, s.timing, s.ram, s.z80, s.z80ram, s.handshake, s.vdp, s.fm, s.psg, s.evq}) {
        h = feed(h, part, 8);
    }
    if (sub) *sub = s;
    return h;
}

void cosim_inject_ram(uint32_t addr, uint32_t xor_value) {
    // The mask keeps the offset inside g_ram and relies on kRamSize being a power of two: $FF0010
    // becomes 0x10. Arming again before the injection is applied replaces the earlier one.
    s_inj_ram_off = static_cast<int>(addr & (kRamSize - 1));
    s_inj_ram_xor = static_cast<uint8_t>(xor_value);
}

// A negative `reg` arms nothing and cancels a register injection still waiting.
void cosim_inject_reg(int reg, uint32_t xor_value) {
    s_inj_reg = reg;
    s_inj_reg_xor = xor_value;
}

void cosim_state_apply_pending_injection() {
    if (s_inj_ram_off >= 0) {
        g_ram[s_inj_ram_off] ^= s_inj_ram_xor;
        // Disarming makes the fault one-shot; a second XOR with the same value would restore the
        // byte and hide the difference.
        s_inj_ram_off = -1;
    }
    if (s_inj_reg >= 0) {
        if (s_inj_reg < 8) {
            g_cpu.D[s_inj_reg] ^= s_inj_reg_xor;
        } else if (s_inj_reg < 16) {
            // Address registers follow the data registers in the numbering, so index 9 reaches
            // A[1].
            g_cpu.A[s_inj_reg - 8] ^= s_inj_reg_xor;
        }
        s_inj_reg = -1;
    }
}

// Drops only what is still waiting; a fault already applied stays in RAM or the register.
void cosim_state_reset() {
    s_inj_ram_off = -1;
    s_inj_ram_xor = 0;
    s_inj_reg = -1;
    s_inj_reg_xor = 0;
}
