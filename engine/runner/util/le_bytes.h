// Little-endian fields in byte buffers: the saved-state sections, the
// rollback blob's framing and the WAV header. Written byte by byte so a
// buffer means the same on any host; compilers turn each into one load or
// store.
#pragma once

#include <cstdint>

static inline void le_put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

static inline void le_put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; i++) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

static inline void le_put64(uint8_t* p, uint64_t v) {
    for (int i = 0; i < 8; i++) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

static inline uint16_t le_get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

static inline uint32_t le_get32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

static inline uint64_t le_get64(const uint8_t* p) {
    return static_cast<uint64_t>(le_get32(p)) | static_cast<uint64_t>(le_get32(p + 4)) << 32;
}
