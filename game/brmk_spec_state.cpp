// What the adapter does around state loads: the repairs after a portable
// load (one that restarts the game fiber at a main loop instead of resuming
// its exact stack), the sound driver's loop flag after any load, and the
// adapter's own state in the rollback blob's "game" section.
#include <cstdio>
#include <cstring>
#include <iterator>

#include "brmk_layout.h"
#include "brmk_resume_sites.h"
#include "brmk_spec.h"
#include "genesis_machine.h"
#include "genesis_runtime.h"

namespace {

constexpr uint32_t kFirstPlayerRecord = 0xFFFFFA06;  // player_object_ptr as the game stores it
constexpr uint16_t kLevel5A = 0x005A;
constexpr uint32_t kSongLoopTable = 0x1FD912;  // per-song loop bytes in the image
constexpr uint16_t kLastSong = 15;
constexpr uint16_t kZ80LoopFlags = 0x0102;  // the driver's loop flags in Z80 RAM
constexpr uint8_t kZ80LoopBit = 0x08;

// Work RAM in 68000 byte order, addressed by 68000 address.
uint8_t ram8(uint32_t a) { return g_ram[a & 0xFFFF]; }
uint16_t ram16(uint32_t a) { return static_cast<uint16_t>(ram8(a) << 8 | ram8(a + 1)); }
uint32_t ram32(uint32_t a) { return static_cast<uint32_t>(ram16(a)) << 16 | ram16(a + 2); }
void ram_put8(uint32_t a, uint8_t v) { g_ram[a & 0xFFFF] = v; }
void ram_put16(uint32_t a, uint16_t v) {
    ram_put8(a, static_cast<uint8_t>(v >> 8));
    ram_put8(a + 1, static_cast<uint8_t>(v));
}
void ram_put32(uint32_t a, uint32_t v) {
    ram_put16(a, static_cast<uint16_t>(v >> 16));
    ram_put16(a + 2, static_cast<uint16_t>(v));
}

// Frees the objects of the transient kinds (0-3): their update code was in
// flight in the fiber the load discarded.
int free_transient_objects() {
    using namespace brmk;
    int freed = 0;
    for (uint32_t i = 0; i < object_pool_count; ++i) {
        const uint32_t kind = object_pool + i * object_record_size + object_kind;
        if (ram8(kind) <= 3) {
            ram_put8(kind, 0xFF);
            freed += 1;
        }
    }
    return freed;
}

// A message window that the saved game had open is shown again from its
// start by the loop the game restarts at, and its set-up saves the plane-A
// cells under the box anew: with the old box still drawn there, the closing
// would put that box back. The cells the interrupted window saved before it
// drew anything are put back instead, as its own closing would have done.
// That save is this message's only once the window has got past its set-up,
// which its driver's return addresses on the saved 68000 stack tell, between
// the top of the stack and the call of the loop that asked for the message.
// The pause's question is the exception once answered: its window was
// closing, and closes on from where it was (brmk_spec_hooks.cpp), the box
// left on plane A for it.
constexpr uint32_t kMessageCallers[] = {kBrmkLevelMessageShown, kBrmkPauseQuestionAnswered, kBrmkMapMessageShown};
constexpr uint32_t kWindowSetUpReturn = 0x0A08DA;  // the driver's return from its set-up
constexpr uint32_t kWindowDriverEnd = 0x0A0960;    // its last return address: the closing's end
constexpr uint8_t kPlainWindowStyle = 0xFE;        // a plain block that saves nothing
constexpr uint32_t kMostSavedCells = 0x344;        // the largest box the set-up accepts (in map mode)
constexpr uint32_t kPlaneA = 0xC000;

// Where the saved game stood in a message window: the loop's call that asked
// for the message (0: none open), whether the window had got past its
// set-up, and the step of its closing it was in (0: not closing).
struct WindowOnStack {
    uint32_t caller = 0;
    bool drawn = false;
    uint8_t closing = 0;
};

WindowOnStack window_on_stack() {
    WindowOnStack w;
    const uint32_t sp = g_cpu.A[7] & 0xFFFFFF;
    if (sp < 0xFF0000 || (sp & 1) != 0) return {};
    for (uint32_t at = sp; at + 4 <= 0x1000000; at += 2) {
        const uint32_t ret = ram32(at) & 0xFFFFFF;
        for (uint32_t caller : kMessageCallers) {
            if (ret == caller) {
                w.caller = caller;
                return w;
            }
        }
        if (ret > kWindowSetUpReturn && ret <= kWindowDriverEnd) {
            w.drawn = true;
            for (size_t k = 0; k < std::size(kBrmkWindowClosing); ++k) {
                if (w.closing == 0 && ret == kBrmkWindowClosing[k].returns_to)
                    w.closing = static_cast<uint8_t>(k + 1);
            }
        }
    }
    return {};
}

// Puts the cells the window saved back on plane A; the number of cells, or 0
// when the window had drawn nothing of its own.
uint32_t take_window_off_plane_a(const WindowOnStack& window) {
    using namespace brmk;
    if (ram32(sequence_pointer) == 0 || ram8(msg_window_style) == kPlainWindowStyle || !window.drawn) return 0;
    const uint16_t left = ram16(msg_box_left), top = ram16(msg_box_top);
    const uint32_t w = ram16(msg_width), h = ram16(msg_height);
    if (w * h > kMostSavedCells) return 0;  // refused by the set-up, which saved nothing then
    uint32_t saved = work_buffer;
    for (uint32_t j = 0; j < h; ++j) {
        for (uint32_t i = 0; i < w; ++i, saved += 2) {
            const uint32_t at = kPlaneA + (((left + 2 * i) & 0x7E) + ((top + 0x80 * j) & 0xF80));
            g_machine.vdp.vram[at] = ram8(saved);
            g_machine.vdp.vram[at + 1] = ram8(saved + 1);
        }
    }
    gvdp_vram_changed();
    return w * h;
}

// The three button-map pointers must each name one of the three action
// bytes, all different; otherwise the default mapping is put back.
bool button_map_valid() {
    uint32_t p[3];
    for (uint32_t i = 0; i < 3; ++i) {
        p[i] = ram32(brmk::button_map_ptrs + 4 * i);
        if (p[i] < (0xFF000000u | brmk::action_flags) || p[i] > (0xFF000000u | (brmk::action_flags + 2))) return false;
    }
    return p[0] != p[1] && p[0] != p[2] && p[1] != p[2];
}

// ---------------------------------------------------------------------------
// The "game" rollback section.
constexpr uint8_t kRbMagic[4] = {'B', 'K', 'A', '1'};

uint32_t get_le(const uint8_t* b, size_t width) {
    uint32_t v = 0;
    for (size_t i = 0; i < width; ++i) v |= static_cast<uint32_t>(b[i]) << (8 * i);
    return v;
}

// The field walk shared by saving, checking and loading, so the layouts
// cannot drift apart: (offset, width in bytes, field, largest value).
template <class Io>
void walk_fields(Io& io) {
    io.field(4, 1, s_exit_level_enabled, 1);
    io.field(5, 1, s_fcfb_patched, 1);
    io.field(6, 1, s_fcfb_saved, 0xFF);
    io.field(7, 1, s_jump_button_held, 1);
    io.field(8, 2, s_busreq_sr, 0xFFFF);
    io.field(10, 1, s_closing_step, static_cast<uint32_t>(std::size(kBrmkWindowClosing)));
    io.zero(11, 1);
    io.field(12, 4, s_busreq_depth, 0x7FFFFFFF);
}

struct SaveIo {
    uint8_t* b;
    template <class T>
    void field(size_t off, size_t width, T& v, uint32_t) {
        const uint32_t x = static_cast<uint32_t>(v);
        for (size_t i = 0; i < width; ++i) b[off + i] = static_cast<uint8_t>(x >> (8 * i));
    }
    void zero(size_t off, size_t width) { std::memset(b + off, 0, width); }
};

struct CheckIo {
    const uint8_t* b;
    bool ok = true;
    template <class T>
    void field(size_t off, size_t width, T&, uint32_t max) {
        if (get_le(b + off, width) > max) ok = false;
    }
    void zero(size_t off, size_t width) {
        if (get_le(b + off, width) != 0) ok = false;
    }
};

struct LoadIo {
    const uint8_t* b;
    template <class T>
    void field(size_t off, size_t width, T& v, uint32_t) {
        v = static_cast<T>(get_le(b + off, width));
    }
    void zero(size_t, size_t) {}
};

}  // namespace

void brmk_portable_load_fixup() {
    using namespace brmk;
    const uint16_t old_sr = g_cpu.SR;
    g_cpu.A[6] = vdp_data_port;  // the game keeps the VDP data port in A6
    g_cpu.SR = static_cast<uint16_t>(g_cpu.SR & 0xF8FF);
    if (ram8(game_mode) == 0) ram_put16(map_mode_word_5884, 0);
    const int freed = ram32(player_object_ptr) == kFirstPlayerRecord ? free_transient_objects() : 0;
    if (ram16(level_number) == kLevel5A) ram_put16(layer_b + 32, 0);
    int repaired = 0;
    if (!button_map_valid()) {
        for (uint32_t i = 0; i < 3; ++i) ram_put32(button_map_ptrs + 4 * i, 0xFF000000u | (action_flags + i));
        repaired = 3;
    }
    if (old_sr != g_cpu.SR || freed || repaired) {
        std::printf("[LOAD] portable fixup: SR %04X->%04X, freed %d transient slots, repaired %d input pointers\n",
                    old_sr, g_cpu.SR, freed, repaired);
    }
    const WindowOnStack window = window_on_stack();
    s_closing_step = 0;
    if (ram32(sequence_pointer) == pause_message && window.caller == kBrmkPauseQuestionAnswered && window.closing) {
        s_closing_step = window.closing;
        std::printf("[LOAD] the pause's question was answered (%u): its window closes on and the answer acts\n",
                    ram8(msg_answer));
    } else if (const uint32_t cells = take_window_off_plane_a(window)) {
        std::printf("[LOAD] the message window's box taken off plane A: %u cells put back\n", cells);
    }
    // The game fiber restarts at a main loop: no pass through the message
    // window or the bus request is in flight any more, and a patch or
    // request remembered from before the load must not be undone later.
    s_fcfb_patched = 0;
    s_busreq_depth = 0;
}

void brmk_on_state_loaded() {
    const uint16_t song = ram16(brmk::music_current);
    if (song > kLastSong) return;
    const uint8_t want = g_rom[kSongLoopTable + song] != 0 ? kZ80LoopBit : 0;
    uint8_t& flags = g_machine.bus.z80_ram[kZ80LoopFlags];
    if ((flags & kZ80LoopBit) == want) return;
    const uint8_t old = flags;
    flags = static_cast<uint8_t>((flags & ~kZ80LoopBit) | want);
    std::printf("[LOAD] sound loop flag repaired: $0102 %02X->%02X (song %u)\n", old, flags, song);
}

// ---------------------------------------------------------------------------
size_t brmk_rb_state_save(uint8_t* buffer, size_t size) {
    if (!buffer) return kBrmkRbStateSize;
    if (size < kBrmkRbStateSize) return 0;
    std::memcpy(buffer, kRbMagic, sizeof kRbMagic);
    SaveIo io{buffer};
    walk_fields(io);
    return kBrmkRbStateSize;
}

int brmk_rb_state_load(const uint8_t* data, size_t size) {
    if (!data || size != kBrmkRbStateSize || std::memcmp(data, kRbMagic, sizeof kRbMagic) != 0) return 0;
    CheckIo check{data};
    walk_fields(check);
    if (!check.ok) return 0;
    LoadIo io{data};
    walk_fields(io);
    return 1;
}

