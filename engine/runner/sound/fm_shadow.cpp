// The FM shadow. Its chip is created as the kind the switch asks for (the FM
// core's ladder-free variant, or the same YM2612 model as the canon chip) and
// only ever used as that kind. It is clocked like the canon chip (one frame
// per 1,008 master cycles) but its output goes through a lighter one-pole
// filter; the verifier's envelope comparison does not depend on the filters
// matching.
#include "fm_shadow.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "audio_shadow.h"
#include "fmsynth.h"
#include "ym2612.h"
#include "util/env_switch.h"

namespace {

int s_enabled = 0;
int s_ladder_correct = 0;  // GENESIS_FM_LADDER is exactly "off"
bool s_inited = false;
FmSynth s_chip;
bool s_chip_exists = false;
FmChipKind s_chip_kind = FM_CHIP_YM2612;
ShadowVerifier s_vf;
int32_t s_lpf_out[2] = {0, 0};
uint32_t s_master_accum = 0;  // 0 to 1007
float s_scratch[kFmShadowBufferFrames][2];
size_t s_scratch_read = 0;
size_t s_scratch_write = 0;

void lazy_init() {
    const FmChipKind kind = s_ladder_correct ? FM_CHIP_YM3438 : FM_CHIP_YM2612;
    if (!s_chip_exists || s_chip_kind != kind) {
        fmsynth_init(&s_chip, kind);
        s_chip_exists = true;
        s_chip_kind = kind;
    }
    fmsynth_reset(&s_chip);
    s_scratch_read = s_scratch_write = 0;
    s_master_accum = 0;
    s_lpf_out[0] = s_lpf_out[1] = 0;
    shadow_verifier_init(&s_vf);
    s_inited = true;
}

// The shadow's own output filter: y = (6554 y' + 58982 x) / 65536, not clamped.
int32_t relaxed_lpf(int channel, int32_t v) {
    const int64_t x = (int64_t)v * 195 / 256;
    const int64_t y = (6554 * (int64_t)s_lpf_out[channel] + 58982 * x) / 65536;
    s_lpf_out[channel] = (int32_t)y;
    return (int32_t)y;
}

// `count` frames at once, as the FM core makes them in blocks; each frame
// is what one frame at a time would give.
void emit_samples(uint32_t count) {
    int32_t frames[2 * FM_MAX_GENERATE];
    while (count > 0) {
        const uint32_t made = fmsynth_generate(&s_chip, frames, count < FM_MAX_GENERATE ? count : FM_MAX_GENERATE);
        for (uint32_t i = 0; i < made; i++) {
            s_scratch[s_scratch_write][0] = (float)relaxed_lpf(0, frames[2 * i]);
            s_scratch[s_scratch_write][1] = (float)relaxed_lpf(1, frames[2 * i + 1]);
            s_scratch_write++;
        }
        count -= made;
    }
}

int16_t clamp_trunc(float v) {
    if (v >= 32767.0f) return 32767;
    if (v <= -32768.0f) return -32768;
    return (int16_t)v;
}

}  // namespace

void fm_shadow_init() {
    s_enabled = env_switch_on("GENESIS_AUDIO_SHADOW");
    const char* ladder = getenv("GENESIS_FM_LADDER");
    s_ladder_correct = ladder && strcmp(ladder, "off") == 0;
    if (!s_enabled) return;
    lazy_init();
    fprintf(stderr,
            "[AUDIO-SHADOW] FM shadow ARMED (DAC=%s). Canon FM remains authoritative + oracle; substitution only "
            "after a proven window.\n",
            s_ladder_correct ? "ym3438 ladder-free" : "ym2612 (authentic ladder)");
}

int fm_shadow_enabled() { return s_enabled; }

int fm_shadow_active() { return s_enabled && s_vf.proven; }

void fm_shadow_write(uint8_t port, uint8_t value) {
    if (!s_enabled) return;
    if (!s_inited) lazy_init();
    if (port > 3) return;
    fmsynth_write(&s_chip, port, value);
}

void fm_shadow_advance(uint32_t cycles_master) {
    if (!s_enabled) return;
    if (!s_inited) lazy_init();
    const uint64_t total = (uint64_t)s_master_accum + cycles_master;
    s_master_accum = (uint32_t)(total % kFmMasterCyclesPerFrame);
    uint64_t frames = total / kFmMasterCyclesPerFrame;
    // A full buffer drops the remaining frames without clocking the chip.
    const size_t room = kFmShadowBufferFrames - s_scratch_write;
    emit_samples((uint32_t)(frames < room ? frames : room));
}

void fm_shadow_verify_and_substitute(int16_t* fm_stereo_out, size_t fm_n) {
    if (!s_enabled) return;
    const size_t buffered = s_scratch_write - s_scratch_read;
    const size_t m = fm_stereo_out ? (fm_n < buffered ? fm_n : buffered) : 0;
    const float (*shadow)[2] = s_scratch + s_scratch_read;
    const float g = s_vf.gain;
    const float scale = 1.0f / 32768.0f;
    for (size_t j = 0; j < m; j++) {
        shadow_verifier_judge(&s_vf, fm_stereo_out[2 * j] * scale, fm_stereo_out[2 * j + 1] * scale,
                              shadow[j][0] * scale * g, shadow[j][1] * scale * g);
    }
    if (s_vf.reverted[0]) {
        fprintf(stderr, "[AUDIO-SHADOW] DEGRADED \xE2\x80\x94 reverting to canon FM: %s\n", s_vf.reverted);
        s_vf.reverted[0] = '\0';
    }
    if (s_vf.proven) {
        for (size_t j = 0; j < m; j++) {
            fm_stereo_out[2 * j] = clamp_trunc(shadow[j][0] * g);
            fm_stereo_out[2 * j + 1] = clamp_trunc(shadow[j][1] * g);
        }
    }
    s_scratch_read = s_scratch_write = 0;
}

void fm_shadow_reset() {
    if (s_enabled) lazy_init();
}
