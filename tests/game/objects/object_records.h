// The object pool as the object tests lay it out: records by slot, the
// sign-extended pointers the game keeps, and a record's fields read back
// from the bench's memories.
#pragma once

#include <cstdint>

#include "brmk_layout.h"
#include "bench_gtest.h"

namespace objects {

// Work-RAM addresses as the game holds them in registers and pointer longs.
constexpr uint32_t sx(uint32_t ram_addr) { return 0xFF000000u | (ram_addr & 0xFFFFFF); }
// The record of a slot (0-31), sign-extended.
constexpr uint32_t slot(int n) { return sx(brmk::object_pool + brmk::object_record_size * static_cast<uint32_t>(n)); }
// The free stack's base, sign-extended: its top when empty.
constexpr uint32_t kStackBase = sx(brmk::object_free_stack);

using benchtest::ram8;
using benchtest::ram16;
using benchtest::ram32;

}  // namespace objects
