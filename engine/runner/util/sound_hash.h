// The machine-state and co-simulation hashes: FNV-1a 64 started from their
// own offset basis rather than the standard one.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fnv1a64.h"

constexpr uint64_t kSndHashBasis = 0x14650FB0739D0383ull;

static inline uint64_t snd_hash_bytes(uint64_t h, const void* data, size_t len) {
    return fnv1a64_update(h, data, len);
}

// Feeds an integer as `bytes` little-endian bytes.
static inline uint64_t snd_hash_le(uint64_t h, uint64_t v, unsigned bytes) { return fnv1a64_le(h, v, bytes); }
