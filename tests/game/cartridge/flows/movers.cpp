// The movers flow: the riders of a pool-B chain whose state word is 0, and
// a walker sinking into the ground.
#include <cstdint>
#include <set>
#include <vector>

#include "brmk_layout.h"
#include "cart_data.h"
#include "fixture_flows.h"

namespace {

using fixtureflow::kind4_records;
using fixtureflow::ram_byte;
using fixtureflow::ram_long;
using fixtureflow::ram_word;

namespace mv = fixturecart::movers;

}  // namespace

FIXTURE_FLOW(movers, 3000) {
    const auto& fr = run.frames();
    int start = -1;
    for (size_t i = 0; i < fr.size() && start < 0; ++i)
        if (fr[i].level_number == mv::kLevel && fr[i].presentation == 1) start = static_cast<int>(i);
    ASSERT_GT(start, 0) << "the movers level in play";
}
