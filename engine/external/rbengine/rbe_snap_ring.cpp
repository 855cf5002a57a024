// The snapshot ring: a fixed array of slots scanned linearly (at most 512),
// with no index by tick.
#include <cstdlib>
#include <cstring>

#include "snap_ring.h"

struct RbeSnapSlot {
    uint32_t valid;  // 1 when the slot holds a snapshot
    uint32_t tick;
    void* data;      // malloc blob owned by the ring
    size_t size;
};

struct RbeSnapRing {
    RbeSnapSlot* slots;
    uint32_t capacity;  // 1 to 512, fixed at creation
    uint32_t used;      // valid slots
    uint32_t cursor;    // the slot after the one filled last; the free-slot search starts here
};

namespace {

void slot_free(RbeSnapSlot* s) {
    std::free(s->data);
    std::memset(s, 0, sizeof *s);
}

void slot_fill(RbeSnapSlot* s, uint32_t tick, void* blob, size_t size) {
    s->valid = 1;
    s->tick = tick;
    s->data = blob;
    s->size = size;
}

RbeSnapSlot* find(const RbeSnapRing* ring, uint32_t tick) {
    for (uint32_t i = 0; i < ring->capacity; ++i) {
        RbeSnapSlot* s = &ring->slots[i];
        if (s->valid && s->tick == tick) return s;
    }
    return nullptr;
}

void drop(RbeSnapRing* ring, RbeSnapSlot* s) {
    slot_free(s);
    if (ring->used > 0) --ring->used;
}

}  // namespace

RbeSnapRing* rbe_snap_ring_create(uint32_t capacity) {
    if (capacity == 0) capacity = kRbeSnapRingDefaultCapacity;
    if (capacity > kRbeSnapRingMaxCapacity) capacity = kRbeSnapRingMaxCapacity;
    auto* ring = static_cast<RbeSnapRing*>(std::calloc(1, sizeof(RbeSnapRing)));
    if (!ring) return nullptr;
    ring->slots = static_cast<RbeSnapSlot*>(std::calloc(capacity, sizeof(RbeSnapSlot)));
    if (!ring->slots) {
        std::free(ring);
        return nullptr;
    }
    ring->capacity = capacity;
    return ring;
}

void rbe_snap_ring_destroy(RbeSnapRing* ring) {
    if (!ring) return;
    rbe_snap_ring_clear(ring);
    std::free(ring->slots);
    std::free(ring);
}

void rbe_snap_ring_clear(RbeSnapRing* ring) {
    if (!ring) return;
    for (uint32_t i = 0; i < ring->capacity; ++i) slot_free(&ring->slots[i]);
    ring->used = 0;
    ring->cursor = 0;
}

uint32_t rbe_snap_ring_depth(const RbeSnapRing* ring) { return ring ? ring->capacity : 0; }

uint32_t rbe_snap_ring_count(const RbeSnapRing* ring) { return ring ? ring->used : 0; }

int rbe_snap_ring_has(const RbeSnapRing* ring, uint32_t tick) { return ring && find(ring, tick) ? 1 : 0; }

int rbe_snap_ring_store(RbeSnapRing* ring, uint32_t tick, void* blob, size_t size) {
    if (!ring || !blob || size == 0) return 0;
    if (RbeSnapSlot* same = find(ring, tick)) {
        std::free(same->data);
        same->data = blob;
        same->size = size;
        return 1;
    }
    if (ring->used < ring->capacity) {
        for (uint32_t k = 0; k < ring->capacity; ++k) {
            uint32_t i = (ring->cursor + k) % ring->capacity;
            RbeSnapSlot* s = &ring->slots[i];
            if (s->valid) continue;
            slot_fill(s, tick, blob, size);
            ring->cursor = (i + 1) % ring->capacity;
            ++ring->used;
            return 1;
        }
    }
    // Full: the smallest tick makes room (the later slot on equal ticks).
    RbeSnapSlot* victim = nullptr;
    uint32_t victim_index = 0;
    for (uint32_t i = 0; i < ring->capacity; ++i) {
        RbeSnapSlot* s = &ring->slots[i];
        if (s->valid && (!victim || s->tick <= victim->tick)) {
            victim = s;
            victim_index = i;
        }
    }
    // A ring with neither a free nor a valid slot cannot arise from
    // rbe_snap_ring_create; should it, the blob stays the caller's like any
    // other refusal, so that it is freed exactly once.
    if (!victim) return 0;
    std::free(victim->data);
    slot_fill(victim, tick, blob, size);
    ring->cursor = (victim_index + 1) % ring->capacity;
    return 1;
}

const void* rbe_snap_ring_peek(const RbeSnapRing* ring, uint32_t tick, size_t* size) {
    const RbeSnapSlot* s = ring ? find(ring, tick) : nullptr;
    if (size) *size = s ? s->size : 0;
    return s ? s->data : nullptr;
}

int rbe_snap_ring_save(RbeSnapRing* ring, uint32_t tick, const RbeSnapHooks* hooks) {
    if (!ring || !hooks || !hooks->save) return 0;
    void* blob = nullptr;
    size_t size = 0;
    if (!hooks->save(hooks->user, tick, &blob, &size)) return 0;
    // The hook handed over a malloc blob; whatever the ring does not take is
    // freed here, since no one else holds it.
    if (blob && size != 0 && rbe_snap_ring_store(ring, tick, blob, size)) return 1;
    std::free(blob);
    return 0;
}

int rbe_snap_ring_load(RbeSnapRing* ring, uint32_t tick, const RbeSnapHooks* hooks) {
    if (!ring || !hooks || !hooks->load) return 0;
    const RbeSnapSlot* s = find(ring, tick);
    if (!s || s->size == 0) return 0;
    return hooks->load(hooks->user, tick, s->data, s->size);
}

int rbe_snap_ring_drop_tick(RbeSnapRing* ring, uint32_t tick) {
    if (!ring) return 0;
    RbeSnapSlot* s = find(ring, tick);
    if (!s) return 0;
    drop(ring, s);
    return 1;
}

uint32_t rbe_snap_ring_drop_after(RbeSnapRing* ring, uint32_t tick) {
    if (!ring) return 0;
    uint32_t dropped = 0;
    for (uint32_t i = 0; i < ring->capacity; ++i) {
        RbeSnapSlot* s = &ring->slots[i];
        if (s->valid && s->tick > tick) {
            drop(ring, s);
            ++dropped;
        }
    }
    return dropped;
}

uint32_t rbe_snap_ring_oldest_tick(const RbeSnapRing* ring) {
    if (!ring) return 0;
    bool any = false;
    uint32_t t = 0;
    for (uint32_t i = 0; i < ring->capacity; ++i) {
        const RbeSnapSlot* s = &ring->slots[i];
        if (s->valid && (!any || s->tick < t)) {
            t = s->tick;
            any = true;
        }
    }
    return t;
}

uint32_t rbe_snap_ring_newest_tick(const RbeSnapRing* ring) {
    if (!ring) return 0;
    uint32_t t = 0;
    for (uint32_t i = 0; i < ring->capacity; ++i) {
        const RbeSnapSlot* s = &ring->slots[i];
        if (s->valid && s->tick > t) t = s->tick;
    }
    return t;
}
