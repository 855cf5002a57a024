// The third families flow: level 2 with the families of slot 15's third
// block placed from its placeholder cells.
#include "fixture_flows.h"

FIXTURE_FLOW(families_c, 3000) {
    const auto& fr = run.frames();
    EXPECT_FALSE(fr.empty());
}
