// The second families flow: the object level of slot 15 with the later
// behaviour families, played through.
#include <cstdint>
#include <vector>

#include "brmk_layout.h"
#include "cart_data.h"
#include "fixture_flows.h"

FIXTURE_FLOW(families_b, 5000) {
    const auto& fr = run.frames();
    bool reached = false;
    for (const auto& f : fr) reached = reached || f.level_number == fixturecart::flow_level(15) + 1;
    EXPECT_TRUE(reached) << "the object level";
}
