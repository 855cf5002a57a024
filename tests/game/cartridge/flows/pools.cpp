// The pools flow: the object level of slot 11 with pool-B entities of each
// motion type, ordinary objects of every layout kind, never-drawn objects,
// object groups, a block group and resting kind-8 objects, walked through;
// at its end the player rides a pool-B entity.
#include <algorithm>
#include <cstdio>

#include "brmk_layout.h"
#include "cart_data.h"
#include "fixture_flows.h"

FIXTURE_FLOW(pools, 8000) {
    const auto& fr = run.frames();
    bool reached = false;
    for (const auto& f : fr) reached = reached || f.level_number == fixturecart::flow_level(11);
    EXPECT_TRUE(reached) << "the object level";
    int mx = 0; for (const auto& f : fr) mx = std::max<int>(mx, f.x_a);
    std::printf("max x %d last x %d y %d\n", mx, fr.back().x_a, fr.back().y_a);
}
