// SN76489 programmable sound generator: three square-wave tone channels and a
// noise channel, 4-bit attenuation each, one write-only port. Produces one
// filtered mono 16-bit sample every 240 master cycles (223,721 Hz). A generic
// core: it knows nothing of the console around it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Chip state, saved byte for byte (little-endian) in the state file and the
// rollback blob, so its layout is a file format.
struct SN76489 {
    uint16_t tone_period[3];   // 10-bit period in samples; 0 acts as 1
    uint8_t spare0[2];         // zero
    int32_t tone_counter[3];   // samples left until the channel's output flips
    uint8_t tone_out[3];       // output bit (0 or 1)
    uint8_t vol[4];            // attenuation 0 (loudest) to 15 (off): tones 0-2, noise
    uint8_t noise_ctrl;        // bits 0-1 rate, bit 2 white (1) or periodic (0)
    int32_t noise_counter;     // samples left until the noise clock's next edge
    uint16_t lfsr;             // noise shift register
    uint8_t noise_ff;          // noise clock flip-flop (0 or 1)
    uint8_t noise_out;         // noise output bit
    uint8_t latch;             // last latched register: channel x 2 + type (1 = attenuation)
    uint8_t spare1[3];         // zero
    int32_t lpf_y;             // output filter: last output
    int32_t lpf_prev;          // output filter: last input (the unfiltered mix)
};
static_assert(sizeof(SN76489) == 48);
static_assert(offsetof(SN76489, tone_counter) == 8);
static_assert(offsetof(SN76489, tone_out) == 20);
static_assert(offsetof(SN76489, vol) == 23);
static_assert(offsetof(SN76489, noise_ctrl) == 27);
static_assert(offsetof(SN76489, noise_counter) == 28);
static_assert(offsetof(SN76489, lfsr) == 32);
static_assert(offsetof(SN76489, noise_ff) == 34);
static_assert(offsetof(SN76489, noise_out) == 35);
static_assert(offsetof(SN76489, latch) == 36);
static_assert(offsetof(SN76489, lpf_y) == 40);
static_assert(offsetof(SN76489, lpf_prev) == 44);

constexpr uint32_t kPsgMasterCyclesPerSample = 240;
constexpr size_t kPsgBufferSamples = 8192;
constexpr size_t kPsgStateFileSize = 52;

// The chip itself, on any state record.
void sn_reset(SN76489* p);
void sn_write(SN76489* p, uint8_t b);
// One sample, stepped in full: the plain form the block below must match.
int16_t sn_render_sample(SN76489* p);
// `n` samples as a block: silent stretches in closed form, and between two
// edges of audible channels one mix, whose run through the output filter is
// a response worked out once and reused.
void sn_render_block(SN76489* p, int16_t* out, uint32_t n);
// While the chip is silent (all attenuations 15, filter at rest, every output
// bit 0 or 1) produces `samples` zeros and advances the counters and the noise
// register in closed form to the state per-sample stepping would reach, and
// returns 1; returns 0 and changes nothing otherwise.
int sn_silent_span(SN76489* p, int16_t* out, uint32_t samples);
// Advances the three tone counters and the noise clock by `samples` in closed
// form: outputs flip and the noise register shifts as per-sample stepping
// would leave them.
void sn_counters_span(SN76489* p, uint32_t samples);

// The console's one PSG. Every call that touches the chip initialises it first
// if that has not happened yet.
void psg_init();
void psg_write(uint8_t value);
void psg_advance(uint32_t cycles_master);
size_t psg_render(int16_t* out, size_t sample_count);
size_t psg_samples_available();
uint32_t psg_sample_rate();
void psg_reset_leftover();

// State-file section: the chip record then the u32 leftover master cycles.
int psg_save_state(FILE* f);
int psg_load_state(FILE* f);

// Rollback section "psg": chip, leftover, u32 n, n buffered samples.
size_t psg_rb_save(void* dst, size_t cap);
int psg_rb_load(const void* src, size_t len);

uint64_t psg_cosim_hash();
