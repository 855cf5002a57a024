#include "fixture_dispatch.h"

#include "brmk_layout.h"
#include "genesis_runtime.h"
#include "recomp_dispatch.h"

namespace {

constexpr uint32_t kMapStart = 0x0A1D44;
constexpr uint32_t kLevelEntry = 0x0B7274;
constexpr uint16_t kFixtureLevel = 2;

}  // namespace

// What the stand-in at map mode's start does (cart_not_built.cpp): level 2,
// not yet running, entered by a jump.
int fixture_dispatch_override(uint32_t addr) {
    if ((addr & 0xFFFFFF) != kMapStart) return 0;
    m68k_write16(brmk::level_number, kFixtureLevel);
    m68k_write8(brmk::level_running_flag, 0);
    recomp_tail_call(kLevelEntry);
    return 1;
}
