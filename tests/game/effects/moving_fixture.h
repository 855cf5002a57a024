// What the effect handler tests share: the handlers' and the effect
// update's tail addresses, an effect record laid into work RAM, the tails
// stood in for (each journalled, so the tail a handler left by says whether
// it drew or ended), fixture frame tables, and the writes of one field.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <initializer_list>
#include <random>
#include <utility>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"

namespace moving {

// The effect update's tails, which every handler leaves by.
constexpr uint32_t kDrawLevel = 0x0A51D4;
constexpr uint32_t kDrawScreen = 0x0A521E;
constexpr uint32_t kEnd = 0x0A588E;
constexpr uint32_t kRandomStep = 0x0B676A;

// The handlers and their shared steps.
constexpr uint32_t kSpinning = 0x0A5588;      // kind 19
constexpr uint32_t kFallStep = 0x0A55FE;
constexpr uint32_t kPlain = 0x0A5676;         // kind 21
constexpr uint32_t kLaunchRandom = 0x0A567C;
constexpr uint32_t kLaunch = 0x0A5682;
constexpr uint32_t kTwoFrames = 0x0A56A4;     // kind 22
constexpr uint32_t kCell = 0x0A56C2;          // kind 23
constexpr uint32_t kLevelGravity = 0x0A56E2;  // kinds 24, 25
constexpr uint32_t kTumbling = 0x0A5782;      // kind 28
constexpr uint32_t kDebris29 = 0x0A57B8;
constexpr uint32_t kLevelDebris = 0x0A57BC;
constexpr uint32_t kDebris34 = 0x0A5864;
constexpr uint32_t kPoints = 0x0A539E;        // kind 36
constexpr uint32_t kSpiral = 0x0A5510;        // kind 18
constexpr uint32_t kAttached = 0x0A5700;      // kind 26

// The first record of the pool, and a player record for kind 26's owner.
constexpr uint32_t kRecord = 0xFF42BC;
constexpr uint32_t kRecordSize = 42;
constexpr uint32_t kOwner = 0xFFFA06;

// "$0A5588", for case names.
inline std::string hex6(uint32_t v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "$%06X", v & 0xFFFFFF);
    return buf;
}

// The three tails return at once (bypassed too, so the cases hold once the
// update is built); with `random`, the random step answers D0 = random.
inline void stand_in_tails(bench::Case& c) {
    for (uint32_t t : {kDrawLevel, kDrawScreen, kEnd}) {
        c.bypass.push_back(t);
        c.stand_in(t, bench::StandInKind::Return);
    }
}
inline void stand_in_random(bench::Case& c, uint32_t random) {
    bench::Registers r;
    r.d[0] = random;
    c.bypass.push_back(kRandomStep);
    c.stand_in(kRandomStep, bench::StandInKind::Registers, r);
}

inline bench::Registers a0(uint32_t record) {
    bench::Registers r;
    r.a[0] = record;
    return r;
}

// A case from a seeded random start state with the tails stood in, and its
// comparison with the floor over the writes to `records` records.
inline bench::Case random_case(uint32_t entry, uint64_t seed) {
    bench::Case c;
    c.name = "handler " + hex6(entry) + " from random state " + std::to_string(seed);
    c.random_seed = seed;
    stand_in_tails(c);
    return c;
}
inline void expect_floor_agrees_over_records(bench::Case& c, uint32_t records) {
    c.trace.push_back({kRecord, kRecord + records * kRecordSize - 1});
    const bench::Comparison cmp = benchtest::expect_floor_agrees(c);
    EXPECT_TRUE(cmp.cycles_compared) << c.name;
}

// A 42-byte record: offset and (size in bytes, value) per field, the rest 0.
inline std::vector<uint8_t> record(std::initializer_list<std::pair<int, std::pair<int, uint32_t>>> fields) {
    std::vector<uint8_t> b(kRecordSize);
    for (const auto& [off, f] : fields)
        for (int i = 0; i < f.first; ++i) b[off + i] = static_cast<uint8_t>(f.second >> (8 * (f.first - 1 - i)));
    return b;
}
inline void lay_record(bench::Case& c, uint32_t at, const std::vector<uint8_t>& bytes) {
    c.patches.push_back({bench::Space::Ram, at, bytes});
}

// Random bytes (records, fixture tables), and a word put into them.
inline std::vector<uint8_t> random_bytes(std::mt19937& rng, size_t n) {
    std::vector<uint8_t> b(n);
    for (uint8_t& x : b) x = static_cast<uint8_t>(rng());
    return b;
}
inline void put16(std::vector<uint8_t>& b, int off, uint16_t v) {
    b[off] = static_cast<uint8_t>(v >> 8);
    b[off + 1] = static_cast<uint8_t>(v);
}

// A table of longs as bytes of the image.
inline std::vector<uint8_t> longs(std::initializer_list<uint32_t> values) {
    std::vector<uint8_t> b;
    for (uint32_t v : values)
        for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(v >> s));
    return b;
}

// The values written to one field (a long or word at `at`), in order.
inline std::vector<uint32_t> field_writes(const bench::Result& r, uint32_t at) {
    std::vector<uint32_t> v;
    for (const bench::Write& w : r.writes) {
        if ((w.at & 0xFFFFFF) != (at & 0xFFFFFF)) continue;
        uint32_t x = 0;
        for (uint8_t b : w.bytes) x = x << 8 | b;
        v.push_back(x);
    }
    return v;
}

// The tails the handler left by, in order (the journal without the random
// step).
inline std::vector<uint32_t> tails(const bench::Result& r) {
    std::vector<uint32_t> v;
    for (const bench::JournalEntry& j : r.journal)
        if (j.at != kRandomStep) v.push_back(j.at);
    return v;
}

}  // namespace moving
