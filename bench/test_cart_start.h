// The test cartridge in process for the benchmarks, after its start-up (VDP
// set-up, drawing, the Z80 upload: ten frames). The benchmark program has
// translated routines of its own at addresses the cartridge uses, so the
// cartridge runs in the floor from its reset vector rather than through the
// dispatcher.
#pragma once

#ifdef BRMK_TESTCART_IMAGE
#include <cstdint>
#include <vector>

#include "asm.h"
#include "crc32.h"
#include "genesis_machine.h"
#include "genesis_runtime.h"
#include "m68k_interp.h"
#include "mixer.h"
#include "genesis_runtime.h"
#include "sim_step.h"
#include "test_adapter.h"

namespace benchcart {

inline void cart_floor_entry() {
    uint32_t pc = glue_peek32(4) & 0xFFFFFF;
    while (m68k_interp_run(pc, 0xFFFFFF) == M68KI_HALT_GUARD) pc = g_cpu.PC & 0xFFFFFF;
}

// False when the image was not built.
inline bool start() {
    static std::vector<uint8_t> image = testasm::read_file(BRMK_TESTCART_IMAGE);
    if (image.empty()) return false;
    runtime_reset();
    testadapter::use_cart(static_cast<uint32_t>(image.size()), crc32_update(0, image.data(), image.size()));
    testadapter::spec.call_entry_point = cart_floor_entry;
    machine_init();
    glue_init(image.data(), image.size());
    audio_mixer_init();
    for (int i = 0; i < 10; ++i) genesis_sim_step(nullptr, nullptr, nullptr);
    return true;
}

inline void stop() {
    glue_shutdown();
    testadapter::reset();
    runtime_reset();
}

}  // namespace benchcart
#endif
