// The VDP's three DMA kinds. Each runs to completion inside the port write
// that starts it; a 68000-to-VDP transfer instead leaves the 68000 the time
// the real transfer would have taken, as a stall collected by the bus.
#include <algorithm>

#include "genesis_vdp.h"
#include "genesis_vdp_internal.h"

namespace {

// 68000 cycles owed for DMA, outside the machine image (it travels in the
// machine's rollback tail). Normally 0 between port writes.
uint32_t s_pending_68k_stall;

constexpr uint32_t kM68kCyclesPerLine = 488;

uint32_t source_address(const GVDP* v) {
    uint32_t words = static_cast<uint32_t>(v->reg[23] & 0x7F) << 16 | v->reg[22] << 8 | v->reg[21];
    return words * 2;
}

// The VDP's access slots a line that a transfer can use: far more while the
// display is not fetching (vertical blank or display off), and more in
// 320-pixel mode.
uint32_t slots_per_line(const GVDP* v, bool fetching) {
    bool wide = (v->reg[12] & 0x01) != 0;
    if (fetching) return wide ? 18 : 16;
    return wide ? 205 : 166;
}

// The 68000's stall for a transfer of n words, taken from the start of the
// line the write comes in: VRAM takes a byte a slot, CRAM and VSRAM a word.
// The slots come at the display's rate until the vertical blank begins, at
// the blank's from there to the frame's last line, and so on; with the
// display off, at the blank's rate throughout. The blank flag that a
// V-interrupt's handler runs with counts as the blank up to the end.
uint32_t dma_stall(const GVDP* v, uint32_t n) {
    const uint8_t target = v->code & 0x0F;
    uint64_t slots = uint64_t{n} * (target == CODE_CRAM_WRITE || target == CODE_VSRAM_WRITE ? 1 : 2);
    const int active = gvdp_screen_height(v);
    const bool display = (v->reg[1] & 0x40) != 0;
    bool fetching = display && !v->in_vblank;
    int line = v->scanline;
    uint64_t cycles = 0;
    for (;;) {
        const uint32_t rate = slots_per_line(v, fetching);
        int lines = 0;  // until the rate changes (0: it does not)
        if (fetching) lines = line < active ? active - line : kGvdpLinesPerFrame - line + active;
        else if (display && line >= active && line < kGvdpLinesPerFrame - 1) lines = kGvdpLinesPerFrame - 1 - line;
        if (lines == 0 || slots <= uint64_t{rate} * static_cast<uint32_t>(lines)) {
            cycles += slots * kM68kCyclesPerLine / rate;
            break;
        }
        cycles += uint64_t{kM68kCyclesPerLine} * static_cast<uint32_t>(lines);
        slots -= uint64_t{rate} * static_cast<uint32_t>(lines);
        line = (line + lines) % kGvdpLinesPerFrame;
        fetching = !fetching;
    }
    return static_cast<uint32_t>(std::min<uint64_t>(cycles, UINT32_MAX));
}

void dma_from_68k(GVDP* v) {
    uint32_t n = gvdp_dma_length(v);
    uint32_t src = source_address(v);
    uint8_t reason = v->bus_read ? 0 : 2;
    gvdp_log(v, {GVDP_EVT_DMA_68K, v->code, reason, v->address, 0, v->reg[15], gvdp_dma_length_regs(v), src});
    if (!v->bus_read) return;
    v->dma_active = 1;
    s_pending_68k_stall += dma_stall(v, n);
    for (uint32_t i = 0; i < n; ++i) {
        uint16_t word = v->bus_read(v->bus_read_user, src);
        gvdp_store(v, word);
        v->address = static_cast<uint16_t>(v->address + v->reg[15]);
        // The source counter carries only within its 128 KB window.
        src = (src & 0xFE0000) | ((src + 2) & 0x1FFFF);
    }
    v->dma_active = 0;
}

void dma_copy(GVDP* v) {
    uint32_t n = gvdp_dma_length(v);
    uint16_t s = static_cast<uint16_t>(v->reg[22] << 8 | v->reg[21]);
    uint16_t d = v->address;
    gvdp_log(v, {GVDP_EVT_DMA_COPY, v->code, 0, d, 0, v->reg[15], gvdp_dma_length_regs(v), s});
    gvdp_vram_changed();
    for (uint32_t i = 0; i < n; ++i) {
        v->vram[d] = v->vram[s];
        s = static_cast<uint16_t>(s + 1);
        d = static_cast<uint16_t>(d + v->reg[15]);
    }
    v->address = static_cast<uint16_t>(v->address + v->reg[15] * n);
}

}  // namespace

uint16_t gvdp_dma_length_regs(const GVDP* v) { return static_cast<uint16_t>(v->reg[20] << 8 | v->reg[19]); }

uint32_t gvdp_dma_length(const GVDP* v) {
    uint32_t n = gvdp_dma_length_regs(v);
    return n == 0 ? 0x10000 : n;
}

void gvdp_dma_start(GVDP* v) {
    if (!(v->reg[1] & 0x10)) {
        gvdp_log(v, {GVDP_EVT_DMA_SKIP, v->code, 1, v->address, 0, v->reg[15], gvdp_dma_length_regs(v),
                     source_address(v)});
        return;
    }
    switch (v->reg[23] & 0xC0) {
        case 0x80:
            gvdp_log(v, {GVDP_EVT_DMA_FILL_ARM, v->code, 0, v->address, 0, v->reg[15], gvdp_dma_length_regs(v), 0});
            v->dma_fill_pending = 1;
            break;
        case 0xC0: dma_copy(v); break;
        default: dma_from_68k(v); break;
    }
}

// The word that triggers the fill is stored first, as an ordinary data-port
// write, and the fill then runs n steps on from it, each at the address
// advanced by the auto-increment. VRAM is filled a byte at a time with the
// word's high byte, at the step's address with its low bit flipped (the
// VDP's byte order in VRAM). CRAM and VSRAM are word memories: each step
// stores the whole word at the step's address, by the same rules as a
// data-port write (CRAM indices wrap at 64 colours, VSRAM above $4F takes
// nothing), so a fill armed with a CRAM or VSRAM code fills that memory.
void gvdp_dma_fill(GVDP* v, uint16_t word) {
    uint32_t n = gvdp_dma_length(v);
    uint8_t target = v->code & 0x0F;
    if (target == CODE_CRAM_WRITE || target == CODE_VSRAM_WRITE) {
        for (uint32_t k = 0; k <= n; ++k) {
            gvdp_store_at(v, static_cast<uint16_t>(v->address + k * v->reg[15]), word);
        }
    } else {
        uint8_t hi = static_cast<uint8_t>(word >> 8);
        gvdp_store_vram_word(v, v->address, word);  // also counts the change
        for (uint32_t k = 1; k <= n; ++k) {
            v->vram[((v->address + k * v->reg[15]) & 0xFFFF) ^ 1] = hi;
        }
    }
    v->dma_fill_pending = 0;
    v->address = static_cast<uint16_t>(v->address + v->reg[15] * (n + 1));
}

uint32_t gvdp_consume_68k_stall(GVDP*) {
    uint32_t stall = s_pending_68k_stall;
    s_pending_68k_stall = 0;
    return stall;
}

uint32_t gvdp_rb_pending_stall() { return s_pending_68k_stall; }

void gvdp_rb_set_pending_stall(uint32_t cycles) { s_pending_68k_stall = cycles; }
