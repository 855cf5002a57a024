// The host's per-frame and per-menu-pass drawing: the live thumbnail taken
// of every presented frame, the slot menu and rewind-strip redraw of each
// pass of the modal menu loop, and the trainer menu over the picture.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "local_states.h"
#include "trainer.h"

namespace {

std::vector<uint32_t> test_picture() {
    std::vector<uint32_t> px(512 * 480);
    for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint32_t>(i * 2654435761u);
    return px;
}

// Rewind off: only the 128 x 90 thumbnail of a 320 x 224 frame.
void BM_OverlayLiveThumbnail(benchmark::State& state) {
    const std::vector<uint32_t> px = test_picture();
    genesis_local_states_configure(nullptr, 0, 60, 6);
    for (auto _ : state) {
        genesis_local_states_note_frame(px.data(), 512, 320, 224);
        benchmark::DoNotOptimize(genesis_local_states_live_thumb());
    }
    genesis_local_states_shutdown();
}
BENCHMARK(BM_OverlayLiveThumbnail);

void BM_OverlaySlotMenuRedraw(benchmark::State& state) {
    genesis_local_states_configure(nullptr, 0, 60, 6);
    genesis_local_states_open_menu();
    const uint32_t* panel = nullptr;
    int w = 0, h = 0;
    for (auto _ : state) {
        genesis_local_states_overlay(&panel, &w, &h);
        benchmark::DoNotOptimize(panel);
    }
    genesis_local_states_cancel();
    genesis_local_states_shutdown();
}
BENCHMARK(BM_OverlaySlotMenuRedraw);

void BM_OverlayTrainerMenu(benchmark::State& state) {
    static const char* const labels[] = {"INFINITE LIVES", "INFINITE HEALTH", "INFINITE FROG LIVES",
                                         "INFINITE JUMPS", "INFINITE JETPACK FUEL", "INFINITE INVULNERABILITY",
                                         "EXIT LEVEL FROM PAUSE", "AMMO TYPE OVERRIDE", nullptr};
    static const char* const values[] = {"APPLE", "STRAWBERRY", "ORANGE", "PUDDING", "CUPCAKE", nullptr};
    trainer_init(labels, 8);
    trainer_set_choice("AMMO TYPE", values, 5);
    trainer_menu_set_open(1);
    std::vector<uint32_t> px = test_picture();
    for (auto _ : state) {
        trainer_draw(px.data(), 512, 480, 320, 224);
        benchmark::DoNotOptimize(px.data());
    }
    trainer_menu_set_open(0);
}
BENCHMARK(BM_OverlayTrainerMenu);

}  // namespace
