// The sound-event ring: a fixed ring of plain records, one instance, used on
// the main thread only (the audio callback thread never touches it).
#include "event_queue.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "files/runner_output.h"
#include "util/le_bytes.h"
#include "util/sound_hash.h"

uint64_t g_snd_frame = 0;
uint32_t g_snd_line = 0;
uint64_t g_snd_mc = 0;
// The push passes this on to the write dump, so the writer has to set it before calling
// audio_event_push.
uint32_t g_snd_pcz = 0;
uint64_t g_snd_vint = 0;

namespace {

// Wrapping by mask works only while the slot count is a power of two; 262144 is 2^18.
constexpr size_t kMask = kAudioQueueSlots - 1;
// Equal head and tail mean empty, so a ring with every slot filled could not be told from an empty
// one.
constexpr uint32_t kMaxPending = kAudioQueueSlots - 1;
constexpr uint32_t kMasterCyclesPerLine = 3420;

AudioEvent s_ring[kAudioQueueSlots];
size_t s_head = 0;  // next slot to fill
size_t s_tail = 0;  // oldest pending event
// Resetting or loading the queue does not clear this count, so the limit on overflow messages
// holds for the whole run.
uint64_t s_overflow_count = 0;

bool s_dump_checked = false;
// Written under a temporary name and put in place at the end of the run
// (runner_outputs_end); its file is null when not asked for or finished.
RunnerRequestedOutput s_dump;

bool queue_full() { return ((s_head + 1) & kMask) == s_tail; }

// The caller must rule out queue_full() first; otherwise the head would catch up with the tail and
// the whole queue would read as empty.
void store_at_head(const AudioEvent& ev) {
    s_ring[s_head] = ev;
    s_head = (s_head + 1) & kMask;
}

// The write dump lists every push, dropped ones included, so a run can be
// compared write by write with another.
void dump_write(uint32_t stamp, uint8_t port, uint8_t value) {
    if (!s_dump_checked) {
        // Set before the open attempt, so the environment is consulted once, on the first push,
        // whatever the outcome.
        s_dump_checked = true;
        runner_env_log_open(&s_dump, "GENESIS_AUDIO_WRITEDUMP", RUNNER_FILE_SOUND_WRITE_DUMP, "[audio]");
    }
    FILE* f = s_dump.file;
    if (!f) return;
    unsigned long frame = (unsigned long)g_snd_frame;
    if (port == AUDIO_PORT_PSG) {
        fprintf(f, "f=%lu sl=%u PSG $%02X mc=%lu wf=%lu pcz=$%04X\n", frame,
                stamp / kMasterCyclesPerLine, value, (unsigned long)stamp, frame, g_snd_pcz);
    } else {
        fprintf(f, "f=%lu sl=%u FM  p%u $%02X mc=%lu wf=%lu pcz=$%04X\n", frame,
                stamp / kMasterCyclesPerLine, port, value, (unsigned long)stamp, frame, g_snd_pcz);
    }
}

// Count followed by the pending events, oldest first.
void write_events(uint8_t* dst) {
    // The destination must hold 4 + 8 * count bytes. Each record is the stamp, port, value and two
    // spare bytes, in that order.
    size_t count = audio_event_queue_count();
    le_put32(dst, (uint32_t)count);
    for (size_t i = 0; i < count; i++) {
        const AudioEvent& ev = s_ring[(s_tail + i) & kMask];
        uint8_t* rec = dst + 4 + 8 * i;
        le_put32(rec, ev.cycle_stamp);
        rec[4] = ev.port;
        rec[5] = ev.value;
        rec[6] = ev.spare[0];
        rec[7] = ev.spare[1];
    }
}

// Checks a saved count and its events; returns the count or -1.
long check_events(const uint8_t* src) {
    // Bounding the count first also bounds the loop: at most 4 + 8 * 262143 bytes are read, which
    // fits the fixed-size image. Nothing in the ring is touched, so a rejected image leaves the
    // queue as it was.
    uint32_t count = le_get32(src);
    if (count > kMaxPending) return -1;
    for (uint32_t i = 0; i < count; i++) {
        if (src[4 + 8 * i + 4] > AUDIO_PORT_PSG) return -1;
    }
    return (long)count;
}

// Events go in from slot 0 whatever slots they had when saved; only their order and number matter.
// The count must have passed check_events, so that the head stays a valid index.
void place_events(const uint8_t* src, uint32_t count) {
    for (uint32_t i = 0; i < count; i++) {
        const uint8_t* rec = src + 4 + 8 * i;
        AudioEvent& ev = s_ring[i];
        ev.cycle_stamp = le_get32(rec);
        ev.port = rec[4];
        ev.value = rec[5];
        ev.spare[0] = rec[6];
        ev.spare[1] = rec[7];
    }
    s_tail = 0;
    s_head = count;
}

}  // namespace

// Trace and dump come before the room check, so they also see writes that the full queue then
// drops.
void audio_event_push(uint32_t cycle_stamp, uint8_t port, uint8_t value) {
    g_snd_mc = cycle_stamp;
    g_snd_line = cycle_stamp / kMasterCyclesPerLine;
    if (port == AUDIO_PORT_PSG) {
        snd_trace_chip(CHIP_PSG, 0, value);
    } else {
        snd_trace_chip(CHIP_FM, port, value);
    }
    dump_write(cycle_stamp, port, value);
    if (queue_full()) {
        s_overflow_count += 1;
        if (s_overflow_count <= 9) {
            fprintf(stderr, "[audio-queue] OVERFLOW cap=%d head=%zu tail=%zu\n",
                    (int)kAudioQueueSlots, s_head, s_tail);
        }
        // The new event is the one lost; those already waiting stay in order.
        return;
    }
    // Zeroing the record gives the spare bytes a fixed value, which keeps saved images repeatable.
    AudioEvent ev = {};
    ev.cycle_stamp = cycle_stamp;
    ev.port = port;
    ev.value = value;
    store_at_head(ev);
}

int audio_event_pop(AudioEvent* out) {
    // On an empty queue `out` is left untouched.
    if (s_head == s_tail) return 0;
    *out = s_ring[s_tail];
    s_tail = (s_tail + 1) & kMask;
    return 1;
}

// Appends behind whatever is already pending, in the order given, and stops at the first event
// that does not fit. These writes were traced and dumped when first pushed, so neither happens
// again.
void audio_event_requeue(const AudioEvent* evs, size_t n) {
    for (size_t i = 0; i < n; i++) {
        if (queue_full()) {
            s_overflow_count += 1;
            return;
        }
        store_at_head(evs[i]);
    }
}

// Old records stay in the ring but cannot be reached, since readers only go from tail to head.
void audio_event_queue_reset() {
    s_head = 0;
    s_tail = 0;
}

// The unsigned difference wraps and the mask corrects it: head 2 and tail 262140 give 6.
size_t audio_event_queue_count() { return (s_head - s_tail) & kMask; }

size_t audio_event_rb_most() { return 4 + 8 * static_cast<size_t>(kMaxPending); }

size_t audio_event_rb_save(void* dst, size_t cap) {
    size_t size = 4 + 8 * audio_event_queue_count();
    // A null destination asks for the size only. The size is at least 4, so a return of 0 always
    // means the buffer was too small.
    if (!dst) return size;
    if (cap < size) return 0;
    write_events(static_cast<uint8_t*>(dst));
    return size;
}

int audio_event_rb_load(const void* src, size_t len) {
    if (!src || len < 4) return 0;
    const uint8_t* p = static_cast<const uint8_t*>(src);
    uint32_t count = le_get32(p);
    // The length must match the count exactly, and the count is limited before it is used in the
    // size.
    if (count > kMaxPending || len != 4 + 8 * (size_t)count) return 0;
    if (check_events(p) < 0) return 0;
    place_events(p, count);
    return 1;
}

size_t audio_event_state_size() { return kAudioEventStateSize; }

int audio_event_state_save(void* data, size_t size) {
    if (!data || size != kAudioEventStateSize) return 0;
    // Clears the unused end of the image, so equal queues give identical bytes.
    memset(data, 0, size);
    write_events(static_cast<uint8_t*>(data));
    return 1;
}

int audio_event_state_load(const void* data, size_t size, int apply) {
    if (!data || size != kAudioEventStateSize) return 0;
    const uint8_t* p = static_cast<const uint8_t*>(data);
    long count = check_events(p);
    if (count < 0) return 0;
    // With `apply` 0 this is a check only, letting a caller validate an image before changing any
    // state.
    if (apply) place_events(p, (uint32_t)count);
    return 1;
}

// Hashes from the tail, so two queues with the same events match even at different ring positions.
// The spare bytes are left out.
uint64_t audio_event_cosim_hash() {
    size_t count = audio_event_queue_count();
    uint64_t h = snd_hash_le(kSndHashBasis, count, 8);
    for (size_t i = 0; i < count; i++) {
        const AudioEvent& ev = s_ring[(s_tail + i) & kMask];
        h = snd_hash_le(h, ev.cycle_stamp, 4);
        h = snd_hash_le(h, ev.port, 1);
        h = snd_hash_le(h, ev.value, 1);
    }
    return h;
}
