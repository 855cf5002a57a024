// One frame of console time from one frame of pad input: the only way frames
// advance. The live frame loop, the command server's extra frames and the
// determinism probe's re-simulation all step through here, so a frame
// replayed from a rollback blob with the same input gives the same machine.
#pragma once

#include <cstddef>
#include <cstdint>

#include "machine/genesis_machine.h"

// One frame of pad input. Stored byte for byte (padding included) by the
// rollback input section, so its layout is fixed.
struct GenesisSimInput {
    uint16_t pad[6];       // GPAD masks per player (Up 1 ... Mode 2048; 1 = pressed)
    uint8_t pad_type[2];   // console ports 0 and 1: 0 three-button, 1 six-button
    uint8_t _pad[2];
    uint32_t human_mask;   // bit p: player p is driven by a device or the input script
};
static_assert(sizeof(GenesisSimInput) == 20);
static_assert(offsetof(GenesisSimInput, pad_type) == 12);
static_assert(offsetof(GenesisSimInput, human_mask) == 16);

// Where a tick's sound goes; counts are in stereo frames (fm) and mono
// samples (psg).
struct GenesisSimAudio {
    int16_t* fm;
    size_t fm_cap;
    size_t* fm_count;
    int16_t* psg;
    size_t psg_cap;
    size_t* psg_count;
};

// Every member may be null.
struct GenesisSimHooks {
    void (*pre_raster)(void* ctx);    // before the frame runs
    GenesisScanlineSink sink;         // each visible ARGB row
    void* sink_user;
    int (*post_drain)(void* ctx);     // after the sound is drained; 0 stops the tick
    void* ctx;
    const GenesisScanlineProducer* producer;
};

// The mixer closes each pass's sound 260 master cycles short of the pass:
// at 895,780 for a pass of one frame (896,040; the first pass after power-on
// is longer, machine_pass_cycles).
constexpr uint32_t kSimSoundEndShort = 260;
constexpr uint32_t kSimFrameEndCycle = kMasterCyclesPerFrame - kSimSoundEndShort;

// One tick: 1 when it completed, 0 when the post-drain hook stopped it (the
// frame was emulated and its sound drained, but the runtime's end-of-frame
// steps did not run and the tick is not counted). Null `in` repeats the
// latched input; null `audio` drains into scratch buffers and drops it.
int genesis_sim_step(const GenesisSimInput* in, const GenesisSimAudio* audio, const GenesisSimHooks* hooks);

GenesisSimInput* genesis_sim_input();
void genesis_sim_input_restore(const GenesisSimInput* in);
uint32_t genesis_sim_tick_count();
void genesis_sim_set_tick_count(uint32_t n);
uint16_t genesis_sim_pad(int player);
uint32_t genesis_sim_human_mask();
