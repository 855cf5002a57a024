// The rollback blob: the section table, the sections this module owns, the
// framing, save and the all-or-nothing load, and the blob's authentication:
// every blob is sealed when it is saved, and a load verifies the seal before
// it changes anything.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "rb_state_internal.h"
#include "m68k/game_spec.h"
#include "m68k/genesis_runtime.h"
#include "machine/event_queue.h"
#include "machine/genesis_machine.h"
#include "sim/sim_step.h"
#include "sound/sn76489.h"
#include "sound/ym2612.h"
#include "util/le_bytes.h"

namespace {

constexpr char kMagic[4] = {'C', 'F', 'B', '1'};
constexpr size_t kCpuSize = sizeof(M68KState);          // 76
constexpr size_t kInputSize = sizeof(GenesisSimInput) + 4;  // 24
static_assert(kCpuSize == 76 && kInputSize == 24);

// The runtime's sections take byte pointers.
size_t exec_save(void* dst, size_t cap) { return glue_rb_exec_save(static_cast<uint8_t*>(dst), cap); }
int exec_load(const void* src, size_t len) { return glue_rb_exec_load(static_cast<const uint8_t*>(src), len); }
size_t sched_save(void* dst, size_t cap) { return glue_rb_sched_save(static_cast<uint8_t*>(dst), cap); }
int sched_load(const void* src, size_t len) { return glue_rb_sched_load(static_cast<const uint8_t*>(src), len); }

// A fixed-size section copied from and to one live object.
size_t copy_out(void* dst, size_t cap, const void* live, size_t size) {
    if (!dst) return size;
    if (cap < size) return 0;
    std::memcpy(dst, live, size);
    return size;
}

// ---------------------------------------------------------------------------
// The negative control: a diagnostic switch naming one section that every
// load skips, so that the self test can be seen to fail.

const char* negative_control() {
    static char name[64];
    static bool read = false;
    if (!read) {
        read = true;
        const char* v = std::getenv("GENESIS_RB_NEGCTL_SKIP");
        if (v && *v) {
            std::snprintf(name, sizeof name, "%s", v);
            std::fprintf(stderr, "[rb_state] NEGATIVE CONTROL: section '%s' is not restored\n", v);
        }
    }
    return name[0] ? name : nullptr;
}

// ---------------------------------------------------------------------------
// The state from before a load, kept so that a blob one of whose sections is
// refused changes nothing: the sections already applied are put back.

uint8_t* s_undo_buf;
size_t s_undo_cap;

size_t undo_take() {
    size_t need = genesis_rb_bound();
    if (need > s_undo_cap) {
        auto* grown = static_cast<uint8_t*>(std::realloc(s_undo_buf, need));
        if (!grown) return 0;
        s_undo_buf = grown;
        s_undo_cap = need;
    }
    // Kept unsealed: it never leaves this module, and is sealed only on the
    // rare path where it is loaded.
    return rb_save(s_undo_buf, s_undo_cap);
}

void undo_restore(size_t undo_len, const bool applied[kRbSectionCount]) {
    size_t off[kRbSectionCount], len[kRbSectionCount];
    bool ok = rb_seal(s_undo_buf, undo_len, nullptr, 0) && rb_frame(s_undo_buf, undo_len, off, len) &&
              rb_verify(s_undo_buf, undo_len, off, len, nullptr, 0);
    for (int i = 0; ok && i < kRbSectionCount; ++i) {
        if (applied[i] && !k_sections[i].load(s_undo_buf + off[i], len[i])) ok = false;
    }
    glue_rb_blob_forget();
    if (!ok) {
        // Only a serialiser that disagrees with itself gets here; the live
        // state would be a mixture of two states.
        std::fputs("[rb_state] fatal: could not restore the state from before the load\n", stderr);
        std::fflush(stderr);
        std::_Exit(EXIT_FAILURE);
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Sections owned here.

size_t sec_cpu_save(void* dst, size_t cap) { return copy_out(dst, cap, &g_cpu, kCpuSize); }

int sec_cpu_load(const void* src, size_t len) {
    if (!src || len != kCpuSize) return 0;
    std::memcpy(&g_cpu, src, kCpuSize);
    return 1;
}

size_t sec_ram_save(void* dst, size_t cap) { return copy_out(dst, cap, g_ram, kRamSize); }

int sec_ram_load(const void* src, size_t len) {
    if (!src || len != kRamSize) return 0;
    std::memcpy(g_ram, src, kRamSize);
    return 1;
}

size_t sec_input_save(void* dst, size_t cap) {
    if (!dst) return kInputSize;
    if (cap < kInputSize) return 0;
    auto* out = static_cast<uint8_t*>(dst);
    std::memcpy(out, genesis_sim_input(), sizeof(GenesisSimInput));
    le_put32(out + sizeof(GenesisSimInput), genesis_sim_tick_count());
    return kInputSize;
}

int sec_input_load(const void* src, size_t len) {
    if (!src || len != kInputSize) return 0;
    const auto* in = static_cast<const uint8_t*>(src);
    GenesisSimInput latched;
    std::memcpy(&latched, in, sizeof latched);
    genesis_sim_input_restore(&latched);
    genesis_sim_set_tick_count(le_get32(in + sizeof latched));
    return 1;
}

// The adapter's own state, when it keeps any (through its rollback hooks,
// by the same section protocol); none is an empty section.
size_t sec_game_save(void* dst, size_t cap) {
    if (!g_game_spec.rb_state_save) return 0;
    return g_game_spec.rb_state_save(static_cast<uint8_t*>(dst), cap);
}

int sec_game_load(const void* src, size_t len) {
    if (!g_game_spec.rb_state_load) return len == 0 ? 1 : 0;
    return g_game_spec.rb_state_load(static_cast<const uint8_t*>(src), len);
}

size_t sec_fm_save(void* dst, size_t cap) { return ym2612_rb_save(dst, cap); }
int sec_fm_load(const void* src, size_t len) { return ym2612_rb_load(src, len); }
size_t sec_psg_save(void* dst, size_t cap) { return psg_rb_save(dst, cap); }
int sec_psg_load(const void* src, size_t len) { return psg_rb_load(src, len); }
size_t sec_evq_save(void* dst, size_t cap) { return audio_event_rb_save(dst, cap); }
int sec_evq_load(const void* src, size_t len) { return audio_event_rb_load(src, len); }

const RbSection k_sections[kRbSectionCount] = {
    {"exec", GENESIS_RB_PART_EXEC, exec_save, exec_load, digest_exec, glue_rb_exec_most},
    {"cpu", GENESIS_RB_PART_CPU, sec_cpu_save, sec_cpu_load, digest_bytes},
    {"sched", GENESIS_RB_PART_SCHED, sched_save, sched_load, digest_bytes},
    {"ram", GENESIS_RB_PART_RAM, sec_ram_save, sec_ram_load, digest_bytes},
    {"machine", GENESIS_RB_PART_VDP, machine_rb_save, machine_rb_load, digest_machine},
    {"fm", GENESIS_RB_PART_FM, sec_fm_save, sec_fm_load, digest_bytes, ym2612_rb_most},
    {"psg", GENESIS_RB_PART_PSG, sec_psg_save, sec_psg_load, digest_bytes},
    {"evq", GENESIS_RB_PART_EVQ, sec_evq_save, sec_evq_load, digest_bytes, audio_event_rb_most},
    {"input", GENESIS_RB_PART_INPUT, sec_input_save, sec_input_load, digest_bytes},
    {"game", GENESIS_RB_PART_GAME, sec_game_save, sec_game_load, digest_bytes},
};

// ---------------------------------------------------------------------------
// Framing, save and load.

int rb_frame(const void* blob, size_t len, size_t offset[kRbSectionCount], size_t length[kRbSectionCount]) {
    if (!blob || len < 12) return 0;
    const auto* p = static_cast<const uint8_t*>(blob);
    if (std::memcmp(p, kMagic, 4) != 0 || le_get32(p + 4) != kRbSectionCount) return 0;
    size_t at = kRbHeaderSize;
    for (int i = 0; i < kRbSectionCount; ++i) {
        if (len - at < 4) return 0;
        size_t n = le_get32(p + at);
        at += 4;
        if (n > len - at) return 0;
        offset[i] = at;
        length[i] = n;
        at += n;
    }
    return at == len ? 1 : 0;
}

size_t genesis_rb_bound() {
    size_t total = kRbHeaderSize;
    for (const RbSection& s : k_sections) total += 4 + s.save(nullptr, 0);
    return total;
}

namespace {

size_t section_most(const RbSection& s) { return s.most ? s.most() : s.save(nullptr, 0); }

}  // namespace

size_t genesis_rb_bound_most() {
    size_t total = kRbHeaderSize;
    for (const RbSection& s : k_sections) total += 4 + section_most(s);
    return total;
}

int genesis_rb_peek(GenesisRbRead read, void* ctx, uint64_t len, GenesisRbLoadResult* verdict) {
    *verdict = GENESIS_RB_MALFORMED;
    uint8_t word[4];
    uint8_t head[kRbHeaderSize];
    if (len < kRbHeaderSize || !read(ctx, 0, head, sizeof head) || std::memcmp(head, kMagic, 4) != 0 ||
        le_get32(head + 4) != kRbSectionCount)
        return 0;
    uint64_t at = kRbHeaderSize;
    uint64_t exec_at = 0, exec_len = 0;
    for (int i = 0; i < kRbSectionCount; ++i) {
        if (len - at < 4 || !read(ctx, at, word, 4)) return 0;
        at += 4;
        const uint64_t n = le_get32(word);
        // A section longer than any it can be is no section of a blob.
        if (n > len - at || n > section_most(k_sections[i])) return 0;
        if (i == kRbExecSection) {
            exec_at = at;
            exec_len = n;
        }
        at += n;
    }
    if (at != len) return 0;
    // The tag ends the "exec" section: its mark says whose the blob is.
    uint8_t tag[kGlueRbTagSize];
    *verdict = GENESIS_RB_ANOTHER_PROCESS;
    if (exec_len < kGlueRbTagSize || !read(ctx, exec_at + exec_len - kGlueRbTagSize, tag, sizeof tag) ||
        !glue_rb_blob_marked_here(tag, sizeof tag, 0))
        return 0;
    // This process's mark on a blob longer than any it sealed: changed.
    *verdict = GENESIS_RB_CHANGED;
    if (len > glue_rb_longest_sealed()) return 0;
    *verdict = GENESIS_RB_LOADED;
    return 1;
}

size_t rb_save(void* dst, size_t cap) {
    if (!dst || cap < kRbHeaderSize) return 0;
    auto* out = static_cast<uint8_t*>(dst);
    std::memcpy(out, kMagic, 4);
    le_put32(out + 4, kRbSectionCount);
    size_t at = kRbHeaderSize;
    for (const RbSection& s : k_sections) {
        size_t need = s.save(nullptr, 0);
        if (cap - at < 4 || cap - at - 4 < need) return 0;
        if (need == 0) {
            le_put32(out + at, 0);
            at += 4;
            continue;
        }
        size_t wrote = s.save(out + at + 4, need);
        if (wrote == 0) {
            std::fprintf(stderr, "[rb_state] save: section %s failed\n", s.name);
            return 0;
        }
        le_put32(out + at, static_cast<uint32_t>(wrote));
        at += 4 + wrote;
    }
    return at;
}

// The tag lies in the last bytes of the "exec" section, the first one.
static_assert(kRbExecSection == 0);

int rb_seal(void* blob, size_t len, const void* bound, size_t bound_len) {
    size_t off[kRbSectionCount], n[kRbSectionCount];
    if (!rb_frame(blob, len, off, n) || n[kRbExecSection] < kGlueRbTagSize) return 0;
    return glue_rb_blob_seal(static_cast<uint8_t*>(blob), len, off[kRbExecSection] + n[kRbExecSection] - kGlueRbTagSize,
                             bound, bound_len);
}

int rb_verify(const void* blob, size_t len, const size_t off[kRbSectionCount], const size_t n[kRbSectionCount],
              const void* bound, size_t bound_len) {
    if (n[kRbExecSection] < kGlueRbTagSize) return 0;
    return glue_rb_blob_verify(static_cast<const uint8_t*>(blob), len,
                               off[kRbExecSection] + n[kRbExecSection] - kGlueRbTagSize, bound, bound_len);
}

size_t genesis_rb_save(void* dst, size_t cap) { return genesis_rb_save_bound(dst, cap, nullptr, 0); }

size_t genesis_rb_save_bound(void* dst, size_t cap, const void* bound, size_t bound_len) {
    const size_t len = rb_save(dst, cap);
    if (len == 0) return 0;
    if (!rb_seal(dst, len, bound, bound_len)) {
        std::fputs("[rb_state] save: the blob could not be sealed\n", stderr);
        return 0;
    }
    return len;
}

int genesis_rb_load(const void* src, size_t len) { return genesis_rb_load_bound(src, len, nullptr, 0); }

GenesisRbLoadResult genesis_rb_try_load_bound(const void* src, size_t len, const void* bound, size_t bound_len) {
    const char* skip = negative_control();
    size_t off[kRbSectionCount], n[kRbSectionCount];
    if (!rb_frame(src, len, off, n)) return GENESIS_RB_MALFORMED;
    // Checked before anything is taken or changed; the live state is then
    // saved aside (which does not disturb the verified blob).
    if (!rb_verify(src, len, off, n, bound, bound_len)) {
        // The mark tells a blob this process sealed (changed since, or
        // bound to other bytes) from another process's.
        const bool ours = n[kRbExecSection] >= kGlueRbTagSize &&
                          glue_rb_blob_marked_here(static_cast<const uint8_t*>(src), len,
                                                   off[kRbExecSection] + n[kRbExecSection] - kGlueRbTagSize);
        return ours ? GENESIS_RB_CHANGED : GENESIS_RB_ANOTHER_PROCESS;
    }
    size_t undo_len = undo_take();
    if (undo_len == 0) {
        glue_rb_blob_forget();
        std::fputs("[rb_state] load: could not preserve the live state; nothing loaded\n", stderr);
        return GENESIS_RB_REFUSED;
    }
    const auto* p = static_cast<const uint8_t*>(src);
    bool applied[kRbSectionCount] = {};
    for (int i = 0; i < kRbSectionCount; ++i) {
        const RbSection& s = k_sections[i];
        if (n[i] == 0 && s.save(nullptr, 0) == 0) continue;
        if (skip && std::strcmp(s.name, skip) == 0) continue;
        if (!s.load(p + off[i], n[i])) {
            std::fprintf(stderr, "[rb_state] load: section %s rejected (%zu bytes)\n", s.name, n[i]);
            undo_restore(undo_len, applied);
            return GENESIS_RB_REFUSED;
        }
        applied[i] = true;
    }
    glue_rb_blob_forget();
    return GENESIS_RB_LOADED;
}

int genesis_rb_load_bound(const void* src, size_t len, const void* bound, size_t bound_len) {
    switch (genesis_rb_try_load_bound(src, len, bound, bound_len)) {
    case GENESIS_RB_LOADED: return 1;
    case GENESIS_RB_MALFORMED: std::fprintf(stderr, "[rb_state] load: malformed blob (%zu bytes)\n", len); break;
    case GENESIS_RB_ANOTHER_PROCESS:
        std::fputs("[rb_state] load: blob made by another process; nothing loaded\n", stderr);
        break;
    case GENESIS_RB_CHANGED:
        std::fputs("[rb_state] load: blob changed or spliced since this process made it; nothing loaded\n", stderr);
        break;
    case GENESIS_RB_REFUSED: break;
    }
    return 0;
}
