// Click detector: per frame, the largest and the mean-square sample-to-sample
// step of the FM and PSG outputs; a "[BOOP]" line on standard error when a
// frame's largest step stands far above its recent history. Fed and ticked
// every frame by the frame loop, it acts only while enabled. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kAudioObsWindow = 120;      // frames of history per chip
constexpr int kAudioObsMinHistory = 60;   // frames gathered before any judgement

// Clears every counter and both windows; the next sample of each chip starts
// its step chain.
void audio_obs_init();
void audio_obs_set_enabled(int on);
void audio_obs_ingest_fm(const int16_t* stereo, size_t frames);
void audio_obs_ingest_psg(const int16_t* mono, size_t samples);
// Ends the frame: judges it against the history (when enabled) and clears the
// frame's counters.
void audio_obs_tick_frame(uint64_t frame_num, uint32_t internal_frame, uint8_t game_mode);

// The median of the first `filled` window entries: sorted ascending, the
// entry at index filled / 2.
int audio_obs_median(const int* peaks, int filled);
