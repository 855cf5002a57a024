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

// Fixed tables, built once on first use. The chip looks up a quarter sine
// in a log-sine table (-log2(sin), 4.8 fixed point), adds the attenuation
// and converts back through a power table (2^(j/256) - 1 in 10 bits, with
// the leading 1 added and the result shifted right by the whole part),
// negating the result in the second half of the wave. Here the quarter
// wave is unfolded over the whole wave, the power table is expanded over
// every sum that is not silent, and the sign rides in the sum: the log-sine
// of the negative half wave points into a negated copy of the power table.
constexpr uint32_t kVolumeHalf = kAttSilent + 0x860;
struct FmTables {
    uint16_t logsin[1024];              // by the 10-bit sine index; + kVolumeHalf when negative
    int16_t volume[2 * kVolumeHalf];    // by log-sine + attenuation: 14-bit signed output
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

// Files operator k in FmSynth::ssg_active and env_due from its state.
inline void fm_track_operator(FmSynth* chip, uint32_t k, const FmOperator& o) {
    const uint32_t ssg = (o.cache.ssg & 8) && o.env_att >= 0x200 ? 1u : 0u;
    chip->ssg_active = (chip->ssg_active & ~(1u << k)) | (ssg << k);
    for (uint32_t& due : chip->env_due) due &= ~(1u << k);
    const uint32_t zeros = fm_env_due(o);
    if (zeros != kEnvNever) chip->env_due[zeros] |= 1u << k;
}

// Rebuilds the derived values of one operator, of one channel (its own and
// its operators'), or of the whole chip from the register image.
void fm_refresh_operator(FmSynth* chip, uint32_t ch, uint32_t op);
void fm_refresh_channel(FmSynth* chip, uint32_t ch);
void fm_refresh_all(FmSynth* chip);

}  // namespace fmsynth_detail
