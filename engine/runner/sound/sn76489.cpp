// The SN76489 model. Each sample steps the three tone counters and the noise
// clock, mixes the four channels bipolar at their attenuation and passes the
// mix through a one-pole low-pass with a zero at half the sample rate.
#include "sn76489.h"
#include "util/le_bytes.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "util/sound_hash.h"

namespace {

// 2 dB steps; entries 11 to 13 are the chip's own 650, 516, 410.
constexpr int32_t SN_VOL[16] = {8191, 6506, 5168, 4105, 3261, 2590, 2057, 1634,
                                1298, 1031, 819,  650,  516,  410,  326,  0};
constexpr uint16_t kNoiseRestart = 0x8000;
constexpr uint8_t kSilent = 15;

SN76489 s_chip;
int16_t s_scratch[kPsgBufferSamples];
size_t s_scratch_read = 0;
size_t s_scratch_write = 0;
uint32_t s_leftover_master_cycles = 0;
bool s_inited = false;

void ensure_init() {
    if (!s_inited) psg_init();
}

int32_t period_or_one(uint16_t period) { return period ? period : 1; }

int32_t sn_noise_reload(const SN76489* p) {
    switch (p->noise_ctrl & 3) {
    case 0: return 16;
    case 1: return 32;
    case 2: return 64;
    default: return period_or_one(p->tone_period[2]);
    }
}

// Periodic noise rotates the register; white noise feeds back bit 0 ^ bit 3.
uint16_t sn_white_step(uint16_t bits) {
    uint16_t feedback = (bits ^ (bits >> 3)) & 1;
    return (uint16_t)(feedback << 15 | bits >> 1);
}

uint16_t sn_periodic_step(uint16_t bits) { return (uint16_t)((bits & 1) << 15 | bits >> 1); }

// One decrement of a counter; true when it ran out and was reloaded. A counter
// at or below 1 runs out now.
bool sn_count(int32_t* counter, int32_t period) {
    if (*counter <= 1) {
        *counter = period;
        return true;
    }
    *counter -= 1;
    return false;
}

void sn_noise_shift(SN76489* p) {
    p->lfsr = (p->noise_ctrl & 4) ? sn_white_step(p->lfsr) : sn_periodic_step(p->lfsr);
    p->noise_out = p->lfsr & 1;
}

// --- Closed form for silent runs ------------------------------------------

// Advances a counter by `samples` and returns how often it ran out.
unsigned int sn_counter_span(int32_t* counter, int32_t period, uint32_t samples) {
    uint32_t c = *counter < 1 ? 1u : (uint32_t)*counter;
    if (samples < c) {
        *counter = (int32_t)(c - samples);
        return 0;
    }
    uint32_t p = (uint32_t)period;
    uint32_t past = samples - c;
    *counter = (int32_t)(p - past % p);
    return past / p + 1;
}

// A 16 x 16 matrix over GF(2) as its columns: column j is the image of bit j.
struct GfMatrix {
    uint16_t col[16];
};

uint16_t sn_linear_apply(const uint16_t* columns, uint16_t bits) {
    uint16_t r = 0;
    for (int j = 0; bits; j++, bits >>= 1) {
        if (bits & 1) r ^= columns[j];
    }
    return r;
}

// The one-step white-noise matrix and its successive squares, so that any
// shift count is a product of one matrix per set bit.
GfMatrix s_white_pow[32];
bool s_white_ready = false;

void build_white_powers() {
    for (int j = 0; j < 16; j++) s_white_pow[0].col[j] = sn_white_step((uint16_t)(1u << j));
    for (int k = 1; k < 32; k++) {
        for (int j = 0; j < 16; j++) {
            s_white_pow[k].col[j] = sn_linear_apply(s_white_pow[k - 1].col, s_white_pow[k - 1].col[j]);
        }
    }
    s_white_ready = true;
}

uint16_t sn_white_span(uint16_t bits, uint32_t steps) {
    if (steps <= 15) {
        for (uint32_t i = 0; i < steps; i++) bits = sn_white_step(bits);
        return bits;
    }
    if (!s_white_ready) build_white_powers();
    for (int k = 0; steps; k++, steps >>= 1) {
        if (steps & 1) bits = sn_linear_apply(s_white_pow[k].col, bits);
    }
    return bits;
}

bool sn_is_silent(const SN76489* p) {
    for (int i = 0; i < 4; i++) {
        if (p->vol[i] != kSilent) return false;
    }
    if (p->lpf_y != 0 || p->lpf_prev != 0) return false;
    for (int i = 0; i < 3; i++) {
        if (p->tone_out[i] > 1) return false;
    }
    return p->noise_ff <= 1 && p->noise_out <= 1;
}

// --- Module buffer -----------------------------------------------------------

// Samples before the next edge of an audible channel's counter (a counter
// at 1 or below runs out on the next sample): in between the mix holds,
// since a channel at attenuation 15 adds nothing whatever its output bit.
uint32_t samples_to_edge(const SN76489* p) {
    int32_t c = INT32_MAX;
    for (int ch = 0; ch < 3; ch++)
        if (p->vol[ch] != kSilent) c = std::min(c, p->tone_counter[ch]);
    if (p->vol[3] != kSilent) c = std::min(c, p->noise_counter);
    return c > 1 ? static_cast<uint32_t>(c - 1) : 0;
}

// --- The output filter over steady runs ---------------------------------

// One filter step from the last output and the sum of this input and the
// last, before the clamp.
int64_t sn_lpf_step(int64_t y, int64_t inputs) { return (60504 * y + 2517 * inputs) / 65536; }

// From an output within 16-bit range and a last input within the mix's
// range (four channels of at most 8,191), the next output stays within
// 16-bit range: the clamp can act only on a state a load put there.
bool sn_lpf_unclamped(int64_t y, int64_t prev) {
    return y >= -32768 && y <= 32767 && prev >= -32764 && prev <= 32764;
}

// A run at one mix is the filter's step response from its state: the same
// state and mix always give the same samples, and the output settles on a
// fixed point after about a hundred samples, where it stays. A square wave
// meets the same few states at every edge once it has played a period, so
// the last few responses are kept, each as far as a run has needed it or
// up to where it settles: then a steady run is a copy and a fill. The keys
// are values, not chip state, so nothing here needs rebuilding after a load.
constexpr uint32_t kResponseMost = 256;  // samples kept of one response
constexpr uint32_t kResponsesKept = 4;
// Shorter runs (busy mixes, where states seldom repeat) are filtered
// directly: looking them up would cost more than it saves.
constexpr uint32_t kResponseShortest = 16;

struct StepResponse {
    bool valid;
    bool settled;          // `rest` follows the known samples forever
    int32_t y, prev, mix;  // the state and mix it starts from
    uint32_t known;        // samples worked out
    int16_t rest;
    int16_t samples[kResponseMost];
};
StepResponse s_responses[kResponsesKept];
uint32_t s_response_next = 0;

StepResponse* response_find(int64_t y, int64_t prev, int32_t mix) {
    for (StepResponse& r : s_responses)
        if (r.valid && r.y == y && r.prev == prev && r.mix == mix) return &r;
    return nullptr;
}

// Works the response out further, up to `want` samples (at most
// kResponseMost), or until it settles: once an output repeats with the
// input at rest, all the outputs after it repeat too.
void response_extend(StepResponse& r, uint32_t want) {
    int64_t last = r.known ? r.samples[r.known - 1] : r.y;
    int64_t inputs = r.known ? 2 * (int64_t)r.mix : (int64_t)r.mix + r.prev;
    bool at_rest = r.known || r.prev == r.mix;
    const uint32_t end = std::min(want, kResponseMost);
    while (r.known < end) {
        const int64_t next = sn_lpf_step(last, inputs);
        if (next == last && at_rest) {
            r.settled = true;
            r.rest = (int16_t)last;
            return;
        }
        r.samples[r.known++] = (int16_t)next;
        last = next;
        inputs = 2 * (int64_t)r.mix;
        at_rest = true;
    }
}

// Keeps the response a run has just produced (`known` samples of it in
// `out`, settled on their last value or not), in place of the oldest kept.
void response_keep(int64_t y, int64_t prev, int32_t mix, const int16_t* out, uint32_t known, bool settled) {
    StepResponse& r = s_responses[s_response_next];
    s_response_next = (s_response_next + 1) % kResponsesKept;
    r.valid = true;
    r.y = (int32_t)y;
    r.prev = (int32_t)prev;
    r.mix = mix;
    r.known = std::min(known, kResponseMost);
    r.settled = settled && known <= kResponseMost;
    r.rest = known ? out[known - 1] : (int16_t)y;
    memcpy(r.samples, out, r.known * sizeof *out);
}

// `n` samples at a constant mix through the filter, from the chip's filter
// state, which is left where the last sample leaves it.
void sn_lpf_run(SN76489* p, int32_t mix, int16_t* out, uint32_t n) {
    int64_t y = p->lpf_y;
    const int64_t prev = p->lpf_prev;
    int64_t inputs = (int64_t)mix + prev;
    p->lpf_prev = mix;
    uint32_t i = 0;
    if (n >= kResponseShortest && sn_lpf_unclamped(y, prev)) {
        if (StepResponse* r = response_find(y, prev, mix)) {
            if (!r->settled && r->known < n) response_extend(*r, n);
            i = std::min(n, r->known);
            memcpy(out, r->samples, i * sizeof *out);
            if (r->settled) {
                for (uint32_t k = i; k < n; k++) out[k] = r->rest;
                p->lpf_y = n > r->known ? r->rest : out[n - 1];
                return;
            }
            if (i == n) {
                p->lpf_y = out[n - 1];
                return;
            }
            // Not settled within what is kept: on from its last sample.
            y = out[i - 1];
            inputs = 2 * (int64_t)mix;
        } else {
            // Not met before: filtered here, looking every eight samples
            // for the point where it settles, and kept.
            const int64_t y0 = y;
            y = sn_lpf_step(y, inputs);
            out[i++] = (int16_t)y;
            inputs = 2 * (int64_t)mix;
            bool settled = false;
            while (!settled && i + 8 <= n) {
                for (uint32_t k = 0; k < 8; k++) {
                    y = sn_lpf_step(y, inputs);
                    out[i + k] = (int16_t)y;
                }
                i += 8;
                settled = out[i - 1] == out[i - 2];
            }
            for (; !settled && i < n; i++) {
                y = sn_lpf_step(y, inputs);
                out[i] = (int16_t)y;
            }
            response_keep(y0, prev, mix, out, i, settled);
            for (; i < n; i++) out[i] = (int16_t)y;
            p->lpf_y = (int32_t)y;
            return;
        }
    }
    // What no response covers: a short run, a state a load left out of
    // range, or a response that has not settled within what is kept.
    if (sn_lpf_unclamped(y, i ? mix : prev)) {
        for (; i < n; i++) {
            y = sn_lpf_step(y, inputs);
            out[i] = (int16_t)y;
            inputs = 2 * (int64_t)mix;
        }
    }
    for (; i < n; i++) {
        y = sn_lpf_step(y, inputs);
        if (y > 32767) y = 32767;
        if (y < -32768) y = -32768;
        out[i] = (int16_t)y;
        inputs = 2 * (int64_t)mix;
    }
    p->lpf_y = (int32_t)y;
}

// `n` samples over which no audible channel's output changes: the mix is
// the same for each, the counters (and the silent channels' outputs and the
// noise register) advance in closed form, and only the output filter moves.
void steady_run(SN76489* p, int16_t* out, uint32_t n) {
    int32_t mix = 0;
    for (int ch = 0; ch < 4; ch++) {
        int32_t a = SN_VOL[p->vol[ch] & 15];
        uint8_t bit = ch < 3 ? p->tone_out[ch] : p->noise_out;
        mix += bit == 1 ? a : -a;
    }
    sn_counters_span(p, n);
    sn_lpf_run(p, mix, out, n);
}

// Rejects what the chip can never hold and the model cannot represent: an
// attenuation beyond the table, noise control beyond three bits, output and
// flip-flop bits other than 0 or 1.
bool chip_in_range(const SN76489& c) {
    for (int i = 0; i < 4; i++) {
        if (c.vol[i] > 15) return false;
    }
    for (int i = 0; i < 3; i++) {
        if (c.tone_out[i] > 1) return false;
    }
    return c.noise_ctrl <= 7 && c.noise_ff <= 1 && c.noise_out <= 1;
}

void chip_from_bytes(SN76489* c, const uint8_t* src) {
    memcpy(c, src, sizeof(SN76489));
    memset(c->spare0, 0, sizeof c->spare0);
    memset(c->spare1, 0, sizeof c->spare1);
}

}  // namespace

// --- The chip ----------------------------------------------------------------

void sn_reset(SN76489* p) {
    memset(p, 0, sizeof *p);
    for (int i = 0; i < 3; i++) {
        p->tone_period[i] = 1;
        p->tone_counter[i] = 1;
    }
    for (int i = 0; i < 4; i++) p->vol[i] = kSilent;
    p->noise_counter = 16;
    p->lfsr = kNoiseRestart;
}

void sn_write(SN76489* p, uint8_t b) {
    if (b & 0x80) p->latch = (b >> 4) & 7;
    int channel = (p->latch >> 1) & 3;
    bool attenuation = p->latch & 1;
    if (attenuation) {
        p->vol[channel] = b & 0x0F;
    } else if (channel == 3) {
        // Any write to the noise register restarts the shift register.
        p->noise_ctrl = b & 7;
        p->lfsr = kNoiseRestart;
    } else if (b & 0x80) {
        p->tone_period[channel] = (uint16_t)((p->tone_period[channel] & 0x3F0) | (b & 0x0F));
    } else {
        p->tone_period[channel] = (uint16_t)((p->tone_period[channel] & 0x00F) | (b & 0x3F) << 4);
    }
}

int16_t sn_render_sample(SN76489* p) {
    for (int ch = 0; ch < 3; ch++) {
        if (sn_count(&p->tone_counter[ch], period_or_one(p->tone_period[ch]))) p->tone_out[ch] ^= 1;
    }
    if (sn_count(&p->noise_counter, sn_noise_reload(p))) {
        uint8_t rising = p->noise_ff == 0;
        p->noise_ff ^= 1;
        if (rising) sn_noise_shift(p);
    }
    int32_t mix = 0;
    for (int ch = 0; ch < 4; ch++) {
        int32_t a = SN_VOL[p->vol[ch] & 15];
        uint8_t bit = ch < 3 ? p->tone_out[ch] : p->noise_out;
        mix += bit == 1 ? a : -a;
    }
    int64_t y = (60504 * (int64_t)p->lpf_y + 2517 * ((int64_t)mix + p->lpf_prev)) / 65536;
    if (y > 32767) y = 32767;
    if (y < -32768) y = -32768;
    p->lpf_y = (int32_t)y;
    p->lpf_prev = mix;
    return (int16_t)y;
}

void sn_render_block(SN76489* p, int16_t* out, uint32_t n) {
    while (n > 0) {
        if (sn_silent_span(p, out, n)) return;
        const uint32_t steady = std::min(samples_to_edge(p), n);
        if (steady > 0) {
            steady_run(p, out, steady);
            out += steady;
            n -= steady;
            continue;
        }
        *out++ = sn_render_sample(p);
        n--;
    }
}

int sn_silent_span(SN76489* p, int16_t* out, uint32_t samples) {
    if (!sn_is_silent(p)) return 0;
    sn_counters_span(p, samples);
    memset(out, 0, samples * sizeof *out);
    return 1;
}

void sn_counters_span(SN76489* p, uint32_t samples) {
    for (int ch = 0; ch < 3; ch++) {
        unsigned flips = sn_counter_span(&p->tone_counter[ch], period_or_one(p->tone_period[ch]), samples);
        p->tone_out[ch] ^= flips & 1;
    }
    unsigned flips = sn_counter_span(&p->noise_counter, sn_noise_reload(p), samples);
    uint32_t shifts = (flips + (1u - p->noise_ff)) / 2;
    p->noise_ff ^= flips & 1;
    if (shifts > 0) {
        if (p->noise_ctrl & 4) {
            p->lfsr = sn_white_span(p->lfsr, shifts);
        } else {
            unsigned r = shifts % 16;
            p->lfsr = (uint16_t)(p->lfsr >> r | p->lfsr << ((16 - r) % 16));
        }
        p->noise_out = p->lfsr & 1;
    }
}

// --- The module --------------------------------------------------------------

void psg_init() {
    sn_reset(&s_chip);
    s_scratch_read = 0;
    s_scratch_write = 0;
    s_leftover_master_cycles = 0;
    s_inited = true;
}

void psg_write(uint8_t value) {
    ensure_init();
    sn_write(&s_chip, value);
}

void psg_advance(uint32_t cycles_master) {
    if (cycles_master == 0) return;
    ensure_init();
    uint64_t total = (uint64_t)cycles_master + s_leftover_master_cycles;
    s_leftover_master_cycles = (uint32_t)(total % kPsgMasterCyclesPerSample);
    uint64_t samples = total / kPsgMasterCyclesPerSample;
    // A full buffer drops the rest: those samples are not produced and the chip
    // does not advance for them.
    size_t room = kPsgBufferSamples - s_scratch_write;
    uint32_t run = (uint32_t)(samples < room ? samples : room);
    sn_render_block(&s_chip, s_scratch + s_scratch_write, run);
    s_scratch_write += run;
}

size_t psg_render(int16_t* out, size_t sample_count) {
    if (!out || sample_count == 0) return 0;
    size_t n = psg_samples_available();
    if (n > sample_count) n = sample_count;
    memcpy(out, s_scratch + s_scratch_read, n * sizeof *out);
    s_scratch_read += n;
    if (s_scratch_read == s_scratch_write) {
        s_scratch_read = 0;
        s_scratch_write = 0;
    }
    return n;
}

size_t psg_samples_available() { return s_scratch_write - s_scratch_read; }

uint32_t psg_sample_rate() { return 223721; }

void psg_reset_leftover() { s_leftover_master_cycles = 0; }

int psg_save_state(FILE* f) {
    ensure_init();
    uint8_t buf[kPsgStateFileSize];
    memcpy(buf, &s_chip, sizeof s_chip);
    le_put32(buf + sizeof s_chip, s_leftover_master_cycles);
    return fwrite(buf, 1, sizeof buf, f) == sizeof buf;
}

int psg_load_state(FILE* f) {
    ensure_init();
    uint8_t buf[kPsgStateFileSize];
    if (fread(buf, 1, sizeof buf, f) != sizeof buf) return 0;
    SN76489 chip;
    chip_from_bytes(&chip, buf);
    if (!chip_in_range(chip)) return 0;
    s_chip = chip;
    s_leftover_master_cycles = le_get32(buf + sizeof chip);
    s_scratch_read = 0;
    s_scratch_write = 0;
    return 1;
}

size_t psg_rb_save(void* dst, size_t cap) {
    ensure_init();
    size_t n = psg_samples_available();
    size_t size = 56 + 2 * n;
    if (!dst) return size;
    if (cap < size) return 0;
    uint8_t* d = static_cast<uint8_t*>(dst);
    memcpy(d, &s_chip, sizeof s_chip);
    le_put32(d + 48, s_leftover_master_cycles);
    le_put32(d + 52, (uint32_t)n);
    for (size_t i = 0; i < n; i++) le_put16(d + 56 + 2 * i, (uint16_t)s_scratch[s_scratch_read + i]);
    return size;
}

int psg_rb_load(const void* src, size_t len) {
    ensure_init();
    if (!src || len < 56) return 0;
    const uint8_t* s = static_cast<const uint8_t*>(src);
    uint32_t n = le_get32(s + 52);
    if (n > kPsgBufferSamples || len != 56 + 2 * (size_t)n) return 0;
    SN76489 chip;
    chip_from_bytes(&chip, s);
    if (!chip_in_range(chip)) return 0;
    s_chip = chip;
    s_leftover_master_cycles = le_get32(s + 48);
    for (uint32_t i = 0; i < n; i++) s_scratch[i] = (int16_t)le_get16(s + 56 + 2 * i);
    s_scratch_read = 0;
    s_scratch_write = n;
    return 1;
}

uint64_t psg_cosim_hash() {
    ensure_init();
    const SN76489& c = s_chip;
    uint64_t h = kSndHashBasis;
    for (int i = 0; i < 3; i++) h = snd_hash_le(h, c.tone_period[i], 2);
    for (int i = 0; i < 3; i++) h = snd_hash_le(h, (uint32_t)c.tone_counter[i], 4);
    h = snd_hash_bytes(h, c.tone_out, 3);
    h = snd_hash_bytes(h, c.vol, 4);
    h = snd_hash_le(h, c.noise_ctrl, 1);
    h = snd_hash_le(h, (uint32_t)c.noise_counter, 4);
    h = snd_hash_le(h, c.lfsr, 2);
    h = snd_hash_le(h, c.noise_ff, 1);
    h = snd_hash_le(h, c.noise_out, 1);
    h = snd_hash_le(h, c.latch, 1);
    h = snd_hash_le(h, (uint32_t)c.lpf_y, 4);
    h = snd_hash_le(h, (uint32_t)c.lpf_prev, 4);
    return snd_hash_le(h, s_leftover_master_cycles, 4);
}
