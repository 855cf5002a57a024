/*
 * Checks audio_event_order, which decides the order in which queued sound writes are applied and
 * the stamps they end up with. A helper tags each write with its arrival index, orders the list
 * and returns index and stamp pairs, so a wrong permutation and a wrongly changed stamp both show.
 * One test runs small hand-worked sequences with the pair guard on or off, the other compares long
 * random runs with std::stable_sort.
 */
#include "event_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

struct In {
    uint32_t stamp;
    uint8_t port;
};

// Orders the writes (given in arrival order) and returns the arrival indices
// in applied order together with the stamps they ended with.
std::vector<std::pair<uint32_t, uint32_t>> order(const std::vector<In>& in, int pairguard) {
    std::vector<AudioOrderedEvent> ev(in.size()), scratch(in.size());
    for (size_t i = 0; i < in.size(); i++) {
        ev[i].e = AudioEvent{in[i].stamp, in[i].port, 0, {0, 0}};
        // The data byte is 0 in every event, so this index is what tells writes with equal port
        // and stamp apart.
        ev[i].idx = (uint32_t)i;
    }
    audio_event_order(ev.data(), scratch.data(), ev.size(), pairguard);
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (const auto& e : ev) out.push_back({e.idx, e.e.cycle_stamp});
    return out;
}

using Out = std::vector<std::pair<uint32_t, uint32_t>>;

// Ports 0 and 2 select, 1 and 3 carry the data, 4 is the PSG. In the first case the select's stamp
// rises from 1000 to 5000, so the PSG write at 3000 overtakes it; the tie at 5000 then keeps
// select before data by arrival.
TEST(EventOrder, PairGuardAndStableSort) {
    struct Case {
        const char* name;
        std::vector<In> in;
        int pairguard;
        Out want;
    } cases[] = {
        {"select moves to its data write, PSG between goes first",
         {{1000, 0}, {5000, 1}, {3000, 4}}, 1, {{2, 3000}, {0, 5000}, {1, 5000}}},
        {"without the guard the select keeps its stamp",
         {{1000, 0}, {5000, 1}, {3000, 4}}, 0, {{0, 1000}, {2, 3000}, {1, 5000}}},
        // The 68000 selects at 1000 and writes at 5000; the Z80's own pair at
        // 3000 arrives later but is applied between, without stealing the select.
        {"interleaved processors on one part",
         {{1000, 0}, {5000, 1}, {3000, 0}, {3000, 1}}, 1, {{2, 3000}, {3, 3000}, {0, 5000}, {1, 5000}}},
        {"parts are guarded apart",
         {{100, 0}, {200, 2}, {300, 3}, {400, 1}}, 1, {{1, 300}, {2, 300}, {0, 400}, {3, 400}}},
        {"a select with no data write keeps its stamp",
         {{700, 1}, {900, 0}}, 1, {{0, 700}, {1, 900}}},
        {"a second select cuts the first off from the data write",
         {{100, 0}, {200, 0}, {300, 1}}, 1, {{0, 100}, {1, 300}, {2, 300}}},
        {"equal stamps keep arrival order", {{50, 4}, {50, 1}, {50, 4}, {10, 3}}, 1,
         {{3, 10}, {0, 50}, {1, 50}, {2, 50}}},
        {"stamps compare unsigned", {{0x80000000u, 4}, {1, 4}}, 1, {{1, 1}, {0, 0x80000000u}}},
        {"single event", {{9, 0}}, 1, {{0, 9}}},
        {"no events", {}, 1, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(order(c.in, c.pairguard), c.want) << c.name;
}

TEST(EventOrder, MergeSortMatchesStableSortOnInterleavedRuns) {
    std::mt19937 rng(2109);
    for (int trial = 0; trial < 200; trial++) {
        std::vector<In> in;
        size_t n = 1 + rng() % 3000;
        uint32_t a = 0, b = 0;
        for (size_t i = 0; i < n; i++) {
            // Two processors' writes, each in order, interleaved in chunks.
            uint32_t& t = (i / (1 + rng() % 40)) % 2 ? a : b;
            // A step may be 0, which produces equal stamps and so exercises stability. At most
            // 3000 steps of 599 stay far below 32-bit wraparound.
            t += rng() % 600;
            // With PSG writes alone the guard has no pair to move, so the expected stamps are the
            // input stamps.
            in.push_back({t, (uint8_t)(4)});
        }
        std::vector<std::pair<uint32_t, uint32_t>> want;
        for (size_t i = 0; i < n; i++) want.push_back({(uint32_t)i, in[i].stamp});
        std::stable_sort(want.begin(), want.end(),
                         [](const auto& x, const auto& y) { return x.second < y.second; });
        ASSERT_EQ(order(in, 1), want) << "trial " << trial;
    }
}

}  // namespace
