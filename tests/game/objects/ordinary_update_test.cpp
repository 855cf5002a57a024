// The update of the ordinary objects (kinds 4-7), entered as the object
// pass's jump leaves it and returning through the draw rule: the case
// files, one per decision of the update, over a small type descriptor in
// the cartridge whose routines are journalled stand-ins (the state-0
// routine records what it finds), with the map step, the landing test, the
// contact test, the effect player and the draw as stand-ins.
#include <gtest/gtest.h>

#include "bench_gtest.h"

namespace {

TEST(OrdinaryUpdate, Cases) {
    const auto files = benchtest::case_files(BRMK_OBJECTS_CASES, "ordinary_");
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) benchtest::expect_case_file(file);
}

}  // namespace
