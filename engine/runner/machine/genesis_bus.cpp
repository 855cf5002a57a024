// The 68000's view of the console: the address decoder for reads and writes,
// the side-effect-free peeks, the joypads, the YM2612 timer-B model and the
// cartridge SRAM window. The Z80's view lives in genesis_bus_z80.cpp.
#include <cstring>

#include "genesis_bus.h"
#include "genesis_bus_internal.h"
#include "genesis_machine.h"
#include "genesis_vdp.h"
#include "m68k/genesis_runtime.h"

namespace {

constexpr uint32_t kSramCapacity = sizeof(GenesisBus::sram);

// Cartridge word: the image buffer is exactly the 4 MB cartridge range, so
// the byte after $3FFFFF does not exist; it reads as an undriven bus ($FF).
uint16_t rom_word(uint32_t a) {
    uint8_t lo = a + 1 < kRomCapacity ? g_rom[a + 1] : 0xFF;
    return static_cast<uint16_t>(g_rom[a] << 8 | lo);
}

uint16_t ram_word(uint32_t a) {
    // Both bytes are masked separately, so a word at offset $FFFF takes its second byte from
    // offset 0.
    return static_cast<uint16_t>(g_ram[a & 0xFFFF] << 8 | g_ram[(a + 1) & 0xFFFF]);
}

uint16_t z80_ram_word(const GenesisBus* bus, uint32_t a) {
    return static_cast<uint16_t>(bus->z80_ram[a & 0x1FFF] << 8 | bus->z80_ram[(a + 1) & 0x1FFF]);
}

// The address must lie inside the window and the size must not be 0. The second byte wraps to the
// start when `a` is the last byte.
uint16_t sram_word(const GenesisBus* bus, uint32_t a) {
    uint32_t off = a - bus->sram_base;
    return static_cast<uint16_t>(bus->sram[off] << 8 | bus->sram[(off + 1) % bus->sram_size]);
}

bool in_vdp_ports(uint32_t a) { return a >= 0xC00000 && a <= 0xC0000F; }
bool in_z80_area(uint32_t a) { return a >= 0xA00000 && a <= 0xA0FFFF; }
bool in_io(uint32_t a) { return a >= 0xA10000 && a <= 0xA1001F; }

// The I/O registers as a word read sees them (value in the low byte).
uint16_t io_read(GenesisBus* bus, uint32_t a) {
    // Dropping bit 0 makes the even and odd address of a register equal: $A10002 and $A10003 both
    // select 2, the first pad.
    switch (a & 0x1E) {
        case 0: return bus->version;
        case 2: return pad_read(bus, 0);
        case 4: return pad_read(bus, 1);
        case 6: return 0xFF;
        case 8: return bus->io_ctrl[0];
        case 10: return bus->io_ctrl[1];
        case 12: return bus->io_ctrl[2];
        default: return 0;
    }
}

// The latches at $A11100 and $A11200 and everything unmapped.
uint16_t latch_read(const GenesisBus* bus, uint32_t a) {
    // Bit 8 reads 0 once the bus is requested, so a program waiting for the grant sees it at once.
    // A byte read at the even address gets this bit as bit 0.
    if (a == 0xA11100) return bus->z80_busreq ? 0x0000 : 0x0100;
    if (a == 0xA11200) return bus->z80_reset_off ? 0x0100 : 0x0000;
    return 0xFFFF;
}

// Data ports 1 and 2: a six-button pad counts the falling edges of TH.
void pad_data_write(GenesisBus* bus, int i, uint8_t value) {
    // Only a change of bit 6 from 1 to 0 counts: writing $40, $00, $40, $00 adds 2. The stop at
    // 255 keeps the counter from wrapping to 0, which pad_read would take for the start of a new
    // sequence.
    if (bus->pad_type[i] == 1 && bus->pad_th_prev[i] != 0 && (value & 0x40) == 0 &&
        bus->pad_th_count[i] != 255) {
        bus->pad_th_count[i] += 1;
    }
    bus->pad_th_prev[i] = value & 0x40;
    bus->io_data[i] = value;
}

void io_write(GenesisBus* bus, uint32_t a, uint8_t lo) {
    switch (a & 0x1E) {
        case 2: pad_data_write(bus, 0, lo); break;
        case 4: pad_data_write(bus, 1, lo); break;
        case 6: bus->io_data[2] = lo; break;
        case 8: bus->io_ctrl[0] = lo; break;
        case 10: bus->io_ctrl[1] = lo; break;
        case 12: bus->io_ctrl[2] = lo; break;
        default: break;
    }
}

// Both latches take bit 0 of the high byte. Byte writes arrive here with the value copied into
// both halves, so they work the same way.
void latch_write(GenesisBus* bus, uint32_t a, uint8_t hi) {
    if (a == 0xA11100) {
        bus->z80_busreq = hi & 1;
    } else if (a == 0xA11200) {
        uint8_t released = hi & 1;
        // Only the step from released to held marks a reset as pending; writing 0 again while
        // already held does not.
        if (released == 0 && bus->z80_reset_off == 1) bus->z80_reset_pending = 1;
        bus->z80_reset_off = released;
    }
}

void vdp_port_write(GenesisBus* bus, uint32_t a, uint16_t value) {
    if (a <= 0xC00003) {
        gvdp_write_data(bus->vdp, value);
    } else if (a <= 0xC00007) {
        gvdp_write_control(bus->vdp, value);
    }
    // Collected after every write in the port range, so the delay is charged to the write that
    // caused it.
    uint32_t stall = gvdp_consume_68k_stall(bus->vdp);
    if (stall != 0) glue_charge_68k_stall(stall);
}

uint16_t vdp_port_read(GenesisBus* bus, uint32_t a) {
    if (a <= 0xC00003) return gvdp_read_data(bus->vdp);
    if (a <= 0xC00007) return gvdp_read_control(bus->vdp);
    return gvdp_read_hv_counter(bus->vdp);
}

// Mirrors vdp_port_read with the peek variants for data and status, so a debugger-style read
// leaves the port state alone.
uint16_t vdp_port_peek(const GenesisBus* bus, uint32_t a) {
    if (a <= 0xC00003) return gvdp_peek_data(bus->vdp);
    if (a <= 0xC00007) return gvdp_peek_status(bus->vdp);
    return gvdp_read_hv_counter(bus->vdp);
}

// Selects the byte of a word that a byte address names.
uint8_t word_byte(uint16_t word, uint32_t a) {
    // The 68000 is big-endian: the even address names the high byte.
    return static_cast<uint8_t>((a & 1) ? word & 0xFF : word >> 8);
}

// `end` is the last byte, not one past it, hence the + 1. Testing start < end first keeps the
// subtraction from going below zero.
bool sram_geometry_acceptable(uint32_t start, uint32_t end) {
    return start < end && end - start + 1 <= kSramCapacity;
}

// Marks the chip as fitted but leaves `sram_enabled` alone; that latch belongs to writes at
// $A130F0.
void sram_accept(GenesisBus* bus, uint32_t start, uint32_t end) {
    bus->sram_present = 1;
    bus->sram_base = start;
    bus->sram_end = end;
    bus->sram_size = end - start + 1;
}

uint32_t be32(uint32_t at) {
    // The top byte is widened to unsigned before its shift, because a byte of $80 or more moved up
    // by 24 does not fit a signed int.
    return static_cast<uint32_t>(g_rom[at]) << 24 | g_rom[at + 1] << 16 | g_rom[at + 2] << 8 | g_rom[at + 3];
}

// The 68000's word read, and the peek that shows the same word without its
// side effects: a read of the VDP ports advances their state and a read of
// the YM2612 status first catches the timer up; a peek does neither. The
// pads' value depends only on the latched state, so both read it alike.
template <bool kPeek>
uint16_t read_word(GenesisBus* bus, uint32_t a) {
    // The 68000 has 24 address lines, so the top byte of a pointer is ignored.
    a &= 0xFFFFFF;
    // Must come before the cartridge test: the window may lie inside the cartridge range and then
    // hides the ROM there.
    if (gbus_in_sram_window(bus, a)) return sram_word(bus, a);
    if (a < 0x400000) return rom_word(a);
    if (a > 0xFEFFFF) return ram_word(a);
    if (in_vdp_ports(a)) return kPeek ? vdp_port_peek(bus, a) : vdp_port_read(bus, a);
    if (in_z80_area(a)) {
        uint32_t o = a & 0xFFFF;
        if (o < 0x2000) return z80_ram_word(bus, a);
        if (o <= 0x5FFF) {
            // Brings the overflow flag up to the moment of this read; otherwise a driver polling
            // the status would not see the timer expire.
            if (!kPeek) gbus_timer_catch_up(bus, gbus_absolute_time(gbus_m68k_stamp()));
            // Multiplying by 257 puts the byte in both halves, $02 becoming $0202, so byte reads
            // at even and odd addresses agree.
            return static_cast<uint16_t>(bus->ym_status * 257);
        }
        return 0xFFFF;
    }
    if (in_io(a)) return io_read(bus, a);
    return latch_read(bus, a);
}

template <bool kPeek>
uint8_t read_byte(GenesisBus* bus, uint32_t a) {
    a &= 0xFFFFFF;
    if (a >= 0xA00000 && a <= 0xA01FFF) return bus->z80_ram[a & 0x1FFF];
    if (gbus_in_sram_window(bus, a)) return bus->sram[a - bus->sram_base];
    // Goes through one whole-word read and picks a half, so a byte read of a VDP port has the
    // port's side effect exactly once.
    return word_byte(read_word<kPeek>(bus, a & 0xFFFFFE), a);
}

}  // namespace

// ---------------------------------------------------------------------------
// Helpers shared with the Z80 side.

uint32_t gbus_m68k_stamp() { return g_audio_cycle_counter * 7u + g_68k_stamp_rebase; }

// Stamps are relative to the current pass; adding the 64-bit origin gives times that can be
// compared across passes, which the timer deadline needs.
uint64_t gbus_absolute_time(uint32_t stamp) { return machine_pass_origin() + stamp; }

// Applies all overflows up to `now` in one step. Nothing happens while the timer is stopped, has
// no period or has not reached its deadline; the period test also protects the division below.
void gbus_timer_catch_up(GenesisBus* bus, uint64_t now) {
    if (!bus->ym_timer_b_running || bus->ym_timer_b_period == 0 || now < bus->ym_timer_b_deadline) return;
    // Mode bit 3 decides whether an overflow raises the flag; the deadline moves on either way.
    if (bus->ym_mode & 0x08) bus->ym_status |= 0x02;
    uint64_t period = bus->ym_timer_b_period;
    // Moves by whole periods to the first deadline after `now`, keeping the phase. With period
    // 16128, deadline 1000 and now 40000, 39000 / 16128 is 2, so three periods are added and the
    // deadline becomes 49384.
    bus->ym_timer_b_deadline += period * ((now - bus->ym_timer_b_deadline) / period + 1);
}

// ---------------------------------------------------------------------------

void gbus_init(GenesisBus* bus, GVDP* vdp) {
    // Wipes everything, the VDP pointer included, so the fields below have to be set afterwards.
    std::memset(bus, 0, sizeof *bus);
    bus->vdp = vdp;
    bus->version = 0x80;
}

uint16_t gbus_read16(GenesisBus* bus, uint32_t a) { return read_word<false>(bus, a); }

uint8_t gbus_read8(GenesisBus* bus, uint32_t a) { return read_byte<false>(bus, a); }

// Skips the decoder and its 24-bit mask, so the address must already be a masked VDP port address.
uint16_t gbus_vdp_port_read(GenesisBus* bus, uint32_t a) { return vdp_port_read(bus, a); }

void gbus_vdp_port_write(GenesisBus* bus, uint32_t a, uint16_t value) { vdp_port_write(bus, a, value); }

uint16_t gbus_peek16(GenesisBus* bus, uint32_t a) { return read_word<true>(bus, a); }

uint8_t gbus_peek8(GenesisBus* bus, uint32_t a) { return read_byte<true>(bus, a); }

// The order of the tests is the priority of the areas: the SRAM window has to be tried before the
// read-only cartridge range, or writes to it would be lost.
void gbus_write16(GenesisBus* bus, uint32_t a, uint16_t value) {
    a &= 0xFFFFFF;
    uint8_t hi = static_cast<uint8_t>(value >> 8);
    uint8_t lo = static_cast<uint8_t>(value);
    if (a > 0xFEFFFF) {
        g_ram[a & 0xFFFF] = hi;
        g_ram[(a + 1) & 0xFFFF] = lo;
    } else if (gbus_in_sram_window(bus, a)) {
        uint32_t off = a - bus->sram_base;
        bus->sram[off] = hi;
        bus->sram[(off + 1) % bus->sram_size] = lo;
    } else if (a == 0xA130F0) {
        bus->sram_enabled = value & 1;
    } else if (a < 0x400000) {
        // cartridge: read-only
    } else if (in_vdp_ports(a)) {
        vdp_port_write(bus, a, value);
    } else if (a >= 0xC00010 && a <= 0xC00017) {
        gbus_psg_write_68k(lo);
    } else if (in_z80_area(a)) {
        uint32_t o = a & 0xFFFF;
        if (o < 0x2000) {
            // A word write to Z80 RAM stores only its high byte; the following byte keeps its
            // value.
            bus->z80_ram[a & 0x1FFF] = hi;
        } else if (o >= 0x4000 && o <= 0x4003) {
            gbus_ym_write_68k(bus, static_cast<uint8_t>(a & 0xFF), lo);
        }
    } else if (in_io(a)) {
        io_write(bus, a, lo);
    } else {
        latch_write(bus, a, hi);
    }
}

// Handles the areas where a byte write must touch one byte only, such as the RAMs, and hands the
// rest to the word write.
void gbus_write8(GenesisBus* bus, uint32_t a, uint8_t v) {
    a &= 0xFFFFFF;
    if (a > 0xFEFFFF) {
        g_ram[a & 0xFFFF] = v;
        return;
    }
    if (in_z80_area(a)) {
        uint32_t o = a & 0xFFFF;
        if (o < 0x2000) {
            bus->z80_ram[a & 0x1FFF] = v;
        } else if (o >= 0x4000 && o <= 0x4003) {
            // In this range the low address byte is the port number itself: $A04001 gives port 1.
            gbus_ym_write_68k(bus, static_cast<uint8_t>(a & 0xFF), v);
        }
        // Returns for the whole Z80 area, so writes to its other offsets are ignored.
        return;
    }
    if (a == 0xC00011) {
        gbus_psg_write_68k(v);
        return;
    }
    if (gbus_in_sram_window(bus, a)) {
        bus->sram[a - bus->sram_base] = v;
        return;
    }
    if (a == 0xA130F0 || a == 0xA130F1) {
        bus->sram_enabled = v & 1;
        return;
    }
    // The byte is copied to both halves, $12 becoming $1212, so it reaches a register whether its
    // handler looks at the high or the low byte.
    gbus_write16(bus, a & 0xFFFFFE, static_cast<uint16_t>(v * 257));
}

// The timer model sees the write immediately, in absolute time, while the chip model gets it later
// from the queue. One stamp serves both, so they agree on when it happened.
void gbus_ym_write_68k(GenesisBus* bus, uint8_t port, uint8_t value) {
    uint32_t stamp = gbus_m68k_stamp();
    ym_write_side_effect(bus, port, value, gbus_absolute_time(stamp));
    // Must precede the push, which logs this value; $FFFF marks the 68000 as the writer.
    g_snd_pcz = 0xFFFF;
    audio_event_push(stamp, port, value);
}

void gbus_psg_write_68k(uint8_t value) {
    g_snd_pcz = 0xFFFF;
    audio_event_push(gbus_m68k_stamp(), AUDIO_PORT_PSG, value);
}

// ---------------------------------------------------------------------------
// Joypads. Button bits read 0 while pressed; TH (bit 6 of the last byte
// written to the data port) selects which half of the pad answers.

uint8_t pad_read(GenesisBus* bus, int port) {
    if (port < 0 || port > 1) return 0xFF;
    // `pad` holds 1 for a pressed button, while the port shows 0, so all bits are inverted once
    // here. With nothing pressed, a three-button pad answers $7F with TH high and $33 with TH low.
    uint16_t released = static_cast<uint16_t>(~bus->pad[port]);
    bool th = (bus->io_data[port] & 0x40) != 0;
    bool six = bus->pad_type[port] == 1;
    uint8_t count = bus->pad_th_count[port];
    // Moves bits 7 and 6 down to 5 and 4. With only bit 7 pressed, the TH-low answer is $13.
    uint8_t start_a = static_cast<uint8_t>(((released >> 7) & 1) << 5 | ((released >> 6) & 1) << 4);
    if (th) {
        uint8_t c_b = static_cast<uint8_t>(released & 0x30);
        // After three falling edges of TH a six-button pad puts its extra buttons in the low four
        // bits. Bits 11, 8, 9 and 10 go to 3, 2, 1 and 0, so a plain shift would not do.
        if (six && count >= 3) {
            uint8_t mxyz = static_cast<uint8_t>(((released >> 11) & 1) << 3 | ((released >> 8) & 1) << 2 |
                                                ((released >> 9) & 1) << 1 | ((released >> 10) & 1));
            return static_cast<uint8_t>(0x40 | c_b | mxyz);
        }
        return static_cast<uint8_t>(0x40 | (released & 0x3F));
    }
    // Four low zeros at the third falling edge are how a program recognises a six-button pad; from
    // the fourth on, the low bits all read 1.
    if (six && count == 3) return start_a;
    if (six && count >= 4) return static_cast<uint8_t>(start_a | 0x0F);
    return static_cast<uint8_t>(start_a | (released & 0x03));
}

// ---------------------------------------------------------------------------
// YM2612 timer B. Only what a driver can observe through the status byte is
// modelled: the overflow flag, raised at whole periods after the timer was
// started. Timer A is not modelled.

void ym_write_side_effect(GenesisBus* bus, uint8_t port, uint8_t value, uint64_t now) {
    // Overflows due before this write are settled first, under the old period and mode, before
    // either can change.
    gbus_timer_catch_up(bus, now);
    if ((port & 1) == 0) {
        // Each part keeps its own selected register: port 0 sets index 0 and port 2 sets index 1.
        bus->ym_addr[(port >> 1) & 1] = value;
        return;
    }
    // The timer registers are in the first part, so data written to the second part has no effect
    // here.
    if (port != 1) return;
    if (bus->ym_addr[0] == 0x26) {
        bus->ym_timer_b = value;
        // Counts up from `value` to 256 in steps of 16128 master cycles: 200 gives 56 * 16128 =
        // 903168. A running timer keeps its current deadline and uses the new period after it.
        bus->ym_timer_b_period = uint64_t{256u - value} * 16128u;
    } else if (bus->ym_addr[0] == 0x27) {
        if (value & 0x10) bus->ym_status &= static_cast<uint8_t>(~0x01);
        // Bit 5 is the driver's acknowledgement and clears the timer B flag; bit 4 does the same
        // for bit 0 of the status.
        if (value & 0x20) bus->ym_status &= static_cast<uint8_t>(~0x02);
        bus->ym_mode = value;
        if (value & 0x02) {
            // Reached when the timer is started before its register was ever written. The value is
            // then 0 after init, giving the longest period, 256 * 16128 = 4128768.
            if (bus->ym_timer_b_period == 0) bus->ym_timer_b_period = uint64_t{256u - bus->ym_timer_b} * 16128u;
            bus->ym_timer_b_running = 1;
            bus->ym_timer_b_deadline = now + bus->ym_timer_b_period;
        } else {
            // The period is kept, so a later start without a new value runs at the same rate.
            bus->ym_timer_b_running = 0;
        }
    }
}

// ---------------------------------------------------------------------------
// SRAM window.

void gbus_sram_setup(GenesisBus* bus) {
    // Without the "RA" mark in the cartridge header the address fields mean nothing, and the bus
    // stays without SRAM.
    if (g_rom[0x1B0] != 'R' || g_rom[0x1B1] != 'A') return;
    // Headers may name an odd start for byte-wide chips. Rounding down keeps words aligned:
    // $200001 to $20FFFF becomes a base of $200000 and 65536 bytes.
    uint32_t start = be32(0x1B4) & ~1u;
    uint32_t end = be32(0x1B8);
    if (sram_geometry_acceptable(start, end)) sram_accept(bus, start, end);
}

void gbus_sram_set_geometry(GenesisBus* bus, uint32_t start, uint32_t end) {
    // Geometry already accepted is kept, so gbus_sram_setup has to run first if the header is to
    // win. A start of 0 means no geometry was given.
    if (bus->sram_present || start == 0) return;
    start &= ~1u;
    if (sram_geometry_acceptable(start, end)) sram_accept(bus, start, end);
}

uint8_t* gbus_sram_buffer(GenesisBus* bus) { return bus->sram; }

uint32_t gbus_sram_size(const GenesisBus* bus) { return bus->sram_present ? bus->sram_size : 0; }

// Checks the fields that later serve as indexes. The window's base, end and size must agree,
// because accesses subtract the base and wrap by the size. Without SRAM those three are not
// examined.
int gbus_image_valid(const GenesisBus* bus) {
    if (bus->z80_bank > 0x1FF) return 0;
    if (bus->sram_present) {
        if (bus->sram_end < bus->sram_base) return 0;
        if (bus->sram_size == 0 || bus->sram_size > kSramCapacity) return 0;
        if (bus->sram_end - bus->sram_base + 1 != bus->sram_size) return 0;
    }
    return 1;
}
