// Frame pacing against the performance counter: a deadline advanced by a
// whole number of ticks per frame plus a carried fraction, so the rate stays
// exact when a frame is not a whole number of ticks; a frame more than one
// period late re-anchors instead of running catch-up frames.
//
// The deadline is the moment a pass presents its picture. The pass waits at
// its start, before it reads the pads, for the deadline less its lead: the
// longest work of the recent passes (from the end of the wait to the
// present) and a margin for a pass that takes longer than those. So the
// pads are read as late as the deadline allows, and the picture that
// answers them is presented a lead later.
#pragma once

#include <cstddef>
#include <cstdint>

// The passes whose work sets the lead.
constexpr uint32_t kFramePacerCostWindow = 32;

struct FramePacer {
    uint64_t next;      // deadline of the coming frame, in counter ticks
    uint64_t period;    // whole ticks per frame
    double fraction;    // fractional ticks per frame
    double remainder;   // accumulated fraction
    int active;         // 0 until the first paced frame
    uint64_t margin;    // ticks the lead keeps beyond the work
    uint64_t cost[kFramePacerCostWindow];  // the recent passes' work, in ticks
    uint32_t cost_count;                   // passes noted so far
};

// The rate when none is given: the console's 60000/1001 frames a second.
constexpr double kFramePacerDefaultRate = 60000.0 / 1001.0;

// Whether `rate` can pace frames at `frequency` counter ticks a second: a
// finite rate above frame_pacer_lowest_rate. A rate that is not finite, or
// so low that its deadlines would not fit the counter, cannot.
bool frame_pacer_rate_usable(double rate, uint64_t frequency);
// The rate a usable rate must be above: a period of 2^62 ticks (at the
// nanosecond counter of Linux, 2.17e-10 frames a second, a frame every 146
// years).
double frame_pacer_lowest_rate(uint64_t frequency);
// Why `rate` cannot pace, worded to follow the rate in a message ("is too
// low to pace (...)"), in `buf`; null when it can.
const char* frame_pacer_rate_problem(double rate, uint64_t frequency, char* buf, size_t cap);
// The target rate: `cli` (--target-fps) when usable, else `ini` (debug.ini)
// when usable, else the default.
double frame_pacer_pick_rate(double cli, double ini, uint64_t frequency);
// A rate that is not usable paces at the default rate.
void frame_pacer_init(FramePacer* p, uint64_t frequency, double rate);
// Marks the pacer inactive: the next paced frame re-anchors.
void frame_pacer_reset(FramePacer* p);
// One paced frame at counter value `now`: returns the deadline to wait for
// (0 when the frame re-anchors and does not wait) and schedules the next
// one. The scheduled value becomes `next` only by frame_pacer_commit, after
// presentation.
uint64_t frame_pacer_step(FramePacer* p, uint64_t now, uint64_t* scheduled);
void frame_pacer_commit(FramePacer* p, uint64_t scheduled);
// Schedules the next deadline one period after `at` (a re-anchor at `at`):
// with the renderer's vsync the display paces the presents, and each
// deadline follows the last present.
void frame_pacer_anchor(FramePacer* p, uint64_t at);

// Notes the work of one paced pass, in ticks.
void frame_pacer_note_cost(FramePacer* p, uint64_t ticks);
// How long before its deadline a paced pass begins: the longest work of
// the last kFramePacerCostWindow passes plus the margin, at most a period.
uint64_t frame_pacer_lead(const FramePacer* p);
// The margin the lead keeps beyond the work: a pass that takes this much
// longer than the longest of the last ones still presents on time. Host
// work varies by a few milliseconds from pass to pass (the system's own
// activity); 2 ms let a frame in a minute or so come more than 20 ms after
// the one before, 4 ms none in several minutes.
constexpr uint64_t kFramePacerMarginUs = 4000;

// Waits until the counter reaches `deadline`: sleeps 1 ms less than the
// remainder when more than 2 ms remain, in steps of at most kWaitStepMs,
// then spins on the counter. It returns early when a quit (a signal, the
// window's close) is pending after a step, so the frame loop sees it.
constexpr uint64_t kWaitStepMs = 50;
void genesis_host_wait_until(uint64_t deadline, uint64_t frequency);
// Whether a quit is waiting in SDL's event queue (events are pumped first,
// and stay queued).
int genesis_host_quit_pending();
int genesis_host_wait_native_active();
void genesis_host_wait_shutdown();
