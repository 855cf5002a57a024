// The wide level's flow (slot 4): README.md and flows/wide.script tell what
// it plays.
#include <algorithm>
#include <vector>

#include "cart_wide.h"
#include "fixture_flows.h"

FIXTURE_FLOW(wide, 6000) {
    const auto& fr = run.frames();
    ASSERT_FALSE(fr.empty());
    EXPECT_EQ(fr.back().level_number, fixturecart::wide::kLevel);
}
