// The section table and the framing check shared by the blob's save and
// load and by its digest and self test.
#pragma once

#include <cstddef>
#include <cstdint>

#include "rb_state.h"

struct RbSection {
    const char* name;
    int part;  // the GenesisRbPart the section's digest writes
    size_t (*save)(void* dst, size_t cap);
    int (*load)(const void* src, size_t len);
    void (*digest)(int part, const uint8_t* bytes, size_t len, GenesisRbDigest* out);
    // The largest the section can be; null for a section of one size.
    size_t (*most)() = nullptr;
};

constexpr int kRbSectionCount = 10;
constexpr int kRbExecSection = 0;
extern const RbSection k_sections[kRbSectionCount];

constexpr uint64_t kRbDigestBasis = 0x14650FB0739D0383ull;
constexpr size_t kRbHeaderSize = 8;  // magic and section count

// Checks the framing of a blob and records each section's data offset and
// length; 0 when it is malformed.
int rb_frame(const void* blob, size_t len, size_t offset[kRbSectionCount], size_t length[kRbSectionCount]);

// The blob without its seal (the digest, which never loads it).
size_t rb_save(void* dst, size_t cap);
// Seals a framed blob (its "exec" tag; bound bytes as for the public save);
// 1, or 0 when it is malformed or cannot be sealed.
int rb_seal(void* blob, size_t len, const void* bound, size_t bound_len);
// Verifies the seal of a blob framed into `off`/`n`; 1 when it holds, and
// its "exec" section may then be loaded.
int rb_verify(const void* blob, size_t len, const size_t off[kRbSectionCount], const size_t n[kRbSectionCount],
              const void* bound, size_t bound_len);

void digest_bytes(int part, const uint8_t* bytes, size_t len, GenesisRbDigest* out);
void digest_exec(int part, const uint8_t* bytes, size_t len, GenesisRbDigest* out);
void digest_machine(int part, const uint8_t* bytes, size_t len, GenesisRbDigest* out);
