// The console's address decoder and the state that lives on the bus: Z80 RAM,
// bank register, bus-request and reset latches, the YM2612 address latches
// with its timer-B model, the pads and I/O registers, the SRAM window.
// GenesisBus is stored byte for byte in the machine image, so its layout is
// a file format: offsets are fixed, multi-byte fields little-endian, padding
// zero.
#pragma once

#include <cstddef>
#include <cstdint>

struct GVDP;

// Pad button bits (1 = pressed).
enum : uint16_t {
    GPAD_UP = 1,
    GPAD_DOWN = 2,
    GPAD_LEFT = 4,
    GPAD_RIGHT = 8,
    GPAD_B = 16,
    GPAD_C = 32,
    GPAD_A = 64,
    GPAD_START = 128,
    GPAD_X = 256,
    GPAD_Y = 512,
    GPAD_Z = 1024,
    GPAD_MODE = 2048,
};

struct GenesisBus {
    GVDP* vdp;  // host pointer: cleared in the rollback image, re-planted on load
    uint8_t z80_ram[8192];
    uint32_t z80_bank;   // 9 significant bits
    int32_t bank_shift;  // never written
    uint8_t z80_busreq;
    uint8_t z80_reset_off;
    uint8_t z80_reset_pending;
    uint8_t ym_addr[2];
    uint8_t ym_timer_b;
    uint8_t ym_mode;
    uint8_t ym_status;
    uint8_t ym_timer_b_running;
    uint8_t pad0[7];
    uint64_t ym_timer_b_deadline;
    uint64_t ym_timer_b_period;
    uint16_t pad[2];
    uint8_t pad_type[2];
    uint8_t pad_th_count[2];
    uint8_t pad_th_prev[2];
    uint8_t io_data[3];
    uint8_t io_ctrl[3];
    uint8_t version;
    uint8_t sram[16384];
    uint8_t pad1[3];
    uint32_t sram_base;
    uint32_t sram_end;
    uint32_t sram_size;
    uint8_t sram_present;
    uint8_t sram_enabled;
    uint8_t pad2[6];
};

static_assert(sizeof(GenesisBus) == 24664);
static_assert(offsetof(GenesisBus, z80_ram) == 8);
static_assert(offsetof(GenesisBus, z80_bank) == 8200);
static_assert(offsetof(GenesisBus, bank_shift) == 8204);
static_assert(offsetof(GenesisBus, z80_busreq) == 8208);
static_assert(offsetof(GenesisBus, z80_reset_off) == 8209);
static_assert(offsetof(GenesisBus, z80_reset_pending) == 8210);
static_assert(offsetof(GenesisBus, ym_addr) == 8211);
static_assert(offsetof(GenesisBus, ym_timer_b) == 8213);
static_assert(offsetof(GenesisBus, ym_mode) == 8214);
static_assert(offsetof(GenesisBus, ym_status) == 8215);
static_assert(offsetof(GenesisBus, ym_timer_b_running) == 8216);
static_assert(offsetof(GenesisBus, ym_timer_b_deadline) == 8224);
static_assert(offsetof(GenesisBus, ym_timer_b_period) == 8232);
static_assert(offsetof(GenesisBus, pad) == 8240);
static_assert(offsetof(GenesisBus, pad_type) == 8244);
static_assert(offsetof(GenesisBus, pad_th_count) == 8246);
static_assert(offsetof(GenesisBus, pad_th_prev) == 8248);
static_assert(offsetof(GenesisBus, io_data) == 8250);
static_assert(offsetof(GenesisBus, io_ctrl) == 8253);
static_assert(offsetof(GenesisBus, version) == 8256);
static_assert(offsetof(GenesisBus, sram) == 8257);
static_assert(offsetof(GenesisBus, sram_base) == 24644);
static_assert(offsetof(GenesisBus, sram_end) == 24648);
static_assert(offsetof(GenesisBus, sram_size) == 24652);
static_assert(offsetof(GenesisBus, sram_present) == 24656);
static_assert(offsetof(GenesisBus, sram_enabled) == 24657);

// Zeroes the record, points it at its VDP and sets the version register to
// $80 (an overseas NTSC console). The Z80 stays in reset until released.
void gbus_init(GenesisBus* bus, GVDP* vdp);

// 68000 side (addresses decode on their low 24 bits).
uint16_t gbus_read16(GenesisBus* bus, uint32_t a);
uint8_t gbus_read8(GenesisBus* bus, uint32_t a);
void gbus_write16(GenesisBus* bus, uint32_t a, uint16_t value);
void gbus_write8(GenesisBus* bus, uint32_t a, uint8_t value);
// A word read of the VDP's ports ($C00000-$C0000F, 24-bit `a`), the part of
// gbus_read16 that answers them, for a caller that has decoded the address
// itself (with the SRAM window closed nothing else answers there).
uint16_t gbus_vdp_port_read(GenesisBus* bus, uint32_t a);
// A word write to the VDP's ports, the part of gbus_write16 that takes it
// (the write and the 68000's stall for a transfer it starts).
void gbus_vdp_port_write(GenesisBus* bus, uint32_t a, uint16_t value);
// The same map without side effects, for tools.
uint16_t gbus_peek16(GenesisBus* bus, uint32_t a);
uint8_t gbus_peek8(GenesisBus* bus, uint32_t a);

// Z80 side: its 16-bit memory map (the machine's port callbacks use it too,
// with register B as the high address byte).
uint8_t gbus_z80_read(GenesisBus* bus, uint16_t addr);
void gbus_z80_write(GenesisBus* bus, uint16_t addr, uint8_t value);

// Value of data port 1 (port 0) or 2 (port 1) as the selected pad drives it.
uint8_t pad_read(GenesisBus* bus, int port);

// The timer-B model's view of a YM2612 port write (port 0-3) at the absolute
// master-cycle time `now` (frames x 896,040 + stamp).
void ym_write_side_effect(GenesisBus* bus, uint8_t port, uint8_t value, uint64_t now);

// Cartridge SRAM window: from the image header, or from the caller's
// geometry when the header declared none.
void gbus_sram_setup(GenesisBus* bus);
void gbus_sram_set_geometry(GenesisBus* bus, uint32_t start, uint32_t end);
uint8_t* gbus_sram_buffer(GenesisBus* bus);
uint32_t gbus_sram_size(const GenesisBus* bus);

// Whether a bus image read from outside (state file, rollback blob) holds
// only values that the bus can use without indexing outside its buffers:
// 1 yes, 0 no.
int gbus_image_valid(const GenesisBus* bus);
