// The evidence store: one record per kind of evidence, each an array of
// {address, note} entries with an open-addressing index by address, plus the
// identity of the build that gathered it (game names, executable fingerprint,
// image hash, build-information string). Everything lives for the process;
// the synchronisation points are where a writer of evidence files would
// hook in, and this build has none.
#include "runtime_evidence.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#ifndef BRMK_SOURCE_REVISION
// Without a revision given by the build, both git fields of the build-information string read
// "unknown".
#define BRMK_SOURCE_REVISION "unknown"
#endif

char s_game[64] = "game";
char s_game_name[128];
char s_build_id[64];
char s_build_info[256];
uint64_t s_session_frames;
// Set at the end of runtime_evidence_init and cleared by runtime_evidence_reset; in between,
// further init calls return at once.
int s_inited;

namespace {

// The 68000 has a 24-bit address bus, so 0xFF001234 and 0x00001234 name the same place and must
// share one entry.
constexpr uint32_t kAddrMask = 0xFFFFFF;
constexpr int kFirstEntryCap = 64;
// Must be a power of two: probe turns a hash into a slot with `slot_cap - 1` as a bit mask, and
// doubling keeps that true.
constexpr int kFirstSlotCap = 256;
constexpr uint32_t kFnvBasis = 0x811C9DC5u;
constexpr uint32_t kFnvPrime = 16777619u;
constexpr uint64_t kFlushPeriodFrames = 600;

constexpr const char* kMissGuidance =
    "Validate every address against disassembly before adding this file to game.discovery_files.";

constexpr EvFile make_file(const char* stem, const char* kind, const char* table, const char* key, const char* title,
                 const char* guidance) {
    // Value-initialised, so the arrays start null and every count zero; probe and the grow
    // functions take that as an empty store.
    EvFile f{};
    f.stem = stem;
    f.kind = kind;
    f.table = table;
    f.key = key;
    f.title = title;
    f.guidance = guidance;
    return f;
}

// Made when the program is loaded (constant initialisation), so that a
// reset can put back exactly what a new process starts with.
constinit EvFile s_files[RT_EVIDENCE_KIND_COUNT] = {
    make_file("dispatch_misses", "dispatch_miss", "functions", "extra",
              "Dispatch misses: computed-dispatch targets that had no generated function.", kMissGuidance),
    make_file("floor_coverage", "tier3_floor", "functions", "extra",
              "Tier-3 floor coverage: in-ROM code the interpreter floor ran (missed entry plus its call/jump "
              "subtree).",
              kMissGuidance),
    make_file("interior_label_misses", "interior_label_miss", "interior_labels", "addresses",
              "Interior-label misses: dispatch targets INSIDE an existing function.",
              "Never function seeds (seeding splits the parent); each one is a codegen gap to fix with "
              "in-function dispatch."),
    make_file("floor_unsafe", "floor_unsafe", "floor_unsafe", "addresses",
              "Floor-declined misses: the interpreter capsule did not return to the native caller (unbalanced "
              "stack or mis-decode).",
              "Root-cause each one; the miss was left as a no-op for that session."),
};

// Wall-clock time read at the last flush point (a writer would flush here).
time_t s_last_flush_wall;

// Takes the running hash and returns the new one, so data read in blocks gives the same result as
// one pass; a length of 0 returns `h` unchanged.
uint32_t fnv1a(uint32_t h, const void* data, size_t len) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < len; ++i) {
        h ^= p[i];
        h *= kFnvPrime;
    }
    return h;
}

// Characters that would break the line-oriented table format a writer uses.
bool is_structural(char c) { return c == '#' || c == ',' || c == '[' || c == ']' || c == '\r' || c == '\n'; }

void sanitise(char* s) {
    for (; *s; ++s)
        if (is_structural(*s)) *s = ' ';
}

// The final shift folds the high bits of the product into the low ones, because probe keeps only
// the low bits.
uint32_t addr_hash(uint32_t addr) {
    uint32_t h = ((addr >> 13) ^ addr) * 0x9E3779B1u;
    return h ^ (h >> 16);
}

// The entry index holding `addr`, or -1; `empty` gets the first empty slot
// met on the way (the probe stops there).
int probe(const EvFile& f, uint32_t addr, int* empty) {
    *empty = -1;
    // With no index yet, `empty` stays -1, so a slot may be used only after grow_slots has
    // succeeded.
    if (f.slot_cap == 0) return -1;
    const uint32_t mask = static_cast<uint32_t>(f.slot_cap) - 1;
    // Linear probing that wraps from the last slot to 0. It has no other end than a match or an
    // empty slot, so it relies on grow_slots never letting the index fill up.
    for (uint32_t i = addr_hash(addr) & mask;; i = (i + 1) & mask) {
        const int s = f.slot[i];
        if (s == 0) {
            *empty = static_cast<int>(i);
            return -1;
        }
        if (f.e[s - 1].addr == addr) return s - 1;
    }
}

// The entry at `index` must already hold its address, that address must not be in the index yet,
// and a slot must be free; otherwise probe gives no empty slot to write to.
void insert_slot(EvFile& f, int index) {
    int empty = -1;
    probe(f, f.e[index].addr, &empty);
    f.slot[empty] = index + 1;
}

bool grow_entries(EvFile& f) {
    if (f.n < f.cap) return true;
    const int cap = f.cap ? f.cap * 2 : kFirstEntryCap;
    void* p = std::realloc(f.e, sizeof(EvEntry) * static_cast<size_t>(cap));
    // A failed realloc leaves the old block valid, and `f.e` and `f.cap` still describe it.
    if (!p) return false;
    f.e = static_cast<EvEntry*>(p);
    f.cap = cap;
    return true;
}

// Keeps the index at most half full, re-inserting every entry into a table
// of twice the size.
bool grow_slots(EvFile& f) {
    // Counts the entry about to be added: 256 slots serve up to 128 entries, and with n = 128 the
    // test needs 258, so the index grows to 512. A new record (0 against 2) also grows here.
    if (f.slot_cap >= 2 * (f.n + 1)) return true;
    const int cap = f.slot_cap ? f.slot_cap * 2 : kFirstSlotCap;
    // calloc's zeros mark every slot as empty, which is why slots store the entry index plus 1.
    int* slots = static_cast<int*>(std::calloc(static_cast<size_t>(cap), sizeof(int)));
    if (!slots) return false;
    std::free(f.slot);
    f.slot = slots;
    f.slot_cap = cap;
    // Old slot positions cannot be copied over, since the wider mask sends an address to a
    // different slot.
    for (int i = 0; i < f.n; ++i) insert_slot(f, i);
    return true;
}

// The caller owns the copy, which free_file releases; null when memory runs out.
char* sanitised_copy(const char* text) {
    const size_t len = std::strlen(text);
    char* copy = static_cast<char*>(std::malloc(len + 1));
    if (!copy) return nullptr;
    std::memcpy(copy, text, len + 1);
    sanitise(copy);
    return copy;
}

// Leaves the descriptive texts alone, as they are string literals set at load time and not owned.
// Nulling the pointers and capacities makes the record ready for new entries.
void free_file(EvFile& f) {
    for (int i = 0; i < f.n; ++i) std::free(f.e[i].note);
    std::free(f.e);
    std::free(f.slot);
    f.e = nullptr;
    f.slot = nullptr;
    f.n = f.cap = f.slot_cap = 0;
    f.dirty = 0;
    f.sessions = 0;
    f.frames_before = 0;
    f.first_updated[0] = '\0';
}

}  // namespace

// ---------------------------------------------------------------------------
int runtime_evidence_add(int kind, uint32_t addr, uint64_t frame, const char* note) {
    if (kind < 0 || kind >= RT_EVIDENCE_KIND_COUNT) return 0;
    addr &= kAddrMask;
    EvFile& f = s_files[kind];
    int empty = -1;
    // Only the first sighting of an address is kept; a later one changes neither its note nor its
    // frame.
    if (probe(f, addr, &empty) >= 0) return 0;

    char text[256];
    const bool has_note = note && *note;
    std::snprintf(text, sizeof text, "session %u frame %llu%s%s", f.sessions, static_cast<unsigned long long>(frame),
                  has_note ? " " : "", has_note ? note : "");

    // Both arrays must have room before anything is written, so a failure here leaves the count
    // and the existing entries as they were.
    if (!grow_entries(f) || !grow_slots(f)) return 0;
    // A failed copy leaves the note null, yet the address is still recorded.
    f.e[f.n] = EvEntry{addr, sanitised_copy(text)};
    f.n += 1;
    // Probes again instead of using the `empty` found above, because grow_slots may have rebuilt
    // the index since. Its rebuild covers only the first n entries, so the new one is inserted
    // once, here.
    insert_slot(f, f.n - 1);
    f.dirty = 1;
    return 1;
}

int runtime_evidence_has(int kind, uint32_t addr) {
    if (kind < 0 || kind >= RT_EVIDENCE_KIND_COUNT) return 0;
    int empty = -1;
    return probe(s_files[kind], addr & kAddrMask, &empty) >= 0 ? 1 : 0;
}

int runtime_evidence_count(int kind) {
    if (kind < 0 || kind >= RT_EVIDENCE_KIND_COUNT) return 0;
    return s_files[kind].n;
}

// Points at the live record, not a copy: a later add may move the entry array, and a reset frees
// it, so `e` should not be kept across either.
const EvFile* runtime_evidence_file(int kind) {
    if (kind < 0 || kind >= RT_EVIDENCE_KIND_COUNT) return nullptr;
    return &s_files[kind];
}

void runtime_evidence_sync(int) {}
void runtime_evidence_flush() {}
void runtime_evidence_request_fresh() {}

int genesis_write_dispatch_miss_evidence() {
    runtime_evidence_flush();
    return runtime_evidence_count(RT_EVIDENCE_DISPATCH_MISS);
}

void runtime_evidence_tick() {
    // Frames count from process start or the last reset, even before init has run.
    s_session_frames += 1;
    if (s_inited && s_session_frames % kFlushPeriodFrames == 0) s_last_flush_wall = std::time(nullptr);
}

// ---------------------------------------------------------------------------
void runtime_evidence_init(const char* short_name, const char* display_name, const uint8_t* rom, size_t rom_len) {
    if (s_inited) return;
    // A writer would start its files afresh when this is set; nothing is
    // written in this build, so it changes nothing.
    (void)std::getenv("GENESIS_EVIDENCE_FRESH");

    size_t n = 0;
    // Drops every character but ASCII letters, digits, '-' and '_', so "My Game!" becomes
    // "MyGame". At most 63 are kept, leaving room for the terminator; a null name yields none and
    // falls back to "game".
    for (const char* p = short_name; p && *p && n < sizeof s_game - 1; ++p) {
        const char c = *p;
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '_';
        if (keep) s_game[n++] = c;
    }
    s_game[n] = '\0';
    if (n == 0) std::snprintf(s_game, sizeof s_game, "game");

    // Has to follow the filtering above, since a missing or empty display name falls back to the
    // finished short name.
    std::snprintf(s_game_name, sizeof s_game_name, "%s", display_name && *display_name ? display_name : s_game);
    sanitise(s_game_name);

    // A null image gives the FNV start value, the same hash as an image of length 0.
    const uint32_t rom_hash = rom ? fnv1a(kFnvBasis, rom, rom_len) : kFnvBasis;
    std::snprintf(s_build_id, sizeof s_build_id, "exe=%08x rom=%08x", genesis_build_exe_fingerprint(), rom_hash);
    std::snprintf(s_build_info, sizeof s_build_info, "%s", genesis_build_info_string());
    // Cleans only the store's copy; the string genesis_build_info_string keeps is left as it was.
    sanitise(s_build_info);
    s_inited = 1;
}

const char* genesis_build_info_string() {
    static char s_info[256];
    // An empty first character means the text is not built yet. It is made once, and a reset
    // leaves it in place, so the returned pointer stays good for the life of the process.
    if (!s_info[0]) {
        std::snprintf(s_info, sizeof s_info, "game %s git %s; engine git %s; compiled %s %s; %s", "0.1.0",
                      BRMK_SOURCE_REVISION, BRMK_SOURCE_REVISION, __DATE__, __TIME__, "release");
    }
    return s_info;
}

uint32_t genesis_build_exe_fingerprint() {
    static uint32_t s_fingerprint;
    if (s_fingerprint) return s_fingerprint;
    uint32_t h = kFnvBasis;
    // This path exists on Linux; where it cannot be opened, the hash is taken from the
    // build-information string instead, which includes the compile date and time.
    if (FILE* f = std::fopen("/proc/self/exe", "rb")) {
        // Static to keep 64 KB off the stack.
        static uint8_t block[64 * 1024];
        size_t got;
        while ((got = std::fread(block, 1, sizeof block, f)) > 0) h = fnv1a(h, block, got);
        std::fclose(f);
    } else {
        std::fprintf(stderr,
                     "[evidence] cannot read the executable for its build fingerprint; using the compile stamp\n");
        const char* info = genesis_build_info_string();
        h = fnv1a(kFnvBasis, info, std::strlen(info));
    }
    // Zero means "not computed yet" in the cache, so a hash that comes out as 0 is stored as 1.
    s_fingerprint = h ? h : 1;
    return s_fingerprint;
}

// ---------------------------------------------------------------------------
void runtime_evidence_reset() {
    // Frees the entries and notes of every kind, so pointers to them taken earlier become invalid,
    // while the records themselves stay at the same addresses.
    for (EvFile& f : s_files) free_file(f);
    std::memset(s_game, 0, sizeof s_game);
    std::snprintf(s_game, sizeof s_game, "game");
    std::memset(s_game_name, 0, sizeof s_game_name);
    std::memset(s_build_id, 0, sizeof s_build_id);
    std::memset(s_build_info, 0, sizeof s_build_info);
    s_session_frames = 0;
    // Lets runtime_evidence_init run again and set a new identity.
    s_inited = 0;
    s_last_flush_wall = 0;
    runtime_evidence_reset_misses();
}
