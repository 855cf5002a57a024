// The timestamped sound-event queue. Every byte the 68000 or the Z80 writes to
// a sound-chip port is stamped with its master-cycle time inside the frame and
// queued here; once a frame the mixer takes the frame's writes out, orders
// them and replays them against the chip models at their exact times. The
// queue is machine state: it is saved in the rollback blob and hashed.
#pragma once

#include <cstddef>
#include <cstdint>

// Sound-chip ports, shared with the bus. An even FM port selects a register
// of its part, the following odd port writes it.
enum AudioPort : uint8_t {
    AUDIO_PORT_FM1_ADDR = 0,
    AUDIO_PORT_FM1_DATA = 1,
    AUDIO_PORT_FM2_ADDR = 2,
    AUDIO_PORT_FM2_DATA = 3,
    AUDIO_PORT_PSG = 4,
};

// One chip write. The two trailing bytes carry no meaning; they travel with
// the record in the saved forms.
struct AudioEvent {
    uint32_t cycle_stamp;  // master cycles since the start of the frame it takes effect in
    uint8_t port;          // AudioPort
    uint8_t value;
    uint8_t spare[2];
};
static_assert(sizeof(AudioEvent) == 8);

constexpr size_t kAudioQueueSlots = 262144;  // one slot always stays free
constexpr size_t kAudioEventStateSize = 4 + kAudioQueueSlots * sizeof(AudioEvent);  // 2,097,156

// Sound-trace globals, shared with the machine's frame loop and the bus.
extern uint64_t g_snd_frame;  // frames run; the time base of the bus's timer model
extern uint32_t g_snd_line;   // current scanline
extern uint64_t g_snd_mc;     // stamp of the last push
extern uint32_t g_snd_pcz;    // Z80 PC of the write being pushed, $FFFF for the 68000
extern uint64_t g_snd_vint;   // diagnostics' vertical-interrupt counter

void audio_event_push(uint32_t cycle_stamp, uint8_t port, uint8_t value);
int audio_event_pop(AudioEvent* out);
void audio_event_requeue(const AudioEvent* evs, size_t n);
void audio_event_queue_reset();
size_t audio_event_queue_count();

// Rollback section "evq": u32 count, then the pending events oldest first.
size_t audio_event_rb_save(void* dst, size_t cap);
int audio_event_rb_load(const void* src, size_t len);
// The largest that section can be (the queue full).
size_t audio_event_rb_most();

// Fixed-size image of the queue (kAudioEventStateSize bytes).
size_t audio_event_state_size();
int audio_event_state_save(void* data, size_t size);
int audio_event_state_load(const void* data, size_t size, int apply);

uint64_t audio_event_cosim_hash();

// Per-write chip-trace hook owned by the machine; kinds below.
enum SndTraceChip : int {
    CHIP_FM = 0,
    CHIP_PSG = 1,
};
void snd_trace_chip(int kind, int port, uint8_t value);
