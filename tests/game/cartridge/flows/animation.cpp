// The animation flow: level 22, whose objects run animation scripts and
// display lists that use every script command and every display-list
// command. README.md tells the flow.
#include "brmk_layout.h"
#include "cart_data.h"
#include "fixture_flows.h"

FIXTURE_FLOW(animation, 3500) {
}
