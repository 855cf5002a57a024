// Free play from every level the flows play (free_play.h): each set-up one
// test, so that ctest runs them side by side. Each plays a few seeds of
// random input from its set-up, translated with the register contracts
// watched.
#include <gtest/gtest.h>

#include <ostream>

#include "free_play.h"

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

}  // namespace
