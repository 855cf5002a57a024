// FM synthesis core: a model of the Yamaha YM2612 (OPN2) and of its CMOS
// twin, the YM3438, written from the chips' documented behaviour. It knows
// nothing of the console: its owner writes the four chip ports, asks for
// output frames at the chip's own rate (one frame per 144 clocks of the
// chip's input clock: a divide-by-6 prescaler, then 24 operator slots) and
// saves or restores its complete state as bytes.
//
// Each output frame is two int32 values, left then right: the sum of the six
// channels' 9-bit DAC codes on that side, on a scale where one code step is
// 4096/195 output units, truncated toward zero. A channel that is not sent to
// a side still drives that side's DAC with a code of 0.
//
// The two kinds differ only in the DAC. The YM2612's DAC has a crossover
// step (the "ladder"): a code of 0 or above comes out 4 steps high, a
// negative code 3 steps low, so silence is not 0 and quiet signals are
// distorted. The YM3438 puts the codes out unchanged.
#pragma once

#include <cstddef>
#include <cstdint>

enum FmChipKind : uint8_t {
    FM_CHIP_YM2612 = 0,  // with the DAC ladder, as in the console
    FM_CHIP_YM3438 = 1,  // linear DAC
};

enum : uint32_t {
    FM_CHANNELS = 6,
    FM_OPERATORS = 4,
    // The chip divides its input clock by 6 and runs 24 operator slots per
    // output frame: 144 input clocks a frame.
    FM_CLOCK_PRESCALE = 6,
    FM_CLOCKS_PER_FRAME = FM_CLOCK_PRESCALE * 24,
    // The most frames one fmsynth_generate call produces.
    FM_MAX_GENERATE = 64,
};

// Envelope generator phases.
enum FmEnvState : uint8_t {
    FM_ENV_ATTACK = 0,
    FM_ENV_DECAY = 1,
    FM_ENV_SUSTAIN = 2,
    FM_ENV_RELEASE = 3,
};

// Values derived from the registers so the per-frame work stays small.
// They are rebuilt after every write and after a load and are never saved.
struct FmOperatorCache {
    uint32_t phase_step;     // phase step without vibrato
    uint16_t fnum;           // 11-bit frequency number
    uint16_t total_level;    // TL in attenuation units (TL x 8)
    uint16_t sustain_level;  // SL in attenuation units
    uint8_t block;           // octave
    uint8_t keycode;         // block and top fnum bits, for key scaling and detune
    uint8_t rate[4];         // effective envelope rate for each FmEnvState
    uint8_t ssg;             // SSG-EG mode (register bits 0-3)
    uint8_t am_on;           // 1 when tremolo applies to this operator
    uint8_t dt_mul;          // detune and multiple ($30)
    uint8_t pad_;
};

// One operator's envelope; its phase lives in FmSynth::phase so that all
// 24 phases advance in one pass.
struct FmOperator {
    uint16_t env_att;      // envelope attenuation, 10 bits, 0 = loudest
    uint8_t env_state;     // FmEnvState
    uint8_t key_on;        // key state the envelope last acted on
    uint8_t ssg_inverted;  // SSG-EG: the envelope is currently mirrored
    uint8_t pad_[3];
    FmOperatorCache cache;
};

struct FmChannel {
    FmOperator op[FM_OPERATORS];  // operators 1 to 4 (register slots 0, 2, 1, 3)
    int16_t feedback[2];          // operator 1's last two outputs, newest first
    uint8_t keyon_live;           // key bits last written to $28 (bit n = operator n+1)
    // Derived, rebuilt like the operator caches.
    uint8_t algorithm;
    uint8_t feedback_shift;       // 0 = no feedback, else 10 - FB
    uint8_t pan_left, pan_right;  // 1 when the channel is sent to the side
    uint8_t am_shift;             // right shift of the tremolo depth
    uint8_t pms;                  // vibrato depth 0-7
    uint8_t pad_[3];
};

struct FmSynth {
    uint8_t kind;                 // FmChipKind
    uint8_t run_timers;           // 1: timers count and may key channel 3 (CSM)
    uint16_t address;             // latched register address; bit 8 = part II
    uint8_t fnum_latch;           // high fnum byte written to $A4-$A6, taken on $A0-$A2
    uint8_t ch3_fnum_latch;       // the same for channel 3's operator set, $AC-$AE
    uint8_t status;               // bit 0 timer A overflowed, bit 1 timer B
    uint8_t csm_keyon;            // CSM: channel 3 keyed by timer A for this frame
    uint8_t regs[0x200];          // register image; part II at $100

    uint8_t lfo_sub;              // frames into the current LFO step
    uint8_t lfo_counter;          // 7-bit LFO position
    uint8_t eg_subcount;          // frames into the envelope generator's 3-frame cycle
    uint8_t timer_b_sub;          // timer B's 16-frame prescaler
    uint16_t eg_counter;          // 12-bit envelope generator tick counter
    uint16_t timer_a_count;       // 10-bit timer A counter
    uint8_t timer_b_count;        // 8-bit timer B counter
    // Derived: channels (bit n = channel n) whose key bits changed since
    // their operators last looked. Then operator masks (bit n =
    // FmSynth::phase index n) that may claim more than they need but never
    // less: operators SSG-EG acts on (attenuation $200 or more, and not a
    // holding envelope settled on its end level), and operators an envelope
    // tick may change, filed by the trailing zero bits the tick's counter
    // needs for that (index 0: every tick; index 12: never), with each
    // operator's index, and the indices in use (bit z: env_due[z] not
    // empty). Apart, exactly: the operators whose repeating SSG-EG envelope
    // has been released to silence, where all it does is mirror or restart
    // the phase every frame; the operators that tremolo reaches and that
    // can sound (AM on, AMS set, heard without tremolo).
    uint8_t keys_pending;
    uint8_t pad_;
    uint16_t due_slots;
    uint32_t ssg_active;
    uint32_t ssg_idle;
    uint32_t tremolo_heard;
    uint32_t env_due[13];
    uint8_t due_slot[FM_CHANNELS * FM_OPERATORS];

    FmChannel ch[FM_CHANNELS];

    // Operator n of channel c at [c * 4 + n].
    uint32_t phase[FM_CHANNELS * FM_OPERATORS];  // 20-bit phase accumulators; the top 10 bits index the sine
    uint32_t step[FM_CHANNELS * FM_OPERATORS];   // derived: phase added per frame, vibrato included
    // Derived: total attenuation x 4 from the envelope, SSG-EG, total level
    // and tremolo, at most the level that silences the operator.
    uint16_t att[FM_CHANNELS * FM_OPERATORS];
};

// Sets the chip kind and resets. The record holds no pointers, so it may be
// copied freely.
void fmsynth_init(FmSynth* chip, FmChipKind kind);

// Power-on state: every register 0 except the pan bits of $B4-$B6 (both
// sides on) and the DAC data (mid-scale), envelopes silent, phases, LFO,
// timers and latches cleared. The chip kind and the timer switch survive.
void fmsynth_reset(FmSynth* chip);

// One write to a chip port: 0 selects a part I register, 1 writes it, 2
// selects a part II register, 3 writes it. A data write on the port of the
// other part than the latched address is ignored, and so are ports above 3.
void fmsynth_write(FmSynth* chip, uint32_t port, uint8_t value);

// The status byte: bit 0 timer A overflow, bit 1 timer B overflow; the
// model is never busy.
uint8_t fmsynth_read_status(const FmSynth* chip);

// Produces up to FM_MAX_GENERATE frames into out (two int32 per frame, left
// then right) and returns how many it produced. The chip runs them as one
// block: work is done on the frames where envelopes, LFO, keys or timers
// change an operator, and a channel that cannot sound costs next to nothing.
uint32_t fmsynth_generate(FmSynth* chip, int32_t* out, uint32_t frames);

// A port write placed in time: it takes effect before output frame `frame`
// of a block (counted from the block's first frame, 0).
struct FmTimedWrite {
    uint32_t frame;
    uint8_t port;
    uint8_t value;
};

// As fmsynth_generate, with the writes (in time order) applied on the way,
// each exactly as if generation had stopped at its frame for it; writes at
// or past the last frame produced are applied after the block. What a write
// costs depends on what it can change: a register select or a DAC sample
// does not interrupt the block.
uint32_t fmsynth_generate_writes(FmSynth* chip, int32_t* out, uint32_t frames, const FmTimedWrite* writes,
                                 uint32_t count);

// Lets the timers run (1) or holds them (0, the default after init). Held
// timers keep their registers but never count, overflow or key channel 3,
// for owners that model the timer status elsewhere.
void fmsynth_set_timers_running(FmSynth* chip, int on);

// The clock divider ahead of the 24 slots (6), and the output rate for a
// given input clock.
uint32_t fmsynth_clock_prescale(const FmSynth* chip);
uint32_t fmsynth_sample_rate(uint32_t input_clock_hz);

// The complete state as bytes. Save follows the section protocol: a null
// dst returns the size, a cap below it returns 0, else writes and returns
// the size. Load accepts only exactly fmsynth_state_size() bytes of a state
// this build wrote (magic, version, kind and every value range are checked
// before anything changes) and returns 1, else 0 with the chip untouched.
size_t fmsynth_state_size(void);
size_t fmsynth_save(const FmSynth* chip, void* dst, size_t cap);
int fmsynth_load(FmSynth* chip, const void* src, size_t len);
