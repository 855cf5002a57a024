// Frame-timing record of the frame loop: the longest frame and a ring of the
// last 128 hitches (frames of 50 ms or more, or with new audio concealment),
// each with its nine phase times and the audio device's timing.
#pragma once

#include <cstdint>
#include <cstdio>

#include "audio_out/audio.h"

enum HostPhase : int {
    HOST_PHASE_INPUT = 0,
    HOST_PHASE_SIMULATION = 1,
    HOST_PHASE_RESERVED = 2,
    HOST_PHASE_POST = 3,
    HOST_PHASE_AUDIO = 4,
    HOST_PHASE_PERSISTENCE = 5,
    HOST_PHASE_PRESENT = 6,
    HOST_PHASE_LAYOUT = 7,
    HOST_PHASE_PACER = 8,
    HOST_PHASE_COUNT = 9,
};

struct HostHitch {
    uint32_t frame;
    uint32_t interval_us;
    uint32_t phase_us[HOST_PHASE_COUNT];
    AudioHostTiming audio;
};

constexpr uint32_t kHostHitchRing = 128;
constexpr uint32_t kHostHitchMinUs = 50000;

struct HostTiming {
    HostHitch ring[kHostHitchRing];
    uint32_t count;
    uint32_t max_interval_us;
    uint64_t previous_conceals;
};

// Records one frame: keeps the largest interval, stores a hitch when the
// frame took 50 ms or more or the audio concealed since the last frame.
void host_timing_record(HostTiming* t, uint32_t frame, uint32_t interval_us, const uint32_t* phase_us,
                        const AudioHostTiming* audio);
void host_timing_dump(const HostTiming* t, FILE* out);
// GENESIS_HOST_TIMING_DUMP set, non-empty and not beginning with '0' (read once).
int host_timing_dump_requested();
