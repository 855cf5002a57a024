// How soon the front end answers a press: the whole program (start-up, the
// paced frame loop, shutdown) runs in process, headless, at the console's
// 60000/1001 frames a second, on a small cartridge whose V-interrupt handler
// answers pad 1 at once: while B is held it turns the backdrop red, else
// blue. A key is pressed at a random moment of the frame period and held
// until a presented picture shows the red backdrop, then released, again at
// a random moment, until one shows blue; and so on for the run.
//
// The program is linked with the keyboard read, the texture upload and the
// present wrapped (-Wl,--wrap): the keyboard read answers with the key held
// from the press's moment on, and notes when the pads were last read; the
// upload notes whether the picture shows the answer; the present notes when
// it was shown. Printed at the end: the time from a press (and a release) to
// the present of the first picture that shows the answer, in milliseconds
// and in frame periods (mean, 95th percentile, maximum); the time from the
// last read of the pads to the present of each picture; and the intervals
// between presents over 20 ms.
//
//   host_latency_bench [frames]      (default 1800, half a minute)
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "asm.h"
#include "crc32.h"
#include "test_adapter.h"

int runner_main(int argc, char** argv);

extern "C" {
const Uint8* __real_SDL_GetKeyboardState(int* numkeys);
int __real_SDL_UpdateTexture(SDL_Texture* texture, const SDL_Rect* rect, const void* pixels, int pitch);
void __real_SDL_RenderPresent(SDL_Renderer* renderer);
}

namespace {

// Pad 1's B is X on the keyboard in the default input map.
constexpr SDL_Scancode kKey = SDL_SCANCODE_X;
constexpr uint32_t kRed = 0xFFFF0000u;    // CRAM $000E
constexpr uint32_t kBlue = 0xFF0000FFu;   // CRAM $0E00

const char* const kCart = R"(
    .long 0x00FFFE00
    .long reset
    .rept 28
    .long ignore
    .endr
    .long vblank
    .rept 33
    .long ignore
    .endr
    .org 0x200
reset:
    move.w  #0x2700,sr
    lea     0xC00004,a1
    move.w  #0x8004,(a1)        | mode 5, no H-interrupt
    move.w  #0x8174,(a1)        | display on, V-interrupt on, DMA on
    move.w  #0x8C81,(a1)        | 40 cells
    move.w  #0x8700,(a1)        | backdrop: palette 0, colour 0
    move.b  #0x40,0xA10009      | port 1: TH an output
    move.b  #0x40,0xA10003      | TH high: the pad gives Up ... B, C
    move.w  #0x2000,sr
main:
    clr.b   0xFF0000
1:  tst.b   0xFF0000
    beq.s   1b
    bra.s   main
| The answer at once: the backdrop from pad 1's B (bit 4, 0 when held).
vblank:
    move.w  #0x0E00,d1
    btst    #4,0xA10003
    bne.s   2f
    move.w  #0x000E,d1
2:  move.l  #0xC0000000,0xC00004
    move.w  d1,0xC00000
    st      0xFF0000
ignore:
    rte
)";

uint64_t now() { return SDL_GetPerformanceCounter(); }

struct Trial {
    bool press;  // a press, else a release
    uint64_t at;
};

struct Measure {
    std::mt19937_64 rng{20261218};
    uint64_t freq = 0;
    uint64_t period = 0;
    bool held = false;     // the key, as the keyboard read answers
    Trial trial{};         // the change waiting for its answer
    bool armed = false;    // a change is scheduled or waiting
    bool shows_red = false;  // the picture being presented
    uint64_t last_read = 0;
    uint64_t last_present = 0;
    std::vector<double> press_ms, release_ms, read_to_present_ms, intervals_ms;
    uint32_t presents = 0;

    void schedule(uint64_t from) {
        // A whole period or two on, then a random moment of the period.
        std::uniform_int_distribution<uint64_t> d(0, period - 1);
        trial = Trial{!held, from + period * (1 + rng() % 2) + d(rng)};
        armed = true;
    }
};

Measure s_m;
Uint8 s_keys[SDL_NUM_SCANCODES];

double ms(uint64_t ticks) { return static_cast<double>(ticks) * 1000.0 / static_cast<double>(s_m.freq); }

struct Summary {
    double mean, p95, max;
};

Summary summarise(std::vector<double> v) {
    if (v.empty()) return {0, 0, 0};
    std::sort(v.begin(), v.end());
    double sum = 0;
    for (double x : v) sum += x;
    const size_t i95 = std::min(v.size() - 1, static_cast<size_t>(0.95 * static_cast<double>(v.size())));
    return {sum / static_cast<double>(v.size()), v[i95], v.back()};
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

extern "C" {

const Uint8* __wrap_SDL_GetKeyboardState(int* numkeys) {
    const Uint8* real = __real_SDL_GetKeyboardState(numkeys);
    if (numkeys) *numkeys = SDL_NUM_SCANCODES;
    const uint64_t t = now();
    if (s_m.armed && t >= s_m.trial.at) s_m.held = s_m.trial.press;
    std::memcpy(s_keys, real, sizeof s_keys);
    s_keys[kKey] = s_m.held ? 1 : 0;
    s_m.last_read = t;
    return s_keys;
}

int __wrap_SDL_UpdateTexture(SDL_Texture* texture, const SDL_Rect* rect, const void* pixels, int pitch) {
    // The backdrop fills the picture; its first pixel tells the answer.
    s_m.shows_red = (static_cast<const uint32_t*>(pixels)[0] | 0xFF000000u) == kRed;
    return __real_SDL_UpdateTexture(texture, rect, pixels, pitch);
}

void __wrap_SDL_RenderPresent(SDL_Renderer* renderer) {
    __real_SDL_RenderPresent(renderer);
    const uint64_t t = now();
    Measure& m = s_m;
    if (m.freq == 0) {
        m.freq = SDL_GetPerformanceFrequency();
        m.period = static_cast<uint64_t>(static_cast<double>(m.freq) * 1001.0 / 60000.0);
    }
    m.presents += 1;
    // The first frames start the machine and the pacer; measure from then.
    if (m.presents > 30) {
        m.read_to_present_ms.push_back(ms(t - m.last_read));
        if (m.last_present) m.intervals_ms.push_back(ms(t - m.last_present));
        if (!m.armed) m.schedule(t);
        else if (t >= m.trial.at && m.shows_red == m.trial.press) {
            (m.trial.press ? m.press_ms : m.release_ms).push_back(ms(t - m.trial.at));
            m.schedule(t);
        }
    }
    m.last_present = t;
}

}  // extern "C"

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(100, std::atoi(argv[1])) : 1800;
    std::string log;
    std::vector<uint8_t> image = testasm::assemble_m68k(kCart, 0, {}, &log);
    if (image.empty()) {
        std::fprintf(stderr, "host_latency_bench: the cartridge does not assemble:\n%s", log.c_str());
        return 1;
    }
    image.resize(0x20000, 0xFF);
    const std::string dir = testasm::temp_dir();
    const std::string cart = dir + "/cart.bin";
    std::ofstream(cart, std::ios::binary).write(reinterpret_cast<const char*>(image.data()),
                                                static_cast<std::streamsize>(image.size()));
    testadapter::use_cart(static_cast<uint32_t>(image.size()), crc32_update(0, image.data(), image.size()));
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("APPIMAGE", (dir + "/brmk.AppImage").c_str(), 1);
    setenv("HOME", dir.c_str(), 1);

    const std::string count = std::to_string(frames);
    std::string a0 = dir + "/brmk", a2 = "--max-frames";
    std::vector<char*> args{a0.data(), const_cast<char*>(cart.c_str()), a2.data(), const_cast<char*>(count.c_str()),
                            nullptr};
    const int status = runner_main(static_cast<int>(args.size()) - 1, args.data());
    if (status != 0) {
        std::fprintf(stderr, "host_latency_bench: the run ended with status %d\n", status);
        return 1;
    }

    const double period_ms = 1001.0 / 60.0;
    const auto line = [&](const char* what, const std::vector<double>& v) {
        const Summary s = summarise(v);
        std::printf("%-22s n=%-4zu mean %6.2f ms (%.2f frames)  p95 %6.2f ms (%.2f)  max %6.2f ms (%.2f)\n", what,
                    v.size(), s.mean, s.mean / period_ms, s.p95, s.p95 / period_ms, s.max, s.max / period_ms);
    };
    line("press to answer", s_m.press_ms);
    line("release to answer", s_m.release_ms);
    line("pads read to present", s_m.read_to_present_ms);
    std::printf("%-22s median %.2f ms\n", "pads read to present", median(s_m.read_to_present_ms));
    const size_t late = static_cast<size_t>(
        std::count_if(s_m.intervals_ms.begin(), s_m.intervals_ms.end(), [](double v) { return v > 20.0; }));
    const Summary iv = summarise(s_m.intervals_ms);
    std::printf("%-22s n=%-4zu mean %6.2f ms  max %6.2f ms  over 20 ms: %zu\n", "present intervals",
                s_m.intervals_ms.size(), iv.mean, iv.max, late);
    return 0;
}
