// The animated tiles on the routine bench: the case files (a one-frame list,
// a repeated frame number, the extra tile alone, map mode), the periods as a
// table of frames stepped, the extra tile over a whole cycle of the loop
// counter, and the translation against the floor from seeded random
// records, lists and counters.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "background_fixture.h"

namespace {

using namespace brmk;
using namespace background;

constexpr uint32_t kList = 0x1FF000;      // frame lists in the image
constexpr uint32_t kGraphics = 0x1FF400;  // frame 0's tiles

TEST(AnimatedTiles, Cases) {
    for (const auto& file : benchtest::case_files(BRMK_BACKGROUND_CASES, "anim_"))
        benchtest::expect_case_file(file);
}

// One record as the level start-up builds it (countdown 0, index and shown
// frame $FF) over the list 0, 1, 2, ... 127 and the end, run for `frames`
// frames in map mode: it steps every p + 1 frames for p = 0..127 and every
// frame above, each step queueing the list's next frame.
TEST(AnimatedTiles, PeriodsStepEveryPPlusOneFramesAndAbove127EveryFrame) {
    struct Row { uint8_t period; int frames; std::vector<int> steps; };  // steps: the frames (from 1) that step
    const Row rows[] = {
        {0, 3, {1, 2, 3}},
        {3, 9, {1, 5, 9}},
        {128, 131, {1, 130}},
        {200, 3, {1, 2, 3}},
    };
    std::vector<uint8_t> list;
    for (int f = 0; f < 128; ++f) list.push_back(static_cast<uint8_t>(f));
    list.push_back(0xFF);
    for (const Row& row : rows) {
        bench::Case c;
        c.name = "period " + std::to_string(row.period);
        c.piece_bytes(kList, list);
        std::vector<uint8_t> record = anim_record(0x0100, row.period, 0, 0xFF, 0xFF, kList, kGraphics);
        record.push_back(0xFF);
        c.patches.push_back({bench::Space::Ram, animated_tile_records, record});
        c.ram8(presentation_state, 0xFF);
        c.frame_limit = row.frames + 2;
        for (int f = 0; f < row.frames; ++f) c.call(kAnimatedTiles);
        const bench::Result r = benchtest::expect_case(c);
        ASSERT_TRUE(r.error.empty()) << r.error;
        std::vector<uint8_t> want;
        for (size_t i = 0; i < row.steps.size(); ++i) {
            const auto e = dma_entry(kGraphics + 128 * i, 0x0100 * 32, 64);
            want.insert(want.end(), e.begin(), e.end());
        }
        EXPECT_EQ(queued(r.final.ram), want) << c.name;
        const uint32_t rec = animated_tile_records & 0xFFFF;
        EXPECT_EQ(r.final.ram[rec + anim_frame], row.steps.size() - 1) << c.name;
        // The countdown left after the last frame: the period less the frames since the last step.
        const int since = row.frames - row.steps.back();
        EXPECT_EQ(r.final.ram[rec + anim_countdown], static_cast<uint8_t>(row.period - since)) << c.name;
    }
}

// loop_frame_counter 0..31 in a level with an empty list: every 4th value
// sends the next of the 8 tiles at $02BD60 to $FEE0, the others nothing.
TEST(AnimatedTiles, ExtraTileCyclesEveryFourthLoopFrame) {
    for (uint16_t v = 0; v < 32; ++v) {
        bench::Case c;
        c.name = "extra tile at loop frame " + std::to_string(v);
        c.ram8(animated_tile_records, 0xFF);
        c.ram8(presentation_state, 1);
        c.ram16(loop_frame_counter, static_cast<uint16_t>(v + 0x140));  // the bits above 4 play no part
        c.call(kAnimatedTiles);
        const bench::Result r = benchtest::expect_case(c);
        ASSERT_TRUE(r.error.empty()) << r.error;
        const std::vector<uint8_t> want =
            v % 4 ? std::vector<uint8_t>{} : dma_entry(0x02BD60 + 32 * (v / 4), 0xFEE0, 16);
        EXPECT_EQ(queued(r.final.ram), want) << c.name;
    }
}

// Random lists of up to 6 records with short frame lists (some empty, some
// repeating), periods, countdowns and indexes, over random loop counters
// and presentation states; a few frames each.
TEST(AnimatedTiles, AgreeWithTheFloorOverRandomRecords) {
    std::mt19937 rng(103);
    for (uint64_t seed = 1; seed <= 24; ++seed) {
        bench::Case c;
        c.name = "animated tiles from random state " + std::to_string(seed);
        c.random_seed = seed;
        const int records = static_cast<int>(rng() % 7);
        std::vector<uint8_t> bytes;
        for (int i = 0; i < records; ++i) {
            const uint32_t list = kList + 16 * static_cast<uint32_t>(i);
            std::vector<uint8_t> frames;
            const int n = static_cast<int>(rng() % 5);
            for (int f = 0; f < n; ++f) frames.push_back(static_cast<uint8_t>(rng() % 3 ? rng() % 8 : rng() & 0x7F));
            frames.push_back(static_cast<uint8_t>(0x80 | rng()));
            c.piece_bytes(list, frames);
            const uint32_t gfx = 0x100000 + (rng() & 0xFFFE);
            const auto rec = anim_record(static_cast<uint16_t>(rng() & 0x7FF), static_cast<uint8_t>(rng() % 4 ? rng() % 4 : rng()),
                                         static_cast<uint8_t>(rng() % 4), static_cast<uint8_t>(rng() % 4 ? rng() % 4 : 0xFF),
                                         static_cast<uint8_t>(rng() % 8), list, gfx);
            bytes.insert(bytes.end(), rec.begin(), rec.end());
        }
        bytes.push_back(0xFF);
        c.patches.push_back({bench::Space::Ram, animated_tile_records, bytes});
        c.ram32(dma_queue_ptr, dma_queue_empty_ptr);
        c.ram8(dma_queue_buffer, 0xFF);
        c.ram8(presentation_state, static_cast<uint8_t>(rng() % 3 ? 1 : 0xFF));
        c.ram16(loop_frame_counter, static_cast<uint16_t>(rng()));
        for (int f = 0; f < 4; ++f) c.call(kAnimatedTiles);
        const bench::Comparison cmp = benchtest::expect_floor_agrees(c);
        EXPECT_TRUE(cmp.cycles_compared) << c.name;
    }
}

}  // namespace
