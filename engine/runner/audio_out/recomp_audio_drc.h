// Resampling bridge with dynamic rate control ("DRC"): the emulator pushes its
// stereo mix at a fixed source rate in one burst per video frame, the host
// audio device pulls at its own rate from its own thread. The bridge keeps the
// pushed frames in a ring, resamples them with a polyphase windowed-sinc filter
// on the way out and holds the buffered amount near a target latency by
// nudging the resampling ratio by at most half a percent. It waits for a
// pre-roll before it plays, hides an underrun by looping a pitch-matched
// stretch of the newest audio with a cross-fade, and ramps its output gain so
// that starting, stopping and holding never click.
//
// The bridge has no lock of its own: the caller must make sure that a push, a
// reset or a read of the counters never overlaps a pull. A pull allocates
// nothing and takes no lock, so it can run in a real-time audio callback.
#pragma once

#include <cstdint>

struct rab_config {
    int channels;             // interleaved channels, 1 or 2
    double source_rate;       // producer rate, frames per second
    double host_rate;         // consumer (device) rate
    int taps;                 // filter taps per phase, even, at least 4
    int phases;               // sub-sample positions of the filter table, at least 16
    double target_ms;         // buffered audio the controller aims at
    double ring_ms;           // least ring length
    double kp;                // proportional gain of the controller
    double max_correction;    // largest ratio correction, as a fraction
    double err_lp_ms;         // time constant of the error smoothing
    double slew_pp_per_s;     // largest change of the correction, percentage points per second
    double deadband_ms;       // half-width of the band around the target that counts as no error
    double em_low_ms;         // kept for the configuration's users; the bridge does not read it
    double em_high_ms;        // kept for the configuration's users; the bridge does not read it
    double preroll_ms;        // buffered audio needed before the first output
    int stretch_enable;       // conceal underruns by a looped stretch
    double stretch_min_ms;    // shortest loop
    double stretch_max_ms;    // longest loop
    double stretch_xfade_ms;  // cross-fade length at the loop seam
};

struct rab_stats {
    uint64_t pushed_frames;
    uint64_t pulled_frames;
    uint64_t underrun_events;
    uint64_t overflow_drops;
    uint64_t stretch_frames;
    uint64_t stretch_events;
    double last_fill_ms;
    double last_correction;
};

struct rab_bridge {
    rab_config cfg;
    int half;             // taps / 2
    float* coeffs;        // phases rows of taps coefficients (owned)
    float* ring;          // cap frames of channels interleaved floats (owned)
    int64_t cap;          // ring capacity in frames
    uint64_t in_count;    // frames pushed since the last reset; slot = in_count mod cap
    double out_pos;       // read position in source frames, fractional
    double cur_step;      // source frames consumed per output frame
    double err_lp;        // smoothed relative latency error
    double corr;          // current ratio correction
    double gain;          // output gain, 0 to 1
    int primed;           // the pre-roll has been reached
    double prime_ms;      // fill needed to become primed
    float last_out[2];    // the last output frame before gain
    int concealing;       // a concealment loop is playing
    double loop_start;    // first frame of the concealment loop
    double loop_len;      // its length in source frames
    double loop_pos;      // its play position
    rab_stats stats;
};

// Fills `c` with the defaults (48 kHz both sides, no pre-roll).
void rab_config_defaults(rab_config* c);

// Configures the bridge, builds its filter table and ring and resets it.
// 0 on success; 1 null pointer; 2 bad channel count; 3 taps below 4 or odd;
// 4 phases below 16; 5 a rate not positive; 6 the filter table cannot be
// allocated; 7 the ring cannot be allocated.
int rab_init(rab_bridge* b, const rab_config* cfg);

// Empties and restarts the bridge: silence until the pre-roll is reached again.
void rab_reset(rab_bridge* b);

// Frees both tables and clears the pointers.
void rab_free(rab_bridge* b);

// Buffered audio in milliseconds of source time.
double rab_fill_ms(const rab_bridge* b);

// Appends `frames` interleaved frames; when the ring is full the oldest unread
// frames are given up.
void rab_push(rab_bridge* b, const int16_t* in, int frames);

// Produces `frames` interleaved output frames at the host rate.
void rab_pull(rab_bridge* b, int16_t* out, int frames);

void rab_get_stats(const rab_bridge* b, rab_stats* out);
