// Shared between the FM core's files: register decoding, the fixed tables
// and the derived-value refresh.
#pragma once

#include <cstdint>

#include "fmsynth.h"

namespace fmsynth_detail {

// Fixed tables, built once on first use.
struct FmTables {
    uint16_t logsin[256];  // -log2(sin) over a quarter wave, 4.8 fixed point
    uint16_t exp[256];     // 2^x mantissas without the leading bit, 10 bits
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

// Rebuilds the derived values of one operator, of one channel (its own and
// its operators'), or of the whole chip from the register image.
void fm_refresh_operator(FmSynth* chip, uint32_t ch, uint32_t op);
void fm_refresh_channel(FmSynth* chip, uint32_t ch);
void fm_refresh_all(FmSynth* chip);

}  // namespace fmsynth_detail
