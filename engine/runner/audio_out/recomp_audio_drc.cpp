// The resampling bridge. Everything a pull needs (filter table, ring) is built
// by rab_init, so the pull path runs on the audio thread without allocating or
// locking; only the loop search at the start of a concealment costs more than
// a few multiply-adds per frame, and it is bounded.
#include "recomp_audio_drc.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr double kPi = 3.14159265358979323846;

// The controller and the slew limit treat one pull as 12 ms of device time.
constexpr double kPullMs = 12.0;
constexpr double kPullSeconds = 0.012;
// The output gain ramps over 3 ms.
constexpr double kRampSeconds = 0.003;

double rab__sinc(double x) {
    // x is the tap distance already multiplied by the cut-off factor; the
    // caller scales the result by the same factor.
    if (std::fabs(x) < 1e-9) return 1.0;
    return std::sin(kPi * x) / (kPi * x);
}

double rab__blackman(double tn) {
    if (tn <= -1.0 || tn >= 1.0) return 0.0;
    return 0.42 - 0.5 * std::cos(kPi * (tn + 1.0)) + 0.08 * std::cos(2.0 * kPi * (tn + 1.0));
}

void build_filter_table(rab_bridge* b) {
    const rab_config& c = b->cfg;
    // Cut-off relative to the source Nyquist frequency: below the device's
    // Nyquist frequency when the device is the slower side.
    const double d = c.host_rate < c.source_rate ? 0.92 * c.host_rate / c.source_rate : 0.92;
    for (int p = 0; p < c.phases; p++) {
        float* row = b->coeffs + (size_t)p * (size_t)c.taps;
        double sum = 0.0;
        for (int j = 0; j < c.taps; j++) {
            const double t = (double)(j + 1 - b->half) - (double)p / (double)c.phases;
            const double u = t / (double)b->half;
            const double kernel = d * rab__sinc(t * d);
            row[j] = (float)(kernel * rab__blackman(u));
            sum += (double)row[j];
        }
        if (sum > 1e-12) {
            // Unity gain at 0 Hz for every phase, so a sub-sample position never
            // changes the level.
            const float inv = (float)(1.0 / sum);
            for (int j = 0; j < c.taps; j++) row[j] *= inv;
        }
    }
}

double fill_frames(const rab_bridge* b) {
    const double f = (double)b->in_count - b->out_pos;
    return f < 0.0 ? 0.0 : f;
}

int64_t ring_slot(const rab_bridge* b, int64_t index) {
    const int64_t s = index % b->cap;
    return s < 0 ? s + b->cap : s;
}

// The filter at a fractional source position, without moving the read
// position. Ring indices below 0 read frame 0.
void rab__sample_at(const rab_bridge* b, double pos, float s[2]) {
    const int channels = b->cfg.channels;
    const int taps = b->cfg.taps;
    const int64_t i = (int64_t)std::floor(pos);
    int phase = (int)((pos - (double)i) * (double)b->cfg.phases);
    if (phase > b->cfg.phases - 1) phase = b->cfg.phases - 1;
    if (phase < 0) phase = 0;
    const float* c = b->coeffs + (size_t)phase * (size_t)taps;
    int64_t index = i - b->half + 1;
    float acc0 = 0.0f;
    float acc1 = 0.0f;
    int k = 0;
    for (; k < taps && index < 0; k++, index++) {
        acc0 += c[k] * b->ring[0];
        if (channels == 2) acc1 += c[k] * b->ring[1];
    }
    int64_t slot = ring_slot(b, index);
    for (; k < taps; k++) {
        const float* frame = b->ring + slot * channels;
        acc0 += c[k] * frame[0];
        if (channels == 2) acc1 += c[k] * frame[1];
        if (++slot == b->cap) slot = 0;
    }
    s[0] = acc0;
    s[1] = channels == 2 ? acc1 : 0.0f;
}

// Once per pull: a proportional controller on the smoothed latency error, its
// correction slew-limited so the pitch change is never audible.
void rab__update_controller(rab_bridge* b, double fill_ms) {
    const rab_config& c = b->cfg;
    double e = 0.0;
    if (!(fill_ms > c.target_ms - c.deadband_ms && fill_ms < c.target_ms + c.deadband_ms)) {
        e = (fill_ms - c.target_ms) / c.target_ms;
    }
    b->err_lp += kPullMs / (c.err_lp_ms + kPullMs) * (e - b->err_lp);
    double want = c.kp * b->err_lp;
    if (want > c.max_correction) want = c.max_correction;
    if (want < -c.max_correction) want = -c.max_correction;
    const double s = c.slew_pp_per_s / 100.0 * kPullSeconds;
    double delta = want - b->corr;
    if (delta > s) delta = s;
    if (delta < -s) delta = -s;
    b->corr += delta;
    b->stats.last_correction = b->corr;
    b->cur_step = c.source_rate / c.host_rate * (1.0 + b->corr);
}

double ring_value(const rab_bridge* b, int64_t index) {
    return (double)b->ring[ring_slot(b, index) * b->cfg.channels];
}

// Normalised correlation of the W frames ending at end_i with the W frames
// L earlier, taking every stride-th frame.
double rab__loop_score(const rab_bridge* b, int64_t end_i, int64_t L, int64_t W, int64_t stride) {
    double sxy = 0.0;
    double sxx = 0.0;
    double syy = 0.0;
    for (int64_t k = 0; k < W; k += stride) {
        const double x = ring_value(b, end_i - k);
        const double y = ring_value(b, end_i - k - L);
        sxy += x * y;
        sxx += x * x;
        syy += y * y;
    }
    return sxy / (std::sqrt(sxx * syy) + 1e-9);
}

// The loop length whose end joins its start most smoothly (first channel only):
// a coarse pass over every stride-th length, then every length around the best.
double rab__find_loop_len(const rab_bridge* b, int64_t end_i) {
    const rab_config& c = b->cfg;
    const int64_t lmin = std::max<int64_t>(1, (int64_t)std::floor(c.stretch_min_ms * c.source_rate / 1000.0));
    int64_t lmax = std::max<int64_t>(lmin, (int64_t)std::floor(c.source_rate * c.stretch_max_ms / 1000.0));
    const int64_t stride = std::max<int64_t>(1, (int64_t)std::floor(c.source_rate / 24000.0));
    // Lowest ring index still holding audio the search may compare.
    const int64_t lowest = std::max<int64_t>(b->half, (int64_t)b->in_count - b->cap + b->half + 2);
    // A candidate compares lmin frames ending at end_i with those L earlier, so
    // it needs end_i - L - lmin >= lowest.
    const int64_t fits = end_i - lmin - lowest;
    if (lmax > fits) lmax = fits;
    if (lmax <= lmin) return (double)lmin;

    int64_t best_len = lmin;
    double best = -1e30;
    for (int64_t L = lmin; L <= lmax; L += stride) {
        const double s = rab__loop_score(b, end_i, L, lmin, stride);
        if (s > best) {
            best = s;
            best_len = L;
        }
    }
    const int64_t lo = std::max(lmin, best_len - stride);
    const int64_t hi = std::min(lmax, best_len + stride);
    best = -1e30;
    for (int64_t L = lo; L <= hi; L++) {
        const double s = rab__loop_score(b, end_i, L, lmin, 1);
        if (s > best) {
            best = s;
            best_len = L;
        }
    }
    return (double)best_len;
}

// One frame of concealment: the newest stretch of audio played in a loop whose
// seam is cross-faded over `xfade` source frames. The read position stays where
// the buffer ran dry, so playback resumes there once it has refilled.
void conceal_frame(rab_bridge* b, double xfade, float y[2]) {
    if (!b->concealing) {
        // The newest frame the filter can still use.
        const int64_t anchor = std::max<int64_t>(b->half + 2, (int64_t)b->in_count - b->half - 1);
        const double len = rab__find_loop_len(b, anchor);
        b->stats.stretch_events++;
        b->loop_len = len;
        b->concealing = 1;
        b->loop_start = b->loop_pos = std::max((double)b->half, (double)anchor - len);
    }
    const double len = b->loop_len;
    rab__sample_at(b, b->loop_pos, y);
    const double fade_from = b->loop_start + len - xfade;
    if (b->loop_pos > fade_from && len > xfade) {
        float y2[2];
        rab__sample_at(b, b->loop_pos - len, y2);
        const double w = std::min(1.0, (b->loop_pos - fade_from) / xfade);
        y[0] = (float)(y[0] * (1.0 - w) + y2[0] * w);
        y[1] = (float)(y[1] * (1.0 - w) + y2[1] * w);
    }
    b->stats.stretch_frames++;
    double next = b->loop_pos + b->cur_step;
    if (b->loop_start + len <= next) next -= len;
    b->loop_pos = next;
    b->last_out[0] = y[0];
    b->last_out[1] = y[1];
}

int16_t to_s16(double v) {
    if (v > 32767.0) v = 32767.0;
    if (v < -32768.0) v = -32768.0;
    return (int16_t)std::lround(v);
}

}  // namespace

void rab_config_defaults(rab_config* c) {
    c->channels = 2;
    c->source_rate = 48000.0;
    c->host_rate = 48000.0;
    c->taps = 32;
    c->phases = 512;
    c->target_ms = 50.0;
    c->ring_ms = 150.0;
    c->kp = 0.02;
    c->max_correction = 0.005;
    c->err_lp_ms = 75.0;
    c->slew_pp_per_s = 0.75;
    c->deadband_ms = 1.0;
    c->em_low_ms = 12.0;
    c->em_high_ms = 105.0;
    c->preroll_ms = 0.0;
    c->stretch_enable = 1;
    c->stretch_min_ms = 5.0;
    c->stretch_max_ms = 25.0;
    c->stretch_xfade_ms = 4.0;
}

int rab_init(rab_bridge* b, const rab_config* cfg) {
    if (!b || !cfg) return 1;
    if (cfg->channels != 1 && cfg->channels != 2) return 2;
    if (cfg->taps < 4 || (cfg->taps & 1)) return 3;
    if (cfg->phases < 16) return 4;
    if (!(cfg->source_rate > 0.0) || !(cfg->host_rate > 0.0)) return 5;

    memset(b, 0, sizeof *b);
    b->cfg = *cfg;
    b->half = cfg->taps / 2;
    b->coeffs = (float*)malloc((size_t)cfg->phases * (size_t)cfg->taps * sizeof(float));
    if (!b->coeffs) return 6;

    const double ms = std::max({cfg->preroll_ms + 40.0, cfg->target_ms + 40.0, cfg->ring_ms});
    b->cap = (int64_t)std::floor(cfg->source_rate * ms / 1000.0) + cfg->taps + 2;
    b->ring = b->cap > 0 ? (float*)malloc((size_t)b->cap * (size_t)cfg->channels * sizeof(float)) : nullptr;
    if (!b->ring) {
        free(b->coeffs);
        b->coeffs = nullptr;
        return 7;
    }
    build_filter_table(b);
    rab_reset(b);
    return 0;
}

void rab_reset(rab_bridge* b) {
    if (!b) return;
    if (b->ring) memset(b->ring, 0, (size_t)b->cap * (size_t)b->cfg.channels * sizeof(float));
    b->in_count = 0;
    b->out_pos = (double)(b->half - 1);
    b->cur_step = b->cfg.source_rate / b->cfg.host_rate;
    b->err_lp = 0.0;
    b->corr = 0.0;
    b->gain = 0.0;
    b->primed = 0;
    b->prime_ms = std::max(b->cfg.preroll_ms, b->cfg.target_ms);
    b->last_out[0] = b->last_out[1] = 0.0f;
    b->concealing = 0;
    b->loop_start = b->loop_len = b->loop_pos = 0.0;
    memset(&b->stats, 0, sizeof b->stats);
}

void rab_free(rab_bridge* b) {
    if (!b) return;
    free(b->coeffs);
    free(b->ring);
    b->coeffs = nullptr;
    b->ring = nullptr;
}

double rab_fill_ms(const rab_bridge* b) { return fill_frames(b) * 1000.0 / b->cfg.source_rate; }

void rab_push(rab_bridge* b, const int16_t* in, int frames) {
    const int channels = b->cfg.channels;
    const float scale = 1.0f / 32768.0f;
    for (int f = 0; f < frames; f++) {
        if (fill_frames(b) >= (double)(b->cap - 1)) {
            // Full: give up the oldest unread frame so the new one fits.
            b->stats.overflow_drops++;
            b->out_pos += 1.0;
        }
        float* dst = b->ring + ring_slot(b, (int64_t)b->in_count) * channels;
        for (int ch = 0; ch < channels; ch++) dst[ch] = (float)in[f * channels + ch] * scale;
        b->in_count++;
    }
    if (frames > 0) b->stats.pushed_frames += (uint64_t)frames;
}

void rab_pull(rab_bridge* b, int16_t* out, int frames) {
    const rab_config& c = b->cfg;
    const double fill_ms = rab_fill_ms(b);
    b->stats.last_fill_ms = fill_ms;
    if (!b->primed && fill_ms >= b->prime_ms) b->primed = 1;
    rab__update_controller(b, fill_ms);

    const double gain_step = 1.0 / (c.host_rate * kRampSeconds);
    const double xfade = std::max(1.0, c.stretch_xfade_ms * c.source_rate / 1000.0);
    // A running concealment lasts the whole pull, and ends at the first pull
    // that finds the buffer refilled to the target.
    if (b->concealing && fill_frames(b) >= c.target_ms * c.source_rate / 1000.0) b->concealing = 0;

    const int64_t written = (int64_t)b->in_count;
    for (int n = 0; n < frames; n++) {
        float y[2];
        double target_gain;
        const int64_t i = (int64_t)std::floor(b->out_pos);
        if (!b->primed) {
            y[0] = b->last_out[0];
            y[1] = b->last_out[1];
            target_gain = 0.0;
        } else if (b->concealing || i + b->half >= written || i - b->half < -1) {
            if (c.stretch_enable && written > 2 * (int64_t)b->half + 4) {
                conceal_frame(b, xfade, y);
                target_gain = 1.0;
            } else {
                y[0] = b->last_out[0];
                y[1] = b->last_out[1];
                target_gain = 0.0;
                if (i + b->half >= written) b->stats.underrun_events++;
            }
        } else {
            b->concealing = 0;
            rab__sample_at(b, b->out_pos, y);
            b->out_pos += b->cur_step;
            b->last_out[0] = y[0];
            b->last_out[1] = y[1];
            target_gain = 1.0;
        }
        if (b->gain < target_gain) {
            b->gain = std::min(target_gain, b->gain + gain_step);
        } else if (b->gain > target_gain) {
            b->gain = std::max(target_gain, b->gain - gain_step);
        }
        for (int ch = 0; ch < c.channels; ch++) {
            out[n * c.channels + ch] = to_s16((double)y[ch] * b->gain * 32768.0);
        }
    }
    if (frames > 0) b->stats.pulled_frames += (uint64_t)frames;
}

void rab_get_stats(const rab_bridge* b, rab_stats* out) { *out = b->stats; }
