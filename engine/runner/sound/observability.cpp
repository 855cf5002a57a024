// The click detector. A click is a single sample-to-sample step much larger
// than the steps of the last two seconds, so each frame's largest step is
// compared with the median of the last 120 frames' largest steps.
#include "observability.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

int s_enabled = 0;

// Last samples seen, kept across frames because clear_frame leaves them alone, so the step over a
// frame boundary counts towards the later frame.
int s_fm_prev[2] = {0, 0};
int s_psg_prev = 0;
bool s_fm_first = true;
bool s_psg_first = true;

int s_fm_peak_delta = 0;
int s_psg_peak_delta = 0;
uint64_t s_fm_sq_sum = 0;
uint64_t s_psg_sq_sum = 0;
uint32_t s_fm_steps = 0;
uint32_t s_psg_steps = 0;

int s_fm_peaks[kAudioObsWindow];
int s_psg_peaks[kAudioObsWindow];
// One write position and one fill count serve both windows, so the two peaks of a frame must be
// stored together.
int s_win_head = 0;
int s_win_filled = 0;

int rolling_median(const int* peaks) { return audio_obs_median(peaks, s_win_filled); }

// The square is taken in 64 bits: a swing from -32768 to 32767 is a step of 65535, whose square
// does not fit an int.
void count_step(int step, int* peak, uint64_t* sq_sum, uint32_t* steps) {
    if (step > *peak) *peak = step;
    *sq_sum += (uint64_t)((int64_t)step * step);
    *steps += 1;
}

void store_peaks() {
    s_fm_peaks[s_win_head] = s_fm_peak_delta;
    s_psg_peaks[s_win_head] = s_psg_peak_delta;
    s_win_head = (s_win_head + 1) % kAudioObsWindow;
    if (s_win_filled < kAudioObsWindow) s_win_filled++;
}

// The limit is 10000 up to a median of 1250, then eight times the median, and 20000 from a median
// of 2500 on. With a median of 2000, a peak of 16001 stands out and 16000 does not.
bool stands_out(int peak, int median) { return peak > std::max(10000, 8 * median) || peak > 20000; }

void clear_frame() {
    s_fm_peak_delta = s_psg_peak_delta = 0;
    s_fm_sq_sum = s_psg_sq_sum = 0;
    s_fm_steps = s_psg_steps = 0;
}

}  // namespace

int audio_obs_median(const int* peaks, int filled) {
    if (filled <= 0) return 0;
    // Sorting works on a copy, since the window's order decides which entry store_peaks overwrites
    // next.
    int sorted[kAudioObsWindow];
    const int n = std::min(filled, kAudioObsWindow);
    std::copy(peaks, peaks + n, sorted);
    std::sort(sorted, sorted + n);
    return sorted[n / 2];
}

void audio_obs_init() {
    clear_frame();
    s_fm_prev[0] = s_fm_prev[1] = 0;
    s_psg_prev = 0;
    s_fm_first = s_psg_first = true;
    std::fill(s_fm_peaks, s_fm_peaks + kAudioObsWindow, 0);
    std::fill(s_psg_peaks, s_psg_peaks + kAudioObsWindow, 0);
    s_win_head = 0;
    s_win_filled = 0;
}

void audio_obs_set_enabled(int on) { s_enabled = on; }

void audio_obs_ingest_fm(const int16_t* stereo, size_t frames) {
    if (!s_enabled || !stereo || frames == 0) return;
    for (size_t i = 0; i < frames; i++) {
        const int l = stereo[2 * i];
        const int r = stereo[2 * i + 1];
        if (s_fm_first) {
            s_fm_first = false;
        } else {
            // The larger of the two channels' steps counts as one step, so a jump on one side
            // alone is enough to raise the peak.
            const int step = std::max(std::abs(l - s_fm_prev[0]), std::abs(r - s_fm_prev[1]));
            count_step(step, &s_fm_peak_delta, &s_fm_sq_sum, &s_fm_steps);
        }
        s_fm_prev[0] = l;
        s_fm_prev[1] = r;
    }
}

void audio_obs_ingest_psg(const int16_t* mono, size_t samples) {
    if (!s_enabled || !mono || samples == 0) return;
    for (size_t i = 0; i < samples; i++) {
        const int v = mono[i];
        if (s_psg_first) {
            s_psg_first = false;
        } else {
            count_step(std::abs(v - s_psg_prev), &s_psg_peak_delta, &s_psg_sq_sum, &s_psg_steps);
        }
        s_psg_prev = v;
    }
}

void audio_obs_tick_frame(uint64_t frame_num, uint32_t internal_frame, uint8_t game_mode) {
    if (s_enabled) {
        const uint64_t fm_ms = s_fm_steps ? s_fm_sq_sum / s_fm_steps : 0;
        const uint64_t psg_ms = s_psg_steps ? s_psg_sq_sum / s_psg_steps : 0;
        // The first 60 enabled frames only fill the windows; the 61st is the first to be judged.
        if (s_win_filled < kAudioObsMinHistory) {
            store_peaks();
        } else {
            // The medians are taken before store_peaks runs, so a frame's own peak never raises
            // the limit it is judged by.
            const int fm_med = rolling_median(s_fm_peaks);
            const int psg_med = rolling_median(s_psg_peaks);
            if (stands_out(s_fm_peak_delta, fm_med) || stands_out(s_psg_peak_delta, psg_med)) {
                fprintf(stderr,
                        "[BOOP] frame=%llu gmode=0x%02X intframe=%u  fm_peak=%d (med=%d)  psg_peak=%d (med=%d)  "
                        "fm_rms^2=%llu  psg_rms^2=%llu\n",
                        (unsigned long long)frame_num, game_mode, internal_frame, s_fm_peak_delta, fm_med,
                        s_psg_peak_delta, psg_med, (unsigned long long)fm_ms, (unsigned long long)psg_ms);
            }
            // A reported frame enters the history too; a single outlier hardly moves a median.
            store_peaks();
        }
    }
    clear_frame();
}
