// The runtime's pieces of the saved states: the state-file section (raw
// register file and counters), the rollback "sched" record (the whole
// scheduler and accounting state) and the rollback "exec" section (the
// suspended game fiber's stack image and the dispatcher chain head).
//
// "exec" holds host addresses and a raw native stack, which mean something
// only inside the process that made them, and which the process would jump
// through on the next resume. It therefore ends with an authentication tag:
// a keyed MAC (HMAC-SHA-512-256) of the section under a key drawn once per
// process (drawn again in a forked child) that never leaves its memory. A
// load refuses any section whose tag does not verify, so a changed byte, a
// section from another process or one made up by anybody who has read a
// state file is never restored; the caller then falls back to the portable
// resume at a 68000 address.
#include <pthread.h>
#include <sodium.h>

#include <cstdio>
#include <cstring>

#include "fnv1a64.h"
#include "glue_internal.h"
#include "le_bytes.h"

namespace {

// ---------------------------------------------------------------------------
// "sched": one walk over the fields serves both save and load.

struct SchedSaver {
    uint8_t* p;
    template <class T>
    void v(size_t off, T& x) {
        memcpy(p + off, &x, sizeof x);
    }
    void low32(size_t off, uint64_t& x) {
        auto lo = static_cast<uint32_t>(x);
        memcpy(p + off, &lo, 4);
    }
    void rte_ptr(size_t off) {
        int32_t dummy = g_rte_pending_ptr == &s_rte_dummy ? 1 : 0;
        memcpy(p + off, &dummy, 4);
    }
    void zero32(size_t) {}
};

struct SchedLoader {
    const uint8_t* p;
    template <class T>
    void v(size_t off, T& x) {
        memcpy(&x, p + off, sizeof x);
    }
    void low32(size_t off, uint64_t& x) {
        uint32_t lo;
        memcpy(&lo, p + off, 4);
        x = lo;
    }
    void rte_ptr(size_t off) {
        int32_t dummy;
        memcpy(&dummy, p + off, 4);
        g_rte_pending_ptr = dummy ? &s_rte_dummy : &s_rte_real;
    }
    void zero32(size_t) {}
};

static_assert(sizeof(GlueYieldSite) == 4 && sizeof(unsigned) == 4 && sizeof(int) == 4);

template <class Io>
void sched_walk(Io& io) {
    io.v(0, g_frame_count);
    io.v(8, g_cycle_accumulator);
    io.v(12, g_vblank_threshold);
    io.v(16, g_audio_cycle_counter);
    io.v(20, g_68k_stamp_rebase);
    io.low32(24, g_hybrid_cycle_counter);
    io.v(28, g_ws_margin);
    io.v(32, g_controller1_buttons);
    io.v(33, g_controller2_buttons);
    io.v(36, s_vblank_fired_this_frame);
    io.v(40, s_vblank_executed_this_frame);
    io.v(44, s_rte_real);
    io.v(48, s_rte_dummy);
    io.rte_ptr(52);
    io.v(56, g_early_return);
    io.v(60, s_in_vblank_service);
    io.v(64, s_game_running);
    io.v(68, s_game_fiber_resume_pc);
    io.v(72, s_yield_site);
    io.v(76, s_main_cpu_clock.remainder);
    io.v(80, s_main_cpu_speed_num);
    io.v(84, s_main_cpu_speed_den);
    io.v(88, s_irq_in_progress);
    io.v(92, s_cycle_budget);
    io.v(96, s_game_yielded_vblank);
    io.v(100, s_irq_cycle_debt);
    io.v(104, s_irq_cycle_debt_level);
    io.v(108, s_budget_cyc_seen);
    io.zero32(112);  // game_yielded_break: always 0, ignored on load
    io.v(116, s_interleave_active);
    io.low32(120, s_chunk_cycles);
    io.v(124, s_own_vint_latched);
    io.v(128, s_pending_irq);
    io.v(132, s_state_requested);
    io.v(136, s_state_parked);
    io.v(140, s_spin_addr);
    io.v(144, s_spin_count);
    io.v(148, s_z80poll_last_addr);
    io.v(152, s_z80poll_streak);
    io.v(156, s_in_floor);
    io.v(160, s_watchdog_counter);
    io.v(164, g_split_sp_popped);
}

// ---------------------------------------------------------------------------
// The key that authenticates "exec" sections.

constexpr size_t kExecHead = 12;                   // chain head u64, snapshot length u32
constexpr size_t kExecTag = crypto_auth_BYTES;     // the MAC after the snapshot

// Guarded memory that is locked against swapping and left out of core
// dumps; null when no key could be had (every section is then refused).
unsigned char* s_exec_key;

void draw_exec_key() {
    if (s_exec_key) crypto_auth_keygen(s_exec_key);
}

unsigned char* exec_key() {
    static bool made = [] {
        if (sodium_init() < 0) return false;
        s_exec_key = static_cast<unsigned char*>(sodium_malloc(crypto_auth_KEYBYTES));
        draw_exec_key();
        // A forked child shares the parent's memory image but is another
        // process: it must not accept the parent's sections, nor the
        // parent its.
        pthread_atfork(nullptr, nullptr, draw_exec_key);
        return true;
    }();
    (void)made;
    return s_exec_key;
}

}  // namespace

// ---------------------------------------------------------------------------
// State-file runtime section (93 bytes of raw fields).

int glue_save_state(FILE* file) {
    uint8_t latch = s_own_vint_latched ? 1 : 0;
    return fwrite(&g_cpu, sizeof g_cpu, 1, file) == 1 && fwrite(&g_frame_count, 8, 1, file) == 1 &&
           fwrite(&g_cycle_accumulator, 4, 1, file) == 1 && fwrite(&g_vblank_threshold, 4, 1, file) == 1 &&
           fwrite(&latch, 1, 1, file) == 1;
}

namespace {
void read_state_section(FILE* file) {
    // Unchecked by design: a file cut short shows at the caller's next read.
    uint8_t latch = 0;
    if (fread(&g_cpu, sizeof g_cpu, 1, file) != 1) return;
    if (fread(&g_frame_count, 8, 1, file) != 1) return;
    if (fread(&g_cycle_accumulator, 4, 1, file) != 1) return;
    if (fread(&g_vblank_threshold, 4, 1, file) != 1) return;
    if (fread(&latch, 1, 1, file) != 1) return;
    s_own_vint_latched = latch != 0;
}
}  // namespace

void glue_load_state(FILE* file) {
    read_state_section(file);
    glue_account_rearm();
}

// ---------------------------------------------------------------------------
// Rollback "sched".

size_t glue_rb_sched_save(uint8_t* dst, size_t cap) {
    if (!dst) return kGlueRbSchedSize;
    if (cap < kGlueRbSchedSize) return 0;
    memset(dst, 0, kGlueRbSchedSize);
    SchedSaver io{dst};
    sched_walk(io);
    return kGlueRbSchedSize;
}

int glue_rb_sched_load(const uint8_t* src, size_t len) {
    if (!src || len != kGlueRbSchedSize) return 0;
    SchedLoader io{src};
    sched_walk(io);
    glue_account_rearm();
    return 1;
}

// ---------------------------------------------------------------------------
// Rollback "exec": chain head u64, snapshot length n u32, n snapshot bytes,
// then the tag over all of them.

size_t glue_rb_exec_save(uint8_t* dst, size_t cap) {
    size_t b = s_game_fiber ? fiber_snapshot_bound(s_game_fiber) : 0;
    size_t need = kExecHead + b + kExecTag;
    if (!dst) return need;
    if (cap < need) return 0;
    size_t n = 0;
    if (b) {
        n = fiber_snapshot_save(s_game_fiber, dst + kExecHead, cap - kExecHead - kExecTag);
        if (n == 0) return 0;
    }
    le_put64(dst, reinterpret_cast<uintptr_t>(recomp_tail_frame_get()));
    le_put32(dst + 8, static_cast<uint32_t>(n));
    const unsigned char* key = exec_key();
    if (key) crypto_auth(dst + kExecHead + n, dst, kExecHead + n, key);
    else std::memset(dst + kExecHead + n, 0, kExecTag);
    return kExecHead + n + kExecTag;
}

int glue_rb_exec_load(const uint8_t* src, size_t len) {
    if (!src || len < kExecHead + kExecTag) return 0;
    size_t n = le_get32(src + 8);
    if (len != kExecHead + n + kExecTag) return 0;
    // Nothing of the section is looked at before its tag verifies.
    const unsigned char* key = exec_key();
    if (!key || crypto_auth_verify(src + kExecHead + n, src, kExecHead + n, key) != 0) return 0;
    if (n != 0) {
        if (!s_game_fiber) return 0;
        if (fiber_snapshot_load(s_game_fiber, src + kExecHead, n) != 0) return 0;
    }
    recomp_tail_frame_set(reinterpret_cast<RecompTailFrame*>(static_cast<uintptr_t>(le_get64(src))));
    return 1;
}

void rb_exec_visit(int pending, uint32_t addr, void* user) {
    auto* h = static_cast<uint64_t*>(user);
    *h = fnv1a64_le(*h, static_cast<uint32_t>(pending), 4);
    *h = fnv1a64_le(*h, addr & 0xFFFFFF, 4);
}

uint64_t glue_rb_exec_digest(uint64_t h) {
    h = fnv1a64_le(h, static_cast<uint32_t>(s_yield_site), 4);
    h = fnv1a64_le(h, static_cast<uint32_t>(s_game_running), 4);
    h = fnv1a64_le(h, s_game_fiber_resume_pc, 4);
    recomp_tail_frame_walk(rb_exec_visit, &h);
    return h;
}
