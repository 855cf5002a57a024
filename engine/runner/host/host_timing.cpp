/*
 * Keeps the longest frame interval and a ring of slow or audio-concealing frames, and prints them
 * as text. The frame loop's numbers enter through host_timing_record, which overwrites the oldest
 * entry once the ring is full; host_timing_dump only reads.
 */
#include "host_timing.h"

#include <cstdlib>
#include <cstring>

void host_timing_record(HostTiming* t, uint32_t frame, uint32_t interval_us, const uint32_t* phase_us,
                        const AudioHostTiming* audio) {
    if (interval_us > t->max_interval_us) t->max_interval_us = interval_us;
    if (interval_us >= kHostHitchMinUs || audio->conceal_events != t->previous_conceals) {
        HostHitch& h = t->ring[t->count % kHostHitchRing];
        h.frame = frame;
        h.interval_us = interval_us;
        // Copies nine values, so the caller's phase_us must hold HOST_PHASE_COUNT entries.
        std::memcpy(h.phase_us, phase_us, sizeof h.phase_us);
        h.audio = *audio;
        t->count += 1;
    }
    t->previous_conceals = audio->conceal_events;
}

void host_timing_dump(const HostTiming* t, FILE* out) {
    const uint32_t retained = t->count < kHostHitchRing ? t->count : kHostHitchRing;
    fprintf(out,
            "[HOST-TIMING] events=%u retained=%u max_frame_us=%u "
            "phases=input,simulation,reserved,post,audio,persistence,present,layout,pacer\n",
            t->count, retained, t->max_interval_us);
    // Prints oldest first: with 130 events and 128 retained, i runs from 2 to 129, reading slots 2
    // to 127, then 0 and 1.
    for (uint32_t i = t->count - retained; i < t->count; ++i) {
        const HostHitch& h = t->ring[i % kHostHitchRing];
        fprintf(out, "[HOST-HITCH] frame=%u total_us=%u phase_us=", h.frame, h.interval_us);
        for (int p = 0; p < HOST_PHASE_COUNT; ++p) fprintf(out, p ? ",%u" : "%u", h.phase_us[p]);
        fprintf(out, " lock_us=%u callback_us=%u fill_us=%u conceals=%llu repeated=%llu\n", h.audio.lock_us,
                h.audio.callback_us, h.audio.fill_us, static_cast<unsigned long long>(h.audio.conceal_events),
                static_cast<unsigned long long>(h.audio.concealed_frames));
    }
}

int host_timing_dump_requested() {
    // Evaluated on the first call only; later changes to the environment have no effect.
    static const int on = [] {
        const char* v = getenv("GENESIS_HOST_TIMING_DUMP");
        return v && *v && *v != '0' ? 1 : 0;
    }();
    return on;
}
