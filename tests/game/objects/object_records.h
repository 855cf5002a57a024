// The object pool as the object tests lay it out: records by slot, the
// sign-extended pointers the game keeps, and a record's fields read back
// from the bench's memories.
#pragma once

#include <cstdint>

#include "brmk_layout.h"
#include "routine_bench.h"

namespace objects {

// Work-RAM addresses as the game holds them in registers and pointer longs.
constexpr uint32_t sx(uint32_t ram_addr) { return 0xFF000000u | (ram_addr & 0xFFFFFF); }
// The record of a slot (0-31), sign-extended.
constexpr uint32_t slot(int n) { return sx(brmk::object_pool + brmk::object_record_size * static_cast<uint32_t>(n)); }
// The free stack's base, sign-extended: its top when empty.
constexpr uint32_t kStackBase = sx(brmk::object_free_stack);

inline uint8_t ram8(const bench::Memories& m, uint32_t addr) { return m.ram[addr & 0xFFFF]; }
inline uint16_t ram16(const bench::Memories& m, uint32_t addr) {
    return static_cast<uint16_t>(ram8(m, addr) << 8 | ram8(m, addr + 1));
}
inline uint32_t ram32(const bench::Memories& m, uint32_t addr) {
    return static_cast<uint32_t>(ram16(m, addr)) << 16 | ram16(m, addr + 2);
}

}  // namespace objects
