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
};

constexpr int kRbSectionCount = 10;
extern const RbSection k_sections[kRbSectionCount];

constexpr uint64_t kRbDigestBasis = 0x14650FB0739D0383ull;
constexpr size_t kRbHeaderSize = 8;  // magic and section count

// Checks the framing of a blob and records each section's data offset and
// length; 0 when it is malformed.
int rb_frame(const void* blob, size_t len, size_t offset[kRbSectionCount], size_t length[kRbSectionCount]);

void digest_bytes(int part, const uint8_t* bytes, size_t len, GenesisRbDigest* out);
void digest_exec(int part, const uint8_t* bytes, size_t len, GenesisRbDigest* out);
void digest_machine(int part, const uint8_t* bytes, size_t len, GenesisRbDigest* out);
