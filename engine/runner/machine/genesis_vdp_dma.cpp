// The VDP's three DMA kinds. Each runs to completion inside the port write
// that starts it; a 68000-to-VDP transfer instead leaves the 68000 the time
// the real transfer would have taken, as a stall collected by the bus, and
// the beam sees its words arrive in the VDP's access slots (below).
#include <algorithm>
#include <vector>

#include "genesis_vdp.h"
#include "genesis_vdp_internal.h"

namespace {

// 68000 cycles owed for DMA, outside the machine image (it travels in the
// machine's rollback tail). Normally 0 between port writes.
uint32_t s_pending_68k_stall;

constexpr uint32_t kM68kCyclesPerLine = 488;
constexpr uint32_t kMasterCyclesPerLine = 3420;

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

// ---------------------------------------------------------------------------
// When a transfer's words reach the VDP's memories, as the beam sees it.
//
// The 68000, the ports and everything else that reads the memories see a
// transfer whole from the write that starts it. The beam does not: the VDP
// moves the data in its access slots, a byte a slot to VRAM and a word a
// slot to CRAM and VSRAM, at the rates of slots_per_line, one transfer after
// another. The rows of a line are drawn as the line begins, before the
// 68000's time in it, and show what has arrived by then (by the end of the
// line before): a transfer started during a line reaches the picture from
// the next line on at the earliest, and the last entries of a long DMA
// queue flush that runs past the blank's end reach the picture a frame
// after the first. The VDP keeps its
// own clock for this: the 68000's stall is counted in 68000 cycles, which
// the adapter's speed ratio makes fewer lines than the VDP takes, so a
// transfer begins at the start of the line its command comes in (as the
// stall is counted) or when the transfers before it have ended, whichever
// is later.
//
// Each word that a row may be drawn before is kept with its arrival time
// and what its place held before; the machine shows those older contents
// while it draws a line's rows (gvdp_dma_hold_back) and puts the new ones
// back after (gvdp_dma_release). Nothing stays past the end of a pass
// (gvdp_dma_settle), so what a state holds is always the whole transfer.

// The VDP's clock, in master cycles, at the start of the current line: it
// advances 3,420 as each line begins.
uint64_t s_line_start;
// When the transfers started so far have all arrived (0: nothing under way).
uint64_t s_transfers_end;

struct WordOnTheWay {
    uint64_t arrives;  // the clock at the slot that completes it
    uint16_t address;
    uint16_t before;  // what its place held before the transfer
    uint16_t after;   // what the place holds, kept while `before` is shown
    uint8_t target;   // CODE_VRAM_WRITE, CODE_CRAM_WRITE or CODE_VSRAM_WRITE
};

// The VDP whose transfers the clock times; the words still on their way, in
// the order they arrive, from `s_way_first` on; whether their places show
// the older contents now, and whether those of VRAM and VSRAM do too (with
// the display off a row is the backdrop alone, so only CRAM can show).
GVDP* s_dma_vdp;
std::vector<WordOnTheWay> s_way;
size_t s_way_first;
bool s_way_held;
bool s_way_held_all;

uint8_t target_of(uint8_t code) {
    const uint8_t t = code & 0x0F;
    if (t == CODE_CRAM_WRITE || t == CODE_VSRAM_WRITE) return t;
    return CODE_VRAM_WRITE;
}

// What a place holds: the two bytes of a VRAM word as they lie in memory
// (the byte order a store chose stays as it is), a CRAM colour, a VSRAM
// value.
uint16_t place_value(const GVDP* v, uint8_t target, uint16_t address) {
    switch (target) {
        case CODE_CRAM_WRITE: return v->cram[(address >> 1) & 0x3F];
        case CODE_VSRAM_WRITE: return v->vsram[address >> 1];
        default: {
            const uint16_t at = address & 0xFFFE;
            return static_cast<uint16_t>(v->vram[at] << 8 | v->vram[at + 1]);
        }
    }
}

void set_place(GVDP* v, uint8_t target, uint16_t address, uint16_t value) {
    switch (target) {
        case CODE_CRAM_WRITE: {
            const int index = (address >> 1) & 0x3F;
            v->cram[index] = value;
            if (v->colour_updated) v->colour_updated(v->colour_updated_user, index, value);
            break;
        }
        case CODE_VSRAM_WRITE: v->vsram[address >> 1] = value; break;
        default: {
            const uint16_t at = address & 0xFFFE;
            v->vram[at] = static_cast<uint8_t>(value >> 8);
            v->vram[at + 1] = static_cast<uint8_t>(value);
            gvdp_vram_changed();
            break;
        }
    }
}

void forget_words_on_the_way() {
    s_way.clear();
    s_way_first = 0;
    s_way_held = false;
}

// The VDP's access slots from a point on its clock: each slot's time in
// turn, at the rate of the line it falls in (the display's fetches take the
// others while it draws, the blank leaves them free).
class SlotClock {
public:
    SlotClock(const GVDP* v, uint64_t from) : v_(v) {
        const uint64_t lines = (from - s_line_start) / kMasterCyclesPerLine;
        line_start_ = s_line_start + lines * kMasterCyclesPerLine;
        line_ = static_cast<int>((v->scanline + lines) % kGvdpLinesPerFrame);
        rate_ = rate_on(line_);
        const uint64_t into = from - line_start_;
        next_ = static_cast<uint32_t>((into * rate_ + kMasterCyclesPerLine - 1) / kMasterCyclesPerLine);
    }
    // The time of the next slot, which it takes.
    uint64_t take() {
        while (next_ >= rate_) {
            line_start_ += kMasterCyclesPerLine;
            line_ = line_ + 1 == kGvdpLinesPerFrame ? 0 : line_ + 1;
            rate_ = rate_on(line_);
            next_ = 0;
        }
        return line_start_ + uint64_t{next_++} * kMasterCyclesPerLine / rate_;
    }

private:
    uint32_t rate_on(int line) const {
        const bool display = (v_->reg[1] & 0x40) != 0;
        const bool blank = line >= gvdp_screen_height(v_) && line < kGvdpLinesPerFrame - 1;
        return slots_per_line(v_, display && !blank);
    }
    const GVDP* v_;
    uint64_t line_start_;
    int line_;
    uint32_t rate_;
    uint32_t next_;
};

// When the machine next draws rows: as the next visible line begins (after
// the blank, the frame's first).
uint64_t next_rows_drawn(const GVDP* v) {
    const int line = v->scanline;
    const uint64_t lines = line + 1 < gvdp_screen_height(v) ? 1 : kGvdpLinesPerFrame - line;
    return s_line_start + lines * kMasterCyclesPerLine;
}

void dma_from_68k(GVDP* v) {
    uint32_t n = gvdp_dma_length(v);
    uint32_t src = source_address(v);
    uint8_t reason = v->bus_read ? 0 : 2;
    gvdp_log(v, {GVDP_EVT_DMA_68K, v->code, reason, v->address, 0, v->reg[15], gvdp_dma_length_regs(v), src});
    if (!v->bus_read) return;
    v->dma_active = 1;
    s_pending_68k_stall += dma_stall(v, n);
    if (s_dma_vdp && s_dma_vdp != v) gvdp_dma_settle(s_dma_vdp);
    s_dma_vdp = v;
    const uint8_t target = target_of(v->code);
    const int slots_per_word = target == CODE_VRAM_WRITE ? 2 : 1;
    SlotClock slots(v, std::max(s_line_start, s_transfers_end));
    // A word that arrives before the next rows are drawn is never held back.
    const uint64_t rows_drawn = next_rows_drawn(v);
    uint64_t arrives = 0;
    for (uint32_t i = 0; i < n; ++i) {
        uint16_t word = v->bus_read(v->bus_read_user, src);
        for (int k = 0; k < slots_per_word; ++k) arrives = slots.take();
        // VSRAM has no place above $4F: such a word stores nothing.
        if (arrives >= rows_drawn && (target != CODE_VSRAM_WRITE || v->address <= 0x4F))
            s_way.push_back({arrives, v->address, place_value(v, target, v->address), 0, target});
        gvdp_store(v, word);
        v->address = static_cast<uint16_t>(v->address + v->reg[15]);
        // The source counter carries only within its 128 KB window.
        src = (src & 0xFE0000) | ((src + 2) & 0x1FFFF);
    }
    s_transfers_end = arrives + 1;
    // Everything under way arrives before the next row is drawn: no row
    // can show an older content.
    if (s_transfers_end <= rows_drawn) forget_words_on_the_way();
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

void gvdp_dma_line_begins() { s_line_start += kMasterCyclesPerLine; }

void gvdp_dma_hold_back(GVDP* v) {
    if (v != s_dma_vdp || s_way.empty() || s_way_held) return;
    // The line's rows are drawn as it begins.
    while (s_way_first < s_way.size() && s_way[s_way_first].arrives < s_line_start) ++s_way_first;
    if (s_way_first == s_way.size()) {
        forget_words_on_the_way();
        return;
    }
    // The newest first, so a place that several words are on their way to
    // ends with what it held before the first of them.
    s_way_held_all = (v->reg[1] & 0x40) != 0;
    for (size_t i = s_way.size(); i-- > s_way_first;) {
        WordOnTheWay& w = s_way[i];
        if (!s_way_held_all && w.target != CODE_CRAM_WRITE) continue;
        w.after = place_value(v, w.target, w.address);
        set_place(v, w.target, w.address, w.before);
    }
    s_way_held = true;
}

void gvdp_dma_release(GVDP* v) {
    if (v != s_dma_vdp || !s_way_held) return;
    for (size_t i = s_way_first; i < s_way.size(); ++i) {
        const WordOnTheWay& w = s_way[i];
        if (s_way_held_all || w.target == CODE_CRAM_WRITE) set_place(v, w.target, w.address, w.after);
    }
    s_way_held = false;
}

void gvdp_dma_settle(GVDP* v) {
    if (v != s_dma_vdp) return;
    gvdp_dma_release(v);
    forget_words_on_the_way();
    s_transfers_end = 0;
    s_dma_vdp = nullptr;
}

void gvdp_rb_set_pending_stall(uint32_t cycles) { s_pending_68k_stall = cycles; }
