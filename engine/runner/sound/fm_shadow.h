// FM shadow: a second FM chip, fed by the mixer with the same register writes
// and clocks as the canon YM2612, whose output a shadow verifier compares
// with the canon output frame by frame. Once the shadow has been proven over
// whole windows its frames replace the canon frames the mixer delivers; after
// repeated disagreement the canon frames are used again, with a message. The
// canon chip is never touched. Switched on by GENESIS_AUDIO_SHADOW; with
// GENESIS_FM_LADDER=off the shadow is the FM core's variant without the
// YM2612's DAC ladder distortion (the YM3438's output). Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t kFmShadowBufferFrames = 8192;

// Reads the two switches; when the shadow is on, (re)starts it and says so.
void fm_shadow_init();
int fm_shadow_enabled();
// Enabled and proven: the shadow's frames are being delivered.
int fm_shadow_active();

// The mixer's three calls; each does nothing while the shadow is off.
void fm_shadow_write(uint8_t port, uint8_t value);
void fm_shadow_advance(uint32_t cycles_master);
// Judges the frame's `fm_n` canon frames against the shadow frames made
// meanwhile and, once proven, overwrites the canon frames with them. The
// shadow buffer is emptied either way.
void fm_shadow_verify_and_substitute(int16_t* fm_stereo_out, size_t fm_n);

// When enabled: restarts chip, buffer, clock, filter and verifier.
void fm_shadow_reset();
