// FNV-1a 64 as used by the machine-state and co-simulation hashes, which start
// from their own offset basis rather than the standard one.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint64_t kSndHashBasis = 0x14650FB0739D0383ull;
constexpr uint64_t kSndHashPrime = 0x100000001B3ull;

static inline uint64_t snd_hash_bytes(uint64_t h, const void* data, size_t len) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < len; i++) {
        h ^= p[i];
        h *= kSndHashPrime;
    }
    return h;
}

// Feeds an integer as `bytes` little-endian bytes.
static inline uint64_t snd_hash_le(uint64_t h, uint64_t v, unsigned bytes) {
    for (unsigned i = 0; i < bytes; i++) {
        h ^= (v >> (8 * i)) & 0xFF;
        h *= kSndHashPrime;
    }
    return h;
}
