// FM core: output frames. Each frame the chip steps its timers and LFO,
// ticks the envelope generator every third frame, then for every operator
// applies key changes, runs SSG-EG, steps the envelope and advances the
// phase; finally it evaluates the six channels' operator networks and puts
// each channel's 9-bit code on the DAC.
#include "fmsynth.h"
#include "fmsynth_internal.h"

using namespace fmsynth_detail;

namespace {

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

// LFO: for each rate setting, the frame count after which the 7-bit LFO
// counter steps. After a step the chip's divider restarts two frames in,
// so a period is one frame longer than the count minus two.
constexpr uint8_t kLfoStepCount[8] = {109, 78, 72, 68, 63, 45, 9, 6};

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
bool env_tick(FmOperator& o, uint32_t counter) {
    uint32_t state = o.env_state;
    int32_t att = o.env_att;
    if (state == FM_ENV_ATTACK && att == 0) state = FM_ENV_DECAY;
    if (state == FM_ENV_DECAY && att >= o.cache.sustain_level) state = FM_ENV_SUSTAIN;
    o.env_state = static_cast<uint8_t>(state);
    const uint32_t rate = o.cache.rate[state];
    const EgRate& e = kEgRates.rate[rate];
    if (counter & e.mask) return false;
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

// Operator output: 14-bit signed, from the phase plus modulation (in sine
// steps) and the total attenuation, through the log-sine and power tables.
inline int32_t op_output(const FmTables& t, const FmOperator& o, uint32_t phase, int32_t mod) {
    const uint32_t idx = ((phase >> 10) + static_cast<uint32_t>(mod)) & 0x3FF;
    const int32_t v = t.volume[t.half_logsin[idx & 0x1FF] + o.cache.att4];
    const int32_t neg = -static_cast<int32_t>(idx >> 9);
    return (v ^ neg) - neg;
}

inline int32_t accumulate(int32_t sum, int32_t v) {
    sum += v >> 5;
    return sum > 256 ? 256 : sum < -257 ? -257 : sum;
}

// The channel's 9-bit code. Modulators feed half their output into the next
// operator's phase; operator 1 feeds back the sum of its last two outputs
// scaled by FB. Each carrier reaches the channel's accumulator as its top
// nine bits, operator 4 first, the accumulator saturating at -257 and 256
// after each addition.
int32_t channel_code(const FmTables& t, FmChannel& c, const uint32_t* phase) {
    const FmOperator* op = c.op;
    if (op[0].cache.att4 == kAttSilent && op[1].cache.att4 == kAttSilent && op[2].cache.att4 == kAttSilent &&
        op[3].cache.att4 == kAttSilent) {
        c.feedback[1] = c.feedback[0];
        c.feedback[0] = 0;
        return 0;
    }
    const int32_t mod1 = c.feedback_shift ? (c.feedback[0] + c.feedback[1]) >> c.feedback_shift : 0;
    const int32_t o1 = op_output(t, op[0], phase[0], mod1);
    c.feedback[1] = c.feedback[0];
    c.feedback[0] = static_cast<int16_t>(o1);
    int32_t o2, o3, o4;
    switch (c.algorithm) {
    case 0:  // 1 > 2 > 3 > 4
        o2 = op_output(t, op[1], phase[1], o1 >> 1);
        o3 = op_output(t, op[2], phase[2], o2 >> 1);
        return op_output(t, op[3], phase[3], o3 >> 1) >> 5;
    case 1:  // (1 + 2) > 3 > 4
        o2 = op_output(t, op[1], phase[1], 0);
        o3 = op_output(t, op[2], phase[2], (o1 + o2) >> 1);
        return op_output(t, op[3], phase[3], o3 >> 1) >> 5;
    case 2:  // (1 + (2 > 3)) > 4
        o2 = op_output(t, op[1], phase[1], 0);
        o3 = op_output(t, op[2], phase[2], o2 >> 1);
        return op_output(t, op[3], phase[3], (o1 + o3) >> 1) >> 5;
    case 3:  // ((1 > 2) + 3) > 4
        o2 = op_output(t, op[1], phase[1], o1 >> 1);
        o3 = op_output(t, op[2], phase[2], 0);
        return op_output(t, op[3], phase[3], (o2 + o3) >> 1) >> 5;
    case 4:  // (1 > 2) + (3 > 4)
        o2 = op_output(t, op[1], phase[1], o1 >> 1);
        o3 = op_output(t, op[2], phase[2], 0);
        o4 = op_output(t, op[3], phase[3], o3 >> 1);
        return accumulate(o4 >> 5, o2);
    case 5:  // 1 > (2 + 3 + 4)
        o2 = op_output(t, op[1], phase[1], o1 >> 1);
        o3 = op_output(t, op[2], phase[2], o1 >> 1);
        o4 = op_output(t, op[3], phase[3], o1 >> 1);
        return accumulate(accumulate(o4 >> 5, o2), o3);
    case 6:  // (1 > 2) + 3 + 4
        o2 = op_output(t, op[1], phase[1], o1 >> 1);
        o3 = op_output(t, op[2], phase[2], 0);
        o4 = op_output(t, op[3], phase[3], 0);
        return accumulate(accumulate(o4 >> 5, o2), o3);
    default:  // 1 + 2 + 3 + 4
        o2 = op_output(t, op[1], phase[1], 0);
        o3 = op_output(t, op[2], phase[2], 0);
        o4 = op_output(t, op[3], phase[3], 0);
        return accumulate(accumulate(accumulate(o4 >> 5, o1), o2), o3);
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

// The DAC's input for a channel code: with the ladder, 4 steps up from 0
// and 3 steps down below it (branch-free: audio signs do not predict).
inline int32_t dac_code(int32_t code, int32_t up, int32_t span) {
    return code + up - ((code >> 31) & span);
}

// Key changes, SSG-EG and the envelope tick for one channel's operators,
// in that order per operator, then the total attenuation of those whose
// envelope may have moved (of all four after key changes or when the
// tremolo may have moved).
void update_envelopes(FmSynth* chip, uint32_t ch, bool eg_tick, bool lfo_moved, uint32_t am) {
    FmChannel& c = chip->ch[ch];
    uint32_t* phase = &chip->phase[ch * FM_OPERATORS];
    const bool keys = (chip->keys_pending >> ch) & 1;
    const bool all = lfo_moved || keys;
    if (keys) update_keys(c, phase, ch == 2 ? chip->csm_keyon : 0);
    const uint32_t tremolo = am >> c.am_shift;
    for (uint32_t op = 0; op < FM_OPERATORS; ++op) {
        FmOperator& o = c.op[op];
        const bool ssg = o.cache.ssg & 8;
        if (ssg) ssg_step(o, phase[op]);
        const bool moved = eg_tick && env_tick(o, chip->eg_counter);
        if (all || ssg || moved) fm_update_att(o, tremolo);
    }
}

void generate_frame(FmSynth* chip, const FmTables& t, int32_t* out) {
    if (chip->run_timers) timers_step(chip);
    const uint32_t vib_before = chip->lfo_counter >> 2;
    const bool lfo_moved = lfo_step(chip);
    const uint32_t vib_pos = chip->lfo_counter >> 2;

    // The envelope generator ticks on every third frame.
    const bool eg_tick = chip->eg_subcount == 2;
    if (eg_tick) chip->eg_counter = (chip->eg_counter + 1) & 0xFFF;
    chip->eg_subcount = eg_tick ? 0 : chip->eg_subcount + 1;

    // Envelopes (and what follows from them) change only on envelope
    // ticks, LFO steps, key writes and while SSG-EG runs.
    if (eg_tick || lfo_moved || chip->keys_pending || chip->ssg_channels) {
        const uint32_t am = fm_lfo_tremolo(chip);
        for (uint32_t ch = 0; ch < FM_CHANNELS; ++ch) update_envelopes(chip, ch, eg_tick, lfo_moved, am);
        chip->keys_pending = 0;
    }
    if (vib_pos != vib_before) {
        for (uint32_t ch = 0; ch < FM_CHANNELS; ++ch) {
            const FmChannel& c = chip->ch[ch];
            if (!c.pms) continue;
            for (uint32_t op = 0; op < FM_OPERATORS; ++op)
                chip->step[ch * FM_OPERATORS + op] = fm_current_step(c.op[op], c.pms, vib_pos);
        }
    }
    for (uint32_t i = 0; i < FM_CHANNELS * FM_OPERATORS; ++i)
        chip->phase[i] = (chip->phase[i] + chip->step[i]) & 0xFFFFF;

    const int32_t up = chip->kind == FM_CHIP_YM2612 ? 4 : 0;
    const int32_t span = chip->kind == FM_CHIP_YM2612 ? 7 : 0;
    int32_t left = 0, right = 0;
    for (uint32_t ch = 0; ch < FM_CHANNELS; ++ch) {
        FmChannel& c = chip->ch[ch];
        int32_t code = channel_code(t, c, &chip->phase[ch * FM_OPERATORS]);
        // With the DAC on, channel 6's code comes from $2A (offset binary,
        // doubled) with its low bit from bit 3 of test register $2C. The FM
        // channel keeps running underneath.
        if (ch == FM_CHANNELS - 1 && (chip->regs[0x2B] & 0x80))
            code = (static_cast<int32_t>(chip->regs[0x2A]) - 128) * 2 + ((chip->regs[0x2C] >> 3) & 1);
        left += dac_code(code & -static_cast<int32_t>(c.pan_left), up, span);
        right += dac_code(code & -static_cast<int32_t>(c.pan_right), up, span);
    }
    out[0] = left * 4096 / 195;
    out[1] = right * 4096 / 195;
}

}  // namespace

uint32_t fmsynth_generate(FmSynth* chip, int32_t* out, uint32_t frames) {
    if (frames > FM_MAX_GENERATE) frames = FM_MAX_GENERATE;
    const FmTables& t = fm_tables();
    for (uint32_t i = 0; i < frames; ++i) generate_frame(chip, t, out + 2 * i);
    return frames;
}
