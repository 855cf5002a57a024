// The runtime's pieces of the saved states: the state-file section (raw
// register file and counters), the rollback "sched" record (the whole
// scheduler and accounting state) and the rollback "exec" section (the
// suspended game fiber's stack image and the dispatcher chain head), and the
// authentication of the rollback blob that carries them.
//
// "exec" holds host addresses and a raw native stack, which mean something
// only inside the process that made them, and which the process would jump
// through on the next resume. Every other section of the blob describes the
// same moment as that stack: a scheduler record, registers or work RAM from
// another moment, or changed on disk, would resume the stack into a state it
// was never in. A blob is therefore trusted whole or not at all. It carries
// one MAC (keyed BLAKE2b-256) over all its bytes, and over whatever the
// caller binds to it (a state file binds its portable sections), in the
// last 32 bytes of its "exec" section, under a key drawn once per process
// (drawn again in a forked child) that never leaves its memory. Only a blob
// whose tag verifies lets its "exec" section be loaded, so a changed byte
// anywhere, a section spliced in from another save, or a blob made up by
// anybody who has read a state file is never resumed; the caller then falls
// back to the portable resume at a 68000 address.
//
// Every load also checks the runtime's own fields against the values they
// can hold between two frames, when states are taken, before it changes
// anything: a flag is 0 or 1, a carried clock fraction is below its
// denominator, no interrupt handler or chunk is running, no watchdog is
// about to fire.
#include <pthread.h>
#include <sodium.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "game_spec.h"
#include "glue_internal.h"
#include "m68k_decoder.h"
#include "util/fnv1a64.h"
#include "util/le_bytes.h"

namespace {

// ---------------------------------------------------------------------------
// The values a field may hold in a saved state, inclusive.

struct Range {
    int64_t lo;
    int64_t hi;
};

constexpr Range kAny{INT64_MIN, INT64_MAX};
constexpr Range kFlag{0, 1};
// Set only while an interrupt handler or a chunk runs; a state is never
// taken then.
constexpr Range kNeverBetweenFrames{0, 0};
constexpr Range kAddress{0, 0xFFFFFF};
constexpr Range kYieldSite{GLUE_YIELD_NONE, GLUE_YIELD_HALT};
// The accumulator is held at its ceiling; the V-blank threshold lies within
// the frame, before the mark past which every instruction checks the budget.
constexpr Range kAccumulator{0, kAccumulatorCeiling};
constexpr Range kThreshold{1, kBudgetCheckAccumulator};
// Native levels still to unwind, or stack bytes a split routine moved: no
// more than the return addresses or bytes that work RAM can hold.
constexpr Range kUnwindLevels{0, kRamSize};
constexpr Range kSplitStack{-static_cast<int64_t>(kRamSize), kRamSize};
// An interrupt level the machine raises, or none.
constexpr Range kIrqLevel{0, 6};
// Cycles of interrupt service still to be paid back by the game's next
// lines: more than 256 frames of them would stop the game for seconds,
// which no handler does.
constexpr Range kIrqDebt{0, 256 * 262 * 610};
// Budget cycles carried from chunk to chunk, owed or given back.
constexpr Range kBudgetCarry{-kBudgetCarryLimit, kBudgetCarryLimit};
// The spin detector counts up to one past its limit, where it yields.
constexpr Range kSpinCount{0, kSpinLimit + 1};
constexpr Range kPollStreak{0, INT32_MAX};
// At the limit the bus watchdog ends the process.
constexpr Range kWatchdog{0, kBusWatchdogLimit - 1};
// No widescreen game runs on this build; the host keeps the margin 0.
constexpr Range kWideMargin{0, 0};

bool in_range(int64_t v, Range r) { return v >= r.lo && v <= r.hi; }

// An interrupt level is 0, 4 or 6.
bool irq_level_ok(int64_t v) { return v == 0 || v == 4 || v == 6; }

// ---------------------------------------------------------------------------
// "sched": one walk over the fields serves saving, checking and loading.

struct SchedSaver {
    uint8_t* p;
    template <class T>
    void v(size_t off, T& x, Range = kAny) {
        memcpy(p + off, &x, sizeof x);
    }
    template <class T>
    void level(size_t off, T& x) {
        v(off, x);
    }
    void low32(size_t off, uint64_t& x) {
        auto lo = static_cast<uint32_t>(x);
        memcpy(p + off, &lo, 4);
    }
    void rte_ptr(size_t off) {
        int32_t dummy = g_rte_pending_ptr == &s_rte_dummy ? 1 : 0;
        memcpy(p + off, &dummy, 4);
    }
    void clock(size_t rem_off, size_t num_off, size_t den_off) {
        v(rem_off, s_main_cpu_clock.remainder);
        v(num_off, s_main_cpu_speed_num);
        v(den_off, s_main_cpu_speed_den);
    }
};

// Reads the fields from the record without changing anything and notes the
// first that is out of its range.
struct SchedChecker {
    const uint8_t* p;
    const char* bad = nullptr;
    size_t bad_off = 0;
    template <class T>
    int64_t get(size_t off) {
        T x;
        memcpy(&x, p + off, sizeof x);
        return static_cast<int64_t>(x);
    }
    void fail(size_t off) {
        if (!bad) bad_off = off;
        bad = "out of range";
    }
    template <class T>
    void v(size_t off, T&, Range r = kAny) {
        if (!in_range(get<T>(off), r)) fail(off);
    }
    template <class T>
    void level(size_t off, T&) {
        if (!irq_level_ok(get<T>(off))) fail(off);
    }
    void low32(size_t, uint64_t&) {}
    void rte_ptr(size_t off) {
        if (!in_range(get<int32_t>(off), kFlag)) fail(off);
    }
    // The carried fraction of the 68000's clock lies below its denominator;
    // more would hand the next scanline a budget of millions of cycles.
    void clock(size_t rem_off, size_t num_off, size_t den_off) {
        const int64_t rem = get<uint32_t>(rem_off), num = get<uint32_t>(num_off), den = get<uint32_t>(den_off);
        if (num < 1) fail(num_off);
        if (den < 1) fail(den_off);
        else if (rem >= den) fail(rem_off);
    }
};

struct SchedLoader {
    const uint8_t* p;
    template <class T>
    void v(size_t off, T& x, Range = kAny) {
        memcpy(&x, p + off, sizeof x);
    }
    template <class T>
    void level(size_t off, T& x) {
        v(off, x);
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
    void clock(size_t rem_off, size_t num_off, size_t den_off) {
        v(rem_off, s_main_cpu_clock.remainder);
        v(num_off, s_main_cpu_speed_num);
        v(den_off, s_main_cpu_speed_den);
    }
};

static_assert(sizeof(GlueYieldSite) == 4 && sizeof(unsigned) == 4 && sizeof(int) == 4);

template <class Io>
void sched_walk(Io& io) {
    io.v(0, g_frame_count);
    io.v(8, g_cycle_accumulator, kAccumulator);
    io.v(12, g_vblank_threshold, kThreshold);
    io.v(16, g_audio_cycle_counter);
    io.v(20, g_68k_stamp_rebase);
    io.low32(24, g_hybrid_cycle_counter);
    io.v(28, g_ws_margin, kWideMargin);
    io.v(32, g_controller1_buttons);
    io.v(33, g_controller2_buttons);
    io.v(36, s_vblank_fired_this_frame, kFlag);
    io.v(40, s_vblank_executed_this_frame, kFlag);
    io.v(44, s_rte_real, kUnwindLevels);
    io.v(48, s_rte_dummy, kUnwindLevels);
    io.rte_ptr(52);
    io.v(56, g_early_return, kFlag);
    io.v(60, s_in_vblank_service, kNeverBetweenFrames);
    io.v(64, s_game_running, kFlag);
    io.v(68, s_game_fiber_resume_pc, kAddress);
    io.v(72, s_yield_site, kYieldSite);
    io.clock(76, 80, 84);  // s_main_cpu_clock.remainder, s_main_cpu_speed_num, s_main_cpu_speed_den
    io.v(88, s_irq_in_progress, kFlag);
    io.v(92, s_cycle_budget);
    io.v(96, s_game_yielded_vblank, kFlag);
    io.v(100, s_irq_cycle_debt, kIrqDebt);
    io.level(104, s_irq_cycle_debt_level);
    io.v(108, s_budget_cyc_seen);
    // Once game_yielded_break, always 0: states saved before the budget was
    // carried hold 0 here, which is what they carried.
    io.v(112, s_budget_carry, kBudgetCarry);
    io.v(116, s_interleave_active, kNeverBetweenFrames);
    io.low32(120, s_chunk_cycles);
    io.v(124, s_own_vint_latched, kFlag);
    io.level(128, s_pending_irq);
    io.v(132, s_state_requested, kFlag);
    io.v(136, s_state_parked, kFlag);
    io.v(140, s_spin_addr, kAddress);
    io.v(144, s_spin_count, kSpinCount);
    io.v(148, s_z80poll_last_addr, kAddress);
    io.v(152, s_z80poll_streak, kPollStreak);
    io.v(156, s_in_floor, kFlag);
    io.v(160, s_watchdog_counter, kWatchdog);
    io.v(164, g_split_sp_popped, kSplitStack);
}

// ---------------------------------------------------------------------------
// The key that authenticates rollback blobs.

constexpr size_t kExecHead = 12;  // chain head u64, snapshot length u32
static_assert(kGlueRbMacSize == crypto_generichash_BYTES && crypto_generichash_KEYBYTES == 32);
static_assert(kGlueRbMarkSize >= crypto_generichash_BYTES_MIN);

// Guarded memory that is locked against swapping and left out of core
// dumps; null when no key could be had (nothing is then authenticated).
unsigned char* s_blob_key;

void draw_blob_key() {
    if (s_blob_key) crypto_generichash_keygen(s_blob_key);
}

const unsigned char* blob_key() {
    static bool made = [] {
        if (sodium_init() < 0) return false;
        s_blob_key = static_cast<unsigned char*>(sodium_malloc(crypto_generichash_KEYBYTES));
        draw_blob_key();
        // A forked child shares the parent's memory image but is another
        // process: it must not accept the parent's blobs, nor the parent its.
        pthread_atfork(nullptr, nullptr, draw_blob_key);
        return true;
    }();
    (void)made;
    return s_blob_key;
}

// The blob whose tag verified last, by address: only its own "exec" section
// may be loaded, once.
uintptr_t s_verified_lo;
uintptr_t s_verified_end;
// The longest blob this process has sealed: no blob longer than that can
// verify here, so a state file's longer blob is never read to find out.
size_t s_longest_sealed;

// Whether a whole tag fits in `blob` at `tag_at`.
bool tag_fits(const uint8_t* blob, size_t len, size_t tag_at) {
    return blob && tag_at <= len && len - tag_at >= kGlueRbTagSize;
}

// This process's mark: a value of its key alone, the same for every blob it
// seals and, short of a 2^-128 chance, no other process's.
bool process_mark(unsigned char out[kGlueRbMarkSize]) {
    const unsigned char* key = blob_key();
    if (!key) return false;
    static const unsigned char kWhat[] = "the mark of this process's rollback blobs";
    crypto_generichash(out, kGlueRbMarkSize, kWhat, sizeof kWhat - 1, key, crypto_generichash_KEYBYTES);
    return true;
}

// The MAC of `blob` (its mark included, its MAC bytes taken as zero),
// followed by the bound bytes; the lengths of both come first, so no two
// inputs run together.
bool blob_mac(unsigned char out[kGlueRbMacSize], const uint8_t* blob, size_t len, size_t tag_at, const void* bound,
              size_t bound_len) {
    const unsigned char* key = blob_key();
    if (!key || !tag_fits(blob, len, tag_at) || (bound_len && !bound)) return false;
    static const uint8_t kZeroMac[kGlueRbMacSize] = {};
    const size_t mac_at = tag_at + kGlueRbMarkSize;
    uint8_t lengths[16];
    le_put64(lengths, len);
    le_put64(lengths + 8, bound_len);
    crypto_generichash_state st;
    crypto_generichash_init(&st, key, crypto_generichash_KEYBYTES, kGlueRbMacSize);
    crypto_generichash_update(&st, lengths, sizeof lengths);
    crypto_generichash_update(&st, blob, mac_at);
    crypto_generichash_update(&st, kZeroMac, kGlueRbMacSize);
    crypto_generichash_update(&st, blob + mac_at + kGlueRbMacSize, len - mac_at - kGlueRbMacSize);
    if (bound_len) crypto_generichash_update(&st, static_cast<const unsigned char*>(bound), bound_len);
    crypto_generichash_final(&st, out, kGlueRbMacSize);
    return true;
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

int glue_load_state(FILE* file) {
    // Read whole and checked before anything changes: the counters get the
    // ranges the "sched" record gives them, so that a state loaded here can
    // always be taken and put back as a rollback blob.
    M68KState cpu;
    uint64_t frames = 0;
    uint32_t accumulator = 0, threshold = 0;
    uint8_t latch = 0;
    if (fread(&cpu, sizeof cpu, 1, file) != 1 || fread(&frames, 8, 1, file) != 1 ||
        fread(&accumulator, 4, 1, file) != 1 || fread(&threshold, 4, 1, file) != 1 || fread(&latch, 1, 1, file) != 1)
        return 0;
    if (!in_range(accumulator, kAccumulator) || !in_range(threshold, kThreshold)) return 0;
    g_cpu = cpu;
    g_frame_count = frames;
    g_cycle_accumulator = accumulator;
    g_vblank_threshold = threshold;
    s_own_vint_latched = latch != 0;
    glue_account_rearm();
    return 1;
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
    SchedChecker check{src};
    sched_walk(check);
    if (check.bad) return 0;
    SchedLoader io{src};
    sched_walk(io);
    glue_account_rearm();
    return 1;
}

// ---------------------------------------------------------------------------
// Rollback "exec": chain head u64, snapshot length n u32, n snapshot bytes,
// then the blob's tag (written by glue_rb_blob_seal once the whole blob
// exists; zero until then).

size_t glue_rb_exec_save(uint8_t* dst, size_t cap) {
    size_t b = s_game_fiber ? fiber_snapshot_bound(s_game_fiber) : 0;
    size_t need = kExecHead + b + kGlueRbTagSize;
    if (!dst) return need;
    if (cap < need) return 0;
    size_t n = 0;
    if (b) {
        n = fiber_snapshot_save(s_game_fiber, dst + kExecHead, cap - kExecHead - kGlueRbTagSize);
        if (n == 0) return 0;
    }
    le_put64(dst, reinterpret_cast<uintptr_t>(recomp_tail_frame_get()));
    le_put32(dst + 8, static_cast<uint32_t>(n));
    std::memset(dst + kExecHead + n, 0, kGlueRbTagSize);
    return kExecHead + n + kGlueRbTagSize;
}

size_t glue_rb_exec_most() {
    uintptr_t lo = 0, top = 0;
    const size_t stack =
        s_game_fiber && fiber_stack_range(s_game_fiber, &lo, &top) == 0 ? top - lo : kGameStackBytes;
    return kExecHead + kFiberSnapHeader + stack + kGlueRbTagSize;
}

int glue_rb_exec_load(const uint8_t* src, size_t len) {
    // Nothing of the section is looked at unless it ends a blob whose tag
    // just verified.
    const auto at = reinterpret_cast<uintptr_t>(src);
    const bool verified = src && s_verified_end != 0 && at >= s_verified_lo && len <= s_verified_end - at &&
                          at + len == s_verified_end;
    glue_rb_blob_forget();
    if (!verified || len < kExecHead + kGlueRbTagSize) return 0;
    size_t n = le_get32(src + 8);
    if (len != kExecHead + n + kGlueRbTagSize) return 0;
    if (n != 0) {
        if (!s_game_fiber) return 0;
        if (fiber_snapshot_load(s_game_fiber, src + kExecHead, n) != 0) return 0;
    }
    recomp_tail_frame_set(reinterpret_cast<RecompTailFrame*>(static_cast<uintptr_t>(le_get64(src))));
    return 1;
}

// ---------------------------------------------------------------------------
// Blob authentication.

int glue_rb_blob_seal(uint8_t* blob, size_t len, size_t tag_at, const void* bound, size_t bound_len) {
    unsigned char mark[kGlueRbMarkSize], mac[kGlueRbMacSize];
    if (!tag_fits(blob, len, tag_at) || !process_mark(mark)) return 0;
    std::memcpy(blob + tag_at, mark, kGlueRbMarkSize);
    if (!blob_mac(mac, blob, len, tag_at, bound, bound_len)) return 0;
    std::memcpy(blob + tag_at + kGlueRbMarkSize, mac, kGlueRbMacSize);
    s_longest_sealed = std::max(s_longest_sealed, len);
    return 1;
}

size_t glue_rb_longest_sealed() { return s_longest_sealed; }

int glue_rb_blob_verify(const uint8_t* blob, size_t len, size_t tag_at, const void* bound, size_t bound_len) {
    glue_rb_blob_forget();
    unsigned char mac[kGlueRbMacSize];
    if (!blob_mac(mac, blob, len, tag_at, bound, bound_len)) return 0;
    if (sodium_memcmp(mac, blob + tag_at + kGlueRbMarkSize, kGlueRbMacSize) != 0) return 0;
    s_verified_lo = reinterpret_cast<uintptr_t>(blob);
    s_verified_end = s_verified_lo + tag_at + kGlueRbTagSize;
    return 1;
}

int glue_rb_blob_marked_here(const uint8_t* blob, size_t len, size_t tag_at) {
    unsigned char mark[kGlueRbMarkSize];
    if (!tag_fits(blob, len, tag_at) || !process_mark(mark)) return 0;
    return sodium_memcmp(mark, blob + tag_at, kGlueRbMarkSize) == 0 ? 1 : 0;
}

void glue_rb_blob_forget() {
    s_verified_lo = 0;
    s_verified_end = 0;
}

// ---------------------------------------------------------------------------
// Where the suspended game fiber stands. Each dispatcher frame is one call
// level of the game, and its address is the routine that level runs now (a
// jump replaces it), so the innermost level that runs a routine of the
// game's sequence tells which screen or loop the game is in: levels inside
// it are calls that come back to it; levels outside it, if any, belong to
// a sequence it left for good by a jump.

namespace {

struct SiteSearch {
    const GameResumeSite* site = nullptr;
};

void find_site(int, uint32_t addr, void* user) {
    auto* search = static_cast<SiteSearch*>(user);
    if (search->site) return;
    for (int i = 0; i < g_game_spec.resume_site_count; ++i) {
        if (g_game_spec.resume_sites[i].routine == (addr & 0xFFFFFF)) {
            search->site = &g_game_spec.resume_sites[i];
            return;
        }
    }
}

}  // namespace

int glue_fiber_resumable_at(uint32_t resume_pc) {
    if (resume_pc == 0) return 0;
    if (!g_game_spec.resume_sites || g_game_spec.resume_site_count <= 0) return 1;
    SiteSearch search;
    recomp_tail_frame_walk(find_site, &search);
    return search.site && search.site->resume_pc == (resume_pc & 0xFFFFFF) ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Where the game stands, read from its 68000 stack. JSR and BSR push the
// address of the instruction after them, so the stack holds one return
// address per call level the game waits on, innermost first, among the
// registers and values the routines keep there. The level that runs shows
// nothing of itself there; but the return address of its last call, popped
// when that call came back, stays just below the stack pointer until the
// level pushes something again.

namespace {

constexpr uint32_t kWorkRam = 0xFF0000;
constexpr uint32_t kRamTop = 0x1000000;

GenesisRom image_view() {
    GenesisRom image{};
    image.rom_data = g_rom;
    image.rom_size = g_rom_size;
    return image;
}

// Whether an instruction of the image that ends at `ret` is a call (BSR or
// JSR, two to six bytes long).
bool follows_a_call(uint32_t ret) {
    const GenesisRom image = image_view();
    for (uint32_t length = 2; length <= 6 && length <= ret; length += 2) {
        M68KInstr ins;
        if (m68k_decode_68000(&image, ret - length, &ins) && ins.byte_length == length && m68k_is_call(&ins))
            return true;
    }
    return false;
}

// The site whose code a call returns to at `ret`, or null.
const GameResumeSite* site_returned_to(uint32_t ret) {
    for (int i = 0; i < g_game_spec.resume_site_count; ++i) {
        const GameResumeSite& s = g_game_spec.resume_sites[i];
        if (ret > s.routine && ret <= s.end) return follows_a_call(ret) ? &s : nullptr;
    }
    return nullptr;
}

// Whether the routine of `site`, from `from` on, can only make a call:
// every path through its code reaches a JSR or BSR before it could leave
// the code (a jump, a branch or a run past its end, a return, a trap) or
// use the stack pointer (m68k_uses_stack_pointer). Then a level whose last call returned to `from`,
// and that has pushed nothing since, still runs that routine.
bool only_calls_ahead(const GameResumeSite& site, uint32_t from) {
    const GenesisRom image = image_view();
    std::vector<uint32_t> todo = {from};
    std::vector<uint32_t> seen;
    while (!todo.empty()) {
        const uint32_t at = todo.back();
        todo.pop_back();
        if (at < site.routine || at >= site.end) return false;
        if (std::find(seen.begin(), seen.end(), at) != seen.end()) continue;
        seen.push_back(at);
        M68KInstr ins;
        if (!m68k_decode_68000(&image, at, &ins)) return false;
        if (m68k_is_call(&ins)) continue;
        if (m68k_uses_stack_pointer(&ins)) return false;
        switch (ins.mnemonic) {
            case MN_BRA: case MN_JMP:
                if (!ins.has_target) return false;
                todo.push_back(ins.target_addr);
                break;
            case MN_Bcc: case MN_DBcc:
                if (!ins.has_target) return false;
                todo.push_back(ins.target_addr);
                todo.push_back(at + ins.byte_length);
                break;
            case MN_RTS: case MN_RTE: case MN_RTR: case MN_TRAP: case MN_TRAPV: case MN_CHK: case MN_STOP:
            case MN_RESET: case MN_ILLEGAL: case MN_OTHER:
                return false;
            default:
                todo.push_back(at + ins.byte_length);
                break;
        }
    }
    return true;
}

uint32_t stack_long(const uint8_t* ram, uint32_t at) {
    const uint8_t* p = ram + (at - kWorkRam);
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
           p[3];
}

bool takes_up(const GameResumeSite& site, uint32_t resume_pc) {
    return site.resume_pc != 0 && site.resume_pc == (resume_pc & 0xFFFFFF);
}

}  // namespace

int glue_stack_resumable_at(const uint8_t* ram, uint32_t sp, uint32_t resume_pc) {
    if (resume_pc == 0) return 0;
    if (!g_game_spec.resume_sites || g_game_spec.resume_site_count <= 0) return 1;
    uint32_t top = sp & 0xFFFFFF;
    if (top == 0) top = kRamTop;  // nothing pushed: the first push lands at $FFFFFC
    if (top < kWorkRam || (top & 1) != 0) return 0;
    // The running level: when its last call returned into a site's code and
    // the site can only call again from there, it runs that site; when that
    // site could have gone on elsewhere without a call, the stack cannot
    // tell where.
    if (top - 4 >= kWorkRam) {
        const uint32_t last = stack_long(ram, top - 4);
        if (const GameResumeSite* site = site_returned_to(last))
            return only_calls_ahead(*site, last) && takes_up(*site, resume_pc) ? 1 : 0;
    }
    // Otherwise it is taken to run a routine outside the game's sequence,
    // called by the innermost level that waits on a call from a site's code
    // (a routine of the sequence it jumped to that has not called anything
    // yet is not seen).
    for (uint32_t at = top; at + 4 <= kRamTop; at += 2) {
        if (const GameResumeSite* site = site_returned_to(stack_long(ram, at))) return takes_up(*site, resume_pc) ? 1 : 0;
    }
    return 0;
}

// ---------------------------------------------------------------------------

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
