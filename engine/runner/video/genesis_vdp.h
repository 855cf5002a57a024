// The VDP's programming interface: memories, registers, port state machine,
// status, counters and the three DMA kinds. GVDP is stored byte for byte in
// the machine image (state file and rollback blob), so its layout is a file
// format: offsets are fixed, multi-byte fields little-endian, padding zero.
#pragma once

#include <cstddef>
#include <cstdint>

using GVDP_BusReadWord = uint16_t (*)(void* user, uint32_t address);
using GVDP_ColourUpdated = void (*)(void* user, int index, uint16_t colour);

struct GVDP {
    uint8_t vram[65536];  // 68000 byte order: even address = high byte
    uint16_t cram[64];    // masked with $0EEE
    uint16_t vsram[40];   // masked with $03FF
    uint8_t reg[24];
    uint8_t control_pending;
    uint8_t code;  // CD5-CD0
    uint16_t address;
    uint8_t address_hi;  // never written
    uint8_t in_vblank;
    uint8_t in_hblank;
    uint8_t dma_active;
    uint8_t sprite_overflow;
    uint8_t sprite_collision;
    uint8_t vint_pending;
    uint8_t pad0;
    uint16_t hint_counter;
    uint16_t scanline;
    uint8_t dma_fill_pending;
    uint8_t pad1[7];
    // Host pointers: cleared in the rollback image, re-planted on load.
    GVDP_BusReadWord bus_read;
    void* bus_read_user;
    GVDP_ColourUpdated colour_updated;
    void* colour_updated_user;
};

static_assert(sizeof(GVDP) == 65824);
static_assert(offsetof(GVDP, cram) == 65536);
static_assert(offsetof(GVDP, vsram) == 65664);
static_assert(offsetof(GVDP, reg) == 65744);
static_assert(offsetof(GVDP, control_pending) == 65768);
static_assert(offsetof(GVDP, code) == 65769);
static_assert(offsetof(GVDP, address) == 65770);
static_assert(offsetof(GVDP, address_hi) == 65772);
static_assert(offsetof(GVDP, in_vblank) == 65773);
static_assert(offsetof(GVDP, in_hblank) == 65774);
static_assert(offsetof(GVDP, dma_active) == 65775);
static_assert(offsetof(GVDP, sprite_overflow) == 65776);
static_assert(offsetof(GVDP, sprite_collision) == 65777);
static_assert(offsetof(GVDP, vint_pending) == 65778);
static_assert(offsetof(GVDP, hint_counter) == 65780);
static_assert(offsetof(GVDP, scanline) == 65782);
static_assert(offsetof(GVDP, dma_fill_pending) == 65784);
static_assert(offsetof(GVDP, bus_read) == 65792);
static_assert(offsetof(GVDP, bus_read_user) == 65800);
static_assert(offsetof(GVDP, colour_updated) == 65808);
static_assert(offsetof(GVDP, colour_updated_user) == 65816);

// Access codes (code & $0F); bit 5 of code requests DMA.
enum : uint8_t {
    CODE_VRAM_READ = 0,
    CODE_VRAM_WRITE = 1,
    CODE_CRAM_WRITE = 3,
    CODE_VSRAM_READ = 4,
    CODE_VSRAM_WRITE = 5,
    CODE_CRAM_READ = 8,
};
