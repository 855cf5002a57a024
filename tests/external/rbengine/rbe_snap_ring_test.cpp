// The snapshot ring: capacities, eviction of the smallest tick, replacement,
// drops, lookups, the save/load hooks and blob ownership. Run under
// AddressSanitizer as well, where a blob freed twice or never is an error.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <vector>

#include "snap_ring.h"

namespace {

// A malloc blob of `size` bytes whose first word is `tag`.
void* blob(uint32_t tag, size_t size = 16) {
    // Memory comes from malloc because a blob that stays with the caller is released here with
    // std::free; one the ring accepts becomes the ring's to release.
    void* p = std::malloc(size);
    std::memset(p, 0xA5, size);
    // The copy is capped at `size`, so a 2-byte blob gets two bytes of the tag and is not overrun.
    // It must follow the memset, which would wipe the tag.
    std::memcpy(p, &tag, sizeof tag < size ? sizeof tag : size);
    return p;
}

// Reads four bytes whatever the blob's size, so `p` must be non-null and hold at least that many.
// The memcpy avoids any alignment demand.
uint32_t tag_of(const void* p) {
    uint32_t t;
    std::memcpy(&t, p, sizeof t);
    return t;
}

struct Ring {
    RbeSnapRing* r;
    explicit Ring(uint32_t cap) : r(rbe_snap_ring_create(cap)) {}
    ~Ring() { rbe_snap_ring_destroy(r); }
    // A tag of 0 means "use the tick as the tag". A failed ASSERT here returns from this helper
    // only; the calling test goes on.
    void store(uint32_t tick, uint32_t tag = 0) { ASSERT_EQ(rbe_snap_ring_store(r, tick, blob(tag ? tag : tick), 16), 1); }
    // Probes ticks 0 to 63 in turn, so the result is ascending whatever the slot order, and a tick
    // of 64 or more does not show up.
    std::vector<uint32_t> ticks() const {
        std::vector<uint32_t> out;
        for (uint32_t t = 0; t < 64; ++t)
            if (rbe_snap_ring_has(r, t)) out.push_back(t);
        return out;
    }
};

TEST(SnapRing, CreateClampsTheCapacity) {
    // 0 selects the default of 40, and requests above 512 are cut to 512; 512 and 513 test both
    // sides of that limit.
    struct Case {
        uint32_t asked, got;
    } cases[] = {{0, 40}, {1, 1}, {4, 4}, {512, 512}, {513, 512}, {1000, 512}};
    for (const Case& c : cases) {
        Ring ring(c.asked);
        ASSERT_NE(ring.r, nullptr);
        EXPECT_EQ(rbe_snap_ring_depth(ring.r), c.got) << c.asked;
        EXPECT_EQ(rbe_snap_ring_count(ring.r), 0u);
    }
}

TEST(SnapRing, AFullRingEvictsTheSmallestTickAndReplacesASameTick) {
    Ring ring(4);
    // The fifth store finds all four slots taken and pushes out tick 1.
    for (uint32_t t = 1; t <= 5; ++t) ring.store(t);
    EXPECT_EQ(ring.ticks(), (std::vector<uint32_t>{2, 3, 4, 5}));
    EXPECT_EQ(rbe_snap_ring_count(ring.r), 4u);

    // Tag and size both differ from the first blob of tick 3 (3 and 16 bytes), so a stale pointer
    // or a stale size would show.
    ASSERT_EQ(rbe_snap_ring_store(ring.r, 3, blob(333, 40), 40), 1);
    EXPECT_EQ(rbe_snap_ring_count(ring.r), 4u);
    size_t size = 0;
    const void* p = rbe_snap_ring_peek(ring.r, 3, &size);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(tag_of(p), 333u);
    EXPECT_EQ(size, 40u);
    EXPECT_EQ(ring.ticks(), (std::vector<uint32_t>{2, 3, 4, 5}));

    // Ticks compare unsigned: the largest value is the newest.
    ring.store(0xFFFFFFFFu, 7);
    // The ring held 2 to 5, so 2 is evicted. A signed comparison would read the new tick as -1 and
    // call it the oldest.
    EXPECT_FALSE(rbe_snap_ring_has(ring.r, 2));
    EXPECT_EQ(rbe_snap_ring_newest_tick(ring.r), 0xFFFFFFFFu);
    EXPECT_EQ(rbe_snap_ring_oldest_tick(ring.r), 3u);
}

TEST(SnapRing, DropAfterFreesNewerTicksAndTheNextStoreFillsAFreedSlot) {
    Ring ring(4);
    for (uint32_t t = 2; t <= 5; ++t) ring.store(t);
    // The bound is exclusive: 4 and 5 go, 3 itself stays, and the result is the number dropped.
    EXPECT_EQ(rbe_snap_ring_drop_after(ring.r, 3), 2u);
    EXPECT_EQ(rbe_snap_ring_count(ring.r), 2u);
    EXPECT_EQ(rbe_snap_ring_oldest_tick(ring.r), 2u);
    EXPECT_EQ(rbe_snap_ring_newest_tick(ring.r), 3u);
    ring.store(9);
    EXPECT_EQ(ring.ticks(), (std::vector<uint32_t>{2, 3, 9}));  // nothing evicted
    EXPECT_EQ(rbe_snap_ring_drop_after(ring.r, 100), 0u);

    EXPECT_EQ(rbe_snap_ring_drop_tick(ring.r, 3), 1);
    EXPECT_EQ(rbe_snap_ring_drop_tick(ring.r, 3), 0);
    EXPECT_EQ(ring.ticks(), (std::vector<uint32_t>{2, 9}));
}

TEST(SnapRing, LookupsOfMissingTicksAndAnEmptyRing) {
    Ring ring(4);
    // Starts non-zero so that the 0 written by a failed peek can be seen.
    size_t size = 1234;
    EXPECT_EQ(rbe_snap_ring_peek(ring.r, 7, &size), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(rbe_snap_ring_peek(ring.r, 7, nullptr), nullptr);
    EXPECT_EQ(rbe_snap_ring_oldest_tick(ring.r), 0u);
    EXPECT_EQ(rbe_snap_ring_newest_tick(ring.r), 0u);
    // Tick 0 is a valid key, so a 0 from the oldest or newest lookup does not prove the ring
    // empty; the count or a has check does.
    ring.store(0, 99);
    EXPECT_TRUE(rbe_snap_ring_has(ring.r, 0));
    EXPECT_EQ(rbe_snap_ring_oldest_tick(ring.r), 0u);  // the same value as the empty ring's
    rbe_snap_ring_clear(ring.r);
    EXPECT_EQ(rbe_snap_ring_count(ring.r), 0u);
    EXPECT_EQ(rbe_snap_ring_depth(ring.r), 4u);
    EXPECT_FALSE(rbe_snap_ring_has(ring.r, 0));
}

TEST(SnapRing, ARefusedBlobStaysWithTheCaller) {
    Ring ring(2);
    void* p = blob(5);
    // The same pointer goes through both refusals, so either call freeing it would spoil the read
    // and the free below.
    EXPECT_EQ(rbe_snap_ring_store(ring.r, 1, p, 0), 0);
    EXPECT_EQ(rbe_snap_ring_store(nullptr, 1, p, 16), 0);
    EXPECT_EQ(rbe_snap_ring_count(ring.r), 0u);
    EXPECT_EQ(tag_of(p), 5u);  // untouched, and still ours
    std::free(p);              // a second free would be reported by the sanitizer
    EXPECT_EQ(rbe_snap_ring_store(ring.r, 1, nullptr, 16), 0);
}

TEST(SnapRing, EveryOperationAcceptsANullRing) {
    RbeSnapHooks hooks{};
    size_t size = 9;
    EXPECT_EQ(rbe_snap_ring_depth(nullptr), 0u);
    EXPECT_EQ(rbe_snap_ring_count(nullptr), 0u);
    EXPECT_EQ(rbe_snap_ring_has(nullptr, 0), 0);
    EXPECT_EQ(rbe_snap_ring_peek(nullptr, 0, &size), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(rbe_snap_ring_save(nullptr, 0, &hooks), 0);
    EXPECT_EQ(rbe_snap_ring_load(nullptr, 0, &hooks), 0);
    EXPECT_EQ(rbe_snap_ring_drop_tick(nullptr, 0), 0);
    EXPECT_EQ(rbe_snap_ring_drop_after(nullptr, 0), 0u);
    EXPECT_EQ(rbe_snap_ring_oldest_tick(nullptr), 0u);
    EXPECT_EQ(rbe_snap_ring_newest_tick(nullptr), 0u);
    rbe_snap_ring_clear(nullptr);
    rbe_snap_ring_destroy(nullptr);
}

// Passed to the hooks as `user`: the produce fields and `load_result` steer what the hooks do, the
// loaded fields record what the ring handed over.
struct HookLog {
    size_t produce_size = 16;
    int produce_result = 1;
    uint32_t loaded_tag = 0;
    size_t loaded_size = 0;
    int load_result = 1;
};

// With `produce_size` 0 it still allocates 16 bytes but reports 0, so the ring is given a real
// blob that it must refuse and free. The tag is tick + 1000, so tick 7 gives 1007.
int save_hook(void* user, uint32_t tick, void** out, size_t* size) {
    auto* log = static_cast<HookLog*>(user);
    *out = blob(tick + 1000, log->produce_size ? log->produce_size : 16);
    *size = log->produce_size;
    // A failing hook cleans up after itself and hands back null, leaving the ring nothing to free.
    if (!log->produce_result) {
        std::free(*out);
        *out = nullptr;
    }
    return log->produce_result;
}

int load_hook(void* user, uint32_t, const void* p, size_t size) {
    auto* log = static_cast<HookLog*>(user);
    log->loaded_tag = tag_of(p);
    log->loaded_size = size;
    return log->load_result;
}

TEST(SnapRing, SaveAndLoadGoThroughTheHooks) {
    Ring ring(3);
    HookLog log;
    RbeSnapHooks hooks{&log, save_hook, load_hook};
    EXPECT_EQ(rbe_snap_ring_save(ring.r, 7, &hooks), 1);
    EXPECT_EQ(rbe_snap_ring_load(ring.r, 7, &hooks), 1);
    EXPECT_EQ(log.loaded_tag, 1007u);
    EXPECT_EQ(log.loaded_size, 16u);
    EXPECT_TRUE(rbe_snap_ring_has(ring.r, 7));  // the blob stays in the ring
    log.load_result = 0;
    EXPECT_EQ(rbe_snap_ring_load(ring.r, 7, &hooks), 0);  // the hook's result passes through
    EXPECT_EQ(rbe_snap_ring_load(ring.r, 8, &hooks), 0);  // missing tick

    log.produce_result = 0;  // the hook fails
    EXPECT_EQ(rbe_snap_ring_save(ring.r, 8, &hooks), 0);
    log.produce_result = 1;
    log.produce_size = 0;  // a blob of size 0 is refused and freed here
    EXPECT_EQ(rbe_snap_ring_save(ring.r, 9, &hooks), 0);
    // Only tick 7 is left: neither failed save added an entry.
    EXPECT_EQ(rbe_snap_ring_count(ring.r), 1u);

    RbeSnapHooks none{};
    EXPECT_EQ(rbe_snap_ring_save(ring.r, 10, nullptr), 0);
    EXPECT_EQ(rbe_snap_ring_save(ring.r, 10, &none), 0);
    // Tick 7 is still stored, so these zeros come from the absent hooks and not from a missing
    // tick.
    EXPECT_EQ(rbe_snap_ring_load(ring.r, 7, nullptr), 0);
    EXPECT_EQ(rbe_snap_ring_load(ring.r, 7, &none), 0);
}

// Random stores, replacements, drops and clears against a model of the
// same rules; every blob the ring gives up must be freed exactly once.
TEST(SnapRing, RandomOperationsFollowTheModel) {
    // The fixed seed repeats the same sequence on every run, so a failure can be reproduced.
    std::mt19937 rng(12345);
    for (uint32_t cap : {1u, 3u, 8u}) {
        Ring ring(cap);
        // The map is ordered by tick, so begin() is the eviction candidate and rbegin() the
        // newest.
        std::map<uint32_t, uint32_t> model;  // tick -> tag
        uint32_t next_tag = 1;
        for (int step = 0; step < 4000; ++step) {
            uint32_t tick = rng() % 24;
            switch (rng() % 10) {
                case 0:
                    EXPECT_EQ(rbe_snap_ring_drop_tick(ring.r, tick), model.erase(tick) ? 1 : 0);
                    break;
                case 1: {
                    uint32_t n = 0;
                    // upper_bound finds the first tick strictly above `tick`, the same exclusive
                    // bound as the ring's drop.
                    for (auto it = model.upper_bound(tick); it != model.end(); it = model.erase(it)) ++n;
                    EXPECT_EQ(rbe_snap_ring_drop_after(ring.r, tick), n);
                    break;
                }
                case 2:
                    // Clears on about one step in 500; more frequent ones would keep the larger
                    // rings from filling up and evicting.
                    if (step % 50 == 0) {
                        rbe_snap_ring_clear(ring.r);
                        model.clear();
                    }
                    break;
                default: {
                    uint32_t tag = next_tag++;
                    // Only a new tick evicts, and before it is inserted, so it may itself become
                    // the smallest: with capacity 3 and {4, 9, 12}, storing 9 removes nothing,
                    // while storing 2 leaves {2, 9, 12}.
                    if (!model.count(tick) && model.size() == cap) model.erase(model.begin());
                    model[tick] = tag;
                    // The size follows from the tag and runs from 8 to 31 bytes (tag 25 gives 9),
                    // so the check below can recompute it and the tag fits.
                    ASSERT_EQ(rbe_snap_ring_store(ring.r, tick, blob(tag, 8 + tag % 24), 8 + tag % 24), 1);
                }
            }
            // Equal counts, plus every model tick being found below, rule out extra ticks in the
            // ring.
            ASSERT_EQ(rbe_snap_ring_count(ring.r), model.size());
            for (auto [t, tag] : model) {
                size_t size = 0;
                const void* p = rbe_snap_ring_peek(ring.r, t, &size);
                ASSERT_NE(p, nullptr) << t;
                ASSERT_EQ(tag_of(p), tag);
                ASSERT_EQ(size, 8 + tag % 24);
            }
            EXPECT_EQ(rbe_snap_ring_oldest_tick(ring.r), model.empty() ? 0 : model.begin()->first);
            EXPECT_EQ(rbe_snap_ring_newest_tick(ring.r), model.empty() ? 0 : model.rbegin()->first);
        }
    }
}

}  // namespace
