// The runtime's pieces of the saved states: the state-file section (raw
// register file and counters), the rollback "sched" record (the whole
// scheduler and accounting state) and the rollback "exec" section (the
// suspended game fiber's stack image and the dispatcher chain head).
//
// "exec" holds host addresses and a raw native stack, which mean something
// only inside the process that made them. It therefore ends with an
// identity trailer, a random value drawn once per process (drawn again in a
// forked child) and the identity of the build, and a load refuses any
// section whose trailer is not this process's. The caller then falls back
// to the portable resume at a 68000 address.
#include <link.h>
#include <pthread.h>
#include <sys/random.h>
#include <time.h>
#include <unistd.h>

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
// Identity of this process and of this build, for the "exec" trailer.

constexpr size_t kExecHead = 12;     // chain head u64, snapshot length u32
constexpr size_t kExecTrailer = 16;  // process value u64, build identity u64

uint64_t s_process_value;

void draw_process_value() {
    uint64_t v = 0;
    if (getrandom(&v, sizeof v, 0) != static_cast<ssize_t>(sizeof v)) {
        // No entropy source: mix what differs between processes.
        struct timespec ts {};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        uint64_t mix[4] = {static_cast<uint64_t>(getpid()), static_cast<uint64_t>(ts.tv_sec),
                           static_cast<uint64_t>(ts.tv_nsec), reinterpret_cast<uintptr_t>(&v)};
        v = fnv1a64_update(kFnv1a64Basis, mix, sizeof mix);
    }
    s_process_value = v | 1;  // never 0, so an all-zero trailer never matches
}

uint64_t process_value() {
    static bool drawn = [] {
        draw_process_value();
        // A forked child shares the parent's memory image but is another
        // process: it must not accept the parent's sections, nor the
        // parent its.
        pthread_atfork(nullptr, nullptr, draw_process_value);
        return true;
    }();
    (void)drawn;
    return s_process_value;
}

int build_id_note(struct dl_phdr_info* info, size_t, void* out) {
    auto* h = static_cast<uint64_t*>(out);
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_NOTE) continue;
        auto p = reinterpret_cast<const uint8_t*>(info->dlpi_addr + ph.p_vaddr);
        size_t off = 0;
        while (off + sizeof(ElfW(Nhdr)) <= ph.p_memsz) {
            const auto* n = reinterpret_cast<const ElfW(Nhdr)*>(p + off);
            size_t name_at = off + sizeof(ElfW(Nhdr));
            size_t desc_at = name_at + ((n->n_namesz + 3) & ~3u);
            if (n->n_type == NT_GNU_BUILD_ID && n->n_namesz == 4 && memcmp(p + name_at, "GNU", 4) == 0) {
                *h = fnv1a64_update(*h, p + desc_at, n->n_descsz);
                return 1;
            }
            off = desc_at + ((n->n_descsz + 3) & ~3u);
        }
    }
    return 1;  // only the main program is looked at
}

// The linker's build-id of the executable, or, when it has none, the time
// this file was compiled.
uint64_t build_identity() {
    static const uint64_t id = [] {
        uint64_t h = kFnv1a64Basis;
        uint64_t before = h;
        dl_iterate_phdr(build_id_note, &h);
        if (h == before) {
            static const char stamp[] = __DATE__ " " __TIME__ " " __VERSION__;
            h = fnv1a64_update(h, stamp, sizeof stamp);
        }
        return h;
    }();
    return id;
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
// then the trailer (process value u64, build identity u64).

size_t glue_rb_exec_save(uint8_t* dst, size_t cap) {
    size_t b = s_game_fiber ? fiber_snapshot_bound(s_game_fiber) : 0;
    size_t need = kExecHead + b + kExecTrailer;
    if (!dst) return need;
    if (cap < need) return 0;
    size_t n = 0;
    if (b) {
        n = fiber_snapshot_save(s_game_fiber, dst + kExecHead, cap - kExecHead - kExecTrailer);
        if (n == 0) return 0;
    }
    le_put64(dst, reinterpret_cast<uintptr_t>(recomp_tail_frame_get()));
    le_put32(dst + 8, static_cast<uint32_t>(n));
    le_put64(dst + kExecHead + n, process_value());
    le_put64(dst + kExecHead + n + 8, build_identity());
    return kExecHead + n + kExecTrailer;
}

int glue_rb_exec_load(const uint8_t* src, size_t len) {
    if (!src || len < kExecHead + kExecTrailer) return 0;
    size_t n = le_get32(src + 8);
    if (len != kExecHead + n + kExecTrailer) return 0;
    if (le_get64(src + kExecHead + n) != process_value() || le_get64(src + kExecHead + n + 8) != build_identity())
        return 0;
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
