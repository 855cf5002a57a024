// Host audio output. The SDL callback, on SDL's audio thread, only pulls from
// the bridge; SDL holds the device lock while it runs, and the main thread
// takes the same lock for every push, reset and read of the bridge, so the two
// never overlap. Mixing, the WAV capture and the statistics stay outside the
// lock: the callback waits for the push itself and nothing else.
#include "audio.h"

#include <SDL.h>

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "recomp_audio_drc.h"
#include "util/le_bytes.h"

static_assert(std::endian::native == std::endian::little,
              "the WAV capture writes the mix in host order, which must be little-endian");

namespace {

struct AudioDepthRecord {
    uint32_t wall_frame;
    uint32_t queued_bytes;  // bridge fill in whole milliseconds
    uint32_t wall_dt_us;    // time since the previous real-time flush
};

constexpr size_t kDepthRing = 4096;
constexpr size_t kEventRing = 256;

SDL_AudioDeviceID s_dev = 0;
rab_bridge s_bridge;
int s_bridge_ready = 0;  // read by the callback, changed under the device lock
int s_playback_enabled = 0;
double s_mix_rate = 0.0;
int s_psg_vol_div = 8;
int s_master_vol = 256;
AudioExtraSource s_extra_source = nullptr;
int16_t s_out[kAudioMixFrames * 2];
FILE* s_wav_file = nullptr;
uint32_t s_wav_data_bytes = 0;
uint32_t s_wav_limit = kAudioWavMaxDataBytes;
char s_wav_name[512];      // the running capture's file, for its messages
AudioWavFinish s_wav_finish;  // how its file is finished (null: closed)
void* s_wav_ctx;
int s_wav_errno;  // the system's reason for its first failure
bool s_wav_failed = false;  // a write to the running capture did not reach its file
uint32_t s_wav_incomplete = 0;
AudioStats s_stats = {0, 0, 0, 0, 0, 0, 0, 0, 0xFFFFFFFFu};
AudioHostTiming s_host_timing;
int s_callback_peak_us = 0;  // written by the callback, read and cleared under the lock
uint64_t s_perf_freq = 1;
uint64_t s_prev_underruns = 0;
uint64_t s_last_flush_pc = 0;  // 0 = no real-time flush since the last reset
AudioDepthRecord s_depth_ring[kDepthRing];
size_t s_depth_head = 0;
uint32_t s_depth_count = 0;
AudioDeliveryEvent s_evt_ring[kEventRing];
size_t s_evt_head = 0;
uint32_t s_evt_count = 0;

uint32_t ticks_to_us(uint64_t ticks) { return (uint32_t)(ticks * 1000000ull / s_perf_freq); }

int16_t clamp16(int v) {
    if (v > 32767) return 32767;
    if (v < -32768) return -32768;
    return (int16_t)v;
}

// Runs on SDL's audio thread with the device lock held.
void genesis_audio_callback(void* /*user*/, Uint8* stream, int len) {
    if (!s_bridge_ready) {
        memset(stream, 0, (size_t)len);
        return;
    }
    const uint64_t t0 = SDL_GetPerformanceCounter();
    rab_pull(&s_bridge, (int16_t*)stream, len / 4);
    const int us = (int)ticks_to_us(SDL_GetPerformanceCounter() - t0);
    if (us > s_callback_peak_us) s_callback_peak_us = us;
}

// The 44-byte header of a 16-bit stereo PCM file; 1 when fully written.
int wav_write_header(FILE* f, uint32_t sample_rate, uint32_t data_bytes) {
    uint8_t h[44];
    memcpy(h, "RIFF", 4);
    le_put32(h + 4, 36u + data_bytes);
    memcpy(h + 8, "WAVE", 4);
    memcpy(h + 12, "fmt ", 4);
    le_put32(h + 16, 16);
    le_put16(h + 20, 1);  // PCM
    le_put16(h + 22, 2);  // channels
    le_put32(h + 24, sample_rate);
    le_put32(h + 28, sample_rate * 4);
    le_put16(h + 32, 4);   // block align
    le_put16(h + 34, 16);  // bits per sample
    memcpy(h + 36, "data", 4);
    le_put32(h + 40, data_bytes);
    return fwrite(h, 1, sizeof h, f) == sizeof h;
}

// A write to the running capture did not reach the file: said once for the
// capture, which then counts as incomplete however it ends.
void wav_failed(const char* what, int err) {
    if (s_wav_failed) return;
    s_wav_failed = true;
    s_wav_errno = err;
    s_wav_incomplete += 1;
    fprintf(stderr, "[audio] WAV capture %s is incomplete: %s (%s)\n", s_wav_name, what,
            err ? strerror(err) : "a write error");
}

// A whole capture that its finish did not put in place (a file of another
// kind at its name, its folder removed): the finish said why; the capture
// counts as incomplete all the same.
void wav_not_put_in_place() {
    if (s_wav_failed) return;
    s_wav_failed = true;
    s_wav_errno = errno;
    s_wav_incomplete += 1;
}

void wav_append(size_t n) {
    const uint64_t add = (uint64_t)n * 4u;
    if ((uint64_t)s_wav_data_bytes + add > s_wav_limit) {
        fprintf(stderr, "[audio] WAV capture reached the largest size a WAV header can describe; stopping it\n");
        audio_wav_stop();
        return;
    }
    errno = 0;
    const size_t written = fwrite(s_out, 4, n, s_wav_file);
    s_wav_data_bytes += (uint32_t)(written * 4u);
    if (written != n) {
        // The header then describes what did reach the file.
        wav_failed("a write of its sound failed; capture stopped", errno);
        audio_wav_stop();
    }
}

void delivery_event(uint32_t wall_frame, uint32_t detail, uint8_t kind) {
    AudioDeliveryEvent& e = s_evt_ring[s_evt_head];
    e.wall_frame = wall_frame;
    e.flush_index = s_stats.total_flushes;
    e.queued_bytes = detail;
    e.kind = kind;
    s_evt_head = (s_evt_head + 1) % kEventRing;
    s_evt_count++;
    if (s_evt_count <= 20 || s_evt_count % 100 == 0) {
        const bool underrun = kind == AUDIO_EVENT_UNDERRUN;
        fprintf(stderr, "[AUDIO-DELIVERY] %s frame=%u flush=%u %s=%u (event %u)\n", underrun ? "UNDERRUN" : "DROP",
                wall_frame, e.flush_index, underrun ? "dt_us" : "queued", detail, s_evt_count);
    }
}

// Queue depth and underruns at every real-time flush. The two bridge values
// are a snapshot taken under the device lock, for the statistics only.
void delivery_bookkeeping(uint32_t wall_frame) {
    const uint64_t now = SDL_GetPerformanceCounter();
    const uint32_t dt = s_last_flush_pc ? ticks_to_us(now - s_last_flush_pc) : 0;
    s_last_flush_pc = now;

    SDL_LockAudioDevice(s_dev);
    const double fill_ms = rab_fill_ms(&s_bridge);
    const uint64_t underruns = s_bridge.stats.underrun_events;
    SDL_UnlockAudioDevice(s_dev);

    const uint32_t fill = (uint32_t)std::lround(fill_ms);
    s_depth_ring[s_depth_head] = {wall_frame, fill, dt};
    s_depth_head = (s_depth_head + 1) % kDepthRing;
    s_depth_count++;
    // The first 30 flushes cover start-up and the pre-roll: not counted.
    if (s_stats.total_flushes > 29) {
        if (fill < s_stats.min_queued_bytes) s_stats.min_queued_bytes = fill;
        if (underruns != s_prev_underruns) {
            s_stats.underrun_flushes++;
            delivery_event(wall_frame, dt, AUDIO_EVENT_UNDERRUN);
        }
    }
    s_prev_underruns = underruns;
}

void deliver(size_t n) {
    const uint64_t t0 = SDL_GetPerformanceCounter();
    SDL_LockAudioDevice(s_dev);
    const uint64_t t1 = SDL_GetPerformanceCounter();
    s_host_timing.lock_us = ticks_to_us(t1 - t0);
    s_host_timing.callback_us = (uint32_t)s_callback_peak_us;
    s_callback_peak_us = 0;
    s_host_timing.conceal_events = s_bridge.stats.stretch_events;
    s_host_timing.concealed_frames = s_bridge.stats.stretch_frames;
    s_host_timing.fill_us = (uint32_t)(rab_fill_ms(&s_bridge) * 1000.0);
    rab_push(&s_bridge, s_out, (int)n);
    SDL_UnlockAudioDevice(s_dev);
}

// Under the device lock: the bridge empties and waits for its pre-roll again,
// and the flush timing starts over.
void restart_bridge() {
    SDL_LockAudioDevice(s_dev);
    rab_reset(&s_bridge);
    s_prev_underruns = 0;
    s_last_flush_pc = 0;
    SDL_UnlockAudioDevice(s_dev);
}

}  // namespace

void audio_mix_frames(int16_t* out, const int16_t* fm_buf, size_t fm_frames, const int16_t* psg_buf,
                      size_t n, int psg_vol_div) {
    const bool with_fm = fm_buf && fm_frames > 0;
    for (size_t i = 0; i < n; i++) {
        const int p = psg_buf[i] / psg_vol_div;
        if (with_fm) {
            const size_t j = i * fm_frames / n;
            out[2 * i] = clamp16(p + fm_buf[2 * j]);
            out[2 * i + 1] = clamp16(p + fm_buf[2 * j + 1]);
        } else {
            out[2 * i] = out[2 * i + 1] = (int16_t)p;
        }
    }
}

void audio_apply_master_volume(int16_t* samples, size_t count, int master_vol) {
    for (size_t i = 0; i < count; i++) samples[i] = (int16_t)(samples[i] * master_vol / 256);
}

int audio_init(int psg_sample_rate) {
    s_mix_rate = (double)psg_sample_rate;
    SDL_AudioSpec want;
    SDL_AudioSpec have;
    memset(&want, 0, sizeof want);
    memset(&have, 0, sizeof have);
    want.freq = kAudioDeviceRate;
    want.format = AUDIO_S16LSB;
    want.channels = 2;
    want.samples = 1024;
    want.callback = genesis_audio_callback;
    want.userdata = nullptr;
    s_dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (s_dev == 0) {
        fprintf(stderr, "audio: SDL_OpenAudioDevice failed: %s\n", SDL_GetError());
        return -1;
    }

    rab_config cfg;
    rab_config_defaults(&cfg);
    cfg.channels = 2;
    cfg.source_rate = s_mix_rate;
    cfg.host_rate = (double)have.freq;
    cfg.taps = 32;
    cfg.phases = 512;
    cfg.target_ms = 50.0;
    cfg.ring_ms = 150.0;
    cfg.kp = 0.02;
    cfg.max_correction = 0.005;
    cfg.err_lp_ms = 75.0;
    cfg.slew_pp_per_s = 0.75;
    cfg.deadband_ms = 1.0;
    cfg.em_low_ms = 12.0;
    cfg.em_high_ms = 105.0;
    cfg.preroll_ms = 200.0;
    cfg.stretch_enable = 1;
    cfg.stretch_min_ms = 5.0;
    cfg.stretch_max_ms = 25.0;
    cfg.stretch_xfade_ms = 4.0;

    // The device is still paused, so its callback does not run; the lock
    // also orders these writes before the callback's first read of them.
    SDL_LockAudioDevice(s_dev);
    if (rab_init(&s_bridge, &cfg) != 0) {
        SDL_UnlockAudioDevice(s_dev);
        fprintf(stderr, "audio: rab_init (DRC bridge) failed\n");
        SDL_CloseAudioDevice(s_dev);
        s_dev = 0;
        return -1;
    }
    s_bridge_ready = 1;
    s_playback_enabled = 1;
    s_prev_underruns = 0;
    s_perf_freq = SDL_GetPerformanceFrequency();
    if (s_perf_freq == 0) s_perf_freq = 1;
    memset(&s_host_timing, 0, sizeof s_host_timing);
    s_callback_peak_us = 0;
    s_stats.min_queued_bytes = 0xFFFFFFFFu;
    SDL_UnlockAudioDevice(s_dev);

    SDL_PauseAudioDevice(s_dev, 0);
    fprintf(stderr, "[audio] DRC bridge: %d Hz internal -> %d Hz device (preroll %.0f ms, conceal %s)\n",
            psg_sample_rate, have.freq, cfg.preroll_ms, cfg.stretch_enable ? "on" : "off");
    return 0;
}

void audio_close() {
    s_extra_source = nullptr;
    if (s_dev == 0) return;
    SDL_LockAudioDevice(s_dev);
    s_bridge_ready = 0;
    SDL_UnlockAudioDevice(s_dev);
    SDL_CloseAudioDevice(s_dev);
    s_dev = 0;
    rab_free(&s_bridge);
    s_playback_enabled = 0;
}

void audio_set_playback_enabled(int enabled) {
    enabled = enabled ? 1 : 0;
    if (s_dev == 0 || enabled == s_playback_enabled) return;
    if (!enabled) SDL_PauseAudioDevice(s_dev, 1);
    restart_bridge();
    s_playback_enabled = enabled;
    if (enabled) SDL_PauseAudioDevice(s_dev, 0);
}

void audio_discard_playback() {
    if (s_dev == 0) return;
    restart_bridge();
}

void audio_flush(uint32_t wall_frame, int realtime, const int16_t* fm_buf, size_t fm_frames, const int16_t* psg_buf,
                 size_t psg_frames) {
    if (s_dev == 0 || !psg_buf || psg_frames == 0) return;
    if (realtime) delivery_bookkeeping(wall_frame);

    const size_t n = psg_frames < kAudioMixFrames ? psg_frames : kAudioMixFrames;
    audio_mix_frames(s_out, fm_buf, fm_frames, psg_buf, n, s_psg_vol_div);
    if (s_extra_source) s_extra_source(s_out, n, s_mix_rate);
    if (s_wav_file) wav_append(n);
    if (s_master_vol != 256) audio_apply_master_volume(s_out, 2 * n, s_master_vol);

    if (!realtime) {
        s_stats.turbo_dropped_flushes++;
    } else if (s_playback_enabled && s_bridge_ready) {
        deliver(n);
    }

    s_stats.total_flushes++;
    s_stats.last_fm_frames = fm_frames;
    s_stats.last_psg_frames = n;
    s_stats.total_fm_frames += fm_frames;
    s_stats.total_psg_frames += n;
}

void audio_set_psg_vol_div(int d) {
    if (d >= 1 && d <= 64) s_psg_vol_div = d;
}

void audio_set_master_volume(int pct) {
    if (pct < 0) pct = 0;
    if (pct > kAudioVolumeMax) pct = kAudioVolumeMax;
    s_master_vol = pct * 256 / 100;
}

int audio_get_master_volume() { return s_master_vol; }

void audio_set_extra_source(AudioExtraSource src) { s_extra_source = src; }

int audio_wav_start(const char* path) {
    if (s_wav_file) audio_wav_stop();
    if (!path) return 0;
    FILE* f = fopen(path, "wb");
    if (!f) return 0;
    return audio_wav_start_stream(f, path);
}

int audio_wav_start_stream(FILE* file, const char* name, AudioWavFinish finish, void* ctx) {
    if (s_wav_file) audio_wav_stop();
    if (!file) return 0;
    if (!wav_write_header(file, kAudioWavRate, 0)) {
        if (finish) finish(file, 0, ctx);
        else fclose(file);
        return 0;
    }
    s_wav_file = file;
    s_wav_finish = finish;
    s_wav_ctx = ctx;
    s_wav_data_bytes = 0;
    s_wav_failed = false;
    snprintf(s_wav_name, sizeof s_wav_name, "%s", name ? name : "");
    fprintf(stderr, "[audio] WAV capture started: %s\n", s_wav_name);
    return 1;
}

int audio_wav_stop() {
    if (!s_wav_file) return 1;
    // What stdio still holds reaches the file before the header is
    // rewritten, so that a failure of either is seen here.
    errno = 0;
    const bool data_ok = fflush(s_wav_file) == 0 && !ferror(s_wav_file);
    if (!data_ok) wav_failed("the end of its sound could not be written", errno);
    errno = 0;
    const bool header_ok = fseek(s_wav_file, 0, SEEK_SET) == 0 &&
                           wav_write_header(s_wav_file, kAudioWavRate, s_wav_data_bytes) && fflush(s_wav_file) == 0;
    if (!header_ok) wav_failed("its header could not be completed", errno);
    errno = 0;
    if (s_wav_finish) {
        // Written under a temporary name: put in place only when whole.
        const bool whole = !s_wav_failed;
        // The finish sees why the file is not whole.
        if (!whole) errno = s_wav_errno;
        if (!s_wav_finish(s_wav_file, whole ? 1 : 0, s_wav_ctx) && whole) wav_not_put_in_place();
        if (s_wav_failed)
            fprintf(stderr, "[audio] WAV capture %s was not put in place; what was there is kept\n", s_wav_name);
    } else if (fclose(s_wav_file) != 0) {
        wav_failed("the file could not be closed", errno);
    }
    s_wav_file = nullptr;
    s_wav_finish = nullptr;
    s_wav_ctx = nullptr;
    fprintf(stderr, "[audio] WAV capture stopped: %u bytes\n", s_wav_data_bytes);
    return s_wav_failed ? 0 : 1;
}

uint32_t audio_wav_incomplete_count() { return s_wav_incomplete; }

int audio_wav_active() { return s_wav_file != nullptr; }

const void* audio_wav_context() { return s_wav_file ? s_wav_ctx : nullptr; }

void audio_wav_set_size_limit(uint32_t bytes) {
    s_wav_limit = bytes < kAudioWavMaxDataBytes ? bytes : kAudioWavMaxDataBytes;
}

void audio_get_stats(AudioStats* out) { *out = s_stats; }

void audio_get_host_timing(AudioHostTiming* out) { *out = s_host_timing; }

void audio_get_bridge_counts(uint64_t* pushed, uint64_t* overflow_drops) {
    uint64_t p = 0;
    uint64_t d = 0;
    if (s_dev != 0 && s_bridge_ready) {
        SDL_LockAudioDevice(s_dev);
        p = s_bridge.stats.pushed_frames;
        d = s_bridge.stats.overflow_drops;
        SDL_UnlockAudioDevice(s_dev);
    }
    if (pushed) *pushed = p;
    if (overflow_drops) *overflow_drops = d;
}

uint32_t audio_queued_bytes() { return s_dev ? SDL_GetQueuedAudioSize(s_dev) : 0; }

rab_bridge* audio_lock_bridge() {
    if (s_dev == 0 || !s_bridge_ready) return nullptr;
    SDL_LockAudioDevice(s_dev);
    return &s_bridge;
}

void audio_unlock_bridge() {
    if (s_dev != 0) SDL_UnlockAudioDevice(s_dev);
}

size_t audio_get_delivery_events(AudioDeliveryEvent* out, size_t max) {
    size_t kept = s_evt_count < kEventRing ? s_evt_count : kEventRing;
    if (kept > max) kept = max;
    for (size_t k = 0; k < kept; k++) out[k] = s_evt_ring[(s_evt_head + kEventRing - kept + k) % kEventRing];
    return kept;
}

int audio_delivery_dump(const char* path) { return audio_delivery_dump_stream(path ? fopen(path, "w") : nullptr); }

int audio_delivery_dump_stream(FILE* f) {
    if (!f) return -1;
    const bool failed = audio_delivery_write(f) != 0;
    return fclose(f) == 0 && !failed ? 0 : -1;
}

int audio_delivery_write(FILE* f) {
    fprintf(f, "# audio delivery rings \xE2\x80\x94 queue depth at flush entry + anomaly events\n");
    fprintf(f, "# stats: flushes=%u dropped=%u turbo_dropped=%u underruns=%u min_queued=%u\n", s_stats.total_flushes,
            s_stats.dropped_flushes, s_stats.turbo_dropped_flushes, s_stats.underrun_flushes, s_stats.min_queued_bytes);

    const uint32_t events = s_evt_count < kEventRing ? s_evt_count : (uint32_t)kEventRing;
    fprintf(f, "# events (oldest first, ring holds last %u of %u total):\n", events, s_evt_count);
    for (uint32_t k = 0; k < events; k++) {
        const AudioDeliveryEvent& e = s_evt_ring[(s_evt_head + kEventRing - events + k) % kEventRing];
        const bool underrun = e.kind == AUDIO_EVENT_UNDERRUN;
        fprintf(f, "EVENT %s frame=%u flush=%u %s=%u\n", underrun ? "UNDERRUN" : "DROP", e.wall_frame, e.flush_index,
                underrun ? "dt_us" : "queued", e.queued_bytes);
    }

    const uint32_t depths = s_depth_count < kDepthRing ? s_depth_count : (uint32_t)kDepthRing;
    fprintf(f, "# depth ring (oldest first, last %u of %u realtime flushes):\n", depths, s_depth_count);
    for (uint32_t k = 0; k < depths; k++) {
        const AudioDepthRecord& d = s_depth_ring[(s_depth_head + kDepthRing - depths + k) % kDepthRing];
        fprintf(f, "DEPTH frame=%u queued=%u dt_us=%u\n", d.wall_frame, d.queued_bytes, d.wall_dt_us);
    }
    return ferror(f) ? -1 : 0;
}
