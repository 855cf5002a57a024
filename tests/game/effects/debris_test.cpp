// The falling debris effects on the routine bench: the case files (the
// launch, the screen edges, a piece that falls from rest, the kinds' own
// first updates), the spin of kind 19 and the life of kinds 29 and 34 over
// many updates, and every handler's translation against the floor from
// seeded random records, random numbers and level gravity.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "moving_fixture.h"

namespace {

using namespace moving;

TEST(Debris, Cases) {
    for (const auto& file : benchtest::case_files(BRMK_EFFECTS_CASES, "debris_")) benchtest::expect_case_file(file);
}

// Kind 19 over 20 updates from (150, 150): the frame each update shows (the
// spin table entry by offset) and where the spin stepped. The period is 8
// less the X speed's size, and the step comes once every period + 1 updates:
// forwards (+4, 20 wraps to 0) for a negative X speed, backwards (-4, below 0
// wraps to 16) otherwise.
struct SpinRow {
    uint32_t random;
    std::vector<int> steps;  // the updates (1-based) on which the offset steps
    bool forwards;
};

TEST(Debris, SpinningPieceStepsOnceEveryPeriodPlusOneUpdates) {
    constexpr int kUpdates = 20;
    const std::vector<uint32_t> frames{0x00011000, 0x00012000, 0x00013000, 0x00014000, 0x00015000};
    const std::vector<SpinRow> rows{
        {0x0008, {9, 18}, false},  // X speed 0: period 8
        {0x0000, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}, true},  // -8: period 0
        {0x000F, {2, 4, 6, 8, 10, 12, 14, 16, 18, 20}, false},  // X speed 7: period 1
        {0x0305, {6, 12, 18}, true},  // X speed -3: period 5
    };
    for (const SpinRow& row : rows) {
        bench::Case c;
        c.name = "kind 19 with random number " + std::to_string(row.random);
        stand_in_tails(c);
        stand_in_random(c, row.random);
        c.piece_bytes(brmk::effect19_spin_frames, longs({frames[0], frames[1], frames[2], frames[3], frames[4]}));
        lay_record(c, kRecord, record({{0, {2, 150}}, {4, {2, 150}}, {8, {2, 19}}, {38, {4, 0x00099000}}}));
        for (int i = 0; i < kUpdates; ++i) c.call(kSpinning, a0(kRecord));
        c.trace.push_back({kRecord + brmk::effect_frame, kRecord + brmk::effect_frame + 3});
        const bench::Result r = benchtest::expect_case(c);
        ASSERT_TRUE(r.error.empty()) << r.error;
        const std::vector<uint32_t> shown = field_writes(r, kRecord + brmk::effect_frame);
        ASSERT_EQ(shown.size(), static_cast<size_t>(kUpdates)) << c.name;
        int offset = 0;
        for (int u = 1; u <= kUpdates; ++u) {
            for (int s : row.steps)
                if (s == u) offset = row.forwards ? (offset + 4) % 20 : (offset + 16) % 20;
            EXPECT_EQ(shown[u - 1], frames[offset / 4]) << c.name << ", update " << u;
        }
        EXPECT_EQ(tails(r), std::vector<uint32_t>(kUpdates, kDrawScreen)) << c.name;
    }
}

// Kinds 29 and 34 from far outside the view (X 5000): drawn level-space on
// 32 updates, the spawn frame once, then entries 3, 2 and 1 of the kind's
// own table for 8 updates each and entry 0 for 7; the 33rd update ends the
// piece. Leaving the screen does not end them: the draw tail only hides it.
TEST(Debris, LevelDebrisLivesThirtyTwoUpdatesWithItsFramesByAge) {
    struct Kind {
        uint32_t handler, table, base;
    };
    for (const Kind& k : {Kind{kDebris29, brmk::effect29_frames, 0x00029000u}, Kind{kDebris34, brmk::effect34_frames, 0x00034000u}}) {
        bench::Case c;
        c.name = "level debris through " + hex6(k.handler);
        stand_in_tails(c);
        stand_in_random(c, 0x0300);
        c.piece_bytes(k.table, longs({k.base, k.base + 0x100, k.base + 0x200, k.base + 0x300}));
        lay_record(c, kRecord, record({{0, {2, 5000}}, {4, {2, 100}}, {8, {2, 29}}, {38, {4, 0x00055000}}}));
        for (int i = 0; i < 33; ++i) c.call(k.handler, a0(kRecord));
        c.trace.push_back({kRecord + brmk::effect_frame, kRecord + brmk::effect_frame + 3});
        c.trace.push_back({kRecord + brmk::effect_x, kRecord + brmk::effect_x + 1});
        const bench::Result r = benchtest::expect_case(c);
        ASSERT_TRUE(r.error.empty()) << r.error;
        std::vector<uint32_t> want_tails(32, kDrawLevel);
        want_tails.push_back(kEnd);
        EXPECT_EQ(tails(r), want_tails) << c.name;
        std::vector<uint32_t> want_frames;
        for (int entry = 3; entry >= 0; --entry)
            for (int n = 0; n < (entry ? 8 : 7); ++n) want_frames.push_back(k.base + 0x100 * entry);
        EXPECT_EQ(field_writes(r, kRecord + brmk::effect_frame), want_frames) << c.name;
        // X speed -4 from the random number $0300: four pixels right on each
        // of the 32 updates that moved it.
        const std::vector<uint32_t> xs = field_writes(r, kRecord + brmk::effect_x);
        ASSERT_EQ(xs.size(), 32u) << c.name;
        EXPECT_EQ(xs.back(), 5000u + 4 * 32) << c.name;
    }
}

// ---------------------------------------------------------------------------
// Against the floor.

// A debris record from random bytes with the kinds' own fields drawn over
// them: launched or not, speeds of every size, positions on and off the
// screen, life, spin and tumble fields in and out of range.
std::vector<uint8_t> random_debris(std::mt19937& rng) {
    std::vector<uint8_t> b = random_bytes(rng, kRecordSize);
    auto word = [&](int off, uint16_t v) { put16(b, off, v); };
    if (rng() % 2) word(brmk::effect_launch, 0);
    if (rng() % 2) word(brmk::effect_x, static_cast<uint16_t>(rng() % 330));
    if (rng() % 2) word(brmk::effect_y, static_cast<uint16_t>(rng() % 230));
    if (rng() % 2) word(brmk::effect_x_speed, static_cast<uint16_t>(static_cast<int>(rng() % 17) - 8));
    if (rng() % 2) word(brmk::effect_y_speed, static_cast<uint16_t>(static_cast<int>(rng() % 15) - 7));
    if (rng() % 2) word(brmk::effect_life, static_cast<uint16_t>(rng() % 34));
    if (rng() % 2) word(brmk::effect_spin_offset, static_cast<uint16_t>(4 * (rng() % 5)));
    if (rng() % 2) word(brmk::effect_tumble, static_cast<uint16_t>(rng() % 6));
    return b;
}

TEST(Debris, EveryHandlerAgreesWithTheFloorOverRandomRecords) {
    std::mt19937 rng(115);
    const uint32_t entries[] = {kSpinning, kFallStep, kPlain, kLaunchRandom, kLaunch, kTwoFrames,
                                kCell, kLevelGravity, kTumbling, kDebris29, kLevelDebris, kDebris34};
    uint64_t seed = 1;
    for (uint32_t entry : entries) {
        for (int n = 0; n < 4; ++n, ++seed) {
            bench::Case c = random_case(entry, seed);
            c.piece_bytes(brmk::effect19_spin_frames, random_bytes(rng, 20));
            c.piece_bytes(brmk::effect29_frames, random_bytes(rng, 16));
            c.piece_bytes(brmk::effect34_frames, random_bytes(rng, 16));
            lay_record(c, kRecord, random_debris(rng));
            lay_record(c, kRecord + kRecordSize, random_debris(rng));
            c.ram32(brmk::y_accel, static_cast<uint32_t>(rng() % 2 ? rng() % 0x10000 : rng()));
            bench::Registers r = a0(kRecord);
            r.a[1] = brmk::effect29_frames;  // the level debris step's table
            c.ram16(brmk::frame_counter, static_cast<uint16_t>(rng()));
            // Three updates of one record and one of the next.
            for (int u = 0; u < 3; ++u) c.call(entry, u ? bench::Registers{} : r);
            c.call(entry, a0(kRecord + kRecordSize));
            expect_floor_agrees_over_records(c, 2);
        }
    }
}

}  // namespace
