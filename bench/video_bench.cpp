// Rendering a busy frame: both planes fully textured with per-line scroll, a
// window strip, 80 sprites of 4 x 4 cells (some of them shadow and highlight
// operators) and shadow/highlight mode, 224 rows of 320 pixels.
#include <benchmark/benchmark.h>

#include <memory>

#include "busy_scene.h"
#include "genesis_vdp_render.h"

namespace {

void BM_VdpBusyFrame(benchmark::State& state) {
    std::unique_ptr<GVDP> v = benchscene::busy_scene();
    uint8_t row[kGvdpMaxRow];
    for (auto _ : state) {
        for (int line = 0; line < 224; ++line) {
            gvdp_render_scanline(v.get(), line, row);
            benchmark::DoNotOptimize(row);
        }
    }
    state.SetItemsProcessed(state.iterations() * 224);
}
BENCHMARK(BM_VdpBusyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
