// The rollback state at the rate the front end uses it: a digest every frame
// (the per-frame digest switch and the determinism probe), a blob saved for
// each rewind capture and loaded for each restore, and the snapshot ring's
// store with eviction. The machine is initialised with its memories filled;
// no game fiber runs, so the execution section is its 28-byte minimum.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "genesis_machine.h"
#include "genesis_runtime.h"
#include "rb_state.h"
#include "snap_ring.h"

namespace {

void fill_state() {
    static bool done = false;
    if (done) return;
    done = true;
    machine_init();
    uint32_t x = 12345;
    auto next = [&x] { return x = x * 1664525u + 1013904223u; };
    for (uint8_t& b : g_ram) b = static_cast<uint8_t>(next() >> 24);
    for (uint8_t& b : g_machine.vdp.vram) b = static_cast<uint8_t>(next() >> 24);
    for (uint8_t& b : g_machine.bus.z80_ram) b = static_cast<uint8_t>(next() >> 24);
}

void BM_RbDigest(benchmark::State& state) {
    fill_state();
    GenesisRbDigest d{};
    for (auto _ : state) {
        genesis_rb_digest(&d);
        benchmark::DoNotOptimize(d.master);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * genesis_rb_bound()));
}
BENCHMARK(BM_RbDigest);

void BM_RbSave(benchmark::State& state) {
    fill_state();
    std::vector<uint8_t> blob(genesis_rb_bound());
    for (auto _ : state) benchmark::DoNotOptimize(genesis_rb_save(blob.data(), blob.size()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * blob.size()));
}
BENCHMARK(BM_RbSave);

// A load also saves the live state first, so that a refused section can be
// undone.
void BM_RbLoad(benchmark::State& state) {
    fill_state();
    std::vector<uint8_t> blob(genesis_rb_bound());
    genesis_rb_save(blob.data(), blob.size());
    for (auto _ : state) benchmark::DoNotOptimize(genesis_rb_load(blob.data(), blob.size()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * blob.size()));
}
BENCHMARK(BM_RbLoad);

// A full rewind ring of 240 taking one more blob: the search for the
// smallest tick and the free of the evicted blob.
void BM_SnapRingStoreEvict(benchmark::State& state) {
    RbeSnapRing* ring = rbe_snap_ring_create(240);
    uint32_t tick = 0;
    for (; tick < 240; ++tick) rbe_snap_ring_store(ring, tick, std::malloc(64), 64);
    for (auto _ : state) benchmark::DoNotOptimize(rbe_snap_ring_store(ring, tick++, std::malloc(64), 64));
    rbe_snap_ring_destroy(ring);
}
BENCHMARK(BM_SnapRingStoreEvict);

}  // namespace
