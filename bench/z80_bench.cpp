// Z80 core speed on a small sound driver of the usual shape: a V-blank
// interrupt tick, a mailbox that the 68000 side fills with command bytes,
// command lookups through a pointer table, and per-channel frequency table
// lookups written to the FM chip's ports and the PSG. The memory map is the
// console's as the sound CPU sees it: 8 KB of RAM seen twice, the FM chip at
// $4000-$4003, the PSG at $7F11.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "asm.h"
#include "z80.h"
#include "z80_driver.h"

namespace {

struct SoundBus {
    uint8_t ram[0x2000] = {};
    uint32_t fm_writes = 0, psg_writes = 0;
};

uint8_t bus_read(void* u, uint16_t a) {
    auto* b = static_cast<SoundBus*>(u);
    if (a < 0x4000) return b->ram[a & 0x1FFF];
    if (a < 0x6000) return 0;  // FM status: never busy
    return 0xFF;
}

void bus_write(void* u, uint16_t a, uint8_t v) {
    auto* b = static_cast<SoundBus*>(u);
    if (a < 0x4000) b->ram[a & 0x1FFF] = v;
    else if (a < 0x6000) b->fm_writes++;
    else if (a == 0x7F11) b->psg_writes++;
}

uint8_t port_in(Z80Core*, uint8_t) { return 0xFF; }
void port_out(Z80Core*, uint8_t, uint8_t) {}

// One iteration is one video frame: 262 lines of 228 Z80 cycles, the
// V-blank request raised once, a new command in the mailbox. Between the
// command and the tick the driver spins on its polling loop, as drivers do.
void BM_Z80SoundDriverFrame(benchmark::State& state) {
    std::vector<uint8_t> image = testasm::z80(benchz80::kDriver);
    if (image.empty()) {
        state.SkipWithError("driver did not assemble");
        return;
    }
    SoundBus bus;
    for (size_t k = 0; k < image.size() && k < sizeof bus.ram; ++k) bus.ram[k] = image[k];
    Z80Core z;
    z80_init(&z);
    z.read_byte = bus_read, z.write_byte = bus_write, z.port_in = port_in, z.port_out = port_out;
    z.userdata = &bus;

    uint64_t instructions = 0;
    uint8_t command = 1;
    int64_t debt = 0;
    for (auto _ : state) {
        bus.ram[0x1FF0] = command;
        command = uint8_t(command % 4 + 1);
        for (int line = 0; line < 262; ++line) {
            z.cyc = 0;
            while (debt < 228) {
                uint64_t before = z.cyc;
                z80_step(&z);
                debt += int64_t(z.cyc - before);
                ++instructions;
            }
            debt -= 228;
            if (line == 224) z.int_pending = 1;
        }
    }
    benchmark::DoNotOptimize(bus.fm_writes);
    state.SetItemsProcessed(int64_t(instructions));
    state.counters["instructions_per_second"] =
        benchmark::Counter(double(instructions), benchmark::Counter::kIsRate);
    state.counters["fm_writes_per_frame"] = double(bus.fm_writes) / double(state.iterations());
    state.counters["psg_writes_per_frame"] = double(bus.psg_writes) / double(state.iterations());
}
BENCHMARK(BM_Z80SoundDriverFrame);

}  // namespace
