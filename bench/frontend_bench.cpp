// The whole frame of the test cartridge as the front end runs it: one
// simulation step (the machine's 262 lines with the game fiber's chunks in
// the interpreter floor, the Z80, the interrupts and the rendered rows, then
// the mixer's drain). Counters give the two parts per frame: the machine
// with the runtime inside it, and the mixer.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "genesis_machine.h"
#include "genesis_runtime.h"
#include "mixer.h"
#include "sim_step.h"
#include "test_adapter.h"
#include "test_cart_start.h"

namespace {

#ifdef BRMK_TESTCART_IMAGE
uint32_t s_rows[512 * 480];
void sink(void*, int line, const uint32_t* argb, int width) {
    for (int x = 0; x < width; ++x) s_rows[line * 512 + x] = argb[x];
}

using Clock = std::chrono::steady_clock;

void BM_TestCartFrame(benchmark::State& state) {
    static bool started = false;
    if (!started) {
        if (!benchcart::start()) {
            state.SkipWithError("test cartridge image not built");
            return;
        }
        started = true;
    }
    static int16_t fm[4096 * 2];
    static int16_t psg[16384];
    size_t n_fm = 0, n_psg = 0;
    double machine_s = 0, mixer_s = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        glue_reset_frame_sync();
        glue_sched_frame_begin();
        machine_run_frame_ex(sink, nullptr, nullptr);
        const auto t1 = Clock::now();
        audio_mixer_drain(kSimFrameEndCycle, fm, 4096, &n_fm, psg, 16384, &n_psg);
        const auto t2 = Clock::now();
        glue_service_vblank();
        glue_end_of_wall_frame();
        machine_s += std::chrono::duration<double>(t1 - t0).count();
        mixer_s += std::chrono::duration<double>(t2 - t1).count();
        benchmark::DoNotOptimize(s_rows[100 * 512 + 100]);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["machine_runtime_us"] = machine_s * 1e6 / n;
    state.counters["mixer_us"] = mixer_s * 1e6 / n;
    state.counters["psg_samples"] = static_cast<double>(n_psg);
    state.counters["cart_frames"] = static_cast<double>(glue_peek32(0xFF0002));
    state.counters["text_pixel"] = static_cast<double>(s_rows[16 * 512 + 17] & 0xFFFFFF);
}
BENCHMARK(BM_TestCartFrame)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace
