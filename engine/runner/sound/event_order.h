// Stamp ordering of one frame's sound-chip writes, shared by the queue's users
// and the mixer: the register-select pair guard and a stable sort by stamp.
#pragma once

#include <cstddef>
#include <cstdint>

#include "machine/event_queue.h"

// A write and its position in the frame's pop order.
struct AudioOrderedEvent {
    AudioEvent e;
    uint32_t idx;
};

// Gives every FM address write the stamp of the data write it serves (the first
// later data write to the same part with no other address write to that part
// between) when `pairguard` is non-zero, then sorts `events` stably by stamp
// (unsigned; equal stamps keep their order). `scratch` must hold `count`
// entries; the result is left in `events`.
void audio_event_order(AudioOrderedEvent* events, AudioOrderedEvent* scratch, size_t count,
                       int pairguard);
