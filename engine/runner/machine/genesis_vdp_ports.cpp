// The VDP's ports: the control-port state machine with its register writes
// and two-word commands, the data port with its three memories, the status
// word, the HV counter and the per-line counters that raise the interrupts.
#include <cstring>

#include "genesis_vdp.h"
#include "genesis_vdp_internal.h"

GVdpEvent g_gvdp_events[kGvdpEventCount];
uint32_t g_gvdp_event_seq;
uint64_t g_gvdp_vram_generation;

namespace {

uint8_t auto_increment(const GVDP* v) { return v->reg[15]; }

int active_lines(const GVDP* v) { return (v->reg[1] & 0x08) ? 240 : 224; }

void write_register(GVDP* v, uint16_t value) {
    uint8_t index = (value >> 8) & 0x1F;
    uint8_t data = static_cast<uint8_t>(value);
    if (index < 24) v->reg[index] = data;
    gvdp_log(v, {GVDP_EVT_REG, index, 0, 0, data, 0, 0, 0});
    v->code = 0;
}

}  // namespace

void gvdp_log(const GVDP* v, const GVdpEventFields& f) {
    uint32_t seq = g_gvdp_event_seq++;
    GVdpEvent& e = g_gvdp_events[seq & (kGvdpEventCount - 1)];
    e.seq = seq;
    e.kind = f.kind;
    e.code = f.code;
    e.reason = f.reason;
    e.in_vblank = v->in_vblank;
    e.scanline = v->scanline;
    e.addr = f.addr;
    e.value = f.value;
    e.inc = f.inc;
    e.len = f.len;
    e.pad0 = 0;
    e.src = f.src;
}

void gvdp_store_vram_word(GVDP* v, uint16_t address, uint16_t word) {
    gvdp_vram_changed();
    uint16_t at = address & 0xFFFE;
    uint8_t hi = static_cast<uint8_t>(word >> 8);
    uint8_t lo = static_cast<uint8_t>(word);
    if (address & 1) {
        v->vram[at] = lo;
        v->vram[at + 1] = hi;
    } else {
        v->vram[at] = hi;
        v->vram[at + 1] = lo;
    }
}

void gvdp_store_at(GVDP* v, uint16_t address, uint16_t word) {
    switch (v->code & 0x0F) {
        case CODE_CRAM_WRITE: {
            int index = (address >> 1) & 0x3F;
            uint16_t colour = word & 0x0EEE;
            v->cram[index] = colour;
            if (v->colour_updated) v->colour_updated(v->colour_updated_user, index, colour);
            break;
        }
        case CODE_VSRAM_WRITE:
            if (address <= 0x4F) v->vsram[address >> 1] = word & 0x03FF;
            break;
        default:  // VRAM write, and the read codes, which store into VRAM too
            gvdp_store_vram_word(v, address, word);
            break;
    }
}

void gvdp_store(GVDP* v, uint16_t word) { gvdp_store_at(v, v->address, word); }

// ---------------------------------------------------------------------------

void gvdp_init(GVDP* v) {
    gvdp_dma_settle(v);
    std::memset(v, 0, sizeof *v);
    gvdp_vram_changed();
    v->reg[15] = 2;
    gvdp_rb_set_pending_stall(0);
}

void gvdp_reset(GVDP* v) {
    v->control_pending = 0;
    v->code = 0;
    v->address = 0;
    v->address_hi = 0;
    v->in_vblank = 0;
    v->in_hblank = 0;
    v->dma_active = 0;
    v->sprite_overflow = 0;
    v->sprite_collision = 0;
    v->vint_pending = 0;
    v->hint_counter = 0;
    v->scanline = 0;
    v->dma_fill_pending = 0;
    gvdp_rb_set_pending_stall(0);
    if (v->reg[15] == 0) v->reg[15] = 2;
}

void gvdp_write_control(GVDP* v, uint16_t value) {
    if (!v->control_pending && (value & 0xC000) == 0x8000) {
        write_register(v, value);
        return;
    }
    if (!v->control_pending) {
        v->control_pending = 1;
        v->address = static_cast<uint16_t>((v->address & 0xC000) | (value & 0x3FFF));
        v->code = static_cast<uint8_t>((v->code & 0x3C) | (value >> 14));
        return;
    }
    v->control_pending = 0;
    v->address = static_cast<uint16_t>((v->address & 0x3FFF) | ((value & 3) << 14));
    v->code = static_cast<uint8_t>((v->code & 0x03) | ((value >> 2) & 0x3C));
    gvdp_log(v, {GVDP_EVT_CMD, v->code, 0, v->address, value, auto_increment(v), 0, 0});
    if (v->code & 0x20) gvdp_dma_start(v);
}

void gvdp_write_data(GVDP* v, uint16_t value) {
    uint8_t reason = v->dma_fill_pending ? 3 : 0;
    gvdp_log(v, {GVDP_EVT_DATA, v->code, reason, v->address, value, auto_increment(v), 0, 0});
    v->control_pending = 0;
    if (v->dma_fill_pending) {
        gvdp_dma_fill(v, value);
        return;
    }
    gvdp_store(v, value);
    v->address = static_cast<uint16_t>(v->address + auto_increment(v));
}

uint16_t gvdp_peek_data(const GVDP* v) {
    switch (v->code & 0x0F) {
        case CODE_VSRAM_READ: return v->address <= 0x4F ? v->vsram[v->address >> 1] : 0;
        case CODE_CRAM_READ: return v->cram[(v->address >> 1) & 0x3F];
        default: return static_cast<uint16_t>(v->vram[v->address & 0xFFFE] << 8 | v->vram[v->address | 1]);
    }
}

uint16_t gvdp_read_data(GVDP* v) {
    v->control_pending = 0;
    uint16_t value = gvdp_peek_data(v);
    v->address = static_cast<uint16_t>(v->address + auto_increment(v));
    return value;
}

uint16_t gvdp_peek_status(const GVDP* v) {
    return static_cast<uint16_t>(0x3600 | v->vint_pending << 7 | v->sprite_overflow << 6 |
                                 v->sprite_collision << 5 | v->in_vblank << 3 | v->in_hblank << 2 |
                                 v->dma_active << 1);
}

// Each status read flips the H-blank bit, so a program polling for H-blank
// sees it come and go without a cycle-level raster position.
uint16_t gvdp_read_control(GVDP* v) {
    uint16_t status = gvdp_peek_status(v);
    v->control_pending = 0;
    v->vint_pending = 0;
    v->in_hblank ^= 1;
    return status;
}

// The NTSC V counter of the 224-line display runs $00-$EA, then jumps back
// to $E5 and counts on to $FF on the frame's last line. The 240-line
// display, which NTSC does not time, counts the lines plainly ($00-$FF,
// then $00-$05).
uint8_t gvdp_v_counter(const GVDP* v) {
    constexpr int kJumpLine = 0xEB;         // the line that reads $E5
    constexpr int kJumpBack = 0xEB - 0xE5;  // 6
    const int line = v->scanline;
    if (active_lines(v) == 224 && line >= kJumpLine) return static_cast<uint8_t>(line - kJumpBack);
    return static_cast<uint8_t>(line);
}

uint16_t gvdp_read_hv_counter(const GVDP* v) {
    return static_cast<uint16_t>(gvdp_v_counter(v) << 8 | (v->in_hblank ? 0x00 : 0x80));
}

// The blank flag is set on the first line below the display and cleared as
// the frame's last line begins; it follows the line alone, so a state saved
// under any earlier rule resumes with the flag this line has.
int gvdp_begin_scanline(GVDP* v, int line) {
    gvdp_dma_line_begins();
    v->scanline = static_cast<uint16_t>(line);
    int active = active_lines(v);
    int flags = 0;
    if (line < active) {
        if (v->hint_counter != 0) {
            v->hint_counter -= 1;
        } else {
            v->hint_counter = v->reg[10];
            if (v->reg[0] & 0x10) flags |= 1;
        }
    } else {
        v->hint_counter = v->reg[10];
        if (line == active) flags |= 2;
    }
    v->in_vblank = line >= active && line < kGvdpLinesPerFrame - 1 ? 1 : 0;
    return flags;
}

uint32_t gvdp_vint_point(const GVDP* v) { return (v->reg[12] & 0x01) ? 788 : 770; }

int gvdp_raise_vint(GVDP* v) {
    v->vint_pending = 1;
    return (v->reg[1] & 0x20) ? 1 : 0;
}

// ---------------------------------------------------------------------------

int gvdp_screen_width(const GVDP* v) { return (v->reg[12] & 0x01) ? 320 : 256; }
int gvdp_screen_height(const GVDP* v) { return active_lines(v); }
int gvdp_interlace_double(const GVDP* v) { return (v->reg[12] & 0x06) == 0x06 ? 1 : 0; }
int gvdp_output_height(const GVDP* v) { return gvdp_screen_height(v) << gvdp_interlace_double(v); }
int gvdp_display_enabled(const GVDP* v) { return (v->reg[1] & 0x40) ? 1 : 0; }
int gvdp_hint_enabled(const GVDP* v) { return (v->reg[0] & 0x10) ? 1 : 0; }

const char* gvdp_plane_implementation() { return "SCALAR"; }

int gvdp_image_valid(const GVDP* v) {
    const uint8_t flags[] = {v->control_pending, v->in_vblank,        v->in_hblank,    v->dma_active,
                             v->sprite_overflow, v->sprite_collision, v->vint_pending, v->dma_fill_pending};
    for (uint8_t f : flags) {
        if (f > 1) return 0;
    }
    if (v->code > 0x3F || v->address_hi != 0) return 0;
    if (v->scanline >= kGvdpLinesPerFrame || v->hint_counter > 0xFF) return 0;
    return 1;
}
