// The whole emulated console in one plain record. Its image is stored byte
// for byte by the state file and the rollback blob (90,576 bytes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "genesis_bus.h"
#include "genesis_vdp.h"
#include "z80.h"

struct GenesisMachine {
    GVDP vdp;
    GenesisBus bus;
    Z80Core z80;
    uint32_t z80_cycle_debt;  // Z80 cycles already run into the current line's allowance
    uint32_t master_cycle;    // +3,420 per scanline, never reset (wraps)
};

static_assert(sizeof(GenesisMachine) == 90576);
static_assert(offsetof(GenesisMachine, bus) == 65824);
static_assert(offsetof(GenesisMachine, z80) == 90488);
static_assert(offsetof(GenesisMachine, z80_cycle_debt) == 90568);
static_assert(offsetof(GenesisMachine, master_cycle) == 90572);

extern GenesisMachine g_machine;

// Time base: master cycles.
constexpr uint32_t kMasterCyclesPerLine = 3420;
constexpr uint32_t kLinesPerFrame = 262;
constexpr uint32_t kMasterCyclesPerFrame = kMasterCyclesPerLine * kLinesPerFrame;  // 896,040

// ---------------------------------------------------------------------------
// Rows. A visible row leaves the VDP as palette indices; the machine maps
// them to ARGB through its 256-entry display palette, on demand.
struct NativeRowContext {
    GVDP* vdp;
    int line;          // the row number
    int width;         // filled by rendering
    int ready;         // non-zero once rendered
    uint8_t* indices;  // 512 palette indices
    uint32_t* pixels;  // 512 ARGB words
};

// Renders the row of `ctx` once and returns its ARGB pixels.
using GenesisNativeRow = const uint32_t* (*)(NativeRowContext* ctx);
// Receives a visible row; the pixels are reused for the next row.
using GenesisScanlineSink = void (*)(void* user, int line, const uint32_t* argb, int width);
// An optional row producer that renders rows itself when enabled.
struct GenesisScanlineProducer {
    int (*enabled)(void* user);
    void (*render)(void* user, GVDP* vdp, int row, int width, GenesisNativeRow fetch, NativeRowContext* ctx);
};

// Zeroes the machine, initialises its parts and plants every callback.
void machine_init();

// One pass: the scanlines from the one after the last pass's end through the
// start of a vertical blank (its V-interrupt) and the next frame's visible
// lines, 262 of them (the first pass after machine_init also runs the first
// frame's visible lines before its blank: 486); the 68000 chunks, the Z80
// slices, the two interrupts and the visible rows (to `producer` when it is
// enabled, else to `sink`; with no sink only sprite evaluation runs). A
// line begins with its H-interrupt, when the counter gives it one (it comes
// in the blank before the line is shown), and then its rows, before its
// 68000 chunk: they show what the 68000 and its interrupts wrote before
// them, that H-interrupt's handler included, and the words of DMA
// transfers that had reached the VDP's memories by then; at the pass's end
// every transfer has arrived.
void machine_run_frame_ex(GenesisScanlineSink sink, void* user, const GenesisScanlineProducer* producer);
void machine_run_frame(GenesisScanlineSink sink, void* user);

const uint32_t* native_row_fetch(NativeRowContext* ctx);

// Pads: the button mask (GPAD_ bits) restarts the six-button sequence.
void machine_set_pad(int port, uint16_t buttons);
void machine_set_pad_type(int port, int six_button);

// Z80-side stamp (master cycles into the pass) and the Z80's PC.
uint32_t machine_z80_stamp();
// The master cycles the last pass ran (3,420 a line), and the console time
// at which the current pass began, in master cycles since power-on (the
// frame count of the pass's first line and that line's start).
uint32_t machine_pass_cycles();
uint64_t machine_pass_origin();
uint16_t machine_z80_pc();

// The display palette: 0-63 CRAM colours, 64-127 shadowed, 128-191
// highlighted, 192 black, 193-255 host colours.
const uint32_t* machine_palette();

// State-file section: the raw machine image, then the u64 sound frame count
// (90,584 bytes). Load refuses a short or invalid image and changes nothing.
constexpr size_t kMachineStateSize = sizeof(GenesisMachine) + 8;
int machine_save_state(FILE* file);
int machine_load_state(FILE* file);

// Rollback section: the image with its host pointers zeroed, then the tail.
struct MachineRbTail {
    uint64_t snd_frame;
    uint32_t snd_line;
    uint32_t pending_stall;
    uint32_t unlimited_sprites;
    uint32_t zero;
};
static_assert(sizeof(MachineRbTail) == 24);
constexpr size_t kMachineRbSize = sizeof(GenesisMachine) + sizeof(MachineRbTail);  // 90,600
size_t machine_rb_save(void* dst, size_t cap);
int machine_rb_load(const void* src, size_t len);

// Diagnostic dumps this build leaves out: each prints one line and writes
// nothing.
void snd_trace_dump(const char* path);
void z80_ram_dump(const char* path);
void chip_trace_dump(const char* path);
// Per-write chip-trace hook of the sound-event queue (empty in this build).
void snd_trace_chip(int kind, int port, uint8_t value);
// Watch marks of the Z80 RAM trace hook, one per byte; never set.
extern uint8_t g_sndwatch[8192];
