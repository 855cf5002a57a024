/*
 * Puts a test's function on the game fiber, feeds it frames of scanline chunks, and assembles
 * small cartridges to boot in its place. `start` resets the runtime and the test adapter before
 * installing `entry`, so hooks and speed ratios have to be set after it. The body is looked up
 * when the fiber first enters `entry`, which lets a test supply it between `start` and the first
 * chunk.
 */
#include "glue_harness.h"

#include <cstring>

#include "asm.h"
#include "crc32.h"

namespace glue_harness {

namespace {
std::function<void()> s_body;
bool s_done;

void entry() {
    if (s_body) s_body();
    s_done = true;
    // Keeps the entry point from returning; each later chunk is handed straight back.
    for (;;) glue_yield_for_interrupt_poll();
}
}  // namespace

void set_body(std::function<void()> body) {
    s_body = std::move(body);
    s_done = false;
}

bool body_done() { return s_done; }

void reset_runtime_state() {
    runtime_reset();
    memset(g_rom, 0, sizeof g_rom);
    memset(&g_machine, 0, sizeof g_machine);
    g_rom_size = 0;
}

void start(const std::vector<uint8_t>& rom) {
    reset_runtime_state();
    testadapter::reset();
    testadapter::spec.call_entry_point = entry;
    s_done = false;
    glue_init(rom.empty() ? nullptr : rom.data(), rom.size());
}

void stop() {
    // The fiber may still be suspended inside the body, so it is shut down before the function is
    // dropped.
    glue_shutdown();
    s_body = nullptr;
    testadapter::reset();
}

void run_frame(GVDP* vdp) {
    glue_reset_frame_sync();
    glue_sched_frame_begin();
    for (int line = 0; line < 262; ++line) {
        uint32_t left = 488;
        if (line == 224) {
            // Dividing by 7 turns master clocks into 68000 cycles; the rest runs below, so the
            // line still totals 488.
            const uint32_t before = gvdp_vint_point(vdp) / 7;
            glue_run_game_chunk(before);
            glue_own_vint_service_latched(vdp);
            glue_own_interrupt(6, vdp);
            left -= before;
        }
        glue_run_game_chunk(left);
        glue_own_vint_service_latched(vdp);
    }
    glue_service_vblank();
    glue_end_of_wall_frame();
}

const char* const kCartVectors = R"(
    .long 0x00FFFE00
    .long reset
    .rept 26
    .long ignore
    .endr
    .long hblank
    .long ignore
    .long vblank
    .org 0x200
)";

// `vblank` sets the flag and falls through to the `rte`.
const std::string kFrameCountingCart = std::string(kCartVectors) + R"(
reset:
    move.w #0x2700,sr
    move.w #0x8164,(0xC00004).l
    move.w #0x2000,sr
main:
    clr.b (0xFF0000).l
1:  tst.b (0xFF0000).l
    beq.s 1b
    addq.l #1,(0xFF0002).l
    bra.s main
vblank:
    st (0xFF0000).l
hblank:
ignore:
    rte
)";

std::vector<uint8_t> boot_cart(const std::string& source) {
    std::vector<uint8_t> image = testasm::m68k(source, 0);
    EXPECT_FALSE(image.empty());
    image.resize(0x20000, 0xFF);
    reset_runtime_state();
    machine_init();
    testadapter::use_cart(static_cast<uint32_t>(image.size()), crc32_update(0, image.data(), image.size()));
    glue_init(image.data(), image.size());
    return image;
}

}  // namespace glue_harness
