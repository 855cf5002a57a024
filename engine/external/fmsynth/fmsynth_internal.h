// Shared between the FM core's files: register decoding, the fixed tables
// and the derived-value refresh.
#pragma once

#include <cstdint>

#include "fmsynth.h"

namespace fmsynth_detail {

// An operator whose total attenuation (x 4) reaches this is silent whatever
// its phase: the power table's shift passes its 13 bits.
constexpr uint32_t kAttSilent = 13 << 8;

// An envelope above this attenuation silences its operator outright.
constexpr uint32_t kEnvQuiet = 0x380;

// LFO: for each rate setting, the frame count after which the 7-bit LFO
// counter steps. After a step the chip's divider restarts two frames in,
// so a period is one frame longer than the count minus two.
inline constexpr uint8_t kLfoStepCount[8] = {109, 78, 72, 68, 63, 45, 9, 6};

// Fixed tables, built once on first use. The chip looks up a quarter sine
// in a log-sine table (-log2(sin), 4.8 fixed point), adds the attenuation
// and converts back through a power table (2^(j/256) - 1 in 10 bits, with
// the leading 1 added and the result shifted right by the whole part),
// negating the result in the second half of the wave. Here the quarter
// wave is unfolded over the whole wave, the power table is expanded over
// every sum that is not silent, and the sign rides in the sum: the log-sine
// of the negative half wave points into a negated copy of the power table.
// The block generator also looks up a side's DAC sum on the output scale:
// six channels of at most 264 steps each way, and the ladder's lift.
constexpr uint32_t kVolumeHalf = kAttSilent + 0x860;
constexpr int32_t kDacSumMost = 6 * 264 + 24;
struct FmTables {
    uint16_t logsin[1024];              // by the 10-bit sine index; + kVolumeHalf when negative
    int16_t volume[2 * kVolumeHalf];    // by log-sine + attenuation: 14-bit signed output
    int32_t output[2 * kDacSumMost + 1];  // by DAC sum + kDacSumMost: fm_output_scale
};
const FmTables& fm_tables();

// The register byte of operator `op` (0-3, operator order) of channel `ch`
// (0-5) in the $30-$9F block starting at `base`.
uint8_t fm_op_reg(const FmSynth* chip, uint32_t ch, uint32_t op, uint32_t base);

// The register byte of channel `ch` in the $A0-$B6 block starting at `base`.
uint8_t fm_ch_reg(const FmSynth* chip, uint32_t ch, uint32_t base);

// Phase step for a block and an fnum doubled to 12 bits (vibrato moves it in
// half steps), with detune for the keycode and the multiple of $30.
uint32_t fm_phase_step(uint32_t block, uint32_t fnum2, uint32_t keycode, uint8_t dt_mul);

// Vibrato offset, in units of the doubled fnum, for an fnum, a depth (PMS)
// and a 5-bit LFO vibrato position.
int32_t fm_vibrato_offset(uint32_t fnum, uint32_t pms, uint32_t position);

// Tremolo depth (0-126) at the LFO's current position.
uint32_t fm_lfo_tremolo(const FmSynth* chip);

// The operator's phase step at an LFO vibrato position.
uint32_t fm_current_step(const FmOperator& o, uint32_t pms, uint32_t vib_pos);

// The operator's total attenuation (x 4, at most kAttSilent) from its
// envelope, SSG-EG mirror, total level and the channel's tremolo; an
// envelope above $380 silences the operator outright.
inline uint16_t fm_operator_att(const FmOperator& o, uint32_t tremolo) {
    if (o.env_att > kEnvQuiet) return kAttSilent;
    uint32_t att = o.env_att;
    if (o.ssg_inverted) att = (0x200 - att) & 0x3FF;
    att += o.cache.total_level;
    if (o.cache.am_on) att += tremolo;
    att = (att > 0x3FF ? 0x3FF : att) << 2;
    return static_cast<uint16_t>(att < kAttSilent ? att : kAttSilent);
}

// Whether an envelope tick can change the operator: in the sustain and
// release phases there is nothing to change into, so it cannot when the
// rate adds nothing (rates 0 and 1), when the attenuation is already at
// its end, or when an SSG-EG envelope has reached $200, where it stops.
inline bool fm_env_busy(const FmOperator& o) {
    if (o.env_state < FM_ENV_SUSTAIN) return true;
    if (o.cache.rate[o.env_state] < 2 || o.env_att == 0x3FF) return false;
    return !((o.cache.ssg & 8) && o.env_att >= 0x200);
}

// The trailing zero bits the envelope generator's counter needs before a
// tick can change the operator, kEnvNever when none can. A pending phase
// change (attack at 0, decay at the sustain level) happens on the next
// tick; otherwise only a tick on which the phase's rate steps does
// anything, and a rate below 48 steps when the counter's low 11 - rate/4
// bits are clear.
constexpr uint32_t kEnvNever = 12;
inline uint32_t fm_env_due(const FmOperator& o) {
    if (!fm_env_busy(o)) return kEnvNever;
    if (o.env_state == FM_ENV_ATTACK && o.env_att == 0) return 0;
    if (o.env_state == FM_ENV_DECAY && o.env_att >= o.cache.sustain_level) return 0;
    const uint32_t rate = o.cache.rate[o.env_state];
    return rate >= 48 ? 0 : 11 - rate / 4;
}

// A repeating SSG-EG envelope released to full attenuation: every frame it
// flips its mirror (when it alternates) or restarts its phase (when it
// does not), and nothing else; the envelope silences the operator whatever
// the mirror, and no envelope tick moves it.
inline bool fm_ssg_idle(const FmOperator& o) {
    return (o.cache.ssg & 9) == 8 && o.env_state == FM_ENV_RELEASE && o.env_att == 0x3FF;
}

// Applies one frame of an idle envelope's SSG-EG to the operator.
inline void fm_ssg_idle_step(FmOperator& o, uint32_t& phase) {
    o.ssg_inverted ^= (o.cache.ssg >> 1) & 1;
    if (!(o.cache.ssg & 2)) phase = 0;
}

// Whether SSG-EG has something to do to the operator on the next frame
// besides an idle envelope's routine. It acts once the attenuation is $200
// or more: a repeating envelope mirrors, restarts or re-phases itself every
// frame, while a holding one only sets its mirror and, out of the attack,
// its end level (full attenuation in release), after which it has nothing
// more to do.
inline bool fm_ssg_acts(const FmOperator& o) {
    const uint32_t ssg = o.cache.ssg;
    if (!(ssg & 8) || o.env_att < 0x200) return false;
    if (!(ssg & 1)) return !fm_ssg_idle(o);
    const uint8_t mirrored = ((ssg >> 2) ^ (ssg >> 1)) & 1;
    if (o.ssg_inverted != mirrored) return true;
    if (o.env_state == FM_ENV_ATTACK) return false;
    const uint16_t end = o.env_state == FM_ENV_RELEASE || !mirrored ? 0x3FF : 0x200;
    return o.env_att != end;
}

// Files operator k (of a channel whose tremolo shift is `am_shift`) in
// FmSynth::ssg_active, ssg_idle, tremolo_heard and env_due from its state.
inline void fm_track_operator(FmSynth* chip, uint32_t k, const FmOperator& o, uint32_t am_shift) {
    const uint32_t bit = 1u << k;
    chip->ssg_active = (chip->ssg_active & ~bit) | (static_cast<uint32_t>(fm_ssg_acts(o)) << k);
    chip->ssg_idle = (chip->ssg_idle & ~bit) | (static_cast<uint32_t>(fm_ssg_idle(o)) << k);
    // Tremolo can only add attenuation: it matters to an operator that
    // sounds without it.
    const bool tremolo = o.cache.am_on && am_shift < 8 && fm_operator_att(o, 0) < kAttSilent;
    chip->tremolo_heard = (chip->tremolo_heard & ~bit) | (static_cast<uint32_t>(tremolo) << k);
    const uint32_t old = chip->due_slot[k];
    chip->env_due[old] &= ~bit;
    if (!chip->env_due[old]) chip->due_slots = static_cast<uint16_t>(chip->due_slots & ~(1u << old));
    const uint32_t zeros = fm_env_due(o);
    chip->due_slot[k] = static_cast<uint8_t>(zeros);
    chip->env_due[zeros] |= bit;
    chip->due_slots = static_cast<uint16_t>(chip->due_slots | (1u << zeros));
}

// Rebuilds the derived values of one operator, of one channel (its own and
// its operators'), or of the whole chip from the register image.
void fm_refresh_operator(FmSynth* chip, uint32_t ch, uint32_t op);
void fm_refresh_channel(FmSynth* chip, uint32_t ch);
void fm_refresh_all(FmSynth* chip);

// Everything of one frame before the phases move: the timers, the LFO, the
// envelope generator's tick, key changes, SSG-EG and the operators'
// attenuations and phase steps that follow from them. The phases then
// advance by FmSynth::step and the networks sound at FmSynth::att. Returns
// the channels (bit n = channel n) whose operators it may have changed;
// it writes phases (a restart sets one to 0) but never reads them.
uint32_t fm_control_frame(FmSynth* chip);

// Operator output: 14-bit signed, from the phase's top ten bits plus
// modulation (in sine steps) and the total attenuation, through the
// log-sine and power tables. At kAttSilent it is 0 whatever the phase.
inline int32_t fm_op_output(const FmTables& t, uint32_t phase_hi, int32_t mod, uint32_t att) {
    return t.volume[t.logsin[(phase_hi + static_cast<uint32_t>(mod)) & 0x3FF] + att];
}

// A carrier reaches the channel's accumulator as its top nine bits; the
// accumulator saturates at -257 and 256 after each addition.
inline int32_t fm_accumulate(int32_t sum, int32_t v) {
    sum += v >> 5;
    return sum > 256 ? 256 : sum < -257 ? -257 : sum;
}

// The channel's 9-bit code for one frame from operator 1's output and the
// phases (top ten bits) and attenuations of operators 2 to 4. Modulators
// feed half their output into the next operator's phase; the carriers are
// summed operator 4 first. Operators outside `Live` are known to be silent:
// their output is 0, so it is not looked up, and a silent carrier adds
// nothing (the sum is always within the accumulator's range: operator 4's
// top nine bits are, and so is every saturated sum).
template <uint32_t Alg, uint32_t Live = 15>
inline int32_t fm_network(const FmTables& t, int32_t o1, uint32_t p2, uint32_t p3, uint32_t p4, uint32_t a2,
                          uint32_t a3, uint32_t a4) {
    const auto op = [&](uint32_t bit, uint32_t p, int32_t mod, uint32_t a) -> int32_t {
        return (Live & bit) ? fm_op_output(t, p, mod, a) : 0;
    };
    const auto add = [](int32_t sum, uint32_t bit, int32_t v) {
        return (Live & bit) ? fm_accumulate(sum, v) : sum;
    };
    int32_t o2, o3, o4;
    if constexpr (Alg == 0) {  // 1 > 2 > 3 > 4
        o2 = op(2, p2, o1 >> 1, a2);
        o3 = op(4, p3, o2 >> 1, a3);
        return op(8, p4, o3 >> 1, a4) >> 5;
    } else if constexpr (Alg == 1) {  // (1 + 2) > 3 > 4
        o2 = op(2, p2, 0, a2);
        o3 = op(4, p3, (o1 + o2) >> 1, a3);
        return op(8, p4, o3 >> 1, a4) >> 5;
    } else if constexpr (Alg == 2) {  // (1 + (2 > 3)) > 4
        o2 = op(2, p2, 0, a2);
        o3 = op(4, p3, o2 >> 1, a3);
        return op(8, p4, (o1 + o3) >> 1, a4) >> 5;
    } else if constexpr (Alg == 3) {  // ((1 > 2) + 3) > 4
        o2 = op(2, p2, o1 >> 1, a2);
        o3 = op(4, p3, 0, a3);
        return op(8, p4, (o2 + o3) >> 1, a4) >> 5;
    } else if constexpr (Alg == 4) {  // (1 > 2) + (3 > 4)
        o2 = op(2, p2, o1 >> 1, a2);
        o3 = op(4, p3, 0, a3);
        o4 = op(8, p4, o3 >> 1, a4);
        return add(o4 >> 5, 2, o2);
    } else if constexpr (Alg == 5) {  // 1 > (2 + 3 + 4)
        o2 = op(2, p2, o1 >> 1, a2);
        o3 = op(4, p3, o1 >> 1, a3);
        o4 = op(8, p4, o1 >> 1, a4);
        return add(add(o4 >> 5, 2, o2), 4, o3);
    } else if constexpr (Alg == 6) {  // (1 > 2) + 3 + 4
        o2 = op(2, p2, o1 >> 1, a2);
        o3 = op(4, p3, 0, a3);
        o4 = op(8, p4, 0, a4);
        return add(add(o4 >> 5, 2, o2), 4, o3);
    } else {  // 1 + 2 + 3 + 4
        o2 = op(2, p2, 0, a2);
        o3 = op(4, p3, 0, a3);
        o4 = op(8, p4, 0, a4);
        return add(add(add(o4 >> 5, 1, o1), 2, o2), 4, o3);
    }
}

// With the DAC on ($2B bit 7), channel 6's code comes from $2A (offset
// binary, doubled) with its low bit from bit 3 of test register $2C. The FM
// channel keeps running underneath.
inline bool fm_dac_on(const FmSynth* chip) {
    return (chip->regs[0x2B] & 0x80) != 0;
}
inline int32_t fm_dac_code(const FmSynth* chip) {
    return (static_cast<int32_t>(chip->regs[0x2A]) - 128) * 2 + ((chip->regs[0x2C] >> 3) & 1);
}

// The DAC's input for a channel code, less the ladder's lift of 4 steps
// that every code gets (a side a channel is not sent to gets the lift
// alone): with the ladder, a negative code goes 7 steps down from there.
struct FmLadder {
    int32_t lift;  // all six channels' lift together
    int32_t span;
};
inline FmLadder fm_ladder(const FmSynth* chip) {
    const bool ladder = chip->kind == FM_CHIP_YM2612;
    return {ladder ? 4 * static_cast<int32_t>(FM_CHANNELS) : 0, ladder ? 7 : 0};
}
inline int32_t fm_dac_input(int32_t code, int32_t span) {
    return code - ((code >> 31) & span);
}
// A side's DAC sum on the output scale: one code step is 4096/195 units,
// truncated toward zero.
inline int32_t fm_output_scale(int32_t sum) {
    return sum * 4096 / 195;
}

// The frame-by-frame form of fmsynth_generate: every frame runs the whole
// control step and every operator network. The product uses the block form;
// this one stays as the plain reference the block form must match byte for
// byte, output and state alike.
uint32_t fm_generate_stepped(FmSynth* chip, int32_t* out, uint32_t frames);

}  // namespace fmsynth_detail
