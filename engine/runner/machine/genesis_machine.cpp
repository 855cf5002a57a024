// The emulated console as a whole: set-up and the glue that binds the Z80
// core, the VDP and the palette to the bus, the frame loop that interleaves
// the translated 68000 program, the Z80 and the two interrupts scanline by
// scanline, and the rendering of visible rows.
#include <algorithm>
#include <cstring>

#include "genesis_machine.h"
#include "genesis_machine_internal.h"
#include "genesis_vdp_render.h"
#include "m68k/genesis_runtime.h"

GenesisMachine g_machine;
uint8_t g_sndwatch[8192];

namespace {

// Time base: the 68000 gets 488 cycles and the Z80 228 cycles of each line.
constexpr uint32_t kM68kCyclesPerLine = 488;
constexpr uint32_t kZ80CyclesPerLine = 228;
constexpr uint32_t kMasterPerZ80Cycle = 15;
constexpr uint32_t kMasterPerM68kCycle = 7;

constexpr uint8_t kNormalLevel[8] = {0, 49, 87, 119, 146, 174, 206, 255};
constexpr uint8_t kShadowLevel[8] = {0, 27, 49, 71, 87, 103, 119, 130};
constexpr uint8_t kHighlightLevel[8] = {130, 146, 157, 174, 190, 206, 228, 255};

uint32_t s_cram_argb[256];

// Master-cycle position of the current line's start within the frame, and
// the Z80's offset into the line. While a slice runs, the offset is that of
// the instruction in progress: the slice's starting debt plus the core's
// cycles at the instruction's start.
uint32_t s_line_base;
uint32_t s_z80_off;
// The console time at which the current (or last) pass began, in master
// cycles since power-on, and the master cycles the last pass ran.
uint64_t s_pass_origin;
uint32_t s_pass_cycles = kMasterCyclesPerFrame;
bool s_z80_in_slice;
uint32_t s_z80_slice_debt;

// The Z80's own RAM, 8 KB seen twice in $0000-$3FFF, which the core reads
// and writes directly; everything else goes through the bus. Writes to the
// page holding offset $0102 (whose bit 3 a Z80 write keeps) take the bus
// too.
Z80Memory s_z80_memory;

void plan_z80_memory() {
    for (unsigned page = 0; page < 0x40; ++page) {
        uint8_t* ram = g_machine.bus.z80_ram + ((page << 8) & 0x1FFF);
        s_z80_memory.read[page] = ram;
        s_z80_memory.write[page] = (page & 0x1F) == 0x01 ? nullptr : ram;
    }
}

uint8_t s_row_indices[kGvdpMaxRow];
uint32_t s_row_pixels[kGvdpMaxRow];

uint32_t cram_to_argb(uint16_t colour, const uint8_t* levels) {
    uint32_t r = levels[(colour >> 1) & 7];
    uint32_t g = levels[(colour >> 5) & 7];
    uint32_t b = levels[(colour >> 9) & 7];
    return 0xFF000000u | r << 16 | g << 8 | b;
}

void colour_cb(void*, int index, uint16_t colour) {
    if (index < 0 || index > 63) return;
    s_cram_argb[index] = cram_to_argb(colour, kNormalLevel);
    s_cram_argb[index + 64] = cram_to_argb(colour, kShadowLevel);
    s_cram_argb[index + 128] = cram_to_argb(colour, kHighlightLevel);
}

// DMA source reads are full 68000 word reads, side effects included.
uint16_t vdp_bus_read(void*, uint32_t address) { return gbus_read16(&g_machine.bus, address); }

uint8_t z80_read(void* user, uint16_t address) { return gbus_z80_read(static_cast<GenesisBus*>(user), address); }

void z80_write(void* user, uint16_t address, uint8_t value) {
    gbus_z80_write(static_cast<GenesisBus*>(user), address, value);
}

// Z80 I/O instructions put register B on the high address lines.
uint8_t z80_port_in(Z80Core* core, uint8_t port) {
    return gbus_z80_read(static_cast<GenesisBus*>(core->userdata), static_cast<uint16_t>(core->b << 8 | port));
}

void z80_port_out(Z80Core* core, uint8_t port, uint8_t value) {
    gbus_z80_write(static_cast<GenesisBus*>(core->userdata), static_cast<uint16_t>(core->b << 8 | port), value);
}

// The part of a Z80 reset that the console's reset line performs; the other
// registers keep their values.
void z80_reset_line(Z80Core* z) {
    z->pc = 0;
    z->iff_delay = 0;
    z->interrupt_mode = 0;
    z->int_data = 0xFF;
    z->iff1 = 0;
    z->iff2 = 0;
    z->halted = 0;
    z->int_pending = 0;
    z->nmi_pending = 0;
}

// The Z80 runs only while its reset is released and its bus is not
// requested; its debt (the overrun of the previous slice) waits otherwise.
void z80_slice() {
    GenesisBus& bus = g_machine.bus;
    if (bus.z80_reset_off != 1 || bus.z80_busreq != 0) return;
    Z80Core& z = g_machine.z80;
    if (bus.z80_reset_pending) {
        bus.z80_reset_pending = 0;
        z80_reset_line(&z);
    }
    uint32_t debt = g_machine.z80_cycle_debt;
    z.cyc = 0;
    if (debt < kZ80CyclesPerLine) {
        s_z80_slice_debt = debt;
        s_z80_in_slice = true;
        const uint64_t last = z80_run(&z, &s_z80_memory, kZ80CyclesPerLine - debt);
        s_z80_in_slice = false;
        s_z80_off = (debt + static_cast<uint32_t>(last)) * kMasterPerZ80Cycle;
        debt += static_cast<uint32_t>(z.cyc);
    }
    g_machine.z80_cycle_debt = debt - kZ80CyclesPerLine;
}

void fill_extension_colours(int line) {
    if (const uint32_t* host = gvdp_host_palette()) {
        std::memcpy(&s_cram_argb[193], host, 63 * sizeof(uint32_t));
    } else if (gvdp_ext_active()) {
        for (int e = 0; e < 48; ++e) {
            s_cram_argb[193 + e] = cram_to_argb(gvdp_ext_color(line, e / 16 + 1, e % 16), kNormalLevel);
        }
    }
}

NativeRowContext fresh_row(GVDP* vdp, int row) { return {vdp, row, 0, 0, s_row_indices, s_row_pixels}; }

void emit_rows(GVDP* vdp, int line, GenesisScanlineSink sink, void* user, const GenesisScanlineProducer* producer) {
    int d = gvdp_interlace_double(vdp);
    for (int sub = 0; sub <= d; ++sub) {
        int row = (line << d) + sub;
        if (!sink) {
            gvdp_evaluate_scanline(vdp, row);
        } else if (producer && producer->enabled && producer->enabled(user)) {
            gvdp_evaluate_scanline(vdp, row);
            NativeRowContext ctx = fresh_row(vdp, row);
            if (producer->render) producer->render(user, vdp, row, gvdp_active_width(vdp), native_row_fetch, &ctx);
        } else {
            NativeRowContext ctx = fresh_row(vdp, row);
            const uint32_t* pixels = native_row_fetch(&ctx);
            sink(user, row, pixels, ctx.width);
        }
    }
}

// A part of the line's 68000 allowance, then the V-interrupt that the 68000
// had masked when it came, if the mask now lets it in.
void run_chunk(uint32_t cycles) {
    glue_run_game_chunk(cycles);
    glue_own_vint_service_latched(&g_machine.vdp);
}

// The line in which the VDP raises the V-interrupt: the 68000 runs up to
// that point of the line, takes the interrupt there (its handler's sound
// writes stamped from that point on) and runs the rest of the line. Returns
// whether the interrupt reaches the processors.
bool run_chunks_around_vint(GVDP* vdp) {
    const uint32_t point = gvdp_vint_point(vdp);
    const uint32_t before = point / kMasterPerM68kCycle;
    run_chunk(before);
    s_z80_off = point;
    const bool raised = gvdp_raise_vint(vdp) != 0;
    if (raised) glue_own_interrupt(6, vdp);
    s_z80_off = 0;
    run_chunk(kM68kCyclesPerLine - before);
    return raised;
}

// One pass of the machine: from the line after the one the last pass ended
// at, through the start of a vertical blank (where the VDP raises the
// V-interrupt) and on to the last visible line of the picture after it. So
// the V-interrupt that reads the pads set before the pass comes first, and
// the picture the pass hands out is the one drawn after it, as the console
// shows it. A machine at power-on stands at the end of the frame before the
// first (machine_init), so its first pass runs the first frame from the top
// and then the blank's lines and the second frame's picture: the game starts
// at the top of a frame, as on the console, and every V-interrupt after it
// reads the pads of the pass it opens.
void run_frame(GenesisScanlineSink sink, void* user, const GenesisScanlineProducer* producer) {
    GVDP* vdp = &g_machine.vdp;
    int line = (vdp->scanline + 1) % static_cast<int>(kLinesPerFrame);
    // g_snd_frame counts the frames the beam has begun before this pass's.
    s_pass_origin = g_snd_frame * uint64_t{kMasterCyclesPerFrame} + static_cast<uint64_t>(line) * kMasterCyclesPerLine;
    int height = gvdp_screen_height(vdp);
    bool blank_begun = false;
    uint32_t line_start = 0;
    // A pass meets the blank's first line within a frame and the last
    // visible line within the next; two frames of lines bound it whatever
    // the game does with the display mode.
    for (uint32_t n = 0; n < 2 * kLinesPerFrame; ++n) {
        if (line == 0) height = gvdp_screen_height(vdp);
        int flags = gvdp_begin_scanline(vdp, line);
        g_snd_line = static_cast<uint32_t>(line);
        s_z80_off = 0;
        s_line_base = line_start;

        // The H-interrupt that the line counter gives this line comes in the
        // horizontal blank before the line is shown, so what its handler
        // writes (a raster effect's scroll or colour) takes hold on this row.
        if ((flags & 1) && gvdp_hint_enabled(vdp)) glue_own_interrupt(4, vdp);
        // The VDP draws a line while the 68000 runs beside it, from what its
        // memories and registers hold as the line begins: what the 68000
        // writes during the line reaches the picture from the next line on.
        if (line < height) {
            gvdp_dma_hold_back(vdp);
            emit_rows(vdp, line, sink, user, producer);
            gvdp_dma_release(vdp);
        }
        bool vint = false;
        if (flags & 2) {
            blank_begun = true;
            vint = run_chunks_around_vint(vdp);
        } else {
            run_chunk(kM68kCyclesPerLine);
        }
        z80_slice();
        if (vint) g_machine.z80.int_pending = 1;

        line_start += kMasterCyclesPerLine;
        g_machine.master_cycle += kMasterCyclesPerLine;
        if (blank_begun && line == height - 1) break;
        line = line + 1 == static_cast<int>(kLinesPerFrame) ? 0 : line + 1;
    }
    // Whatever a transfer still had on its way has arrived before the next
    // picture's first row: the blank's free slots follow.
    gvdp_dma_settle(vdp);
    s_pass_cycles = line_start;
    g_snd_frame += 1;
}

}  // namespace

// ---------------------------------------------------------------------------

void machine_plant_host_pointers() {
    g_machine.bus.vdp = &g_machine.vdp;
    g_machine.vdp.bus_read = vdp_bus_read;
    g_machine.vdp.colour_updated = colour_cb;
    Z80Core& z = g_machine.z80;
    z.read_byte = z80_read;
    z.write_byte = z80_write;
    z.port_in = z80_port_in;
    z.port_out = z80_port_out;
    z.userdata = &g_machine.bus;
}

void machine_rebuild_palette() {
    for (int i = 0; i < 64; ++i) colour_cb(nullptr, i, g_machine.vdp.cram[i]);
}

void machine_init() {
    std::memset(&g_machine, 0, sizeof g_machine);
    gvdp_init(&g_machine.vdp);
    gbus_init(&g_machine.bus, &g_machine.vdp);
    z80_init(&g_machine.z80);
    z80_reset_line(&g_machine.z80);
    // The beam at the end of the frame before the first: the first pass
    // begins at the top of a frame.
    g_machine.vdp.scanline = static_cast<uint16_t>(kLinesPerFrame - 1);
    g_snd_frame = 0;
    s_cram_argb[192] = 0xFF000000u;
    machine_plant_host_pointers();
    plan_z80_memory();
}

void machine_run_frame_ex(GenesisScanlineSink sink, void* user, const GenesisScanlineProducer* producer) {
    run_frame(sink, user, producer);
}

void machine_run_frame(GenesisScanlineSink sink, void* user) { run_frame(sink, user, nullptr); }

const uint32_t* native_row_fetch(NativeRowContext* ctx) {
    if (ctx->ready) return ctx->pixels;
    if (!gvdp_any_extension_active()) {
        // No host colours: the palette is final before the row is drawn.
        const int width = gvdp_render_scanline_argb(ctx->vdp, ctx->line, ctx->indices, ctx->pixels, s_cram_argb);
        ctx->width = std::clamp(width, 0, kGvdpMaxRow);
        ctx->ready = 1;
        return ctx->pixels;
    }
    int width = gvdp_render_scanline(ctx->vdp, ctx->line, ctx->indices);
    ctx->width = std::clamp(width, 0, kGvdpMaxRow);
    fill_extension_colours(ctx->line);
    gvdp_map_row(ctx->indices, ctx->pixels, ctx->width, s_cram_argb);
    ctx->ready = 1;
    return ctx->pixels;
}

void machine_set_pad(int port, uint16_t buttons) {
    if (port < 0 || port > 1) return;
    GenesisBus& bus = g_machine.bus;
    bus.pad[port] = buttons;
    bus.pad_th_count[port] = 0;
    bus.pad_th_prev[port] = bus.io_data[port] & 0x40;
}

void machine_set_pad_type(int port, int six_button) {
    if (port < 0 || port > 1) return;
    g_machine.bus.pad_type[port] = six_button ? 1 : 0;
}

uint32_t machine_z80_stamp() {
    if (s_z80_in_slice)
        return s_line_base + (s_z80_slice_debt + static_cast<uint32_t>(g_machine.z80.cyc)) * kMasterPerZ80Cycle;
    return s_line_base + s_z80_off;
}

uint32_t machine_pass_cycles() { return s_pass_cycles; }

uint64_t machine_pass_origin() { return s_pass_origin; }

uint16_t machine_z80_pc() { return g_machine.z80.pc; }

const uint32_t* machine_palette() { return s_cram_argb; }
