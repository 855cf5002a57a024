// The rollback digest (XXH64 of each section's bytes, the machine split into
// VDP, bus and Z80, the execution state folded by value) with its FNV-1a
// master, and the self test that flips one byte of each section.
#include <xxhash.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "rb_state_internal.h"
#include "m68k/genesis_runtime.h"
#include "machine/genesis_machine.h"
#include "util/fnv1a64.h"

namespace {

constexpr const char* k_part_names[GENESIS_RB_PART_COUNT] = {
    "exec", "cpu", "sched", "ram", "vdp", "bus", "z80", "fm", "psg", "evq", "input", "game",
};

constexpr size_t kVdpBytes = offsetof(GenesisMachine, bus);                                  // 65,824
constexpr size_t kBusBytes = offsetof(GenesisMachine, z80) - offsetof(GenesisMachine, bus);  // 24,664
static_assert(kVdpBytes == 65824 && kBusBytes == 24664);

// Kept between digests; grows with the state and never shrinks, so a digest
// every frame allocates only when the state grows.
uint8_t* s_dig_buf;
size_t s_dig_cap;

uint64_t master_of(const GenesisRbDigest& d) {
    uint64_t h = kRbDigestBasis;
    for (uint64_t part : d.part) h = fnv1a64_le(h, part, 8);
    return h;
}

// Digest of a blob already framed.
void digest_blob(const uint8_t* blob, const size_t off[kRbSectionCount], const size_t len[kRbSectionCount],
                 GenesisRbDigest* out) {
    for (uint64_t& part : out->part) part = kRbDigestBasis;
    for (int i = 0; i < kRbSectionCount; ++i) k_sections[i].digest(k_sections[i].part, blob + off[i], len[i], out);
    out->master = master_of(*out);
}

bool same(const GenesisRbDigest& a, const GenesisRbDigest& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The byte the self test flips in each section, or none: "exec" holds host
// addresses; the queue's count would only make the section malformed. In
// "fm" the byte lies in the middle of the chip's own state bytes (after
// their u32 length), inside the register image: the core's state begins
// with a magic and a version that a load rightly refuses to see changed.
bool flip_offset(const char* name, const uint8_t* bytes, size_t len, size_t* at) {
    if (std::strcmp(name, "exec") == 0) return false;
    if (std::strcmp(name, "evq") == 0) {
        *at = 4;
        return len > 8;
    }
    if (std::strcmp(name, "fm") == 0) {
        if (len <= 16) return false;
        uint32_t chip_len;
        std::memcpy(&chip_len, bytes, 4);
        *at = 4 + chip_len / 2;
        return chip_len > 0 && *at < len;
    }
    if (std::strcmp(name, "psg") == 0) *at = 0;
    else if (std::strcmp(name, "machine") == 0) *at = 256;
    else *at = len / 2;
    return *at < len;
}

// Whether a part belongs to a section: the machine owns VDP, BUS and Z80.
bool owns(const RbSection& s, int part) {
    if (s.part == GENESIS_RB_PART_VDP)
        return part == GENESIS_RB_PART_VDP || part == GENESIS_RB_PART_BUS || part == GENESIS_RB_PART_Z80;
    return part == s.part;
}

}  // namespace

void digest_bytes(int part, const uint8_t* bytes, size_t len, GenesisRbDigest* out) {
    out->part[part] = XXH64(bytes, len, out->part[part]);
}

// The exec bytes are host addresses and a raw stack image: the part folds
// the execution state by value instead.
void digest_exec(int part, const uint8_t*, size_t, GenesisRbDigest* out) {
    out->part[part] = glue_rb_exec_digest(out->part[part]);
}

void digest_machine(int, const uint8_t* bytes, size_t len, GenesisRbDigest* out) {
    if (len < sizeof(GenesisMachine)) return;
    uint64_t* p = out->part;
    p[GENESIS_RB_PART_VDP] = XXH64(bytes, kVdpBytes, p[GENESIS_RB_PART_VDP]);
    p[GENESIS_RB_PART_BUS] = XXH64(bytes + kVdpBytes, kBusBytes, p[GENESIS_RB_PART_BUS]);
    p[GENESIS_RB_PART_Z80] =
        XXH64(bytes + kVdpBytes + kBusBytes, len - kVdpBytes - kBusBytes, p[GENESIS_RB_PART_Z80]);
}

void genesis_rb_digest(GenesisRbDigest* out) {
    if (!out) return;
    std::memset(out, 0, sizeof *out);
    size_t need = genesis_rb_bound();
    if (need > s_dig_cap) {
        auto* grown = static_cast<uint8_t*>(std::realloc(s_dig_buf, need));
        if (!grown) return;
        s_dig_buf = grown;
        s_dig_cap = need;
    }
    // The digest never loads this blob: it needs no seal.
    size_t len = rb_save(s_dig_buf, s_dig_cap);
    size_t off[kRbSectionCount], n[kRbSectionCount];
    if (len == 0 || !rb_frame(s_dig_buf, len, off, n)) return;
    digest_blob(s_dig_buf, off, n, out);
}

const char* genesis_rb_part_name(int part) {
    return part >= 0 && part < GENESIS_RB_PART_COUNT ? k_part_names[part] : "?";
}

uint32_t genesis_rb_fold32(uint64_t digest) { return static_cast<uint32_t>(digest ^ (digest >> 32)); }

const char* genesis_rb_digest_implementation() { return "XXH64-v0.8.3"; }

int genesis_rb_selftest() {
    size_t bound = genesis_rb_bound();
    auto* ref = static_cast<uint8_t*>(std::malloc(bound));
    auto* mut = static_cast<uint8_t*>(std::malloc(bound));
    size_t ref_len = ref ? genesis_rb_save(ref, bound) : 0;
    size_t off[kRbSectionCount], len[kRbSectionCount];
    if (!mut || ref_len == 0 || !rb_frame(ref, ref_len, off, len)) {
        std::fputs("[rb_selftest] FAIL: could not snapshot\n", stderr);
        std::free(ref);
        std::free(mut);
        return 1;
    }
    GenesisRbDigest want;
    genesis_rb_digest(&want);

    int failures = 0;
    for (int i = 0; i < kRbSectionCount; ++i) {
        const RbSection& s = k_sections[i];
        size_t at = 0;
        if (len[i] == 0) {
            std::fprintf(stderr, "[rb_selftest] %-8s len=%-7zu skipped (%s)\n", s.name, len[i], "empty");
            continue;
        }
        if (!flip_offset(s.name, ref + off[i], len[i], &at)) {
            std::fprintf(stderr, "[rb_selftest] %-8s len=%-7zu skipped (%s)\n", s.name, len[i],
                         "no mutable byte: host addresses or empty");
            continue;
        }
        std::memcpy(mut, ref, ref_len);
        mut[off[i] + at] ^= 0x5A;
        // The changed blob is this process's own test state: sealed anew,
        // it loads like any blob the process made.
        int loaded = rb_seal(mut, ref_len, nullptr, 0) ? genesis_rb_load(mut, ref_len) : 0;
        GenesisRbDigest got;
        genesis_rb_digest(&got);
        int changed = 0, leaked = 0;
        for (int p = 0; p < GENESIS_RB_PART_COUNT; ++p) {
            if (got.part[p] == want.part[p]) continue;
            if (owns(s, p)) changed = 1;
            else leaked = 1;
        }
        int reloaded = genesis_rb_load(ref, ref_len);
        GenesisRbDigest back;
        genesis_rb_digest(&back);
        int restored = reloaded && same(back, want) ? 1 : 0;
        bool ok = restored && loaded == 1 && changed && !leaked && got.master != want.master;
        if (!ok) ++failures;
        std::fprintf(stderr, "[rb_selftest] %-8s len=%-7zu flip@%-6zu load=%d changed=%d leaked=%d restored=%d %s\n",
                     s.name, len[i], at, loaded, changed, leaked, restored, ok ? "OK" : "FAIL");
    }
    std::free(ref);
    std::free(mut);
    std::fprintf(stderr, "[rb_selftest] %s (%d failure(s))\n", failures ? "FAIL" : "PASS", failures);
    return failures;
}
