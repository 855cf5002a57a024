// What happens when the dispatcher meets an address without a translated
// routine: the interpreter floor may run it as a capsule, accepted only when
// it returns to the address on top of the 68000 stack; a capsule that cannot
// run or returns elsewhere is declined and its address blacklisted. Every
// miss the floor did not take is classified (an interior label of an
// existing routine, or a plain miss), printed once and recorded as evidence.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game_spec.h"
#include "genesis_runtime.h"
#include "m68k_interp.h"
#include "recomp_dispatch.h"
#include "runtime_evidence.h"

uint32_t g_miss_count_any;
uint32_t g_miss_last_addr;
uint64_t g_miss_last_frame;
uint32_t g_miss_unique_addrs[kMissUniqueMax];
int g_miss_unique_count;
uint32_t s_interp_seen[kInterpSeenMax];
int s_interp_seen_count;
uint32_t s_floor_bl[kFloorBlacklistMax];
int s_floor_bl_count;
int s_floor_unsafe_count;
int s_in_floor;
int s_floor_enabled = -1;

void runtime_evidence_reset_misses() {
    g_miss_count_any = 0;
    g_miss_last_addr = 0;
    g_miss_last_frame = 0;
    std::memset(g_miss_unique_addrs, 0, sizeof g_miss_unique_addrs);
    g_miss_unique_count = 0;
    std::memset(s_interp_seen, 0, sizeof s_interp_seen);
    s_interp_seen_count = 0;
    std::memset(s_floor_bl, 0, sizeof s_floor_bl);
    s_floor_bl_count = 0;
    s_floor_unsafe_count = 0;
    s_in_floor = 0;
    s_floor_enabled = -1;
}

namespace {

constexpr uint32_t kAddrMask = 0xFFFFFF;
constexpr uint32_t kRamStart = 0xFF0000;
constexpr uint32_t kCartAreaEnd = 0x400000;
constexpr uint16_t kBraW = 0x6000;
constexpr const char* kUnsafeReason = "capsule exit_pc != native loose-A7 return";

// Addresses from here up are outside the cartridge program.
uint32_t rom_limit() { return g_game_spec.expected_rom_size ? g_game_spec.expected_rom_size : kCartAreaEnd; }

bool contains(const uint32_t* list, int count, uint32_t addr) {
    for (int i = 0; i < count; ++i)
        if (list[i] == addr) return true;
    return false;
}

// Appends when there is room; a full list simply stops remembering.
void remember(uint32_t* list, int* count, int cap, uint32_t addr) {
    if (*count < cap) list[(*count)++] = addr;
}

// "1", "y", "Y" and words beginning "on" (any case) switch the floor on;
// anything else, "off" included, switches it off.
bool floor_value_on(const char* v) {
    const char c = v[0];
    if (c == '1' || c == 'y' || c == 'Y') return true;
    if (c == 'o' || c == 'O') return !(v[1] == 'f' || v[1] == 'F');
    return false;
}

bool floor_on() {
    if (s_floor_enabled < 0) {
        if (const char* v = std::getenv("GENESIS_FLOOR")) {
            s_floor_enabled = floor_value_on(v) ? 1 : 0;
            std::fprintf(stderr, "[FLOOR] %s via GENESIS_FLOOR=%s\n", s_floor_enabled ? "ENABLED" : "DISABLED", v);
        } else {
            s_floor_enabled = g_game_spec.tier3_floor_default ? 1 : 0;
            if (s_floor_enabled) std::fprintf(stderr, "[FLOOR] ENABLED by game spec default\n");
        }
    }
    return s_floor_enabled == 1;
}

// Where the capsule for `addr` starts, or 0 when no capsule is tried: a
// cartridge address below the ROM limit runs itself; a work-RAM address
// runs what its RAM jump chain leads to, unless that lies outside the
// program, where the RAM code itself runs.
uint32_t capsule_entry(uint32_t a, uint32_t limit) {
    uint32_t entry;
    if (a <= 0xFEFFFF) {
        if (a == 0 || a >= limit) return 0;
        entry = a;
    } else {
        const uint32_t t = recomp_resolve_ram_trampoline(a);
        if (t == 0) return 0;
        entry = ((t & 1) || (t >= limit && t < kRamStart)) ? a : t;
    }
    return (entry & 1) ? 0 : entry;
}

// An accepted capsule: the missed entry and every JMP target it executed
// inside the program become floor-coverage evidence.
void record_coverage(uint32_t addr, uint32_t limit) {
    const uint32_t a = addr & kAddrMask;
    char note[32];
    if (a < limit) {
        note[0] = '\0';
        if (addr != a) std::snprintf(note, sizeof note, "floor_entry $%06X", a);
        runtime_evidence_add(RT_EVIDENCE_FLOOR_COVERAGE, a, g_frame_count, note);
    }
    for (int i = 0; i < g_m68ki_discover_count; ++i) {
        const uint32_t t = g_m68ki_discover[i] & kAddrMask;
        if (t >= limit) continue;
        note[0] = '\0';
        if (t != a) std::snprintf(note, sizeof note, "floor_entry $%06X", a);
        runtime_evidence_add(RT_EVIDENCE_FLOOR_COVERAGE, t, g_frame_count, note);
    }
    runtime_evidence_sync(RT_EVIDENCE_FLOOR_COVERAGE);
}

void record_unsafe(uint32_t a, uint32_t entry, uint32_t exit_pc, uint32_t ret) {
    s_floor_unsafe_count += 1;
    const uint32_t a7 = g_cpu.A[7] & kAddrMask;
    std::fprintf(stderr,
                 "[FLOOR][UNSAFE] miss $%06X (ran $%06X): %s \xE2\x80\x94 exit_pc=$%06X expected_ret=$%06X A7=$%06X "
                 "frame=%" PRIu64 " \xE2\x80\x94 declined\n",
                 a, entry, kUnsafeReason, exit_pc, ret, a7, g_frame_count);
    char note[200];
    std::snprintf(note, sizeof note,
                  "run_at $%06X exit_pc $%06X expected_ret $%06X A7 $%06X D0 $%08X D1 $%08X A0 $%08X A1 $%08X "
                  "SR $%04X: %s",
                  entry, exit_pc, ret, a7, g_cpu.D[0], g_cpu.D[1], g_cpu.A[0], g_cpu.A[1], g_cpu.SR, kUnsafeReason);
    if (runtime_evidence_add(RT_EVIDENCE_FLOOR_UNSAFE, a, g_frame_count, note))
        runtime_evidence_sync(RT_EVIDENCE_FLOOR_UNSAFE);
}

// Runs the capsule. True when it was accepted (its effects stand and the
// miss needs no report); false when it was declined or not tried.
//
// A declined capsule has its registers put back, but what it wrote stays
// written. Undoing only its work-RAM writes would not give back the state
// before the call: its VDP, Z80 and sound-port writes cannot be taken back,
// and a capsule may give control to the scheduler in the middle, where
// interrupt handlers, trainer pokes, state saves and rollback snapshots see
// and change the same RAM. A journal would have to tell those writes apart
// and would itself have to be part of the saved state for a rollback into
// the capsule to stay deterministic. The miss is reported as unsafe instead,
// so each one can be found and fixed at its cause.
bool try_capsule(uint32_t addr, uint32_t limit) {
    const uint32_t a = addr & kAddrMask;
    if (!floor_on() || s_in_floor || contains(s_floor_bl, s_floor_bl_count, a)) return false;
    // A jump made with bytes of the routine's own still pushed above its
    // return address (the negative split count the jumps before it handed
    // on) returns past them: its return address lies that far up the stack.
    const uint32_t pushed = g_split_sp_popped < 0 ? static_cast<uint32_t>(-g_split_sp_popped) : 0;
    const uint32_t ret = glue_peek32(g_cpu.A[7] + pushed) & kAddrMask;
    const uint32_t entry = capsule_entry(a, limit);
    if (entry == 0) return false;

    const M68KState saved = g_cpu;
    uint32_t exit_pc = 0;
    s_in_floor = 1;
    const int status = m68k_interp_run_framed(entry, &exit_pc);
    s_in_floor = 0;

    if (status != M68KI_OK) {
        g_cpu = saved;
        m68k_sr_written();  // the mask the capsule may have changed is put back
        remember(s_floor_bl, &s_floor_bl_count, kFloorBlacklistMax, a);
        std::fprintf(stderr,
                     "[FLOOR] declined miss $%06X (ran $%06X, status %d, opcode $%04X at $%06X) \xE2\x80\x94 target "
                     "not runnable code; blacklisted\n",
                     a, entry, status, g_m68ki_bad_op, g_m68ki_bad_pc & kAddrMask);
        return false;
    }
    const bool exit_ok = exit_pc != 0 && (exit_pc & 1) == 0 && (exit_pc < limit || exit_pc > 0xFEFFFF);
    if (exit_ok && exit_pc == ret) {
        if (pushed != 0) g_split_sp_popped = 0;  // the capsule's return took them off
        record_coverage(addr, limit);
        return true;
    }
    record_unsafe(a, entry, exit_pc, ret);
    g_cpu = saved;
    m68k_sr_written();
    remember(s_floor_bl, &s_floor_bl_count, kFloorBlacklistMax, a);
    return false;
}

// The entry of the routine whose row is the last at or below `a` (the first
// row when `a` lies below all of them); false when the table is empty.
bool routine_at_or_below(uint32_t a, uint32_t* entry) {
    const uint32_t n = game_dispatch_table_size();
    if (n == 0) return false;
    uint32_t lo = 0, hi = n;  // first row above a
    while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        if (game_dispatch_table_addr(mid) <= a) lo = mid + 1;
        else hi = mid;
    }
    *entry = game_dispatch_table_addr(lo == 0 ? 0 : lo - 1);
    return true;
}

void classify(uint32_t a, uint32_t limit) {
    // Work RAM and the areas past the image are not the program's code, and
    // address 0 is a null target rather than a place in it: counted above,
    // never reported.
    if (a >= limit || a == 0) return;
    uint32_t routine = 0;
    if (routine_at_or_below(a, &routine) && a > routine && m68k_read16(a) != kBraW) {
        if (contains(g_miss_unique_addrs, g_miss_unique_count, a)) return;
        remember(g_miss_unique_addrs, &g_miss_unique_count, kMissUniqueMax, a);
        std::fprintf(stderr,
                     "[dispatch] interior-label miss: $%06X inside func $%06X at frame %" PRIu64
                     " \xE2\x80\x94 likely JMP-table into uniform instruction sequence (e.g. Duff's device). "
                     "Recompiler should emit an in-function switch, not call_by_address.\n",
                     a, routine, g_frame_count);
        if (runtime_evidence_add(RT_EVIDENCE_INTERIOR_LABEL, a, g_frame_count, ""))
            runtime_evidence_sync(RT_EVIDENCE_INTERIOR_LABEL);
        return;
    }

    if (contains(g_miss_unique_addrs, g_miss_unique_count, a)) return;
    std::fprintf(stderr, "dispatch miss: $%06X (frame %" PRIu64 ")\n", a, g_frame_count);
    remember(g_miss_unique_addrs, &g_miss_unique_count, kMissUniqueMax, a);
    if (contains(s_interp_seen, s_interp_seen_count, a)) return;
    remember(s_interp_seen, &s_interp_seen_count, kInterpSeenMax, a);
    char note[24];
    std::snprintf(note, sizeof note, "sp_ret $%06X", glue_peek32(g_cpu.A[7]) & kAddrMask);
    if (runtime_evidence_add(RT_EVIDENCE_DISPATCH_MISS, a, g_frame_count, note))
        runtime_evidence_sync(RT_EVIDENCE_DISPATCH_MISS);
}

}  // namespace

void genesis_log_dispatch_miss(uint32_t addr) {
    g_miss_count_any += 1;
    g_miss_last_addr = addr;
    g_miss_last_frame = g_frame_count;
    const uint32_t limit = rom_limit();
    if (try_capsule(addr, limit)) return;
    classify(addr & kAddrMask, limit);
}

int glue_interp_seen_count() { return s_interp_seen_count; }

uint32_t glue_interp_seen_addr(int i) { return (i >= 0 && i < s_interp_seen_count) ? s_interp_seen[i] : 0; }

int glue_interp_total_calls() { return g_interp_total_calls; }

uint32_t glue_miss_count_any() { return g_miss_count_any; }
