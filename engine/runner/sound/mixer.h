// Once a frame the mixer takes the frame's sound-chip writes from the event
// queue, orders them, replays them against the YM2612 and the PSG at their
// stamped times, clocks both to the frame's end and hands out the frame's FM
// frames (stereo, 53,267 Hz) and PSG samples (mono, 223,721 Hz).
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t DRAIN_CAP = 262144;  // most events one drain takes from the queue

void audio_mixer_init();

// Runs one frame's sound. Writes stamped after `frame_end_cycle` (and an FM
// register select left without its data write) are carried into the next
// frame. `fm_cap` counts stereo frames, `psg_cap` mono samples; what does not
// fit stays buffered in the chip modules for the next drain.
void audio_mixer_drain(uint32_t frame_end_cycle, int16_t* fm_stereo_out, size_t fm_cap,
                       size_t* fm_written, int16_t* psg_mono_out, size_t psg_cap,
                       size_t* psg_written);
