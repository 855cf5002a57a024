// Sound chips, one machine frame (895,780 master cycles, 1001/60000 s) per
// iteration. "realtime" is how many times faster than the console the work
// runs on one core.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "sn76489.h"
#include "ym2612.h"

namespace {

constexpr uint32_t kFrameCycles = 895780;
constexpr double kFrameSeconds = 1001.0 / 60000.0;

void report_realtime(benchmark::State& state) {
    state.counters["realtime"] =
        benchmark::Counter((double)state.iterations() * kFrameSeconds, benchmark::Counter::kIsRate);
}

void fm_reg(int part, uint8_t reg, uint8_t value) {
    ym2612_write((uint8_t)(2 * part), reg);
    ym2612_write((uint8_t)(2 * part + 1), value);
}

// Six channels keyed on and held at their sustain level, each with its own
// algorithm, feedback and pitch, the LFO running with vibrato and tremolo;
// with `ssg_eg`, one operator of each channel also runs an SSG-EG loop.
void six_channels_sounding(bool ssg_eg) {
    ym2612_init();
    fm_reg(0, 0x22, 0x0B);
    for (int ch = 0; ch < 6; ch++) {
        int part = ch / 3, c = ch % 3;
        for (int op = 0; op < 4; op++) {
            uint8_t o = (uint8_t)(c + 4 * op);
            fm_reg(part, 0x30 + o, (uint8_t)(0x01 + op + ch));   // detune, multiple
            fm_reg(part, 0x40 + o, (uint8_t)(op == 3 ? 0x08 : 0x20 + 4 * op));  // total level
            fm_reg(part, 0x50 + o, 0x1F);                        // attack
            fm_reg(part, 0x60 + o, (uint8_t)(0x85 + op));        // decay, AM on
            fm_reg(part, 0x70 + o, 0x00);                        // sustain rate: hold
            fm_reg(part, 0x80 + o, 0x27);                        // sustain level, release
            fm_reg(part, 0x90 + o, (uint8_t)(ssg_eg && op == 1 ? 0x0A : 0));  // SSG-EG
        }
        fm_reg(part, 0xB0 + c, (uint8_t)(ch << 3 | ch));        // feedback, algorithm
        fm_reg(part, 0xB4 + c, 0xC0 | 0x33);                    // both sides, AMS, FMS
        fm_reg(part, 0xA4 + c, (uint8_t)(0x20 + 4 * ch));       // block, fnum high
        fm_reg(part, 0xA0 + c, (uint8_t)(0x40 + 17 * ch));
        fm_reg(0, 0x28, (uint8_t)(0xF0 | (part << 2) | c));     // key on
    }
}

void BM_FmFrameSixChannels(benchmark::State& state) {
    six_channels_sounding(state.range(0) != 0);
    std::vector<int16_t> out(2 * 4096);
    for (auto _ : state) {
        ym2612_advance(kFrameCycles);
        benchmark::DoNotOptimize(ym2612_render(out.data(), 4096));
    }
    report_realtime(state);
}
BENCHMARK(BM_FmFrameSixChannels)->ArgName("ssg_eg")->Arg(0)->Arg(1);

void BM_PsgFrameSounding(benchmark::State& state) {
    psg_init();
    for (uint8_t b : {0x90, 0x8E, 0x0F, 0xB2, 0xA5, 0x07, 0xD4, 0xC1, 0x02, 0xF6, 0xE4}) psg_write(b);
    std::vector<int16_t> out(16384);
    for (auto _ : state) {
        psg_advance(kFrameCycles);
        psg_reset_leftover();
        benchmark::DoNotOptimize(psg_render(out.data(), out.size()));
    }
    report_realtime(state);
}
BENCHMARK(BM_PsgFrameSounding);

void BM_PsgFrameSilent(benchmark::State& state) {
    psg_init();
    for (uint8_t b : {0x9F, 0x8E, 0x0F, 0xBF, 0xDF, 0xFF, 0xE4}) psg_write(b);
    std::vector<int16_t> out(16384);
    for (auto _ : state) {
        psg_advance(kFrameCycles);
        psg_reset_leftover();
        benchmark::DoNotOptimize(psg_render(out.data(), out.size()));
    }
    report_realtime(state);
}
BENCHMARK(BM_PsgFrameSilent);

}  // namespace
