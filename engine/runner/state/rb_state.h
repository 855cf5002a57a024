// The rollback state: the complete live state of the running system
// (execution state of the suspended game fiber, 68000 registers, scheduler,
// work RAM, the console, the FM and PSG chips, the pending sound events, the
// latched pad input and the adapter's own state) as one flat byte string,
// the blob "CFB1", and a 64-bit digest of it with twelve part digests that
// tell which component differs.
//
// Blob layout (little-endian): "CFB1", u32 section count (10), then for each
// section in table order a u32 length and that many bytes, nothing after the
// last. The "exec" section holds host addresses and a native stack image, so
// a blob is valid only inside the process that made it: it ends with a tag
// that authenticates the whole blob under a key of this process alone, and a
// load refuses, changing nothing, any blob whose tag does not verify. The
// tag also bears the process's mark, so that a refusal can say whether the
// blob is another process's or one of this process's that was changed.
//
// Everything here runs on the scheduler context between frames, while the
// game fiber is parked.
#pragma once

#include <cstddef>
#include <cstdint>

enum GenesisRbPart : int {
    GENESIS_RB_PART_EXEC = 0,
    GENESIS_RB_PART_CPU = 1,
    GENESIS_RB_PART_SCHED = 2,
    GENESIS_RB_PART_RAM = 3,
    GENESIS_RB_PART_VDP = 4,
    GENESIS_RB_PART_BUS = 5,
    GENESIS_RB_PART_Z80 = 6,
    GENESIS_RB_PART_FM = 7,
    GENESIS_RB_PART_PSG = 8,
    GENESIS_RB_PART_EVQ = 9,
    GENESIS_RB_PART_INPUT = 10,
    GENESIS_RB_PART_GAME = 11,
    GENESIS_RB_PART_COUNT = 12,
};

struct GenesisRbDigest {
    uint64_t master;
    uint64_t part[GENESIS_RB_PART_COUNT];
};

// Bytes a blob of the live state needs now.
size_t genesis_rb_bound();
// The most bytes a blob can have: each section at its largest (the "exec"
// section holding the game fiber's whole stack).
size_t genesis_rb_bound_most();
// Writes the blob, sealed; its length, or 0 (null destination, capacity
// below 8 or below the need, or a section that failed).
size_t genesis_rb_save(void* dst, size_t cap);
// Restores the whole state from a blob: 1, or 0 with the live state exactly
// as before the call (a blob that is malformed or not authentic, or any of
// whose sections is refused, changes nothing).
int genesis_rb_load(const void* src, size_t len);
// The same for a blob bound to other bytes (a state file's portable
// sections): it authenticates only together with exactly those bytes.
size_t genesis_rb_save_bound(void* dst, size_t cap, const void* bound, size_t bound_len);
int genesis_rb_load_bound(const void* src, size_t len, const void* bound, size_t bound_len);
// What a load made of a blob.
enum GenesisRbLoadResult : int {
    GENESIS_RB_LOADED = 0,
    GENESIS_RB_MALFORMED = 1,        // not framed as a blob (damaged, or of another version)
    GENESIS_RB_ANOTHER_PROCESS = 2,  // sealed by another process (another session, or an earlier version)
    GENESIS_RB_CHANGED = 3,          // sealed by this process, and changed since or bound to other bytes
    GENESIS_RB_REFUSED = 4,          // authentic, but a section refused it (said on standard error)
};
// genesis_rb_load_bound, saying nothing of a blob it does not authenticate
// (the caller words that): what it did. Only a blob it loaded changed
// anything.
GenesisRbLoadResult genesis_rb_try_load_bound(const void* src, size_t len, const void* bound, size_t bound_len);
// Reads `n` bytes at `off` of a blob kept elsewhere (a file) into `dst`;
// false when they cannot be read.
using GenesisRbRead = bool (*)(void* ctx, uint64_t off, void* dst, size_t n);
// What a load could make of the blob of `len` bytes that `read` reads,
// from its framing and its tag alone, without reading it whole: 1 when it
// may be this process's (read it whole and load it); otherwise 0 with
// *verdict what a load would say: GENESIS_RB_MALFORMED for a blob not
// framed as one (a section longer than the section can be included),
// GENESIS_RB_ANOTHER_PROCESS for one another process sealed, and
// GENESIS_RB_CHANGED for one bearing this process's mark that is longer
// than any blob this process sealed.
int genesis_rb_peek(GenesisRbRead read, void* ctx, uint64_t len, GenesisRbLoadResult* verdict);
// Fingerprints the live state; all zero when it cannot be taken.
void genesis_rb_digest(GenesisRbDigest* out);
// "exec", "cpu", ... "game"; "?" outside 0-11.
const char* genesis_rb_part_name(int part);
// The low half of a digest XOR its high half.
uint32_t genesis_rb_fold32(uint64_t digest);
const char* genesis_rb_digest_implementation();
// Flips one byte of each section in turn and checks that the load restores
// it and that only that section's digest moves; returns the failure count.
int genesis_rb_selftest();

// Sections this module owns, by the section protocol: a save with a null
// destination returns the size it needs, a save into too small a buffer
// returns 0, a load checks the exact length and returns 1 or 0.
size_t sec_cpu_save(void* dst, size_t cap);
int sec_cpu_load(const void* src, size_t len);
size_t sec_ram_save(void* dst, size_t cap);
int sec_ram_load(const void* src, size_t len);
size_t sec_input_save(void* dst, size_t cap);  // GenesisSimInput (20 bytes), u32 tick count
int sec_input_load(const void* src, size_t len);
size_t sec_game_save(void* dst, size_t cap);  // the adapter's rb_state hooks; empty without them
int sec_game_load(const void* src, size_t len);
size_t sec_fm_save(void* dst, size_t cap);
int sec_fm_load(const void* src, size_t len);
size_t sec_psg_save(void* dst, size_t cap);
int sec_psg_load(const void* src, size_t len);
size_t sec_evq_save(void* dst, size_t cap);
int sec_evq_load(const void* src, size_t len);
