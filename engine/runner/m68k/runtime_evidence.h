// Dispatch misses and their evidence.
//
// A dispatch miss is a 68000 address the dispatcher was asked to run that
// has no translated routine: a target inside a routine, code the
// translation never found, or data reached through a wrong computed
// address. The interpreter floor may first run it as a capsule, a sealed
// interpreted call that is accepted only if it returns exactly to the return
// address the 68000 stack promised; otherwise the miss is declined,
// blacklisted and classified as an interior label or a plain miss. Every
// outcome is added to an in-memory evidence store of four kinds, keyed by
// address, together with the identity of the build, so that a writer can
// later turn it into files; this build writes none.
#pragma once

#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------------------
// Miss records, read by the command server's miss report and the exit report.
constexpr int kMissUniqueMax = 64;
constexpr int kInterpSeenMax = 64;
constexpr int kFloorBlacklistMax = 2048;

extern uint32_t g_miss_count_any;   // every miss
extern uint32_t g_miss_last_addr;   // the last one
extern uint64_t g_miss_last_frame;  // g_frame_count at the last one
extern uint32_t g_miss_unique_addrs[kMissUniqueMax];  // plain and interior misses already reported
extern int g_miss_unique_count;
extern uint32_t s_interp_seen[kInterpSeenMax];  // plain misses recorded as evidence
extern int s_interp_seen_count;
extern uint32_t s_floor_bl[kFloorBlacklistMax];  // misses whose capsule was declined
extern int s_floor_bl_count;
extern int s_floor_unsafe_count;  // capsules declined for returning to the wrong place
extern int s_in_floor;            // 1 while a capsule runs (saved in the rollback sched record)
extern int s_floor_enabled;       // -1 until the first miss decides it, then 1 on or 0 off

// The miss path of the dispatcher for an address without a routine. When it
// returns, the dispatcher carries on as if the routine had returned.
void genesis_log_dispatch_miss(uint32_t addr);

int glue_interp_seen_count();
uint32_t glue_interp_seen_addr(int i);  // 0 for i out of range
int glue_interp_total_calls();
uint32_t glue_miss_count_any();

// ---------------------------------------------------------------------------
// The evidence store.
enum RuntimeEvidenceKind : int {
    RT_EVIDENCE_DISPATCH_MISS = 0,
    RT_EVIDENCE_FLOOR_COVERAGE = 1,
    RT_EVIDENCE_INTERIOR_LABEL = 2,
    RT_EVIDENCE_FLOOR_UNSAFE = 3,
    RT_EVIDENCE_KIND_COUNT = 4,
};

struct EvEntry {
    uint32_t addr;  // 24-bit
    char* note;     // owned; null when the copy could not be made
};

// One kind's entries with the texts that describe the kind to a reader of
// an evidence file.
struct EvFile {
    const char* stem;
    const char* kind;
    const char* table;
    const char* key;
    const char* title;
    const char* guidance;
    EvEntry* e;
    int n;
    int cap;
    int* slot;  // open addressing: 0 empty, else entry index + 1
    int slot_cap;
    int dirty;
    uint32_t sessions;
    uint64_t frames_before;
    char first_updated[32];
};

// Once, from glue_init: the store's identity (game names, build id from the
// executable's fingerprint and the image hash, build-information string).
void runtime_evidence_init(const char* short_name, const char* display_name, const uint8_t* rom, size_t rom_len);
// 1 when a new entry was added; 0 when the address was already present,
// memory ran out or the kind is out of range.
int runtime_evidence_add(int kind, uint32_t addr, uint64_t frame, const char* note);
int runtime_evidence_has(int kind, uint32_t addr);
int runtime_evidence_count(int kind);  // 0 for a kind out of range
// The kind's record (texts and entries), or null for a kind out of range.
const EvFile* runtime_evidence_file(int kind);
// Once a frame, from the scheduler's vertical-blank service.
void runtime_evidence_tick();
// A writer's synchronisation points; this build writes no evidence file.
void runtime_evidence_sync(int kind);
void runtime_evidence_flush();
void runtime_evidence_request_fresh();
// Flushes, then returns the number of dispatch-miss entries.
int genesis_write_dispatch_miss_evidence();
// Forgets every entry, every miss record and the store's identity, as at
// process start (used between tests).
void runtime_evidence_reset();
// Only the miss counters, the seen list and the floor's blacklist (the
// evidence store and the floor switch stay as they are).
void runtime_evidence_reset_misses();

// The store's identity, prepared for a writer.
extern char s_game[64];
extern char s_game_name[128];
extern char s_build_id[64];
extern char s_build_info[256];
extern uint64_t s_session_frames;
extern int s_inited;

// FNV-1a 32 of the running executable (computed once; never 0), and the
// build-information string.
uint32_t genesis_build_exe_fingerprint();
const char* genesis_build_info_string();
