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

// ---------------------------------------------------------------------------
// Port-write log for diagnostics: record n lives in slot n & $3FFF and holds
// seq = n; g_gvdp_event_seq counts the records ever written.
struct GVdpEvent {
    uint32_t seq;
    uint8_t kind;
    uint8_t code;
    uint8_t reason;
    uint8_t in_vblank;
    uint16_t scanline;
    uint16_t addr;
    uint16_t value;
    uint16_t inc;
    uint16_t len;
    uint16_t pad0;
    uint32_t src;
};
static_assert(sizeof(GVdpEvent) == 24);
static_assert(offsetof(GVdpEvent, scanline) == 8);
static_assert(offsetof(GVdpEvent, len) == 16);
static_assert(offsetof(GVdpEvent, src) == 20);

enum : uint8_t {
    GVDP_EVT_REG = 1,
    GVDP_EVT_CMD = 2,
    GVDP_EVT_DATA = 3,
    GVDP_EVT_DMA_68K = 4,
    GVDP_EVT_DMA_FILL_ARM = 5,
    GVDP_EVT_DMA_COPY = 6,
    GVDP_EVT_DMA_SKIP = 7,
};

constexpr uint32_t kGvdpEventCount = 16384;
extern GVdpEvent g_gvdp_events[kGvdpEventCount];
extern uint32_t g_gvdp_event_seq;

// ---------------------------------------------------------------------------
// VRAM changes. The renderer keeps what it decoded from VRAM (the sprite
// table's link chain) for as long as this count stays the same. Port writes,
// the three DMA kinds, gvdp_init and the machine's state loads advance it;
// any other code that writes a VDP's `vram` directly (adapter hooks, tests
// setting up a picture) must call gvdp_vram_changed after writing, before the
// next row is drawn.
extern uint64_t g_gvdp_vram_generation;
inline void gvdp_vram_changed() { ++g_gvdp_vram_generation; }

// ---------------------------------------------------------------------------
// Life cycle.
void gvdp_init(GVDP* v);   // zero record, auto-increment 2, no pending stall
void gvdp_reset(GVDP* v);  // port state, flags and counters cleared

// Ports. Writes run a DMA they start to completion; a 68000-to-VDP transfer
// leaves its time cost in the pending stall.
void gvdp_write_control(GVDP* v, uint16_t value);
void gvdp_write_data(GVDP* v, uint16_t value);
uint16_t gvdp_read_data(GVDP* v);
uint16_t gvdp_read_control(GVDP* v);  // the status word
uint16_t gvdp_read_hv_counter(const GVDP* v);
uint16_t gvdp_peek_data(const GVDP* v);
uint16_t gvdp_peek_status(const GVDP* v);

// The 68000 cycles owed for DMA since the last call; clears the count.
uint32_t gvdp_consume_68k_stall(GVDP* v);
uint32_t gvdp_rb_pending_stall();
void gvdp_rb_set_pending_stall(uint32_t cycles);

// The words of 68000-to-VDP transfers as the beam sees them arrive, a slot
// at a time, while the memories hold each transfer whole from its start.
// Around the rows of a line, drawn as it begins, gvdp_dma_hold_back shows
// the older contents of the places whose words have not arrived by the
// line's start and gvdp_dma_release puts the transfers' words back.
// gvdp_dma_settle lets every transfer arrive at once: at the end of a pass,
// and when the memories are replaced or cleared.
void gvdp_dma_hold_back(GVDP* v);
void gvdp_dma_release(GVDP* v);
void gvdp_dma_settle(GVDP* v);

// The NTSC frame the VDP counts: 262 lines, the last one 261.
constexpr int kGvdpLinesPerFrame = 262;

// Per-line update at the line's start: bit 0 of the result = H-interrupt
// due; bit 1 = the line is the first below the active display, in which the
// VDP raises the V-interrupt (gvdp_raise_vint) gvdp_vint_point master
// clocks after the line's start.
int gvdp_begin_scanline(GVDP* v, int line);
// Master clocks from the start of the V-interrupt's line to the V-interrupt:
// 788 in the 320-pixel mode, 770 in the 256-pixel mode.
uint32_t gvdp_vint_point(const GVDP* v);
// The V-interrupt as the VDP raises it: the status word's flag set; 1 when
// it reaches the processors (register 1 bit 5), else 0.
int gvdp_raise_vint(GVDP* v);
// The V counter (the HV counter's high byte) of the current line.
uint8_t gvdp_v_counter(const GVDP* v);

// Geometry and switches read from the registers.
int gvdp_screen_width(const GVDP* v);
int gvdp_screen_height(const GVDP* v);
int gvdp_output_height(const GVDP* v);
int gvdp_interlace_double(const GVDP* v);
int gvdp_display_enabled(const GVDP* v);
int gvdp_hint_enabled(const GVDP* v);

// Name of the plane renderer, for the benchmark line.
const char* gvdp_plane_implementation();

// Whether a VDP image read from outside holds only values the port logic can
// use: 1 yes, 0 no. Host pointers are not looked at.
int gvdp_image_valid(const GVDP* v);
