// The ending flow.
#include "fixture_flows.h"

FIXTURE_FLOW(ending, 16000) {
    EXPECT_GT(run.exit_frame(), 0);
}
