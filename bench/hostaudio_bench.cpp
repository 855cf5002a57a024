// The resampling bridge's cost per device block (1,024 frames at 48 kHz, one
// SDL callback: 21.3 ms of real time to spend), per video frame's push, and
// the worst block: one that starts a concealment and so runs the loop search.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "recomp_audio_drc.h"

namespace {

rab_config host_config() {
    rab_config c;
    rab_config_defaults(&c);
    c.source_rate = 223721.0;
    c.host_rate = 48000.0;
    c.preroll_ms = 200.0;
    return c;
}

std::vector<int16_t> tone_block(int frames) {
    std::vector<int16_t> v((size_t)frames * 2);
    for (int i = 0; i < frames; i++) {
        v[2 * i] = v[2 * i + 1] = (int16_t)std::lround(12000.0 * std::sin(i * 0.0123));
    }
    return v;
}

// Steady state: after each block the ring is topped up to the same fill, so
// every block is resampled normally.
void BM_BridgePullBlock(benchmark::State& state) {
    rab_bridge b{};
    const rab_config c = host_config();
    rab_init(&b, &c);
    const int keep = 45000;  // 201 ms
    const std::vector<int16_t> in = tone_block(keep);
    std::vector<int16_t> out(1024 * 2);
    rab_push(&b, in.data(), keep);
    for (auto _ : state) {
        rab_pull(&b, out.data(), 1024);
        state.PauseTiming();
        rab_push(&b, in.data(), (int)(b.out_pos + keep - (double)b.in_count));
        state.ResumeTiming();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * 1024);
    state.counters["conceal_events"] = (double)b.stats.stretch_events;  // 0: every block was normal
    rab_free(&b);
}
BENCHMARK(BM_BridgePullBlock);

void BM_BridgePushFrame(benchmark::State& state) {
    rab_bridge b{};
    const rab_config c = host_config();
    rab_init(&b, &c);
    const std::vector<int16_t> in = tone_block(3732);
    for (auto _ : state) {
        rab_push(&b, in.data(), 3732);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 3732);
    rab_free(&b);
}
BENCHMARK(BM_BridgePushFrame);

// A block pulled from a bridge that runs dry at its start: the loop search
// plus 1,024 concealment frames.
void BM_BridgeConcealBlock(benchmark::State& state) {
    rab_bridge b{};
    const rab_config c = host_config();
    rab_init(&b, &c);
    const std::vector<int16_t> in = tone_block(51455);
    std::vector<int16_t> out(1024 * 2);
    for (auto _ : state) {
        state.PauseTiming();
        rab_reset(&b);
        rab_push(&b, in.data(), 51455);
        b.primed = 1;
        b.out_pos = (double)b.in_count - b.half;  // starved from the first frame
        state.ResumeTiming();
        rab_pull(&b, out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
    }
    rab_free(&b);
}
BENCHMARK(BM_BridgeConcealBlock);

}  // namespace
