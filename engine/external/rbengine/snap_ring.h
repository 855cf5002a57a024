// A small container of opaque snapshots keyed by a 32-bit tick. It keeps at
// most a fixed number of heap blobs and, when full, evicts the one with the
// smallest tick to make room. It knows nothing of what a blob holds and never
// copies one: it takes the caller's malloc allocation and frees it when the
// slot is replaced, dropped, cleared or destroyed.
//
// Ownership: a blob passed to rbe_snap_ring_store belongs to the ring only
// when the store returns 1. Whenever it returns 0 the blob is still the
// caller's, to keep or to free.
//
// Every operation accepts a null ring and then does nothing and returns 0
// (or null). One thread only; no locks.
#pragma once

#include <cstddef>
#include <cstdint>

struct RbeSnapRing;

// Callbacks of rbe_snap_ring_save and rbe_snap_ring_load.
struct RbeSnapHooks {
    void* user;
    // Produces a new malloc blob for the tick; non-zero on success.
    int (*save)(void* user, uint32_t tick, void** blob, size_t* size);
    // Consumes a stored blob (which stays in the ring); its result is passed on.
    int (*load)(void* user, uint32_t tick, const void* blob, size_t size);
};

constexpr uint32_t kRbeSnapRingDefaultCapacity = 40;
constexpr uint32_t kRbeSnapRingMaxCapacity = 512;

// A new empty ring of `capacity` slots (0 means 40, more than 512 is cut to
// 512); null when memory runs out.
RbeSnapRing* rbe_snap_ring_create(uint32_t capacity);
void rbe_snap_ring_destroy(RbeSnapRing* ring);
// Frees every blob; the capacity stays.
void rbe_snap_ring_clear(RbeSnapRing* ring);

uint32_t rbe_snap_ring_depth(const RbeSnapRing* ring);
uint32_t rbe_snap_ring_count(const RbeSnapRing* ring);
int rbe_snap_ring_has(const RbeSnapRing* ring, uint32_t tick);

// Stores `blob` (size bytes, from malloc) under `tick`: replaces the blob of
// the same tick, else fills a free slot, else evicts the smallest tick.
// 1 when the ring took the blob; 0 when it refused it (null blob, size 0, or
// no slot at all), and the caller still owns it.
int rbe_snap_ring_store(RbeSnapRing* ring, uint32_t tick, void* blob, size_t size);

// The stored blob of `tick`, still owned by the ring and valid until its slot
// is replaced, dropped or cleared; null and a size of 0 when it is missing.
const void* rbe_snap_ring_peek(const RbeSnapRing* ring, uint32_t tick, size_t* size);

// Asks hooks->save for a blob and stores it; 1 when stored. A blob the store
// refuses is freed here, since nobody else holds it.
int rbe_snap_ring_save(RbeSnapRing* ring, uint32_t tick, const RbeSnapHooks* hooks);
// Hands the stored blob of `tick` to hooks->load and returns its result; 0
// when the tick is missing.
int rbe_snap_ring_load(RbeSnapRing* ring, uint32_t tick, const RbeSnapHooks* hooks);

// Frees the slot of `tick`; 1 if there was one.
int rbe_snap_ring_drop_tick(RbeSnapRing* ring, uint32_t tick);
// Frees every slot whose tick is greater than `tick`; returns how many.
uint32_t rbe_snap_ring_drop_after(RbeSnapRing* ring, uint32_t tick);

// Smallest / greatest stored tick, 0 for an empty ring.
uint32_t rbe_snap_ring_oldest_tick(const RbeSnapRing* ring);
uint32_t rbe_snap_ring_newest_tick(const RbeSnapRing* ring);
