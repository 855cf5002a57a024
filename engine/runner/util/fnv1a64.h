// FNV-1a over 64 bits, the one hash behind the state digests, the sound and
// co-simulation hashes, the build identity and the SRAM change watch. Each
// user chains its inputs by passing the running value back in, starting from
// the standard basis or from a basis of its own.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint64_t kFnv1a64Basis = 0xCBF29CE484222325ull;
constexpr uint64_t kFnv1a64Prime = 0x100000001B3ull;

static inline uint64_t fnv1a64_update(uint64_t h, const void* data, size_t len) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < len; i++) {
        h ^= p[i];
        h *= kFnv1a64Prime;
    }
    return h;
}

// Feeds the low `bytes` bytes of `v`, least significant first, so that a
// value hashes the same whatever the host's byte order.
static inline uint64_t fnv1a64_le(uint64_t h, uint64_t v, unsigned bytes) {
    for (unsigned i = 0; i < bytes; i++) {
        h ^= (v >> (8 * i)) & 0xFF;
        h *= kFnv1a64Prime;
    }
    return h;
}
