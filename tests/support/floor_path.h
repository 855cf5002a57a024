// The floor's path measured against the timing tables: the instruction at a
// PC decoded the way the floor decodes it, and the tables' figure for an
// executed instruction. A translated routine must charge exactly the
// figures along the path the floor takes through the same 68000 code (the
// floor's own estimate is coarser and is not the reference).
#pragma once

#include <cstdint>

#include "genesis_runtime.h"
#include "m68k_decoder.h"

namespace floorpath {

// The instruction at `pc`, decoded through the floor's fetch view.
M68KInstr decode_at(uint32_t pc);

// The timing tables' figure for `ins`, executed from `before` to `after`
// (the path of a branch, DBcc or Scc is read from the two states); -1 when
// the tables have no row for it.
int table_figure(const M68KInstr& ins, const M68KState& before, const M68KState& after);

}  // namespace floorpath
