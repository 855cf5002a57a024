// The families flow: the object level of slot 8 with the ordinary objects
// of many behaviour families, played through.
#include "brmk_layout.h"
#include "cart_data.h"
#include "fixture_flows.h"

FIXTURE_FLOW(families_a, 9000) {
    const auto& fr = run.frames();
    bool reached = false;
    for (const auto& f : fr) reached = reached || f.level_number == fixturecart::flow_level(8);
    EXPECT_TRUE(reached) << "the object level";
}
