// A closing-in walker armed and touched, through the ordinary objects'
// update with its real defeat, for 4 frames with the stack check fatal:
// on the first frame it leaves its burst object 12 pixels above itself and
// is defeated by its animation (contact state 12, sound 61, the routine
// selector $FF); from then on the update flies the defeated object itself
// and never runs the walker again, so nothing more is spawned although
// its count stays run out.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"
#include "ordinary_object_fixture.h"

namespace {

constexpr uint32_t kWalker = 0x0AC402;
constexpr uint32_t kSpawn = 0x0A59AE, kMove = 0x0A9484, kSound = 0x1FD922;
constexpr int kFrames = 4;

TEST(ClosingWalkerFlow, DefeatedOnceAndNotRunAgain) {
    bench::Case c = ordinary::object_case("an armed walker touched, through object passes", 0x81, kWalker);
    c.frame_limit = kFrames + 10;
    ordinary::returns(c, {kSpawn, kMove});
    // The end of the walker's frame: a branch to the closing routine.
    c.piece_bytes(brmk::walker_frame_end, benchtest::big_endian_words({0x6000, 0xD0D6}));
    const uint32_t o = ordinary::kObject;
    c.ram8(o + brmk::object_state, 1)
        .ram8(o + brmk::object_highlight, 0)
        .ram8(o + brmk::object_type_flags_b, 0x80)
        .ram8(o + brmk::object_type_flags_2, 0x40);  // defeated by its animation
    c.ram16(brmk::player_record_a + brmk::object_x, ordinary::kX + 100)
        .ram16(brmk::player_record_a + brmk::object_y, ordinary::kY);
    c.ram32(brmk::last_spawned_object, objects::slot(5)).ram8(objects::slot(5) + brmk::object_type_flags_3, 0xFF);
    ordinary::passes(c, kFrames);

    const bench::Result r = benchtest::expect_case(c);
    ASSERT_TRUE(r.error.empty()) << r.error;
    ordinary::expect_passes_balanced(r, kFrames);
    std::vector<int> defeat_sounds;
    for (const auto& j : r.journal)
        if (j.at == kSound && (j.regs.D[0] & 0xFFFF) == 61) defeat_sounds.push_back(j.frame);
    EXPECT_EQ(ordinary::journal_frames(r, kSpawn), std::vector<int>{0});
    EXPECT_EQ(defeat_sounds, std::vector<int>{0});
    EXPECT_EQ(benchtest::ram8(r.final, o + brmk::object_contact_state), 12);
    EXPECT_EQ(benchtest::ram8(r.final, o + brmk::object_type_state), 0xFF);
    EXPECT_EQ(benchtest::ram8(r.final, objects::slot(5) + brmk::object_type_flags_3), 0xEF);
}

}  // namespace
