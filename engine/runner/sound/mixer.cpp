// The per-frame sound drain. The timing rules here decide where every note
// starts to within a chip sample: which stamp an FM register select takes, how
// ties are ordered, which writes are carried into the next frame and what
// becomes of the PSG's sub-sample remainder at a frame's end.
#include "mixer.h"

#include <cstdio>
#include <cstdlib>

#include "event_order.h"
#include "fm_shadow.h"
#include "sn76489.h"
#include "ym2612.h"
#include "files/runner_output.h"
#include "machine/event_queue.h"
#include "util/env_switch.h"

namespace {

AudioOrderedEvent s_events[DRAIN_CAP];
// Serves first as the merge sort's second buffer, then as the list of writes
// carried into the next frame.
union MixerScratch {
    AudioOrderedEvent ordered[DRAIN_CAP];
    AudioEvent deferred[DRAIN_CAP];
} s_scratch;

struct MixerToggles {
    int no_spread;
    int no_pairguard;
    int no_leftover;
    int no_clamp;
};
MixerToggles s_toggles;
bool s_toggles_read = false;
// Written under a temporary name and put in place at the end of the run
// (runner_outputs_end); its file is null when not asked for or finished.
RunnerRequestedOutput s_applied_dump;

void mixer_read_toggles() {
    s_toggles_read = true;
    s_toggles.no_spread = env_switch_on("GENESIS_MIXER_NO_SPREAD");
    s_toggles.no_pairguard = env_switch_on("GENESIS_MIXER_NO_PAIRGUARD");
    s_toggles.no_leftover = env_switch_on("GENESIS_MIXER_NO_LEFTOVER");
    s_toggles.no_clamp = env_switch_on("GENESIS_MIXER_NO_CLAMP");
    if (s_toggles.no_spread || s_toggles.no_pairguard || s_toggles.no_leftover || s_toggles.no_clamp) {
        fprintf(stderr, "[MIXER-TOGGLE] no_spread=%d no_pairguard=%d no_leftover=%d no_clamp=%d\n",
                s_toggles.no_spread, s_toggles.no_pairguard, s_toggles.no_leftover, s_toggles.no_clamp);
    }
    runner_env_log_open(&s_applied_dump, "GENESIS_AUDIO_APPLIEDDUMP", RUNNER_FILE_SOUND_APPLIED_DUMP, "[audio]");
}

size_t collect() {
    size_t n = 0;
    while (n < DRAIN_CAP && audio_event_pop(&s_events[n].e)) {
        s_events[n].idx = (uint32_t)n;
        n++;
    }
    return n;
}

bool is_fm_address(uint8_t port) { return port == AUDIO_PORT_FM1_ADDR || port == AUDIO_PORT_FM2_ADDR; }

// Carries the writes stamped past the frame's end into the next frame, ahead of
// its own writes, with stamps relative to this frame's end. A register select
// that would close the frame goes with them so that it is never applied apart
// from its data write. Returns how many events stay in this frame.
size_t defer_late(size_t n, uint32_t frame_end_cycle) {
    size_t m = 0;
    while (m < n && s_events[m].e.cycle_stamp <= frame_end_cycle) m++;
    if (m > 0 && is_fm_address(s_events[m - 1].e.port)) m--;
    if (m < n) {
        for (size_t i = m; i < n; i++) {
            AudioEvent ev = s_events[i].e;
            ev.cycle_stamp = ev.cycle_stamp > frame_end_cycle ? ev.cycle_stamp - frame_end_cycle : 0;
            s_scratch.deferred[i - m] = ev;
        }
        audio_event_requeue(s_scratch.deferred, n - m);
    }
    return m;
}

void apply_psg(const AudioOrderedEvent& ev, uint32_t* cursor) {
    uint32_t t = ev.e.cycle_stamp > *cursor ? ev.e.cycle_stamp : *cursor;
    if (t != *cursor) psg_advance(t - *cursor);
    psg_write(ev.e.value);
    *cursor = t;
    if (s_applied_dump.file) {
        fprintf(s_applied_dump.file, "f=%lu APP PSG $%02X cyc=%u pi=%u\n", (unsigned long)g_snd_frame,
                ev.e.value, t, ev.idx);
    }
}

void apply_fm(const AudioOrderedEvent& ev, uint32_t* cursor) {
    uint32_t t = ev.e.cycle_stamp > *cursor ? ev.e.cycle_stamp : *cursor;
    if (t != *cursor) {
        ym2612_advance(t - *cursor);
        fm_shadow_advance(t - *cursor);
    }
    ym2612_write(ev.e.port, ev.e.value);
    fm_shadow_write(ev.e.port, ev.e.value);
    *cursor = t;
    if (s_applied_dump.file) {
        fprintf(s_applied_dump.file, "f=%lu APP FM  p%u $%02X cyc=%u pi=%u\n", (unsigned long)g_snd_frame,
                ev.e.port, ev.e.value, t, ev.idx);
    }
}

}  // namespace

void audio_mixer_init() {
    ym2612_init();
    psg_init();
    fm_shadow_init();
}

void audio_mixer_drain(uint32_t frame_end_cycle, int16_t* fm_stereo_out, size_t fm_cap,
                       size_t* fm_written, int16_t* psg_mono_out, size_t psg_cap,
                       size_t* psg_written) {
    if (!s_toggles_read) mixer_read_toggles();

    size_t n = collect();
    audio_event_order(s_events, s_scratch.ordered, n, !s_toggles.no_pairguard);
    size_t m = s_toggles.no_spread ? n : defer_late(n, frame_end_cycle);

    uint32_t fm_cursor = 0;
    uint32_t psg_cursor = 0;
    for (size_t i = 0; i < m; i++) {
        if (s_events[i].e.port == AUDIO_PORT_PSG) {
            apply_psg(s_events[i], &psg_cursor);
        } else {
            apply_fm(s_events[i], &fm_cursor);
        }
    }

    // The FM accumulator carries its remainder into the next frame (888 or 889
    // frames a frame); the PSG's remainder of under one sample is dropped at
    // every frame's end, so each frame yields the same number of samples.
    if (fm_cursor < frame_end_cycle) {
        ym2612_advance(frame_end_cycle - fm_cursor);
        fm_shadow_advance(frame_end_cycle - fm_cursor);
    }
    if (psg_cursor < frame_end_cycle) psg_advance(frame_end_cycle - psg_cursor);
    if (!s_toggles.no_leftover) psg_reset_leftover();

    size_t nfm = ym2612_samples_available();
    if (nfm > fm_cap) nfm = fm_cap;
    size_t npsg = psg_samples_available();
    if (npsg > psg_cap) npsg = psg_cap;
    size_t fm_done = 0;
    size_t psg_done = 0;
    if (fm_stereo_out && nfm > 0) fm_done = ym2612_render(fm_stereo_out, nfm);
    if (psg_mono_out && npsg > 0) psg_done = psg_render(psg_mono_out, npsg);
    if (fm_done > 0) fm_shadow_verify_and_substitute(fm_stereo_out, fm_done);
    if (fm_written) *fm_written = fm_done;
    if (psg_written) *psg_written = psg_done;
}
