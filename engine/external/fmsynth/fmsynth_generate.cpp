// FM core: the frame's control step and the frame-by-frame generator. Each
// frame the chip steps its timers and LFO, ticks the envelope generator
// every third frame, then for every operator applies key changes, runs
// SSG-EG, steps the envelope and advances the phase; finally it evaluates
// the six channels' operator networks and puts each channel's 9-bit code on
// the DAC. The block generator (fmsynth_block.cpp) runs the same control
// step only on the frames where it can change something.
#include <bit>

#include "fmsynth.h"
#include "fmsynth_internal.h"

using namespace fmsynth_detail;

namespace {

// Frames worked at once: the batch's inputs stay small enough for the stack.
constexpr uint32_t kBatch = 64;

// Envelope increments per tick. Below rate 48 a step happens on one tick in
// 2^(11 - rate/4) and adds the pattern entry for that step (the slowest
// rates step like rate 8, or like rate 10 for rates 6 and 7); from 48 on
// every tick adds the high pattern entry shifted left by rate/4 - 12.
constexpr uint8_t kEgPatternLow[4][8] = {
    {0, 1, 0, 1, 0, 1, 0, 1},
    {0, 1, 0, 1, 1, 1, 0, 1},
    {0, 1, 1, 1, 0, 1, 1, 1},
    {0, 1, 1, 1, 1, 1, 1, 1},
};
constexpr uint8_t kEgPatternHigh[4][8] = {
    {1, 1, 1, 1, 1, 1, 1, 1},
    {1, 1, 1, 2, 1, 1, 1, 2},
    {1, 2, 1, 2, 1, 2, 1, 2},
    {1, 2, 2, 2, 1, 2, 2, 2},
};

// Per rate: the ticks that step (those with the counter bits under `mask`
// clear), where the pattern index sits in the counter, and the increments.
struct EgRate {
    uint16_t mask;
    uint8_t shift;
    uint8_t inc[8];
};

struct EgRates {
    EgRate rate[64];
};

constexpr EgRates make_eg_rates() {
    EgRates r{};
    for (uint32_t rate = 0; rate < 64; ++rate) {
        EgRate& e = r.rate[rate];
        if (rate < 48) {
            e.shift = static_cast<uint8_t>(11 - (rate >> 2));
            e.mask = static_cast<uint16_t>((1u << e.shift) - 1);
            const uint32_t row = rate >= 8 ? rate & 3 : (rate >= 6 ? 2 : 0);
            for (int i = 0; i < 8; ++i) e.inc[i] = rate < 2 ? 0 : kEgPatternLow[row][i];
        } else {
            for (int i = 0; i < 8; ++i)
                e.inc[i] = rate >= 60 ? 8 : static_cast<uint8_t>(kEgPatternHigh[rate & 3][i] << ((rate >> 2) - 12));
        }
    }
    return r;
}
constexpr EgRates kEgRates = make_eg_rates();

// Key on: the attack starts from the current attenuation (at once from 0
// when the attack rate is 62 or more), the phase restarts, and an SSG-EG
// envelope with its attack bit set starts mirrored.
void start_attack(FmOperator& o, uint32_t& phase) {
    if (o.env_state == FM_ENV_ATTACK) return;
    o.env_state = FM_ENV_ATTACK;
    phase = 0;
    o.ssg_inverted = (o.cache.ssg & 0xC) == 0xC ? 1 : 0;
    if (o.cache.rate[FM_ENV_ATTACK] >= 62) o.env_att = 0;
}

// Key off: a mirrored SSG-EG envelope releases from the level it was
// sounding at.
void start_release(FmOperator& o) {
    if (o.env_state == FM_ENV_RELEASE) return;
    o.env_state = FM_ENV_RELEASE;
    if (o.ssg_inverted) {
        o.env_att = static_cast<uint16_t>((0x200 - o.env_att) & 0x3FF);
        o.ssg_inverted = 0;
    }
}

void update_keys(FmChannel& c, uint32_t* phase, uint32_t csm) {
    for (uint32_t op = 0; op < FM_OPERATORS; ++op) {
        FmOperator& o = c.op[op];
        const uint8_t want = static_cast<uint8_t>(((c.keyon_live >> op) & 1) | csm);
        if (want == o.key_on) continue;
        o.key_on = want;
        if (want)
            start_attack(o, phase[op]);
        else
            start_release(o);
    }
}

// SSG-EG, checked every frame before the envelope steps. Once the
// attenuation is $200 or more a holding envelope settles on its end level
// (mirrored when exactly one of the attack and alternate bits is set; held
// only after the attack), while a repeating one mirrors itself every frame
// when it alternates, restarts its attack from a decay phase, and restarts
// its phase when it does not alternate. In release it is cut to silence.
void ssg_step(FmOperator& o, uint32_t& phase) {
    if (o.env_att < 0x200) return;
    const uint32_t ssg = o.cache.ssg;
    if (ssg & 1) {
        o.ssg_inverted = ((ssg >> 2) ^ (ssg >> 1)) & 1;
        if (o.env_state != FM_ENV_ATTACK) o.env_att = o.ssg_inverted ? 0x200 : 0x3FF;
    } else {
        o.ssg_inverted ^= (ssg >> 1) & 1;
        if (o.env_state == FM_ENV_DECAY || o.env_state == FM_ENV_SUSTAIN) {
            o.env_state = FM_ENV_ATTACK;
            if (o.cache.rate[FM_ENV_ATTACK] >= 62) o.env_att = 0;
        }
        if (!(ssg & 2)) phase = 0;
    }
    if (o.env_state == FM_ENV_RELEASE) o.env_att = 0x3FF;
}

// One envelope generator tick: phase changes first (attack ends at 0, decay
// at the sustain level), then the step of the current phase's rate. With
// SSG-EG the decay phases run four times as fast and stop at $200. Returns
// true when the attenuation moved.
bool env_tick(FmOperator& o, uint32_t counter, uint64_t stepping) {
    uint32_t state = o.env_state;
    int32_t att = o.env_att;
    if (state == FM_ENV_ATTACK && att == 0) state = FM_ENV_DECAY;
    if (state == FM_ENV_DECAY && att >= o.cache.sustain_level) state = FM_ENV_SUSTAIN;
    o.env_state = static_cast<uint8_t>(state);
    const uint32_t rate = o.cache.rate[state];
    if (!((stepping >> rate) & 1)) return false;
    const EgRate& e = kEgRates.rate[rate];
    const int32_t inc = e.inc[(counter >> e.shift) & 7];
    if (state == FM_ENV_ATTACK) {
        // Rates 62 and 63 finish the attack at key on; they do not move it
        // when reached later.
        if (rate < 62) att += (~att * inc) >> 4;
    } else if (o.cache.ssg & 8) {
        if (att < 0x200) att += 4 * inc;
    } else {
        att += inc;
    }
    if (att > 0x3FF) att = 0x3FF;
    if (att == o.env_att) return false;
    o.env_att = static_cast<uint16_t>(att);
    return true;
}

// The trailing zero bits of the envelope generator's counter, 12 for 0.
uint32_t counter_zeros(uint32_t counter) {
    return counter ? static_cast<uint32_t>(std::countr_zero(counter)) : 12;
}

// The rates that step on an envelope generator tick, as a mask by rate:
// a rate below 48 steps when the counter's low 11 - rate/4 bits are clear,
// so every rate from four times (11 - trailing zero bits) up steps.
uint64_t stepping_rates(uint32_t counter) {
    const uint32_t zeros = counter_zeros(counter);
    return zeros >= 11 ? ~0ull : ~0ull << (4 * (11 - zeros));
}

// The operators a tick of the counter may change.
uint32_t due_operators(const FmSynth* chip, uint32_t counter) {
    const uint32_t zeros = counter_zeros(counter);
    uint32_t ops = 0;
    for (uint32_t z = 0; z <= zeros && z < kEnvNever; ++z) ops |= chip->env_due[z];
    return ops;
}

// What the envelope and phase stage hands the operator networks for each
// frame of a batch: every operator's phase (top ten bits) and total
// attenuation, in the order of FmSynth::phase.
struct FrameInputs {
    uint16_t phase_hi[kBatch][FM_CHANNELS * FM_OPERATORS];
    uint16_t att[kBatch][FM_CHANNELS * FM_OPERATORS];
    // Per operator: nonzero when it sounds in any frame of the batch.
    uint16_t loud[FM_CHANNELS * FM_OPERATORS];
};

// Operator 1 of every channel over a batch of frames. Its feedback makes
// each channel's operator 1 a chain from frame to frame; running the six
// chains side by side lets them overlap instead of waiting on each other.
void operator1_batch(const FmTables& t, FmSynth* chip, const FrameInputs& in, uint32_t frames,
                     int32_t (*o1)[kBatch]) {
    int32_t fb0[FM_CHANNELS], fb1[FM_CHANNELS], fb_mask[FM_CHANNELS];
    uint32_t fb_shift[FM_CHANNELS];
    for (uint32_t ch = 0; ch < FM_CHANNELS; ++ch) {
        const FmChannel& c = chip->ch[ch];
        fb0[ch] = c.feedback[0];
        fb1[ch] = c.feedback[1];
        // Without feedback the shifted sum is masked to 0.
        fb_shift[ch] = c.feedback_shift;
        fb_mask[ch] = c.feedback_shift ? -1 : 0;
    }
    for (uint32_t i = 0; i < frames; ++i) {
        for (uint32_t ch = 0; ch < FM_CHANNELS; ++ch) {
            const uint32_t k = ch * FM_OPERATORS;
            const int32_t mod = ((fb0[ch] + fb1[ch]) >> fb_shift[ch]) & fb_mask[ch];
            const int32_t v = fm_op_output(t, in.phase_hi[i][k], mod, in.att[i][k]);
            fb1[ch] = fb0[ch];
            fb0[ch] = v;
            o1[ch][i] = v;
        }
    }
    for (uint32_t ch = 0; ch < FM_CHANNELS; ++ch) {
        chip->ch[ch].feedback[0] = static_cast<int16_t>(fb0[ch]);
        chip->ch[ch].feedback[1] = static_cast<int16_t>(fb1[ch]);
    }
}

// The rest of one channel's network over a batch of frames, with the
// algorithm fixed so the loop carries no dispatch and no frame waits on
// another.
template <uint32_t Alg>
void channel_codes(const FmTables& t, const FrameInputs& in, uint32_t first, uint32_t frames, const int32_t* o1,
                   int32_t* code) {
    for (uint32_t i = 0; i < frames; ++i) {
        const uint16_t* p = &in.phase_hi[i][first];
        const uint16_t* a = &in.att[i][first];
        code[i] = fm_network<Alg>(t, o1[i], p[1], p[2], p[3], a[1], a[2], a[3]);
    }
}

// A channel whose four operators stay silent through the batch puts out 0
// (its operator 1, and so its feedback, gives 0 too); it is filled in
// without the table lookups.
bool channel_silent(const FrameInputs& in, uint32_t first) {
    return (in.loud[first] | in.loud[first + 1] | in.loud[first + 2] | in.loud[first + 3]) == 0;
}

void channel_batch(const FmTables& t, uint32_t algorithm, const FrameInputs& in, uint32_t ch, uint32_t frames,
                   const int32_t* o1, int32_t* code) {
    const uint32_t first = ch * FM_OPERATORS;
    if (channel_silent(in, first)) {
        for (uint32_t i = 0; i < frames; ++i) code[i] = 0;
        return;
    }
    switch (algorithm) {
    case 0: channel_codes<0>(t, in, first, frames, o1, code); break;
    case 1: channel_codes<1>(t, in, first, frames, o1, code); break;
    case 2: channel_codes<2>(t, in, first, frames, o1, code); break;
    case 3: channel_codes<3>(t, in, first, frames, o1, code); break;
    case 4: channel_codes<4>(t, in, first, frames, o1, code); break;
    case 5: channel_codes<5>(t, in, first, frames, o1, code); break;
    case 6: channel_codes<6>(t, in, first, frames, o1, code); break;
    default: channel_codes<7>(t, in, first, frames, o1, code); break;
    }
}

// Timers, when they run: timer A counts frames up to 1024 - NA, timer B
// counts 16-frame units up to 256 - NB. An overflow sets its flag when the
// flag is enabled, and timer A's keys channel 3 on for one frame in CSM mode.
void timers_step(FmSynth* chip) {
    const uint8_t mode = chip->regs[0x27];
    const uint8_t csm_before = chip->csm_keyon;
    chip->csm_keyon = 0;
    if (mode & 1) {
        const uint32_t period = 1024 - ((chip->regs[0x24] << 2) | (chip->regs[0x25] & 3));
        if (++chip->timer_a_count >= period) {
            chip->timer_a_count = 0;
            if (mode & 4) chip->status |= 1;
            if ((mode & 0xC0) == 0x80) chip->csm_keyon = 1;
        }
    }
    if (mode & 2) {
        if (++chip->timer_b_sub >= 16) {
            chip->timer_b_sub = 0;
            const uint32_t period = 256 - chip->regs[0x26];
            if (++chip->timer_b_count >= period) {
                chip->timer_b_count = 0;
                if (mode & 8) chip->status |= 2;
            }
        }
    }
    if (chip->csm_keyon != csm_before) chip->keys_pending |= 4;
}

// Returns true when the LFO position moved.
bool lfo_step(FmSynth* chip) {
    const uint8_t lfo = chip->regs[0x22];
    if (!(lfo & 8)) return false;
    if (chip->lfo_sub < kLfoStepCount[lfo & 7]) {
        ++chip->lfo_sub;
        return false;
    }
    chip->lfo_sub = 2;
    chip->lfo_counter = (chip->lfo_counter + 1) & 0x7F;
    return true;
}

// SSG-EG and the envelope tick for each operator in `ops` (bit n =
// FmSynth::phase index n), in that order, then its total attenuation when
// either may have moved it (or always, with `all`). Operators left out are
// known to have nothing to do. The operator masks are refreshed whenever
// an envelope may have changed; left alone they can only claim too much,
// which costs a visit, not a sample.
void update_operators(FmSynth* chip, uint32_t ops, bool eg_tick, uint64_t stepping, bool all, uint32_t am) {
    for (; ops; ops &= ops - 1) {
        const uint32_t k = static_cast<uint32_t>(std::countr_zero(ops));
        FmChannel& c = chip->ch[k / FM_OPERATORS];
        FmOperator& o = c.op[k % FM_OPERATORS];
        const uint8_t state_before = o.env_state;
        // SSG-EG acts only once the attenuation reaches $200.
        const bool ssg = (o.cache.ssg & 8) && o.env_att >= 0x200;
        if (ssg) ssg_step(o, chip->phase[k]);
        const bool moved = eg_tick && env_tick(o, chip->eg_counter, stepping);
        if (all || ssg || moved) chip->att[k] = fm_operator_att(o, am >> c.am_shift);
        if (all || ssg || moved || o.env_state != state_before) fm_track_operator(chip, k, o, c.am_shift);
    }
}

// The channels (bit n = channel n) where the LFO's tremolo reaches an
// operator: AMS set and AM on.
uint32_t tremolo_channels(const FmSynth* chip) {
    uint32_t channels = 0;
    for (uint32_t ch = 0; ch < FM_CHANNELS; ++ch) {
        const FmChannel& c = chip->ch[ch];
        if (c.am_shift >= 8) continue;
        for (const FmOperator& o : c.op) channels |= static_cast<uint32_t>(o.cache.am_on) << ch;
    }
    return channels;
}

// The channels (bit n = channel n) that have an operator in `ops`.
uint32_t channels_of(uint32_t ops) {
    ops |= ops >> 1;
    ops |= ops >> 2;
    ops &= 0x111111;  // bit 4n: channel n
    ops = (ops | ops >> 3) & 0x030303;
    return (ops & 3) | ((ops >> 6) & 0xC) | ((ops >> 12) & 0x30);
}

}  // namespace

uint32_t fmsynth_detail::fm_control_frame(FmSynth* chip) {
    if (chip->run_timers) timers_step(chip);
    const uint32_t vib_before = chip->lfo_counter >> 2;
    const bool lfo_moved = lfo_step(chip);
    const uint32_t vib_pos = chip->lfo_counter >> 2;

    // The envelope generator ticks on every third frame.
    const bool eg_tick = chip->eg_subcount == 2;
    if (eg_tick) chip->eg_counter = (chip->eg_counter + 1) & 0xFFF;
    chip->eg_subcount = eg_tick ? 0 : chip->eg_subcount + 1;

    // Envelopes (and what follows from them) change only on envelope
    // ticks, LFO steps, key writes and while SSG-EG runs. A key change, or
    // an LFO step where the channel has tremolo on an operator, touches
    // every operator of the channel; otherwise only the operators that
    // SSG-EG or this tick can move.
    const uint64_t stepping = eg_tick ? stepping_rates(chip->eg_counter) : 0;
    const uint32_t due = eg_tick ? due_operators(chip, chip->eg_counter) : 0;
    // Idle SSG-EG envelopes (as they stand before this frame) take their
    // frame's step below unless an update here gives it to them.
    const uint32_t idle = chip->ssg_idle;
    uint32_t visited = chip->ssg_active | due;
    const uint32_t tremolo = lfo_moved ? tremolo_channels(chip) : 0;
    if (tremolo || chip->keys_pending) {
        const uint32_t am = fm_lfo_tremolo(chip);
        for (uint32_t ch = 0; ch < FM_CHANNELS; ++ch) {
            const uint32_t mine = 15u << (ch * FM_OPERATORS);
            if (((tremolo | chip->keys_pending) >> ch) & 1) {
                // Key changes first, then every operator, its attenuation
                // rebuilt whatever happens.
                if ((chip->keys_pending >> ch) & 1)
                    update_keys(chip->ch[ch], &chip->phase[ch * FM_OPERATORS], ch == 2 ? chip->csm_keyon : 0);
                update_operators(chip, mine, eg_tick, stepping, true, am);
                visited |= mine;
            } else {
                update_operators(chip, (chip->ssg_active | due) & mine, eg_tick, stepping, false, am);
            }
        }
        chip->keys_pending = 0;
    } else {
        const uint32_t ops = chip->ssg_active | due;
        if (ops) update_operators(chip, ops, eg_tick, stepping, false, fm_lfo_tremolo(chip));
    }
    for (uint32_t ops = idle & ~visited; ops; ops &= ops - 1) {
        const uint32_t k = static_cast<uint32_t>(std::countr_zero(ops));
        fm_ssg_idle_step(chip->ch[k / FM_OPERATORS].op[k % FM_OPERATORS], chip->phase[k]);
    }
    uint32_t touched = channels_of(visited | idle);
    if (vib_pos != vib_before) {
        for (uint32_t ch = 0; ch < FM_CHANNELS; ++ch) {
            const FmChannel& c = chip->ch[ch];
            if (!c.pms) continue;
            touched |= 1u << ch;
            for (uint32_t op = 0; op < FM_OPERATORS; ++op)
                chip->step[ch * FM_OPERATORS + op] = fm_current_step(c.op[op], c.pms, vib_pos);
        }
    }
    return touched;
}

namespace {

// One frame's control step, then the phases; leaves the frame's phases and
// attenuations in `in` at row i.
void step_frame(FmSynth* chip, FrameInputs& in, uint32_t i) {
    fm_control_frame(chip);
    for (uint32_t k = 0; k < FM_CHANNELS * FM_OPERATORS; ++k) {
        const uint32_t p = (chip->phase[k] + chip->step[k]) & 0xFFFFF;
        chip->phase[k] = p;
        in.phase_hi[i][k] = static_cast<uint16_t>(p >> 10);
        in.att[i][k] = chip->att[k];
        in.loud[k] |= chip->att[k] ^ kAttSilent;
    }
}

// Sums the channels' codes on each side through the DAC.
void mix_batch(const FmSynth* chip, const int32_t (*code)[kBatch], uint32_t frames, int32_t* out) {
    const FmLadder ladder = fm_ladder(chip);
    int32_t left_mask[FM_CHANNELS], right_mask[FM_CHANNELS];
    for (uint32_t ch = 0; ch < FM_CHANNELS; ++ch) {
        left_mask[ch] = -static_cast<int32_t>(chip->ch[ch].pan_left);
        right_mask[ch] = -static_cast<int32_t>(chip->ch[ch].pan_right);
    }
    for (uint32_t i = 0; i < frames; ++i) {
        int32_t left = ladder.lift, right = ladder.lift;
        for (uint32_t ch = 0; ch < FM_CHANNELS; ++ch) {
            const int32_t d = fm_dac_input(code[ch][i], ladder.span);
            left += d & left_mask[ch];
            right += d & right_mask[ch];
        }
        out[2 * i] = fm_output_scale(left);
        out[2 * i + 1] = fm_output_scale(right);
    }
}

}  // namespace

// The frames are made in passes: first the control step and the phases
// frame by frame, then operator 1 of all channels, then the rest of each
// channel's operator network over all the frames of a batch at once, then
// the DAC. Nothing the first pass reads depends on the networks' outputs,
// and register writes fall between calls, so the order changes no sample.
uint32_t fmsynth_detail::fm_generate_stepped(FmSynth* chip, int32_t* out, uint32_t frames) {
    if (frames > FM_MAX_GENERATE) frames = FM_MAX_GENERATE;
    const FmTables& t = fm_tables();
    for (uint32_t done = 0; done < frames;) {
        const uint32_t n = frames - done < kBatch ? frames - done : kBatch;
        FrameInputs in;
        for (uint16_t& l : in.loud) l = 0;
        for (uint32_t i = 0; i < n; ++i) step_frame(chip, in, i);
        int32_t o1[FM_CHANNELS][kBatch];
        operator1_batch(t, chip, in, n, o1);
        int32_t code[FM_CHANNELS][kBatch];
        for (uint32_t ch = 0; ch < FM_CHANNELS; ++ch)
            channel_batch(t, chip->ch[ch].algorithm, in, ch, n, o1[ch], code[ch]);
        if (fm_dac_on(chip)) {
            const int32_t dac = fm_dac_code(chip);
            for (uint32_t i = 0; i < n; ++i) code[FM_CHANNELS - 1][i] = dac;
        }
        mix_batch(chip, code, n, out + 2 * done);
        done += n;
    }
    return frames;
}
