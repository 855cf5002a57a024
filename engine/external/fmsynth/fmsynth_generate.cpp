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
// 2^(11 - rate/4) and adds the pattern entry for that step; from 48 on every
// tick adds the high pattern entry shifted left by rate/4 - 12.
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

// LFO: for each rate setting, the frame count after which the 7-bit LFO
// counter steps. After a step the chip's divider restarts two frames in,
// so a period is one frame longer than the count minus two.
constexpr uint8_t kLfoStepCount[8] = {109, 78, 72, 68, 63, 45, 9, 6};

// An envelope above this attenuation silences its operator outright.
constexpr uint32_t kEnvQuiet = 0x380;

uint32_t eg_increment(uint32_t rate, uint32_t counter) {
    if (rate < 48) {
        if (rate < 2) return 0;
        const uint32_t shift = 11 - (rate >> 2);
        if (counter & ((1u << shift) - 1)) return 0;
        // The slowest rates step like rate 8 (2-5) or rate 10 (6, 7).
        const uint32_t row = rate >= 8 ? rate & 3 : (rate >= 6 ? 2 : 0);
        return kEgPatternLow[row][(counter >> shift) & 7];
    }
    if (rate >= 60) return 8;
    return static_cast<uint32_t>(kEgPatternHigh[rate & 3][counter & 7]) << ((rate >> 2) - 12);
}

// The dynamic part of an operator, worked on in locals for one frame and
// stored back once.
struct OpState {
    uint32_t phase;
    uint32_t att;
    uint32_t state;
    uint32_t inverted;
};

// Key on: the attack starts from the current attenuation (at once from 0
// when the attack rate is 62 or more), the phase restarts, and an SSG-EG
// envelope with its attack bit set starts mirrored.
void start_attack(OpState& s, const FmOperatorCache& k) {
    if (s.state == FM_ENV_ATTACK) return;
    s.state = FM_ENV_ATTACK;
    s.phase = 0;
    s.inverted = (k.ssg & 0xC) == 0xC ? 1 : 0;
    if (k.rate[FM_ENV_ATTACK] >= 62) s.att = 0;
}

// Key off: a mirrored SSG-EG envelope releases from the level it was
// sounding at.
void start_release(OpState& s) {
    if (s.state == FM_ENV_RELEASE) return;
    s.state = FM_ENV_RELEASE;
    if (s.inverted) {
        s.att = (0x200 - s.att) & 0x3FF;
        s.inverted = 0;
    }
}

// SSG-EG, checked every frame before the envelope steps. Once the
// attenuation is $200 or more a holding envelope settles on its end level
// (mirrored when exactly one of the attack and alternate bits is set; held
// only after the attack), while a repeating one mirrors itself every frame
// when it alternates, restarts its attack from a decay phase, and restarts
// its phase when it does not alternate. In release it is cut to silence.
void ssg_step(OpState& s, const FmOperatorCache& k) {
    if (s.att < 0x200) return;
    const uint32_t ssg = k.ssg;
    if (ssg & 1) {
        s.inverted = ((ssg >> 2) ^ (ssg >> 1)) & 1;
        if (s.state != FM_ENV_ATTACK) s.att = s.inverted ? 0x200 : 0x3FF;
    } else {
        s.inverted ^= (ssg >> 1) & 1;
        if (s.state == FM_ENV_DECAY || s.state == FM_ENV_SUSTAIN) {
            s.state = FM_ENV_ATTACK;
            if (k.rate[FM_ENV_ATTACK] >= 62) s.att = 0;
        }
        if (!(ssg & 2)) s.phase = 0;
    }
    if (s.state == FM_ENV_RELEASE) s.att = 0x3FF;
}

// One envelope generator tick: phase changes first (attack ends at 0, decay
// at the sustain level), then the step of the current phase's rate. With
// SSG-EG the decay phases run four times as fast and stop at $200.
void env_tick(OpState& s, const FmOperatorCache& k, uint32_t counter) {
    if (s.state == FM_ENV_ATTACK && s.att == 0) s.state = FM_ENV_DECAY;
    if (s.state == FM_ENV_DECAY && s.att >= k.sustain_level) s.state = FM_ENV_SUSTAIN;
    const uint32_t rate = k.rate[s.state];
    const int32_t inc = static_cast<int32_t>(eg_increment(rate, counter));
    if (!inc) return;
    int32_t att = static_cast<int32_t>(s.att);
    if (s.state == FM_ENV_ATTACK) {
        // Rates 62 and 63 finish the attack at key on; they do not move it
        // when reached later.
        if (rate < 62) att += (~att * inc) >> 4;
    } else if (k.ssg & 8) {
        if (att < 0x200) att += 4 * inc;
    } else {
        att += inc;
    }
    s.att = static_cast<uint32_t>(att > 0x3FF ? 0x3FF : att);
}

// Vibrato moves the fnum by an offset that depends on the fnum itself, so
// each operator keeps the step for the current LFO position.
uint32_t phase_step(FmOperatorCache& k, uint32_t pms, uint32_t vib_pos) {
    if (!pms) return k.phase_step;
    if (k.vibrato_key != vib_pos) {
        const int32_t off = fm_vibrato_offset(k.fnum, pms, vib_pos);
        k.vibrato_step = fm_phase_step(k.block, static_cast<uint32_t>(k.fnum * 2 + off), k.keycode, k.dt_mul);
        k.vibrato_key = static_cast<uint8_t>(vib_pos);
    }
    return k.vibrato_step;
}

void clock_channel(FmSynth* chip, uint32_t ch, bool eg_tick, uint32_t vib_pos) {
    FmChannel& c = chip->ch[ch];
    const uint32_t csm = ch == 2 ? chip->csm_keyon : 0;
    for (uint32_t op = 0; op < FM_OPERATORS; ++op) {
        FmOperator& o = c.op[op];
        FmOperatorCache& k = o.cache;
        OpState s{o.phase, o.env_att, o.env_state, o.ssg_inverted};
        const uint32_t want = ((c.keyon_live >> op) & 1) | csm;
        if (want != o.key_on) {
            o.key_on = static_cast<uint8_t>(want);
            if (want)
                start_attack(s, k);
            else
                start_release(s);
        }
        if (k.ssg & 8)
            ssg_step(s, k);
        else
            s.inverted = 0;
        if (eg_tick) env_tick(s, k, chip->eg_counter);
        o.phase = (s.phase + phase_step(k, c.pms, vib_pos)) & 0xFFFFF;
        o.env_att = static_cast<uint16_t>(s.att);
        o.env_state = static_cast<uint8_t>(s.state);
        o.ssg_inverted = static_cast<uint8_t>(s.inverted);
    }
}

// Operator output: 14-bit signed, from the phase plus modulation (in sine
// steps) and a 10-bit total attenuation, through the chip's log-sine and
// power tables.
inline int32_t op_output(const FmTables& t, uint32_t phase, int32_t mod, uint32_t att) {
    const uint32_t idx = ((phase >> 10) + static_cast<uint32_t>(mod)) & 0x3FF;
    uint32_t s = idx & 0xFF;
    if (idx & 0x100) s ^= 0xFF;
    const uint32_t total = t.logsin[s] + (att << 2);
    const uint32_t shift = total >> 8;
    if (shift >= 13) return 0;
    const int32_t v = static_cast<int32_t>(((t.exp[(total & 0xFF) ^ 0xFF] | 0x400u) << 2) >> shift);
    return idx & 0x200 ? -v : v;
}

// Total attenuation of an operator: envelope (mirrored by SSG-EG), total
// level and tremolo, saturating at silence.
inline uint32_t op_attenuation(const FmOperator& o, uint32_t tremolo) {
    uint32_t att = o.env_att;
    if (o.ssg_inverted) att = (0x200 - att) & 0x3FF;
    att += o.cache.total_level;
    if (o.cache.am_on) att += tremolo;
    return att > 0x3FF ? 0x3FF : att;
}

inline int32_t op_eval(const FmTables& t, const FmOperator& o, int32_t mod, uint32_t tremolo) {
    if (o.env_att > kEnvQuiet) return 0;
    return op_output(t, o.phase, mod, op_attenuation(o, tremolo));
}

// The channel's 9-bit code. Modulators feed half their output into the next
// operator's phase; operator 1 feeds back the sum of its last two outputs
// scaled by FB. Each carrier reaches the channel's accumulator as its top
// nine bits, operator 4 first, the accumulator saturating at -257 and 256
// after each addition.
int32_t channel_code(const FmTables& t, FmChannel& c, uint32_t am) {
    const uint32_t tremolo = am >> c.am_shift;
    const FmOperator* op = c.op;
    if (op[0].env_att > kEnvQuiet && op[1].env_att > kEnvQuiet && op[2].env_att > kEnvQuiet &&
        op[3].env_att > kEnvQuiet) {
        c.feedback[1] = c.feedback[0];
        c.feedback[0] = 0;
        return 0;
    }
    const int32_t mod1 = c.feedback_shift ? (c.feedback[0] + c.feedback[1]) >> c.feedback_shift : 0;
    const int32_t o1 = op_eval(t, op[0], mod1, tremolo);
    c.feedback[1] = c.feedback[0];
    c.feedback[0] = static_cast<int16_t>(o1);
    auto acc = [](int32_t sum, int32_t v) {
        sum += v >> 5;
        return sum > 256 ? 256 : sum < -257 ? -257 : sum;
    };
    int32_t o2, o3, o4;
    switch (c.algorithm) {
    case 0:  // 1 > 2 > 3 > 4
        o2 = op_eval(t, op[1], o1 >> 1, tremolo);
        o3 = op_eval(t, op[2], o2 >> 1, tremolo);
        return op_eval(t, op[3], o3 >> 1, tremolo) >> 5;
    case 1:  // (1 + 2) > 3 > 4
        o2 = op_eval(t, op[1], 0, tremolo);
        o3 = op_eval(t, op[2], (o1 + o2) >> 1, tremolo);
        return op_eval(t, op[3], o3 >> 1, tremolo) >> 5;
    case 2:  // (1 + (2 > 3)) > 4
        o2 = op_eval(t, op[1], 0, tremolo);
        o3 = op_eval(t, op[2], o2 >> 1, tremolo);
        return op_eval(t, op[3], (o1 + o3) >> 1, tremolo) >> 5;
    case 3:  // ((1 > 2) + 3) > 4
        o2 = op_eval(t, op[1], o1 >> 1, tremolo);
        o3 = op_eval(t, op[2], 0, tremolo);
        return op_eval(t, op[3], (o2 + o3) >> 1, tremolo) >> 5;
    case 4:  // (1 > 2) + (3 > 4)
        o2 = op_eval(t, op[1], o1 >> 1, tremolo);
        o3 = op_eval(t, op[2], 0, tremolo);
        o4 = op_eval(t, op[3], o3 >> 1, tremolo);
        return acc(o4 >> 5, o2);
    case 5:  // 1 > (2 + 3 + 4)
        o2 = op_eval(t, op[1], o1 >> 1, tremolo);
        o3 = op_eval(t, op[2], o1 >> 1, tremolo);
        o4 = op_eval(t, op[3], o1 >> 1, tremolo);
        return acc(acc(o4 >> 5, o2), o3);
    case 6:  // (1 > 2) + 3 + 4
        o2 = op_eval(t, op[1], o1 >> 1, tremolo);
        o3 = op_eval(t, op[2], 0, tremolo);
        o4 = op_eval(t, op[3], 0, tremolo);
        return acc(acc(o4 >> 5, o2), o3);
    default:  // 1 + 2 + 3 + 4
        o2 = op_eval(t, op[1], 0, tremolo);
        o3 = op_eval(t, op[2], 0, tremolo);
        o4 = op_eval(t, op[3], 0, tremolo);
        return acc(acc(acc(o4 >> 5, o1), o2), o3);
    }
}

// Timers, when they run: timer A counts frames up to 1024 - NA, timer B
// counts 16-frame units up to 256 - NB. An overflow sets its flag when the
// flag is enabled, and timer A's keys channel 3 on for one frame in CSM mode.
void timers_step(FmSynth* chip) {
    const uint8_t mode = chip->regs[0x27];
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
}

void lfo_step(FmSynth* chip) {
    const uint8_t lfo = chip->regs[0x22];
    if (!(lfo & 8)) return;
    if (chip->lfo_sub >= kLfoStepCount[lfo & 7]) {
        chip->lfo_sub = 2;
        chip->lfo_counter = (chip->lfo_counter + 1) & 0x7F;
    } else {
        ++chip->lfo_sub;
    }
}

// Tremolo depth from the LFO position: a triangle over the 7-bit counter
// that starts at its deepest point, where a stopped LFO rests, so operators
// with tremolo on are fully attenuated by it while the LFO is off.
uint32_t lfo_tremolo(const FmSynth* chip) {
    uint32_t am = chip->lfo_counter & 0x3F;
    if (!(chip->lfo_counter & 0x40)) am ^= 0x3F;
    return am << 1;
}

int32_t dac_code(int32_t code, bool ladder) {
    if (!ladder) return code;
    return code >= 0 ? code + 4 : code - 3;
}

void generate_frame(FmSynth* chip, const FmTables& t, int32_t* out) {
    if (chip->run_timers) timers_step(chip);
    lfo_step(chip);
    const uint32_t vib_pos = chip->lfo_counter >> 2;
    const uint32_t am = lfo_tremolo(chip);

    // The envelope generator ticks on every third frame.
    const bool eg_tick = chip->eg_subcount == 2;
    if (eg_tick) chip->eg_counter = (chip->eg_counter + 1) & 0xFFF;
    chip->eg_subcount = eg_tick ? 0 : chip->eg_subcount + 1;

    for (uint32_t ch = 0; ch < FM_CHANNELS; ++ch) clock_channel(chip, ch, eg_tick, vib_pos);

    const bool ladder = chip->kind == FM_CHIP_YM2612;
    int32_t left = 0, right = 0;
    for (uint32_t ch = 0; ch < FM_CHANNELS; ++ch) {
        FmChannel& c = chip->ch[ch];
        int32_t code = channel_code(t, c, am);
        // With the DAC on, channel 6's code comes from $2A (offset binary,
        // doubled) with its low bit from bit 3 of test register $2C.
        if (ch == 5 && (chip->regs[0x2B] & 0x80))
            code = (static_cast<int32_t>(chip->regs[0x2A]) - 128) * 2 + ((chip->regs[0x2C] >> 3) & 1);
        left += dac_code(c.pan_left ? code : 0, ladder);
        right += dac_code(c.pan_right ? code : 0, ladder);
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
