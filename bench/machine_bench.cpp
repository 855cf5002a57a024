// The machine's frame loop: 262 scanlines with the game side idle. Two
// shapes: the console at rest (Z80 held in reset, no picture wanted), and a
// playing console whose Z80 runs a polling sound loop that writes the FM chip
// and whose visible rows go to a sink.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "asm.h"
#include "event_queue.h"
#include "genesis_machine.h"

namespace {

const char* kPollingDriver = R"(
            org 0
            di
            ld sp,0x1f00
loop:       ld a,(0x1ff0)           ; the 68000's mailbox
            or a
            jr nz,command
            ld hl,0x1f10
            inc (hl)
            ld a,(hl)
            and 0x3f
            jr nz,loop
            ld a,0x28               ; every 64 passes: key off, FM part I
            ld (0x4000),a
            xor a
            ld (0x4001),a
            jr loop
command:    xor a
            ld (0x1ff0),a
            jr loop
)";

void sink(void* user, int, const uint32_t* argb, int width) {
    if (width > 0) *static_cast<uint32_t*>(user) += argb[0];
}

void BM_MachineFrameAtRest(benchmark::State& state) {
    machine_init();
    for (auto _ : state) {
        machine_run_frame_ex(nullptr, nullptr, nullptr);
        audio_event_queue_reset();
    }
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MachineFrameAtRest);

void BM_MachineFramePlaying(benchmark::State& state) {
    machine_init();
    std::vector<uint8_t> code = testasm::z80(kPollingDriver);
    for (size_t i = 0; i < code.size(); ++i) g_machine.bus.z80_ram[i] = code[i];
    gbus_write16(&g_machine.bus, 0xC00004, 0x8164);  // display, V-interrupt, DMA enabled
    gbus_write16(&g_machine.bus, 0xC00004, 0x8C81);  // 320-pixel mode
    gbus_write16(&g_machine.bus, 0xA11200, 0x0100);
    uint32_t checksum = 0;
    for (auto _ : state) {
        machine_run_frame_ex(sink, &checksum, nullptr);
        audio_event_queue_reset();
    }
    benchmark::DoNotOptimize(checksum);
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MachineFramePlaying);

}  // namespace
