// The front-end flow: the password entry screen's action keys and a refused
// password, the hidden access code, and every choice of the options page.
#include "fixture_flows.h"

FIXTURE_FLOW(frontend, 9000) {
    EXPECT_GT(run.exit_frame(), 0);
}
