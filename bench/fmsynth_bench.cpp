// FM core speed: one machine frame of output (888 FM frames, the count at
// 1,008 master cycles a frame) with six channels sounding, tremolo and
// vibrato on, or with every channel keyed off and silent. The "x_realtime"
// counter is frames per second over the chip's 53,267 frames a second of
// real time; it must stay above 200. Each runs through the block generator
// the product uses and through the frame-by-frame one it is checked against.
#include <benchmark/benchmark.h>

#include <vector>

#include "fmsynth.h"
#include "fmsynth_internal.h"

namespace {

void reg(FmSynth* chip, uint32_t part, uint8_t address, uint8_t value) {
    fmsynth_write(chip, part * 2, address);
    fmsynth_write(chip, part * 2 + 1, value);
}

// Every channel keyed on with a slow release so all six keep sounding;
// the algorithms, feedback and frequencies differ from channel to channel.
void six_channels(FmSynth* chip) {
    reg(chip, 0, 0x22, 0x0B);
    for (uint32_t ch = 0; ch < 6; ++ch) {
        const uint32_t part = ch / 3, c = ch % 3;
        for (uint32_t slot = 0; slot < 4; ++slot) {
            const uint8_t o = static_cast<uint8_t>(slot * 4 + c);
            reg(chip, part, 0x30 + o, static_cast<uint8_t>(0x01 + slot + ch));
            reg(chip, part, 0x40 + o, slot == 3 ? 0x02 : 0x14);
            reg(chip, part, 0x50 + o, 0x1C);
            reg(chip, part, 0x60 + o, static_cast<uint8_t>(0x80 | 0x02));
            reg(chip, part, 0x70 + o, 0x01);
            reg(chip, part, 0x80 + o, 0x21);
        }
        reg(chip, part, 0xB0 + c, static_cast<uint8_t>(0x20 | (ch + 1) % 8));
        reg(chip, part, 0xB4 + c, static_cast<uint8_t>(0xC0 | 0x10 | 0x03));
        reg(chip, part, 0xA4 + c, static_cast<uint8_t>(0x22 + ch));
        reg(chip, part, 0xA0 + c, static_cast<uint8_t>(0x69 + ch * 17));
        reg(chip, 0, 0x28, static_cast<uint8_t>(0xF0 | (c + (part ? 4 : 0))));
    }
}

// Arg 0: six channels sounding, or all silent; arg 1: block generator, or
// frame by frame.
void BM_FmSynthMachineFrame(benchmark::State& state) {
    constexpr uint32_t kFramesPerMachineFrame = 888;
    FmSynth chip;
    fmsynth_init(&chip, FM_CHIP_YM2612);
    if (state.range(0) == 0) six_channels(&chip);
    const auto generate = state.range(1) == 0 ? fmsynth_generate : fmsynth_detail::fm_generate_stepped;
    std::vector<int32_t> out(FM_MAX_GENERATE * 2);
    for (auto _ : state) {
        for (uint32_t done = 0; done < kFramesPerMachineFrame;) {
            const uint32_t n = kFramesPerMachineFrame - done < FM_MAX_GENERATE ? kFramesPerMachineFrame - done
                                                                              : FM_MAX_GENERATE;
            done += generate(&chip, out.data(), n);
            benchmark::DoNotOptimize(out.data());
        }
    }
    const double frames = static_cast<double>(state.iterations()) * kFramesPerMachineFrame;
    state.SetItemsProcessed(static_cast<int64_t>(frames));
    state.counters["x_realtime"] = benchmark::Counter(frames / 53267.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FmSynthMachineFrame)->ArgNames({"silent", "stepped"})->ArgsProduct({{0, 1}, {0, 1}});

}  // namespace
