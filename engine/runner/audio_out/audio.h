// Host audio output: once per host frame the frame loop hands over the FM
// frames (stereo, 53,267 Hz) and PSG samples (mono, 223,721 Hz) that the mixer
// delivered; they are mixed into one stereo stream at the PSG rate, fed to an
// optional WAV capture, scaled by the master volume and pushed into the
// resampling bridge, from which the SDL audio callback pulls at the device
// rate. Around that: delivery statistics, host timing and a text dump of both.
//
// Everything runs on the main thread except the SDL callback; the main thread
// holds the SDL audio-device lock whenever it touches the bridge.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

struct AudioStats {
    size_t last_fm_frames;
    size_t last_psg_frames;
    size_t total_fm_frames;
    size_t total_psg_frames;
    uint32_t total_flushes;
    uint32_t dropped_flushes;        // not counted by this system: always 0
    uint32_t turbo_dropped_flushes;  // flushes of frames run faster than real time
    uint32_t underrun_flushes;
    uint32_t min_queued_bytes;  // least bridge fill seen, in milliseconds; $FFFFFFFF until measured
};

// Timing snapshot taken at the last push into the bridge.
struct AudioHostTiming {
    uint64_t conceal_events;    // the bridge's concealment loops so far
    uint64_t concealed_frames;  // and the frames they produced
    uint32_t lock_us;           // time to obtain the device lock
    uint32_t callback_us;       // longest callback since the previous push
    uint32_t fill_us;           // bridge fill
};

enum : uint8_t { AUDIO_EVENT_UNDERRUN = 0, AUDIO_EVENT_DROP = 1 };

struct AudioDeliveryEvent {
    uint32_t wall_frame;
    uint32_t flush_index;
    uint32_t queued_bytes;  // underrun: the flush interval in microseconds; drop: a queue value
    uint8_t kind;           // AUDIO_EVENT_UNDERRUN or AUDIO_EVENT_DROP (only underruns are recorded)
};

// A hook that may change the mix in place: stereo frames, frame count, rate.
typedef void (*AudioExtraSource)(int16_t* stereo, size_t frames, double rate);

constexpr int kAudioDeviceRate = 48000;
constexpr size_t kAudioMixFrames = 16384;  // the most frames one flush mixes
constexpr uint32_t kAudioWavRate = 223721;
// The largest data size a WAV header can describe: its RIFF size field holds
// 36 more than the data size, in 32 bits, and data comes in 4-byte frames.
constexpr uint32_t kAudioWavMaxDataBytes = (0xFFFFFFFFu - 36u) & ~3u;

// Opens the default playback device (48,000 Hz, S16, stereo, 1,024-frame
// buffers) and the bridge with `psg_sample_rate` as its source rate, then
// starts playback. 0, or -1 when the device or the bridge cannot be set up.
int audio_init(int psg_sample_rate);
// Stops the callback from touching the bridge, closes the device and frees
// the bridge.
void audio_close();

// Pauses or resumes the device; either way the bridge restarts and waits for
// its pre-roll. Acts only on a change.
void audio_set_playback_enabled(int enabled);
// Drops the queued sound (state loads, rewinds): the bridge restarts.
void audio_discard_playback();

// Mixes and delivers one frame's sound. `realtime` is 0 for frames run faster
// than real time: those only feed a running WAV capture.
void audio_flush(uint32_t wall_frame, int realtime, const int16_t* fm_buf, size_t fm_frames,
                 const int16_t* psg_buf, size_t psg_frames);

void audio_set_psg_vol_div(int d);         // 1..64, else ignored
constexpr int kAudioVolumeMax = 100;       // percent
void audio_set_master_volume(int pct);     // percent, clamped to 0..kAudioVolumeMax
int audio_get_master_volume();             // 0..256, 256 = unity
void audio_set_extra_source(AudioExtraSource src);

// WAV capture of the mix (before the master volume), 223,721 Hz stereo S16.
// audio_wav_start finishes a running capture first; it returns 1 when the new
// capture runs and 0 when the file cannot be created or its header written.
// A capture stops by itself, with a message, before its data would outgrow
// what the header's 32-bit sizes can describe.
int audio_wav_start(const char* path);
// How a capture's file is finished when the capture stops: `ok` is 0 when
// something did not reach it; returns 1 when the file is finished (closed,
// or put in place when it was written under a temporary name), and says
// why when it could not put a whole file in place.
using AudioWavFinish = int (*)(FILE* file, int ok, void* ctx);
// The same on a file the caller opened for writing (it then belongs to the
// capture); `name` is only for the messages. The capture's end (and a
// header that cannot be written at its start) hands the file to `finish`
// with `ctx` (null: it is closed).
int audio_wav_start_stream(FILE* file, const char* name, AudioWavFinish finish = nullptr, void* ctx = nullptr);
// Finishes the running capture: the rest of its sound, then the header with
// the final sizes. 1 when every byte of it reached the file (also when none
// runs), 0 when something did not (said on standard error, once a capture).
int audio_wav_stop();
int audio_wav_active();
// The `ctx` the running capture was started with (null when none runs), so
// that its starter can tell its own capture from another one.
const void* audio_wav_context();
// Captures whose file did not get all that was written to it (a full disk,
// a write error): each stops at its failure, with a header that describes
// what the file holds, and is counted here.
uint32_t audio_wav_incomplete_count();
// Lowers the data size at which a capture stops (at most, and by default,
// kAudioWavMaxDataBytes), so the limit can be exercised without 4 GiB files.
void audio_wav_set_size_limit(uint32_t bytes);

void audio_get_stats(AudioStats* out);
void audio_get_host_timing(AudioHostTiming* out);
// The bridge's pushed frames and overflow drops; both 0 without a device.
void audio_get_bridge_counts(uint64_t* pushed, uint64_t* overflow_drops);
// Bytes queued at the device; a callback device queues none.
uint32_t audio_queued_bytes();
// Copies the last min(recorded, 256, max) delivery events, oldest first.
size_t audio_get_delivery_events(AudioDeliveryEvent* out, size_t max);
// Writes the delivery rings as text: 0, or -1 when the file cannot be opened.
int audio_delivery_dump(const char* path);
// The same into a stream the caller opened (null: -1), which it closes: 0,
// or -1 when the stream is null or a write failed.
int audio_delivery_dump_stream(FILE* f);
// The report into a stream the caller opened and still owns: 0, or -1
// when a write failed.
int audio_delivery_write(FILE* f);

struct rab_bridge;
// For tools and tests: takes the device lock and returns the bridge, or null
// (and nothing locked) without a device; audio_unlock_bridge releases it.
rab_bridge* audio_lock_bridge();
void audio_unlock_bridge();

// The mix of one flush, without side effects: each PSG sample divided by
// `psg_vol_div` plus the FM frame that covers it (FM frames are held over the
// PSG samples), clamped to 16 bits.
void audio_mix_frames(int16_t* out, const int16_t* fm_buf, size_t fm_frames, const int16_t* psg_buf,
                      size_t n, int psg_vol_div);
// Scales `count` samples by master_vol / 256, truncating toward zero.
void audio_apply_master_volume(int16_t* samples, size_t count, int master_vol);
