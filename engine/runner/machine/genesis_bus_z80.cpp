// The Z80's view of the console: its 8 KB of RAM seen twice, the YM2612, the
// bank register, the PSG and the 32 KB window onto the 68000's address space.
#include "genesis_bus.h"
#include "genesis_bus_internal.h"
#include "genesis_machine.h"

namespace {

uint32_t window_address(const GenesisBus* bus, uint16_t addr) {
    return bus->z80_bank * 0x8000u + (addr - 0x8000u);
}

// A window read: the Z80's own RAM and the SRAM answer bytewise; everything
// else is a 68000 word read, with its side effects, of which one byte is used.
uint8_t window_read(GenesisBus* bus, uint16_t addr) {
    uint32_t a = window_address(bus, addr);
    if (a >= 0xA00000 && a <= 0xA0FFFF && (a & 0xE000) == 0) return bus->z80_ram[a & 0x1FFF];
    if (gbus_in_sram_window(bus, a)) return bus->sram[a - bus->sram_base];
    uint16_t word = gbus_read16(bus, a & ~1u);
    return static_cast<uint8_t>((a & 1) ? word & 0xFF : word >> 8);
}

uint64_t z80_now() { return gbus_absolute_time(machine_z80_stamp()); }

}  // namespace

uint8_t gbus_z80_read(GenesisBus* bus, uint16_t addr) {
    if (addr < 0x4000) return bus->z80_ram[addr & 0x1FFF];
    if (addr < 0x6000) {
        gbus_timer_catch_up(bus, z80_now());
        return bus->ym_status;
    }
    if (addr < 0x8000) return 0xFF;
    return window_read(bus, addr);
}

void gbus_z80_write(GenesisBus* bus, uint16_t addr, uint8_t value) {
    if (addr < 0x4000) {
        uint16_t off = addr & 0x1FFF;
        // Z80 writes leave bit 3 of the byte at offset $0102 as it was;
        // 68000 writes there store all eight bits.
        if (off == 0x0102) value = static_cast<uint8_t>((value & 0xF7) | (bus->z80_ram[off] & 0x08));
        bus->z80_ram[off] = value;
    } else if (addr < 0x6000) {
        uint8_t port = addr & 3;
        uint32_t stamp = machine_z80_stamp();
        ym_write_side_effect(bus, port, value, gbus_absolute_time(stamp));
        g_snd_pcz = machine_z80_pc();
        audio_event_push(stamp, port, value);
    } else if (addr <= 0x60FF) {
        // Nine one-bit writes shift a 68000 page number in, lowest bit first.
        bus->z80_bank = ((value & 1u) << 8 | bus->z80_bank >> 1) & 0x1FF;
    } else if (addr < 0x8000) {
        if (addr == 0x7F11) {
            g_snd_pcz = machine_z80_pc();
            audio_event_push(machine_z80_stamp(), AUDIO_PORT_PSG, value);
        }
    } else {
        gbus_write8(bus, window_address(bus, addr), value);
    }
}
