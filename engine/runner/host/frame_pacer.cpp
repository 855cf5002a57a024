#include "frame_pacer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "end_signals.h"

namespace {

// The longest period the pacer keeps, in counter ticks: while it waits for
// one deadline it has scheduled the next, two periods on from the frame
// before, and both are 64-bit counter values; 2^62 leaves them room above
// any count the counter reaches.
constexpr double kLongestPeriod = 4611686018427387904.0;  // 2^62

}  // namespace

bool frame_pacer_rate_usable(double rate, uint64_t frequency) {
    if (!std::isfinite(rate) || !(rate > 0)) return false;
    const double ticks = static_cast<double>(frequency) / rate;
    return std::isfinite(ticks) && ticks < kLongestPeriod;
}

double frame_pacer_lowest_rate(uint64_t frequency) { return static_cast<double>(frequency) / kLongestPeriod; }

const char* frame_pacer_rate_problem(double rate, uint64_t frequency, char* buf, size_t cap) {
    if (frame_pacer_rate_usable(rate, frequency)) return nullptr;
    if (std::isnan(rate)) snprintf(buf, cap, "is not a number");
    else if (!(rate > 0)) snprintf(buf, cap, "is out of range (a frame rate above 0)");
    else if (std::isinf(rate)) snprintf(buf, cap, "is out of range (a finite frame rate)");
    else {
        const double years = kLongestPeriod / static_cast<double>(frequency) / (365.25 * 86400);
        snprintf(buf, cap, "is too low to pace (the pacer keeps rates above %.3g fps, a frame every %.0f years)",
                 frame_pacer_lowest_rate(frequency), years);
    }
    return buf;
}

double frame_pacer_pick_rate(double cli, double ini, uint64_t frequency) {
    if (frame_pacer_rate_usable(cli, frequency)) return cli;
    if (frame_pacer_rate_usable(ini, frequency)) return ini;
    return kFramePacerDefaultRate;
}

void frame_pacer_init(FramePacer* p, uint64_t frequency, double rate) {
    *p = FramePacer{};
    if (!frame_pacer_rate_usable(rate, frequency)) rate = kFramePacerDefaultRate;
    const double ticks = static_cast<double>(frequency) / rate;
    p->period = static_cast<uint64_t>(std::floor(ticks));
    p->fraction = ticks - static_cast<double>(p->period);
    p->margin = frequency / 1000000 * kFramePacerMarginUs + frequency % 1000000 * kFramePacerMarginUs / 1000000;
}

void frame_pacer_reset(FramePacer* p) { p->active = 0; }

uint64_t frame_pacer_step(FramePacer* p, uint64_t now, uint64_t* scheduled) {
    if (p->active && (now <= p->next || now - p->next <= p->period)) {
        const uint64_t deadline = p->next;
        uint64_t following = p->next + p->period;
        p->remainder += p->fraction;
        if (p->remainder >= 1.0) {
            following += 1;
            p->remainder -= 1.0;
        }
        *scheduled = following;
        p->active = 1;
        return now < deadline ? deadline : 0;
    }
    uint64_t following = now + p->period;
    p->remainder = p->fraction;
    if (p->remainder >= 1.0) {
        following += 1;
        p->remainder -= 1.0;
    }
    *scheduled = following;
    p->active = 1;
    return 0;
}

void frame_pacer_commit(FramePacer* p, uint64_t scheduled) { p->next = scheduled; }

void frame_pacer_anchor(FramePacer* p, uint64_t at) {
    p->active = 0;
    uint64_t scheduled = 0;
    frame_pacer_step(p, at, &scheduled);
    p->next = scheduled;
}

void frame_pacer_note_cost(FramePacer* p, uint64_t ticks) {
    p->cost[p->cost_count % kFramePacerCostWindow] = ticks;
    p->cost_count += 1;
}

uint64_t frame_pacer_lead(const FramePacer* p) {
    uint64_t longest = 0;
    const uint32_t n = p->cost_count < kFramePacerCostWindow ? p->cost_count : kFramePacerCostWindow;
    for (uint32_t i = 0; i < n; ++i) longest = std::max(longest, p->cost[i]);
    const uint64_t lead = longest + p->margin;
    return lead < p->period ? lead : p->period;
}

int genesis_host_quit_pending() {
    // SIGTERM, SIGINT and SIGHUP become SDL_QUIT events here too
    // (main_signals.cpp); pumping collects a window's close. The events stay
    // queued for the frame loop.
    runner_post_end_signals();
    SDL_PumpEvents();
    return SDL_HasEvent(SDL_QUIT) ? 1 : 0;
}

void genesis_host_wait_until(uint64_t deadline, uint64_t frequency) {
    uint64_t now = SDL_GetPerformanceCounter();
    if (frequency == 0 || now >= deadline) return;
    // Slept in steps of at most kWaitStepMs, looking for a quit between
    // them, so that the program answers a signal or the window's close at
    // once even at a rate of one frame a day.
    for (;;) {
        const uint64_t ms = (deadline - now) / frequency * 1000 + (deadline - now) % frequency * 1000 / frequency;
        if (ms <= 2) break;
        const uint64_t step = ms - 1 < kWaitStepMs ? ms - 1 : kWaitStepMs;
        SDL_Delay(static_cast<Uint32>(step));
        now = SDL_GetPerformanceCounter();
        if (now >= deadline) return;
        if (step == kWaitStepMs && genesis_host_quit_pending()) return;
    }
    while (SDL_GetPerformanceCounter() < deadline) {
    }
}

int genesis_host_wait_native_active() { return 0; }

void genesis_host_wait_shutdown() {}
