// Frame cost by component, in a form that callgrind can count exactly: each
// benchmark runs a fixed number of iterations, and the work it measures sits
// in one function named frame_cost_<component> (bench/frame_cost.sh collects
// only inside those and divides by the "units" counter: pixels, Z80
// instructions, 68000 instructions, interrupts or PSG samples).
//
// - render_testcart: the test cartridge's picture (text, blocks, a flipped
//   glyph on the backdrop), 224 rows of 320 pixels, indices and ARGB;
// - render_busy: the renderer's busy frame (scrolled planes with line
//   scroll, the window, 80 sprites, shadow/highlight), the same way;
// - render_busy_moving: the busy frame with its sprites moving between
//   frames (the sprite table changes every frame, as in a game);
// - render_testcart_plain, render_busy_plain: the same with the renderer's
//   plain code (what a host processor without AVX2 runs);
// - z80_driver: the machine's Z80 slices through the console's bus running
//   a polling sound driver, one frame of 262 lines;
// - z80_idle: the test cartridge's sound program idling on `jr $`, a frame;
// - m68k_busy: the game fiber running a register-only translated loop for a
//   frame of scanline chunks, the accumulator past the budget mark;
// - interrupt: one V-interrupt delivered to a handler of one instruction;
// - psg_tone: one frame of PSG samples with a tone sounding.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "asm.h"
#include "busy_scene.h"
#include "event_queue.h"
#include "genesis_machine.h"
#include "genesis_runtime.h"
#include "genesis_vdp_render.h"
#include "glue_internal.h"
#include "mixer.h"
#include "recomp_kit.h"
#include "genesis_runtime.h"
#include "sim_step.h"
#include "sn76489.h"
#include "test_adapter.h"
#include "test_cart_start.h"
#include "z80_driver.h"

namespace {

constexpr int kRows = 224;
constexpr int kFrameIterations = 20;

uint8_t s_indices[kGvdpMaxRow];
uint32_t s_pixels[kGvdpMaxRow];

}  // namespace

// The measured functions: extern "C" so that their names are plain for
// callgrind's --toggle-collect, and never inlined into the loops.
extern "C" {

[[gnu::noinline]] void frame_cost_render_rows(GVDP* v) {
    for (int line = 0; line < kRows; ++line) {
        NativeRowContext ctx{v, line, 0, 0, s_indices, s_pixels};
        benchmark::DoNotOptimize(native_row_fetch(&ctx));
    }
}

[[gnu::noinline]] void frame_cost_machine_frame() { machine_run_frame_ex(nullptr, nullptr, nullptr); }

[[gnu::noinline]] void frame_cost_chunks() {
    for (uint32_t line = 0; line < kLinesPerFrame; ++line) glue_run_game_chunk(488);
}

[[gnu::noinline]] void frame_cost_interrupt() { glue_own_interrupt(6, &g_machine.vdp); }

[[gnu::noinline]] void frame_cost_psg_frame() { psg_advance(kSimFrameEndCycle); }

}  // extern "C"

namespace {

// `plain`: the renderer's plain code, as on a host processor without the
// wide kernels.
void render_benchmark(benchmark::State& state, GVDP* v, bool plain = false) {
    if (plain) gvdp_set_wide_rows(0);
    for (auto _ : state) frame_cost_render_rows(v);
    state.counters["units"] = kRows * gvdp_active_width(v);
    gvdp_set_wide_rows(1);
}

#ifdef BRMK_TESTCART_IMAGE
void BM_FrameCost_render_testcart(benchmark::State& state) {
    if (!benchcart::start()) {
        state.SkipWithError("test cartridge image not built");
        return;
    }
    render_benchmark(state, &g_machine.vdp);
    benchcart::stop();
}
BENCHMARK(BM_FrameCost_render_testcart)->Iterations(kFrameIterations);

void BM_FrameCost_render_testcart_plain(benchmark::State& state) {
    if (!benchcart::start()) {
        state.SkipWithError("test cartridge image not built");
        return;
    }
    render_benchmark(state, &g_machine.vdp, true);
    benchcart::stop();
}
BENCHMARK(BM_FrameCost_render_testcart_plain)->Iterations(kFrameIterations);

// The cartridge's Z80 program sits on `jr $` with interrupts disabled from
// its second frame on: the units are its instructions per frame.
void BM_FrameCost_z80_idle(benchmark::State& state) {
    if (!benchcart::start()) {
        state.SkipWithError("test cartridge image not built");
        return;
    }
    s_game_running = 0;                    // the machine's own frame, without the 68000
    g_machine.vdp.reg[1] &= ~0x40;         // and without the sprite evaluation of its rows
    const uint32_t per_frame = kLinesPerFrame * 228 / 12;  // JR: 12 T-states
    for (auto _ : state) frame_cost_machine_frame();
    audio_event_queue_reset();
    state.counters["units"] = per_frame;
    s_game_running = 1;
    benchcart::stop();
}
BENCHMARK(BM_FrameCost_z80_idle)->Iterations(kFrameIterations);
#endif

void BM_FrameCost_render_busy(benchmark::State& state) {
    std::unique_ptr<GVDP> v = benchscene::busy_scene();
    render_benchmark(state, v.get());
}
BENCHMARK(BM_FrameCost_render_busy)->Iterations(kFrameIterations);

// The busy frame with its sprites moving between frames, so the sprite
// table differs from the previous frame's each time.
void BM_FrameCost_render_busy_moving(benchmark::State& state) {
    std::unique_ptr<GVDP> v = benchscene::busy_scene();
    for (auto _ : state) {
        benchscene::move_sprites(v.get());
        frame_cost_render_rows(v.get());
    }
    state.counters["units"] = kRows * gvdp_active_width(v.get());
}
BENCHMARK(BM_FrameCost_render_busy_moving)->Iterations(kFrameIterations);

void BM_FrameCost_render_busy_plain(benchmark::State& state) {
    std::unique_ptr<GVDP> v = benchscene::busy_scene();
    render_benchmark(state, v.get(), true);
}
BENCHMARK(BM_FrameCost_render_busy_plain)->Iterations(kFrameIterations);

// The machine without a game: the Z80 runs the driver, the V-interrupt
// request reaches it once a frame, no rows are wanted. The instructions of
// a frame are counted beforehand by stepping a copy of the same machine.
void z80_driver_machine() {
    runtime_reset();
    machine_init();
    std::vector<uint8_t> code = testasm::z80(benchz80::kDriver);
    std::memcpy(g_machine.bus.z80_ram, code.data(), std::min(code.size(), sizeof g_machine.bus.z80_ram));
    gbus_write16(&g_machine.bus, 0xC00004, 0x8124);  // V-interrupt on, display off
    gbus_write16(&g_machine.bus, 0xA11200, 0x0100);
}

uint64_t z80_driver_frame_instructions() {
    Z80Core z = g_machine.z80;
    GenesisBus saved_bus = g_machine.bus;
    uint32_t debt = g_machine.z80_cycle_debt;
    uint64_t n = 0;
    for (uint32_t line = 0; line < kLinesPerFrame; ++line) {
        z.cyc = 0;
        while (debt + z.cyc < 228) {
            z80_step(&z);
            ++n;
        }
        debt = static_cast<uint32_t>(debt + z.cyc - 228);
        if (line == 224) z.int_pending = 1;
    }
    g_machine.bus = saved_bus;
    audio_event_queue_reset();
    return n;
}

void BM_FrameCost_z80_driver(benchmark::State& state) {
    z80_driver_machine();
    for (int i = 0; i < 3; ++i) machine_run_frame_ex(nullptr, nullptr, nullptr);  // past its start-up
    uint64_t n = 0;
    for (auto _ : state) {
        g_machine.bus.z80_ram[0x1FF0] = 1;  // a command every frame
        n += z80_driver_frame_instructions();
        frame_cost_machine_frame();
        audio_event_queue_reset();
    }
    state.counters["units"] = static_cast<double>(n) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FrameCost_z80_driver)->Iterations(kFrameIterations);

// A register-only translated loop: add, compare, branch; no memory access,
// so every chunk ends at the per-instruction budget check.
void busy_loop() {
    using namespace kit;
    for (;;) {
        addq<L>(1, d0);
        add<L>(d0, d1);
        cmp<W>(d1, d2);
        bra();
    }
}

void BM_FrameCost_m68k_busy(benchmark::State& state) {
    runtime_reset();
    testadapter::reset();
    testadapter::spec.call_entry_point = busy_loop;
    glue_init(nullptr, 0);
    g_cycle_accumulator = 300000;
    uint64_t insns = 0;
    for (auto _ : state) {
        const uint64_t before = g_native_insn_count;
        frame_cost_chunks();
        insns += g_native_insn_count - before;
    }
    state.counters["units"] = static_cast<double>(insns) / static_cast<double>(state.iterations());
    glue_shutdown();
    testadapter::reset();
    runtime_reset();
}
BENCHMARK(BM_FrameCost_m68k_busy)->Iterations(kFrameIterations);

// A V-interrupt whose handler sets a flag byte and returns, delivered while
// the game fiber waits at an interrupt poll.
void BM_FrameCost_interrupt(benchmark::State& state) {
    runtime_reset();
    testadapter::reset();
    testadapter::spec.call_entry_point = [] {
        for (;;) glue_yield_for_interrupt_poll();
    };
    testadapter::spec.call_vblank = [] {
        using namespace kit;
        s<T>(absl(0xFF0000));
    };
    machine_init();
    glue_init(nullptr, 0);
    glue_run_game_chunk(488);
    g_cpu.SR = 0x2000;
    for (auto _ : state) {
        frame_cost_interrupt();
        s_irq_cycle_debt = 0;
    }
    state.counters["units"] = 1;
    glue_shutdown();
    testadapter::reset();
    runtime_reset();
}
BENCHMARK(BM_FrameCost_interrupt)->Iterations(1000);

// Tone 0 at the test cartridge's pitch (divider 127) and tone 2 low, tone 1
// and the noise silent: a frame's 3,732 samples.
void BM_FrameCost_psg_tone(benchmark::State& state) {
    psg_init();
    for (uint8_t b : {0x90, 0x8F, 0x07, 0xBF, 0xC5, 0x12, 0xD9, 0xFF}) psg_write(b);
    std::vector<int16_t> out(16384);
    size_t n = 0;
    for (auto _ : state) {
        frame_cost_psg_frame();
        psg_reset_leftover();
        n = psg_render(out.data(), out.size());
    }
    state.counters["units"] = static_cast<double>(n);
}
BENCHMARK(BM_FrameCost_psg_tone)->Iterations(kFrameIterations);

}  // namespace
