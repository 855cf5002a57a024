/*
 * Advances the console by one frame in a fixed sequence: latch the input, run the game frame, set
 * the pads, run the machine, drain the sound, then close the frame. The latched input and the tick
 * count outlive the call, so the accessors can read them or put back saved values between ticks.
 */
#include "sim_step.h"

#include <cstring>

#include "m68k/genesis_runtime.h"
#include "sound/mixer.h"

namespace {

GenesisSimInput s_in;
uint32_t s_ticks;
const GenesisSimHooks s_no_hooks{};

// A caller that does not want the sound still drains the mixer every tick,
// so the chips' state stays identical to a live run.
constexpr size_t kScratchFm = 4096;
constexpr size_t kScratchPsg = 16384;
// Twice the capacity because FM is counted in stereo frames, two samples each.
int16_t s_scratch_fm[kScratchFm * 2];
int16_t s_scratch_psg[kScratchPsg];

}  // namespace

int genesis_sim_step(const GenesisSimInput* in, const GenesisSimAudio* audio, const GenesisSimHooks* hooks) {
    if (in) s_in = *in;

    glue_reset_frame_sync();
    glue_run_game_frame();

    machine_set_pad_type(0, s_in.pad_type[0]);
    machine_set_pad(0, s_in.pad[0]);
    machine_set_pad_type(1, s_in.pad_type[1]);
    machine_set_pad(1, s_in.pad[1]);

    const GenesisSimHooks* h = hooks ? hooks : &s_no_hooks;
    if (h->pre_raster) h->pre_raster(h->ctx);

    glue_sched_frame_begin();
    machine_run_frame_ex(h->sink, h->sink_user, h->producer);

    size_t n_fm = 0, n_psg = 0;
    const uint32_t sound_end = machine_pass_cycles() - kSimSoundEndShort;
    // Both buffers are needed: with only one given, all sound goes to scratch and neither count is
    // written.
    if (audio && audio->fm && audio->psg) {
        audio_mixer_drain(sound_end, audio->fm, audio->fm_cap, &n_fm, audio->psg, audio->psg_cap, &n_psg);
        if (audio->fm_count) *audio->fm_count = n_fm;
        if (audio->psg_count) *audio->psg_count = n_psg;
    } else {
        audio_mixer_drain(sound_end, s_scratch_fm, kScratchFm, &n_fm, s_scratch_psg, kScratchPsg, &n_psg);
    }

    if (h->post_drain && h->post_drain(h->ctx) == 0) return 0;

    glue_service_vblank();
    glue_end_of_wall_frame();
    s_ticks += 1;
    return 1;
}

GenesisSimInput* genesis_sim_input() { return &s_in; }

void genesis_sim_input_restore(const GenesisSimInput* in) {
    // Copies the whole struct, padding included; null keeps the latched input.
    if (in) std::memcpy(&s_in, in, sizeof s_in);
}

uint32_t genesis_sim_tick_count() { return s_ticks; }
void genesis_sim_set_tick_count(uint32_t n) { s_ticks = n; }

// A player outside 0 to 5 reads as nothing pressed.
uint16_t genesis_sim_pad(int player) { return player >= 0 && player < 6 ? s_in.pad[player] : 0; }
uint32_t genesis_sim_human_mask() { return s_in.human_mask; }
