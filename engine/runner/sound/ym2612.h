// The console's YM2612 FM synthesiser behind a flat interface: register writes
// by port, clocking by master cycles (one output frame per 1,008), a buffer of
// scaled and filtered stereo frames, and the chip's state sections and hash.
// The synthesis itself is the FM core (fmsynth); this wrapper owns the one
// chip instance.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

constexpr uint32_t kFmMasterCyclesPerFrame = 1008;
constexpr size_t kFmBufferFrames = 8192;
// Bounds the chip's saved-state length that a section may announce.
constexpr uint32_t kFmMaxChipStateBytes = 0x100000;

void ym2612_init();
void ym2612_write(uint8_t port, uint8_t value);
void ym2612_advance(uint32_t cycles_master);
size_t ym2612_render(int16_t* out, size_t sample_count);  // stereo frames, left then right
size_t ym2612_samples_available();
uint32_t ym2612_sample_rate();

// State-file section: u32 L, L chip bytes, u32 accumulator, filter inputs and
// outputs (left, right). The frame buffer is not part of it.
int ym2612_save_state(FILE* f);
int ym2612_load_state(FILE* f);

// Rollback section "fm": the state-file fields, then u32 n and the n buffered
// frames.
size_t ym2612_rb_save(void* dst, size_t cap);
int ym2612_rb_load(const void* src, size_t len);
// The largest that section can be (every buffered frame held).
size_t ym2612_rb_most();

uint64_t ym2612_cosim_hash();
