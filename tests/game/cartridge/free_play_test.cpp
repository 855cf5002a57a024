// Free play from every level the flows play (free_play.h): each set-up one
// test, so that ctest runs them side by side. Each plays a few seeds of
// random input from its set-up, translated with the register contracts
// watched. And free play that loses its last life and goes on through the
// closing screen and the front end to the title.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "brmk_layout.h"
#include "flow_unlaid.h"
#include "free_play.h"
#include "genesis_runtime.h"

namespace fixtureflow {

// A set-up as the test's name gives it.
void PrintTo(const FreePlayStart& s, std::ostream* os) { *os << free_play_name(s); }

}  // namespace fixtureflow

namespace {

using fixtureflow::FreePlayStart;

constexpr uint64_t kFirstSeed = 1;
constexpr int kSeeds = 2;
constexpr int kFrames = 3000;

class FreePlayFrom : public ::testing::TestWithParam<FreePlayStart> {};

TEST_P(FreePlayFrom, PlaysWithoutAFault) {
    fixtureflow::expect_free_play_clean(GetParam(), kFirstSeed, kSeeds, kFrames);
}

INSTANTIATE_TEST_SUITE_P(TheFlows, FreePlayFrom, ::testing::ValuesIn(fixtureflow::free_play_starts()),
                         [](const ::testing::TestParamInfo<FreePlayStart>& info) {
                             return fixtureflow::free_play_name(info.param);
                         });

// Free play that loses the last life: the game over, the closing screen,
// the front end and the title, whose highlight reads its table at the
// index other code left in the phase word until its first colour step
// (unlaid.txt's free_play line). Each row a set-up other than the first
// flow's level and a seed whose play gets there, played some frames past
// the title's first.
TEST(FreePlayToTheTitle, AfterAGameOverPlaysWithoutAFault) {
    constexpr uint32_t kTitleHblank = 0x09FA16;  // the H-blank routine the title installs
    constexpr uint32_t kTitle = 0x09F510;        // the title's loop, which reads the highlight
    struct Row {
        const char* set_up;
        uint64_t seed;
        int frames;
    };
    for (const Row& row : {Row{"level6_life", 3, 3200}, Row{"level18_families_a", 2, 5250}}) {
        SCOPED_TRACE(row.set_up);
        const auto start = fixtureflow::free_play_start(row.set_up);
        ASSERT_TRUE(start);
        fixtureflow::FreePlayOptions o;
        o.frames = row.frames;
        int game_over = -1, title = -1;
        o.after_frame = [&](int frame) {
            if (game_over < 0 && glue_peek8(brmk::life_lost_state + 1) != 0) game_over = frame;
            if (game_over >= 0 && title < 0 && (glue_peek32(brmk::ram_hblank_vector + 2) & 0xFFFFFF) == kTitleHblank)
                title = frame;
        };
        const fixtureflow::FreePlay f = fixtureflow::free_play(*start, row.seed, o);
        for (const std::string& fault : fixtureflow::free_play_faults(f, o)) ADD_FAILURE() << fault;
        ASSERT_GE(game_over, 0) << "seed " << row.seed << ": no game over";
        ASSERT_GT(title, game_over) << "seed " << row.seed << ": not at the title after the game over";
        const bool highlight = std::any_of(f.play.result.unlaid.begin(), f.play.result.unlaid.end(),
                                           [title](const bench::Unlaid& u) {
                                               return u.routine == kTitle && u.frame >= title && u.listed >= 0;
                                           });
        EXPECT_TRUE(highlight) << "seed " << row.seed << ": the title read its highlight at an index the play left "
                               << "(else the seed no longer shows it: choose another)";
    }
}

}  // namespace
