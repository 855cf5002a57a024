#include "event_order.h"

#include <utility>

namespace {

// A register select and its data write may be split by writes of the other
// processor; the select is moved to its data write so that the pair is applied
// together, select first.
void pair_guard(AudioOrderedEvent* ev, size_t count) {
    uint32_t stamp[2] = {0, 0};
    bool have[2] = {false, false};
    for (size_t i = count; i-- > 0;) {
        uint8_t port = ev[i].e.port;
        if (port > AUDIO_PORT_FM2_DATA) continue;
        int part = port >> 1;
        if (port & 1) {
            stamp[part] = ev[i].e.cycle_stamp;
            have[part] = true;
        } else {
            if (have[part]) ev[i].e.cycle_stamp = stamp[part];
            have[part] = false;
        }
    }
}

// End of the non-decreasing run that starts at `from`.
size_t run_end(const AudioOrderedEvent* ev, size_t from, size_t count) {
    size_t i = from + 1;
    while (i < count && ev[i - 1].e.cycle_stamp <= ev[i].e.cycle_stamp) i++;
    return i;
}

void merge(const AudioOrderedEvent* src, size_t lo, size_t mid, size_t hi, AudioOrderedEvent* dst) {
    size_t a = lo, b = mid, o = lo;
    while (a < mid && b < hi) {
        if (src[a].e.cycle_stamp <= src[b].e.cycle_stamp) {
            dst[o++] = src[a++];
        } else {
            dst[o++] = src[b++];
        }
    }
    while (a < mid) dst[o++] = src[a++];
    while (b < hi) dst[o++] = src[b++];
}

// Bottom-up natural merge sort: linear on the usual frame, which is already in
// order except where 68000 and Z80 writes interleave.
void natural_merge_sort(AudioOrderedEvent* events, AudioOrderedEvent* scratch, size_t count) {
    if (run_end(events, 0, count) == count) return;
    AudioOrderedEvent* src = events;
    AudioOrderedEvent* dst = scratch;
    for (;;) {
        size_t runs = 0;
        size_t lo = 0;
        while (lo < count) {
            size_t mid = run_end(src, lo, count);
            size_t hi = mid < count ? run_end(src, mid, count) : mid;
            merge(src, lo, mid, hi, dst);
            runs++;
            lo = hi;
        }
        std::swap(src, dst);
        if (runs <= 1) break;
    }
    if (src != events) {
        for (size_t i = 0; i < count; i++) events[i] = src[i];
    }
}

}  // namespace

void audio_event_order(AudioOrderedEvent* events, AudioOrderedEvent* scratch, size_t count,
                       int pairguard) {
    if (pairguard) pair_guard(events, count);
    if (count > 1) natural_merge_sort(events, scratch, count);
}
