// Temporary until the machine lands: a RAM/ROM-only stand-in for the bus,
// enough for the runtime to link and for its tests to read and write work
// RAM, the cartridge image and Z80 RAM. Replaced whole by the real bus.
#include <cstring>

#include "genesis_machine.h"
#include "genesis_runtime.h"

GenesisMachine g_machine;  // temporary until the machine lands

// temporary until the machine lands
uint16_t gbus_peek16(GenesisBus* bus, uint32_t a) {
    a &= 0xFFFFFE;
    if (a >= 0xFF0000) return static_cast<uint16_t>(g_ram[a & 0xFFFF] << 8 | g_ram[(a + 1) & 0xFFFF]);
    if (a < 0x400000) return static_cast<uint16_t>(g_rom[a] << 8 | g_rom[a + 1]);
    if (a >= 0xA00000 && a <= 0xA01FFF)
        return static_cast<uint16_t>(bus->z80_ram[a & 0x1FFF] << 8 | bus->z80_ram[(a + 1) & 0x1FFF]);
    if (a == 0xA11100) return bus->z80_busreq ? 0x0000 : 0x0100;
    return 0xFFFF;
}
uint8_t gbus_peek8(GenesisBus* bus, uint32_t a) {  // temporary until the machine lands
    uint16_t w = gbus_peek16(bus, a);
    return static_cast<uint8_t>((a & 1) ? w : w >> 8);
}
uint16_t gbus_read16(GenesisBus* bus, uint32_t a) { return gbus_peek16(bus, a); }  // temporary until the machine lands
uint8_t gbus_read8(GenesisBus* bus, uint32_t a) { return gbus_peek8(bus, a); }     // temporary until the machine lands
void gbus_write8(GenesisBus* bus, uint32_t a, uint8_t v) {                        // temporary until the machine lands
    a &= 0xFFFFFF;
    if (a >= 0xFF0000) g_ram[a & 0xFFFF] = v;
    else if (a >= 0xA00000 && a <= 0xA01FFF) bus->z80_ram[a & 0x1FFF] = v;
}
void gbus_write16(GenesisBus* bus, uint32_t a, uint16_t v) {  // temporary until the machine lands
    a &= 0xFFFFFE;
    if (a >= 0xFF0000) {
        g_ram[a & 0xFFFF] = static_cast<uint8_t>(v >> 8);
        g_ram[(a + 1) & 0xFFFF] = static_cast<uint8_t>(v);
    } else if (a >= 0xA00000 && a <= 0xA01FFF) {
        bus->z80_ram[a & 0x1FFF] = static_cast<uint8_t>(v >> 8);
    }
}
uint32_t machine_z80_stamp() { return 0; }  // temporary until the machine lands
